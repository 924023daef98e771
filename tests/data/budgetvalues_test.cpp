#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"
#include "data/budgetvalues.h"

using namespace dorv;

// Every check of the budget row on values inside and outside its set: a value outside gets a few
// words, one inside (or not filled at all) none.
TEST(BudgetValues, WarnOutsideTheirSets) {
    using Check = std::string (*)(std::string_view);
    struct Case {
        Check check;
        const char* value; // UTF-8, checked as the form gives it, in Windows-1251
        bool warned;
    } cases[] = {
        {statusWarning, "01", false},
        {statusWarning, " 30 ", false},
        {statusWarning, "", false},
        {statusWarning, "09", true}, // removed from the list
        {statusWarning, "1", true},
        {statusWarning, "0", true},
        {kbkWarning, "18201061201010000510", false},
        {kbkWarning, "0", false},
        {kbkWarning, "1820106120101000051", true},
        {kbkWarning, "1820106120101000051A", true},
        {oktmoWarning, "45382000", false},
        {oktmoWarning, "45382000001", false},
        {oktmoWarning, "0", false},
        {oktmoWarning, "4538200", true},
        {oktmoWarning, "453820000", true},
        {oktmoWarning, "4538200O", true},
        {basisWarning, "ТП", false},
        {basisWarning, "ЗД", false},
        {basisWarning, "ТЛ", false},
        {basisWarning, "0", false},
        {basisWarning, "тп", true}, // capitals, as the bank takes them
        {basisWarning, "TP", true}, // Latin letters
        {basisWarning, "АП", true}, // no longer in the set
        {periodWarning, "МС.01.2024", false},
        {periodWarning, "МС.12.2024", false},
        {periodWarning, "КВ.04.2024", false},
        {periodWarning, "ПЛ.02.2024", false},
        {periodWarning, "ГД.00.2024", false},
        {periodWarning, "28.02.2024", false},
        {periodWarning, "10013160", false}, // a customs office's code
        {periodWarning, "0", false},
        {periodWarning, "МС.13.2024", true},
        {periodWarning, "КВ.05.2024", true},
        {periodWarning, "ПЛ.03.2024", true},
        {periodWarning, "ГД.01.2024", true},
        {periodWarning, "30.02.2024", true},
        {periodWarning, "МС.1.2024", true},
        {periodWarning, "2024", true},
        {documentDateWarning, "29.02.2024", false},
        {documentDateWarning, "0", false},
        {documentDateWarning, "29.02.2023", true},
        {documentDateWarning, "1.02.2024", true},
        {documentDateWarning, "01-02-2024", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(!c.check(cp1251(c.value)).empty(), c.warned);
    }
    EXPECT_EQ(oktmoWarning("4538200"), "ОКТМО должен состоять из 8 или 11 цифр (или 0)");
}

TEST(BudgetValues, StatusesAndTreasuryAccounts) {
    ASSERT_FALSE(payerStatuses().empty());
    std::string previous;
    for (const PayerStatus& s : payerStatuses()) {
        EXPECT_EQ(std::string(s.code).size(), 2u);
        EXPECT_LT(previous, s.code);
        EXPECT_TRUE(statusWarning(s.code).empty()) << s.code;
        previous = s.code;
    }
    EXPECT_TRUE(isTreasuryAccount("03100643000000018500"));
    EXPECT_TRUE(isTreasuryAccount(" 03100643000000018500"));
    EXPECT_FALSE(isTreasuryAccount("40102810445370000059"));
    EXPECT_FALSE(isTreasuryAccount(""));
}
