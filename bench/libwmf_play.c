/* libwmf drawing one WMF in its own process, RUNS times: read from memory, scanned, played into
 * a gd image at 96 dpi (as this program draws it), no file written. Prints the median in ms:
 * libwmf's reading and drawing alone, without the process start that wmf2gd's time holds.
 * Built and run by bench/libwmf.sh:  libwmf_play FILE [RUNS] */

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "bench_clock.h"

/* One drawing; 0 when libwmf drew it. */
static int draw(unsigned char* bytes, long size) {
    wmfAPI* api = NULL;
    wmfAPI_Options options;
    options.function = wmf_gd_function;
    if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL, &options) != wmf_E_None)
        return 1;
    wmf_gd_t* gd = WMF_GD_GetData(api);
    gd->type = wmf_gd_image;
    wmfD_Rect bbox;
    unsigned int width = 0, height = 0;
    int failed = wmf_mem_open(api, bytes, size) != wmf_E_None ||
                 wmf_scan(api, 0, &bbox) != wmf_E_None ||
                 wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None;
    if (!failed) {
        gd->width = width;
        gd->height = height;
        gd->bbox = bbox;
        failed = wmf_play(api, 0, &bbox) != wmf_E_None;
    }
    wmf_api_destroy(api);
    return failed;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    FILE* file = fopen(argv[1], "rb");
    if (!file) return 2;
    static unsigned char bytes[1 << 22];
    const long size = (long)fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    double times[64];
    int n = 0, failed = 0;
    for (; n < runs && n < 64; ++n) {
        const double start = now_ms();
        failed |= draw(bytes, size);
        times[n] = now_ms() - start;
    }
    qsort(times, (size_t)n, sizeof times[0], by_value);
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    printf("%.3f %s\n", median, failed ? "failed" : "ok");
    return 0;
}
