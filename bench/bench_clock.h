/* The clock and the sort of the bench's small C programs: milliseconds of the monotonic clock,
 * and an order for qsort of their times. */
#ifndef MOFU_BENCH_CLOCK_H
#define MOFU_BENCH_CLOCK_H

#include <time.h>

static inline double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static inline int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

#endif
