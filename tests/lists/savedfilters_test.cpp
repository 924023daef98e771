/*
 * Checks that named filters, each a list of conditions, come back from the settings file as they
 * were saved, and that bad names and damaged entries are reported. SavedFilters works over an
 * IniFile and a FilterIndex for one window; saving through one set of these and reading through a
 * new one makes the comparison go by way of the disk. Texts are held in cp1251 and turned into
 * UTF-8 where they meet the literals. The last test takes the text encoding by itself.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/records.h"
#include "lists/filterindex.h"
#include "lists/savedfilters.h"
#include "support/standardtexts.h"
#include "support/tempdir.h"

using namespace dorv;
using dorv::test::TempDir;

namespace {

constexpr Ymd kToday{2024, 3, 15};

class SavedFiltersTest : public ::testing::Test {
protected:
    SavedFiltersTest() : mask(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, test::standardTexts()) {
        fields.add(cp1251("№ П.П."), *Picture::parse("@n_4"), &DorvenkiRecord::PL_ID);
        // The date picture is given the address of mask. Members are destroyed in reverse order of
        // declaration, so mask, declared before fields, outlives it; keep that order.
        fields.add("pl data", *Picture::parse("@D18B", &mask), &DorvenkiRecord::PL_DATA);
        fields.add(cp1251("Сумма"), *Picture::parse("@s20"), &DorvenkiRecord::SUMMA);
        fields.add(cp1251("Назначение платежа"), *Picture::parse("@s200"), &DorvenkiRecord::NAZN_PL);
    }
    // A fresh start of the program: the settings file and the index read again from disk.
    struct Run {
        IniFile ini{"Dorvenka.ini"};
        FilterIndex index;
        // Takes ini and index, so both must be declared above it. It is built before the index is
        // filled, which the constructor's body does afterwards.
        SavedFilters filters{ini, index, "BrowseDorvenki"};
        Run() { index.read(ini); }
    };
    static std::vector<std::string> utf8(const std::vector<std::string>& v) {
        std::vector<std::string> out;
        for (const auto& s : v) out.push_back(toUtf8(s));
        return out;
    }

    TempDir dir;
    LongDateMask mask;
    ListFilter<DorvenkiRecord> fields;
};

FilterCondition cond(const char* field, FilterOperator op, const char* value) {
    return {cp1251(field), op, cp1251(value)};
}

} // namespace

TEST_F(SavedFiltersTest, AnyValueSurvivesARestart) {
    // The values carry what an ini file could misread: quotes, equals signs, semicolons, brackets,
    // percent signs, spaces at either end and no text at all.
    const std::vector<FilterCondition> awkward = {
        cond("Назначение платежа", FilterOperator::Contains, "\"в кавычках\" и 'так'"),
        cond("Назначение платежа", FilterOperator::Equal, "a=b;c]d [x]"),
        cond("Назначение платежа", FilterOperator::NotEqual, "  с пробелами по краям  "),
        cond("Сумма", FilterOperator::BeginsWith, "^*%41%%20*"),
        cond("Сумма", FilterOperator::AtLeast, "; начало с точки с запятой"),
        cond("№ П.П.", FilterOperator::AtMost, "12"),
        cond("pl data", FilterOperator::Equal, "15 мая 2001"),
        cond("Назначение платежа", FilterOperator::Equal, ""),
    };
    const std::string name = cp1251(" Ёлки: \"=;]\" % ");
    {
        Run run;
        std::string error;
        ASSERT_TRUE(run.filters.save(name, awkward, &error)) << toUtf8(error);
        ASSERT_TRUE(run.filters.save(cp1251("второй"), {awkward[5]}, &error));
    }
    Run run;
    // The name was given with a space at each end and is listed without them, while the condition
    // values must keep theirs, as the comparison with awkward shows.
    EXPECT_EQ(utf8(run.filters.names()), (std::vector<std::string>{"второй", "Ёлки: \"=;]\" %"}));
    auto loaded = run.filters.load(cp1251("Ёлки: \"=;]\" %"), fields, kToday);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->conditions, awkward);
    EXPECT_TRUE(loaded->problems.empty());

    // Saved again with fewer conditions, the old ones do not linger; a removed one is gone for good.
    std::string error;
    ASSERT_TRUE(run.filters.save(cp1251("второй"), {awkward[0]}, &error));
    ASSERT_TRUE(run.filters.remove(cp1251("Ёлки: \"=;]\" %")));
    Run again;
    EXPECT_EQ(utf8(again.filters.names()), (std::vector<std::string>{"второй"}));
    EXPECT_EQ(again.filters.load(cp1251("второй"), fields, kToday)->conditions, (std::vector{awkward[0]}));
    EXPECT_FALSE(again.filters.load(cp1251("Ёлки: \"=;]\" %"), fields, kToday));
    EXPECT_EQ(dir.readFile("Dorvenka.ini").find(cp1251("Ёлки")), std::string::npos);
}

TEST_F(SavedFiltersTest, NamesInTheRussianOrderPerWindow) {
    Run run;
    SavedFilters payees(run.ini, run.index, "BrowseDataFile");
    for (const char* n : {"Яблоко", "Арбуз", "banana", "Ёж", "арбуз", "ель"}) ASSERT_TRUE(run.filters.save(cp1251(n), {}, nullptr));
    ASSERT_TRUE(payees.save(cp1251("чужой"), {}, nullptr));
    // Ё sorts with Е, so ель comes before Ёж, and where only the case differs the small letter
    // goes first. Sorting by cp1251 codes would give neither: Ё is 0xA8, below А at 0xC0, and the
    // small letters from а start at 0xE0, above the capitals.
    EXPECT_EQ(utf8(run.filters.names()), (std::vector<std::string>{"banana", "арбуз", "Арбуз", "ель", "Ёж", "Яблоко"}));
    EXPECT_EQ(utf8(payees.names()), (std::vector<std::string>{"чужой"}));
    // run is still alive here, so the second Run finds the names only if save() has already
    // written them to the file.
    EXPECT_EQ(utf8(Run().filters.names()), utf8(run.filters.names()));
}

TEST_F(SavedFiltersTest, HandEditedFiltersLoadWhatTheyCan) {
    Run first;
    ASSERT_TRUE(first.filters.save("good", {cond("Сумма", FilterOperator::Contains, "5")}, nullptr));
    ASSERT_TRUE(first.filters.save("gone", {}, nullptr));
    ASSERT_TRUE(first.filters.save("bad", {cond("Сумма", FilterOperator::Contains, "1")}, nullptr));
    // Someone edits the file: the section of "gone" removed, "bad" given wrong conditions.
    IniFile ini("Dorvenka.ini");
    std::string goneSection, badSection;
    std::string text = dir.readFile("Dorvenka.ini");
    // The test does not assume the section names, so it cuts out each header and tells it by its
    // Name key. With a line break at 0 and [ab] after it, the bracket closes at 4 and substr(2, 2)
    // gives ab. Moving at on by one keeps the search from finding the same header again.
    for (std::size_t at = 0; (at = text.find("\n[", at)) != std::string::npos;) {
        std::size_t close = text.find(']', at);
        std::string section = text.substr(at + 2, close - at - 2);
        ++at;
        if (ini.read(section, "Name") == "gone") goneSection = section;
        if (ini.read(section, "Name") == "bad") badSection = section;
    }
    ASSERT_TRUE(ini.removeSection(goneSection));
    // Conditions are numbered from 1, and the first stays as saved. The second names an unknown
    // field, the third an unknown operation, the fourth a day February lacks; the fifth is valid
    // and must load in spite of them.
    ASSERT_TRUE(ini.write(badSection, "Count", "5"));
    ASSERT_TRUE(ini.write(badSection, "Field2", cp1251("Получатель")));
    ASSERT_TRUE(ini.write(badSection, "Operator2", "="));
    ASSERT_TRUE(ini.write(badSection, "Field3", cp1251("Сумма")));
    ASSERT_TRUE(ini.write(badSection, "Operator3", "LIKE"));
    ASSERT_TRUE(ini.write(badSection, "Field4", "pl data"));
    ASSERT_TRUE(ini.write(badSection, "Operator4", ">="));
    ASSERT_TRUE(ini.write(badSection, "Value4", "31.02.2001"));
    ASSERT_TRUE(ini.write(badSection, "Field5", cp1251("№ П.П.")));
    ASSERT_TRUE(ini.write(badSection, "Operator5", "="));
    ASSERT_TRUE(ini.write(badSection, "Value5", "7"));

    Run run;
    EXPECT_EQ(run.filters.names(), (std::vector<std::string>{"bad", "good"}));
    EXPECT_FALSE(run.filters.load("gone", fields, kToday));
    EXPECT_EQ(run.filters.load("good", fields, kToday)->conditions,
              (std::vector{cond("Сумма", FilterOperator::Contains, "5")}));
    auto bad = run.filters.load("bad", fields, kToday);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->conditions,
              (std::vector{cond("Сумма", FilterOperator::Contains, "1"), cond("№ П.П.", FilterOperator::Equal, "7")}));
    EXPECT_EQ(utf8(bad->problems), (std::vector<std::string>{
                                       "Фильтр «bad», условие 2: В списке нет поля «Получатель».",
                                       "Фильтр «bad», условие 3: Неизвестная операция «LIKE».",
                                       "Фильтр «bad», условие 4: Значение «31.02.2001» не подходит к полю «pl data».",
                                   }));
    // A count nobody could have written reads as nothing rather than hanging.
    ASSERT_TRUE(ini.write(badSection, "Count", "99999999999999999999"));
    // The count is cut to 99. Conditions 1 and 5 load; 2, 3 and 4 fail as before, and the 94 from
    // 6 to 99 have no entries, which makes 97 problems. run was built before this write, so load()
    // must see the new count without a fresh start.
    EXPECT_EQ(run.filters.load("bad", fields, kToday)->problems.size(), 99u - 2u);
}

TEST_F(SavedFiltersTest, NamesThatCannotBeKeptAreRefused) {
    Run run;
    // The long name is one past the limit, 100 characters against 99. Blanks alone count as no
    // name, in keeping with the dropping of spaces at the ends.
    struct Case {
        std::string name;
        const char* message;
    } cases[] = {
        {"   ", "Введите имя фильтра."},
        {std::string(100, 'x'), "Имя фильтра длиннее 99 знаков."},
        {"a\tb", "Имя фильтра не может содержать управляющие знаки."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(run.filters.save(c.name, {}, &error));
        EXPECT_EQ(toUtf8(error), c.message);
    }
    EXPECT_TRUE(run.filters.names().empty());

    IniFile nowhere("no-such-folder/Dorvenka.ini");
    FilterIndex index;
    SavedFilters filters(nowhere, index, "BrowseDorvenki");
    std::string error;
    EXPECT_FALSE(filters.save("x", {}, &error));
    EXPECT_EQ(toUtf8(error), "Фильтр не удалось записать в файл настроек.");
}

TEST(IniTextEncoding, ReadsBackExactly) {
    for (std::string s : {std::string(""), std::string("  "), std::string(" a b "), std::string("100%"),
                          std::string("%4"), std::string("%zz%"), std::string("\"'\t"), cp1251("Ёё №")}) {
        std::string e = encodeIniText(s);
        EXPECT_EQ(decodeIniText(e), s) << e;
        EXPECT_EQ(e.find_first_of("\t\r\n\""), std::string::npos);
        if (!e.empty()) {
            EXPECT_NE(e.back(), ' ');
        }
    }
    EXPECT_EQ(encodeIniText(cp1251(" да=нет ")), cp1251("%20да=нет%20"));
    // A percent sign without two hexadecimal digits after it stays as it is: 4x is no such pair,
    // and the last sign has nothing after it.
    EXPECT_EQ(decodeIniText("%4x%"), "%4x%");
}
