// A number shown every frame reads exactly as a fresh format of it, through every change.
#include <gtest/gtest.h>

#include "foundation/formatted_number.h"

namespace quorrel {
namespace {

TEST(FormattedNumber, ReadsAsAFreshFormatThroughEveryChange) {
    FormattedNumber money(4, 2);
    const double amounts[] = {0, 0, 1234.5, 12345.678, 12345.678, -0.0, 0, 9.99e15, -42.5, 1e300};
    for (double amount : amounts)
        EXPECT_EQ(money.Of(amount), Vx::FormatDouble(amount, 4, 2, "", false)) << amount;
}

} // namespace
} // namespace quorrel
