#include <gtest/gtest.h>

#include <cmath>

#include "platform/late_library.h"

using namespace mofu;

// A function is found in a library opened on demand, and the very one the linker would give;
// a missing library or function gives nothing rather than failing.
TEST(LateLibraryTest, FindsFunctionsAndReportsWhatIsMissing) {
    using Cosine = double (*)(double);
    const auto cosine = lateFunction<Cosine>("libm.so.6", "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(lateFunction<Cosine>("libm.so.6", "cos"), cosine);  // opened once, same address
    EXPECT_EQ(lateSymbol("libm.so.6", "no_such_function_here"), nullptr);
    EXPECT_EQ(lateSymbol("libno-such-library.so.9", "cos"), nullptr);
}
