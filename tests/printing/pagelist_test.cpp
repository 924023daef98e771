// The pages-to-print text: which pages each kind of item keeps.
#include <gtest/gtest.h>

#include "printing/pagelist.h"

using namespace dorv;

namespace {

struct Case {
    const char* text;
    int pageCount;
    std::vector<int> pages;
};

// ctest lists each case by its text rather than by the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << "\" of " << c.pageCount; }

class PageListTest : public testing::TestWithParam<Case> {};

TEST_P(PageListTest, SelectsThePagesOfItsItems) {
    const Case& c = GetParam();
    EXPECT_EQ(selectedPages(c.text, c.pageCount), c.pages) << '"' << c.text << "\" of " << c.pageCount;
}

INSTANTIATE_TEST_SUITE_P(Items, PageListTest, testing::Values(
    // One page, as a single order prints.
    Case{"1-1", 1, {1}},
    Case{"1", 1, {1}},
    Case{"2", 1, {}},
    Case{"1-0", 1, {}},
    Case{"2-1", 1, {}},
    Case{"", 1, {}},
    // Several pages.
    Case{"1-5", 5, {1, 2, 3, 4, 5}},
    Case{"2-4", 5, {2, 3, 4}},
    Case{" 2 - 4 ", 5, {2, 3, 4}},
    Case{"1, 3,5", 5, {1, 3, 5}},
    Case{"4-9", 5, {4, 5}},
    Case{"7", 5, {}},
    Case{"6-9", 5, {}},
    Case{"3,1,3,2-3", 5, {1, 2, 3}},
    Case{"5,1-2", 5, {1, 2, 5}},
    // What is not a number or a range selects nothing; the other items still count.
    Case{"2,x,4", 5, {2, 4}},
    Case{"0", 5, {}},
    Case{"0-2", 5, {}},
    Case{"-3", 5, {}},
    Case{"3-", 5, {}},
    Case{"1-2-3", 5, {}},
    Case{"1 2", 5, {}},
    Case{"1.5", 5, {}},
    Case{"+2", 5, {}},
    Case{",,", 5, {}},
    Case{"1,", 5, {1}},
    Case{"99999999999", 5, {}},
    Case{"abc", 5, {}}));

} // namespace
