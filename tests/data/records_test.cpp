/*
 * Pins the record layouts, the clearing and cutting of fields, and the conversion between calendar
 * dates and day numbers.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/dates.h"
#include "data/records.h"

using namespace dorv;

TEST(Records, WidthsAddUpToTheFileLayouts) {
    int dor = 0, dtf = 0;
    for (auto& f : DorvenkiRecord::fields) dor += f.width;
    for (auto& f : DataFileRecord::fields) dtf += f.width;
    EXPECT_EQ(dor, 552 + 15 + 10 + 72); // the original layout, the wider KOD and NAZN_PL, the budget row
    EXPECT_EQ(dtf, 336 + 9);
}

TEST(Records, NewOrderStartsClearedWithLowerCasePaymentType) {
    DorvenkiRecord r;
    // Filled first so that anything clear leaves behind would show up in the checks below.
    r.PL_ID = 7;
    r.SUMMA = "100";
    r.clear();
    r.applyInitialValues();
    EXPECT_EQ(r.PL_ID, 0u);
    EXPECT_TRUE(r.SUMMA.empty());
    EXPECT_EQ(r.VID_PLATEZA.text(), cp1251("электронно"));
}

TEST(Records, FieldsByPositionAndCutAtWidth) {
    DataFileRecord p;
    // Positions count from 0, and text is converted to the field's own type: "42" becomes the
    // number 42 and reads back the same.
    p.setFieldText(0, "42");
    p.setFieldText(1, std::string(130, 'x'));
    EXPECT_EQ(p.POLUCH_ID, 42);
    EXPECT_EQ(p.NAME.text().size(), 120u);
    EXPECT_EQ(p.fieldText(0), "42");
    PayerDetails payer;
    payer.Name = std::string(70, 'n');
    EXPECT_EQ(payer.Name.text().size(), 60u);
}

TEST(StandardDate, FixedPointsAndRange) {
    // Day numbers run from 4 to 2994626, since 1801 to 9999 holds 2994623 days. By counting, 31
    // December 1800 would be 3, but dates out of range give 0, which also means no date.
    EXPECT_EQ(dateFromYmd({1801, 1, 1}), 4);
    EXPECT_EQ(dateFromYmd({9999, 12, 31}), kLastValidDate);
    EXPECT_EQ(dateFromYmd({1800, 12, 31}), 0);
    EXPECT_EQ(dateFromYmd({2001, 2, 29}), 0);
    EXPECT_EQ(dateFromYmd({2000, 2, 29}) + 1, dateFromYmd({2000, 3, 1}));
    EXPECT_EQ(dateFromYmd({1900, 3, 1}) - dateFromYmd({1900, 2, 28}), 1); // 1900 is no leap year
    EXPECT_EQ(ymdFromDate(4), (Ymd{1801, 1, 1}));
    EXPECT_EQ(ymdFromDate(0), Ymd{});
    EXPECT_EQ(ymdFromDate(kLastValidDate + 1), Ymd{});
    for (StandardDate d : {4, 1000, 73000, 2994626}) EXPECT_EQ(dateFromYmd(ymdFromDate(d)), d);
    EXPECT_TRUE(isValidDate(today()));
}
