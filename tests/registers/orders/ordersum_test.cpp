#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "registers/orders/ordersum.h"

using namespace dorv;

// The button goes from the order's sum field to its sum in words, whatever the user typed there.
TEST(OrderSum, SumFieldIntoSumInWords) {
    struct Case {
        std::string sum, expected;
    } cases[] = {
        {"1500,50", "     1,500.50"},
        {"1500.50", "     1,500.50"},
        {"1 500,50", "         1.00"},          // a blank between thousands ends the number
        {"   250", "       250.00"},            // leading blanks of the field skipped
        {"-100", "       100.00"},              // no sign in the picture
        {cp1251("сто рублей"), "         0.00"}, // no digits
        {"", "         0.00"},
        {"12,345e3", "    12,345.00"},
        {"99999999,995", "100000,000.00"},      // rounds up to nine digits: the first separator holds a digit
        {"99999999999999999999", "##########.##"}, // the whole field of digits
        {"1e999999999999999999", "##########.##"},
    };
    for (const Case& c : cases) {
        DorvenkiRecord order;
        order.SUMMA = c.sum;
        order.SUMMAPROP = cp1251("одна тысяча пятьсот рублей пятьдесят копеек, написано раньше");
        writeSumInFigures(order);
        // Nothing of the old text is left behind the 13 characters.
        EXPECT_EQ(order.SUMMAPROP.text(), c.expected) << c.sum;
        EXPECT_EQ(order.SUMMA, c.sum) << "the sum itself is left as typed";
    }
}
