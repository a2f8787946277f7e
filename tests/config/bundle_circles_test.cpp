/*
 * Compares the whole list of messages CheckBundleCircles returns for small sheets, so wording and
 * order count as well as the rows, numbered with the header as 1.
 */
#include <gtest/gtest.h>

#include "config/data_check.h"

namespace quorrel {
namespace {

TEST(BundleCircles, EveryRowThatClosesACircleIsNamed) {
    struct Case {
        const char* name;
        const char* sheet;
        std::vector<std::string> problems;
    };
    // In the last case rows 2 and 4 close the circle from starter to basket and back, while row 3
    // holds gems, leads nowhere and is not named.
    const std::vector<Case> cases = {
        {"plain bundles", "BundleId,ItemId,Amount\nstarter,gems,1\nstarter,boost,2\nbasket,starter,1", {}},
        {"itself",
         "BundleId,ItemId,Amount\nstarter,gems,1\nstarter,starter,1",
         {"Sheet \"Bundles\", row 3, column \"ItemId\": bundle \"starter\" contains itself"}},
        {"through another",
         "BundleId,ItemId,Amount\nstarter,basket,1\nbasket,gems,1\nbasket,starter,1",
         {"Sheet \"Bundles\", row 2, column \"ItemId\": bundle \"starter\" contains \"basket\", which contains it "
          "again",
          "Sheet \"Bundles\", row 4, column \"ItemId\": bundle \"basket\" contains \"starter\", which contains it "
          "again"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBundleCircles(c.sheet), c.problems) << c.name;
}

} // namespace
} // namespace quorrel
