// Nested busy scopes and the pause for a box: what the indicator is asked to show, in order.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/busyscope.h"

using namespace dorv;

namespace {

// One row of the table: run is given a fresh indicator, and shown lists the calls expected on its
// show function, true for on and false for off. An empty list means the function must not be
// called.
struct Case {
    const char* name;
    std::function<void(BusyIndicator&)> run;
    std::vector<bool> shown;
};

const Case kCases[] = {
    {"OneScope", [](BusyIndicator& i) { BusyScope s(i); }, {true, false}},
    {"NestedScopesShowOnceAtTheOutermost",
     [](BusyIndicator& i) {
         BusyScope outer(i);
         { BusyScope inner(i); }
         BusyScope again(i);
     },
     {true, false}},
    {"PauseInsideAScopeHidesAndShowsAgain",
     [](BusyIndicator& i) {
         // Locals end in reverse order: the pause ends first and shows the indicator again, then
         // the scope hides it, which gives the last true and false.
         BusyScope s(i);
         BusyPause box(i);
     },
     {true, false, true, false}},
    {"PauseOutsideAnyScopeDoesNothing", [](BusyIndicator& i) { BusyPause box(i); }, {}},
    {"ANestedPauseLeavesTheRestoringToTheOuter",
     [](BusyIndicator& i) {
         BusyScope s(i);
         BusyPause box(i);
         { BusyPause inner(i); }
         EXPECT_FALSE(i.shown());
     },
     {true, false, true, false}},
    {"AScopeBegunDuringAPauseStaysHidden",
     [](BusyIndicator& i) {
         BusyScope s(i);
         BusyPause box(i);
         { BusyScope inner(i); }
         EXPECT_FALSE(i.shown());
     },
     {true, false, true, false}},
    {"AScopeBegunDuringAPauseOfNothingShows",
     [](BusyIndicator& i) {
         // The scope ends before the pause here, so both calls happen while the pause is still
         // open. A pause begun at depth 0 has nothing to hide and does not hold back a later
         // scope.
         BusyPause box(i);
         BusyScope s(i);
     },
     {true, false}},
    {"ANullIndicatorShowsNothing", [](BusyIndicator&) { BusyScope s(nullptr); }, {}},
};

class BusyScopeCases : public ::testing::TestWithParam<Case> {};

TEST_P(BusyScopeCases, ShowsAndHidesInOrder) {
    std::vector<bool> shown;
    BusyIndicator indicator([&](bool on) { shown.push_back(on); });
    GetParam().run(indicator);
    EXPECT_EQ(shown, GetParam().shown);
    // Whatever the nesting was, the indicator must end hidden and at depth 0.
    EXPECT_FALSE(indicator.shown());
    EXPECT_EQ(indicator.depth(), 0);
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
// The name becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(BusyScope, BusyScopeCases, ::testing::ValuesIn(kCases), caseName);

TEST(BusyScope, WithoutAFunctionStillCountsTheDepth) {
    BusyIndicator indicator;
    BusyScope outer(indicator);
    {
        BusyScope inner(indicator);
        EXPECT_EQ(indicator.depth(), 2);
    }
    EXPECT_EQ(indicator.depth(), 1);
    EXPECT_FALSE(indicator.shown());
}

TEST(BusyScope, ANewShowTakesOverWhileShown) {
    std::vector<std::string> calls;
    BusyIndicator indicator([&](bool on) { calls.push_back(on ? "old on" : "old off"); });
    {
        BusyScope s(indicator);
        // The swap happens at depth 1: the old function is told to hide, then the new one to show,
        // so the old display is not left on.
        indicator.setShow([&](bool on) { calls.push_back(on ? "new on" : "new off"); });
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"old on", "old off", "new on", "new off"}));
}

} // namespace
