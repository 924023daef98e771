/*
 * Turns typed list conditions into predicates over records and checks which records pass, first on
 * orders built in memory, then on rows read back through a store. The fixture registers four order
 * fields, and its helper builds the predicate, runs it over four sample orders and returns the
 * numbers let through. Later tests register fields by number, which lets a predicate tell which
 * fields it reads and offer a test on the stored text. Both shortcuts are held to the answer the
 * plain predicate gives on whole records. Cyrillic names, values and messages travel in CP1251, so
 * literals are converted going in and errors coming out.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/records.h"
#include "data/store/sqlite/sqlitestore.h"
#include "data/task.h"
#include "lists/filterfields.h"
#include "lists/listfilter.h"
#include "registers/orders/orderlist.h"
#include "support/standardtexts.h"
#include "support/storefixture.h"
#include "support/tempdir.h"

using namespace dorv;

namespace {

// Handed to each predicate() call as the current day instead of the clock's, so a result cannot
// change with the day the tests run.
constexpr Ymd kToday{2024, 3, 15};

class ListFilterTest : public ::testing::Test {
protected:
    // Fields are added by member pointer, with no field number. The picture decides how values
    // compare: the number and the date by value, the two "@s" fields as text. "Сумма" is therefore
    // text here, unlike in the order list's own registration tested further down.
    ListFilterTest() : mask(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, test::standardTexts()) {
        fields.add(cp1251("№ П.П."), picture("@n_4"), &DorvenkiRecord::PL_ID);
        fields.add("pl data", picture("@D18B"), &DorvenkiRecord::PL_DATA);
        fields.add(cp1251("Сумма"), picture("@s20"), &DorvenkiRecord::SUMMA);
        fields.add(cp1251("Назначение платежа"), picture("@s200"), &DorvenkiRecord::NAZN_PL);
    }
    // The parse result is dereferenced unchecked, so code must be a picture that Picture::parse
    // accepts.
    Picture picture(const char* code) { return *Picture::parse(code, &mask); }

    static DorvenkiRecord order(std::uint32_t id, Ymd date, const char* sum, const char* purpose) {
        DorvenkiRecord r;
        r.PL_ID = id;
        r.PL_DATA = dateFromYmd(date);
        r.SUMMA = cp1251(sum);
        r.NAZN_PL = cp1251(purpose);
        return r;
    }

    // The numbers of the sample orders a filter lets through.
    std::vector<std::uint32_t> passing(const std::vector<FilterCondition>& conditions) {
        // Order 12 carries the characters SQL and patterns treat specially (%, _, quotes, --), and
        // order 300 has an empty date and a literal "*" in its sum. The expected lists in the
        // tests rest on these four rows and on their order here.
        const DorvenkiRecord orders[] = {
            order(1, {2001, 1, 5}, "1234,56", "Оплата по счёту"),
            order(2, {2001, 5, 15}, "100", "оплата аренды"),
            order(12, {2002, 2, 1}, "99%", "Налог_на 'землю' -- 10%"),
            order(300, {}, "5*5", "ЗА УСЛУГИ"),
        };
        std::string error;
        // Two kinds of empty meet here: no optional means a condition was refused, while an empty
        // predicate inside it means nothing to test. Both let every order through below, so a
        // refusal shows up by this EXPECT. An ASSERT would not compile, as it returns from a void
        // function only.
        auto p = fields.predicate(conditions, kToday, &error);
        EXPECT_TRUE(p.has_value()) << toUtf8(error);
        std::vector<std::uint32_t> ids;
        for (const auto& r : orders)
            if (!p || !*p || (*p)(r)) ids.push_back(r.PL_ID);
        return ids;
    }

    FilterCondition cond(const char* field, FilterOperator op, const char* value) {
        return {cp1251(field), op, cp1251(value)};
    }

    // Declared before fields, so it is built first and destroyed last: the pictures registered in
    // fields were parsed with a pointer to it.
    LongDateMask mask;
    ListFilter<DorvenkiRecord> fields;
};

using Op = FilterOperator;
using Ids = std::vector<std::uint32_t>;

} // namespace

// Each row is one condition run alone over the sample orders. For the number field, at least "12"
// gives 12 and 300 by value, though as text "2" would sort above "12"; contains "2" gives 2 and 12
// because it looks at digits. For the date, at least "15.05.01" includes order 2 of that very day,
// and at most "1 мая 2001" includes order 300, since no date sorts below every date.
TEST_F(ListFilterTest, OperatorsPrefixesAndPictures) {
    struct Case {
        const char* field;
        Op op;
        const char* value;
        Ids expected;
    } cases[] = {
        // Texts, in the collation order; trailing blanks carry no meaning.
        {"Назначение платежа", Op::Contains, "плат", {1, 2}},
        {"Назначение платежа", Op::BeginsWith, "Оплата", {1}},
        {"Назначение платежа", Op::Equal, "ЗА УСЛУГИ  ", {300}},
        {"Назначение платежа", Op::NotEqual, "ЗА УСЛУГИ", {1, 2, 12}},
        {"Назначение платежа", Op::AtMost, "Оплата", {2, 12, 300}}, // lower case sorts first
        {"Назначение платежа", Op::AtLeast, "о", {1, 2}},
        // "*" in front means contains, "*" at the end begins with, whatever the operator.
        {"Назначение платежа", Op::Equal, "*аренды", {2}},
        {"Назначение платежа", Op::Equal, "Оплата*", {1}},
        {"Назначение платежа", Op::AtLeast, "*по*", {1}},
        {"Сумма", Op::Equal, "*5", {1, 300}},
        // "^" ignores the case of letters, Cyrillic included; in any order with "*".
        {"Назначение платежа", Op::Equal, "^оплата*", {1, 2}},
        {"Назначение платежа", Op::Contains, "^услуг", {300}},
        {"Назначение платежа", Op::Equal, "*^ЗЕМЛЮ", {12}},
        {"Назначение платежа", Op::Equal, "^за услуги", {300}},
        {"Назначение платежа", Op::Contains, "Услуг", {}},
        // Numbers as numbers, not as text.
        {"№ П.П.", Op::AtLeast, "12", {12, 300}},
        {"№ П.П.", Op::AtMost, " 0012 ", {1, 2, 12}},
        {"№ П.П.", Op::NotEqual, "2", {1, 12, 300}},
        {"№ П.П.", Op::Contains, "2", {2, 12}},
        {"№ П.П.", Op::BeginsWith, "3", {300}},
        // Dates as dates, typed in any form the date picture reads; an empty value is no date.
        {"pl data", Op::Equal, "15 мая 2001", {2}},
        {"pl data", Op::AtLeast, "15.05.01", {2, 12}},
        {"pl data", Op::AtMost, "1 мая 2001", {1, 300}},
        {"pl data", Op::Equal, "", {300}},
        {"pl data", Op::Contains, "января", {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passing({cond(c.field, c.op, c.value)}), c.expected)
            << c.field << " " << toUtf8(filterOperatorName(c.op)) << " '" << c.value << "'";
}

// Were "%" or "_" a wildcard, each would pass all four orders instead of order 12 alone, and an
// unescaped quote would break a condition written as SQL. "[" occurs in no purpose, so it must
// pass nothing.
TEST_F(ListFilterTest, SqlAndPatternCharactersMatchThemselves) {
    struct Case {
        const char* value;
        Ids expected;
    } cases[] = {
        {"%", {12}}, {"_", {12}}, {"'", {12}}, {"--", {12}}, {"10%", {12}}, {"'землю'", {12}}, {"[", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passing({cond("Назначение платежа", Op::Contains, c.value)}), c.expected) << c.value;
    // A "*" between other characters is a character like any other.
    EXPECT_EQ(passing({cond("Сумма", Op::Equal, "5*5")}), (Ids{300}));
    // The outer stars are stripped even under Contains, leaving "5", which is in "1234,56" and
    // "5*5". Taken literally, "*5*" would occur in no sum.
    EXPECT_EQ(passing({cond("Сумма", Op::Contains, "*5*")}), (Ids{1, 300}));
    EXPECT_EQ(passing({cond("Сумма", Op::Equal, "%")}), (Ids{}));
}

// The two results differ in meaning: nullopt says the fields read are not known, an empty list
// says that none is read. Without conditions the second holds however the fields were registered.
TEST_F(ListFilterTest, FieldsRegisteredWithoutTheirNumberReadNoneInParticular) {
    EXPECT_EQ(fields.fieldsRead({{cp1251("Сумма"), FilterOperator::Equal, "1"}}), std::nullopt);
    EXPECT_EQ(fields.fieldsRead({}), std::vector<int>{});
}

TEST_F(ListFilterTest, ConditionsJoinWithAnd) {
    EXPECT_EQ(passing({}), (Ids{1, 2, 12, 300}));
    // Alone, the first condition passes 1 and 2 and the second 2, 12 and 300; only 2 is in both.
    EXPECT_EQ(passing({cond("Назначение платежа", Op::Contains, "^оплата"), cond("№ П.П.", Op::AtLeast, "2")}),
              (Ids{2}));
    // Two conditions on one field are both kept: "5" passes 1 and 300, "4" passes only 1, so a
    // later one replacing the earlier would go unnoticed only if the pair were the other way round
    // in effect.
    EXPECT_EQ(passing({cond("Сумма", Op::Contains, "5"), cond("Сумма", Op::Contains, "4")}), (Ids{1}));
}

TEST_F(ListFilterTest, ValuesThePictureCannotReadAreRefused) {
    struct Case {
        const char* field;
        Op op;
        const char* value;
        const char* message;
    } cases[] = {
        {"№ П.П.", Op::Equal, "12345", "Значение «12345» не подходит к полю «№ П.П.»."},
        {"№ П.П.", Op::AtLeast, "-1", "Значение «-1» не подходит к полю «№ П.П.»."},
        {"pl data", Op::Equal, "31.02.2001", "Значение «31.02.2001» не подходит к полю «pl data»."},
        {"pl data", Op::Equal, "ма 2001", "Значение «ма 2001» не подходит к полю «pl data»."},
        {"Получатель", Op::Equal, "1", "В списке нет поля «Получатель»."},
    };
    // A good condition stands first in each filter, so one refused value must refuse the whole
    // filter rather than drop out of it, and the message must name the refused condition.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(fields.predicate({cond("Сумма", Op::Contains, "1"), cond(c.field, c.op, c.value)}, kToday, &error))
            << c.value;
        EXPECT_EQ(toUtf8(error), c.message);
    }
    // Contains and begins-with look at the shown text, so any text will do there.
    EXPECT_EQ(passing({cond("№ П.П.", Op::Contains, "x")}), (Ids{}));
}

TEST(FilterOperators, NamesReadBack) {
    // The casts cover operator values 0 to 5; an operator added to the enum needs this bound
    // raised, here and in the stored-text test.
    for (int i = 0; i < 6; ++i) {
        auto op = static_cast<FilterOperator>(i);
        EXPECT_EQ(filterOperatorFromName(filterOperatorName(op)), op);
    }
    EXPECT_EQ(toUtf8(filterOperatorName(FilterOperator::NotEqual)), "НЕ =");
    // A text that names no operator gives an empty optional, not a default operator.
    EXPECT_FALSE(filterOperatorFromName("=="));
    EXPECT_FALSE(filterOperatorFromName(cp1251("содержит")));
}

// Each numbered field reaches the member fieldText reads for that number.
template <typename Record>
void eachFieldReachesItsMember() {
    // A fresh filter and record per field number keep the fields apart. Only member i holds "7",
    // so a filter wired to another member would reject r.
    for (int i = 0; i < Record::fieldCount; ++i) {
        // Fields that are not strings, dates included, get a numeric picture here, so "7" is a
        // value each of them can be compared with.
        const bool text = Record::fields[static_cast<std::size_t>(i)].kind == FieldKind::String;
        ListFilter<Record> filter;
        ASSERT_TRUE(addFilterField(filter, "f", *Picture::parse(text ? "@s20" : "@n_9"), i));
        Record r;
        r.setFieldText(i, "7");
        auto passes = *filter.predicate({{"f", FilterOperator::Equal, "7"}}, kToday);
        EXPECT_TRUE(passes(r)) << i;
        // The blank record shows that the pass above came from the member set, not from a filter
        // that passes everything.
        EXPECT_FALSE(passes(Record())) << i;
        // Two conditions on the same field report its number once.
        EXPECT_EQ(filter.fieldsRead({{"f", FilterOperator::Equal, "7"}, {"f", FilterOperator::AtLeast, "1"}}),
                  std::vector<int>{i});
    }
    ListFilter<Record> filter;
    // fieldCount is one past the last valid number and must be refused, not read beyond the table.
    EXPECT_FALSE(addFilterField(filter, "f", *Picture::parse("@s20"), Record::fieldCount));
}

TEST(FilterFields, EachNumberedFieldReachesItsMember) {
    eachFieldReachesItsMember<DataFileRecord>();
    eachFieldReachesItsMember<DorvenkiRecord>();
}

// Through a real file, a filter that names its fields passes the same rows, each read whole.
TEST(FilterFields, TheStoreReadsThePassingRowsWhole) {
    test::TempDir dir;
    test::User user(dir.path());
    Task t("Check");
    ASSERT_EQ(user.files.OpenForUse(t, FileId::Dorvenki), ResultOk);
    // Three DataFile records go in before the orders, whose POLUCHATEL_ID runs over 1 to 3.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(user.files.PrepareNew(t, FileId::DataFile), ResultOk);
        ASSERT_EQ(user.files.AddNew(t, FileId::DataFile), ResultOk);
    }
    // Odd i get "15,00" (1, 3, 5, 7) with payees 2, 1, 3, 2. Asking for that sum and a payee of at
    // least 2 leaves i = 1, 5 and 7, the three rows asserted below.
    for (int i = 0; i < 8; ++i) {
        user.files.PrepareNew(t, FileId::Dorvenki);
        t.DOR.PL_DATA = 80000 + i;
        t.DOR.POLUCHATEL_ID = 1 + i % 3;
        t.DOR.SUMMA = i % 2 ? "15,00" : "20,00";
        // Each field and row gets its own text, such as 53 for field 5 of row 3, so a column left
        // unread or swapped with another shows when whole records are compared.
        for (int f : {2, 5, 6, 7, 8, 9, 10, 11, 12}) t.DOR.setFieldText(f, cp1251("Поле ") + std::to_string(f * 10 + i));
        ASSERT_EQ(user.files.AddNew(t, FileId::Dorvenki), ResultOk);
    }
    ListFilter<DorvenkiRecord> fields;
    addFilterField(fields, "sum", *Picture::parse("@s20"), 4);
    addFilterField(fields, "payee", *Picture::parse("@n_4"), 3);
    const std::vector<FilterCondition> conditions = {{"sum", FilterOperator::Equal, "15,00"},
                                                     {"payee", FilterOperator::AtLeast, "2"}};
    auto predicate = *fields.predicate(conditions, kToday);
    // Both fields were added by number, so the predicate must know what it reads; a null here
    // would mean the store is not told, and the comparison would prove less.
    ASSERT_NE(predicate.fields(), nullptr);
    auto view = user.files.orderView(t, KeyId::DOR_ONDATA);
    // Collected before setFilter, while the view still returns every row, so the test itself does
    // the filtering for the expected list.
    std::vector<DorvenkiRecord> expected;
    for (auto& row : view->first(100))
        if (predicate(row.record)) expected.push_back(row.record);
    ASSERT_EQ(expected.size(), 3u);
    view->setFilter(predicate);
    std::vector<DorvenkiRecord> got;
    for (auto& row : view->first(100)) got.push_back(row.record);
    EXPECT_EQ(got, expected);
    user.files.CloseAfterUse(t, FileId::Dorvenki);
}

// The order list registers "Сумма" as an amount: comparisons read both sides as money, so ">= 1000"
// passes no "999" or "75,5"; "*" still looks at the text, and a stored text that is no sum passes no
// comparison.
TEST(FilterFields, TheOrderSumComparesAsMoney) {
    LongDateMask mask(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, test::standardTexts());
    ListFilter<DorvenkiRecord> filter;
    // Takes the columns from the order list's own description, so the test covers the registration
    // the list really uses.
    addFilterColumns(filter, orderListDescription().columns, &mask);
    const char* sums[] = {"5", "75,5", "999", "1000", "1000,00", "1500.50", "abc", ""};
    auto passing = [&](FilterOperator op, const char* value) {
        std::vector<std::string> out;
        auto p = filter.predicate({{cp1251("Сумма"), op, value}}, kToday);
        // A marker that no stored sum equals, so a refused value cannot be mistaken for a filter
        // that passes nothing.
        if (!p) return std::vector<std::string>{"refused"};
        for (const char* sum : sums) {
            DorvenkiRecord r;
            r.SUMMA = sum;
            if ((*p)(r)) out.push_back(sum);
        }
        return out;
    };
    using V = std::vector<std::string>;
    // At most "75,50" passes "75,5", equal as money though not as text. Not equal to "1000" drops
    // "1000,00" for the same reason, and also "abc" and the empty text, which are no sums.
    struct Case {
        FilterOperator op;
        const char* value;
        V expected;
    } cases[] = {
        {Op::AtLeast, "1000", {"1000", "1000,00", "1500.50"}},
        {Op::Equal, "1000", {"1000", "1000,00"}},
        {Op::Equal, " 1500,5 ", {"1500.50"}},
        {Op::AtMost, "75,50", {"5", "75,5"}},
        {Op::NotEqual, "1000", {"5", "75,5", "999", "1500.50"}},
        {Op::Equal, "*5", {"5", "75,5", "1500.50"}},
        {Op::Equal, "100*", {"1000", "1000,00"}},
        {Op::Contains, "b", {"abc"}},
        {Op::AtLeast, "abc", {"refused"}},
        {Op::AtLeast, "-1", {"refused"}},
    };
    for (const Case& c : cases) EXPECT_EQ(passing(c.op, c.value), c.expected) << toUtf8(filterOperatorName(c.op)) << c.value;
}

// A filter on texts may test them as the file keeps them (UTF-8) instead of the field read from them:
// wherever it decides, it decides as the field would. Texts another tool stored are where the two
// could part: characters the code page lacks (read as "?"), broken bytes, texts longer than the field.
TEST(FilterFields, StoredTextsDecideAsTheFieldReadFromThem) {
    ListFilter<DorvenkiRecord> filter;
    constexpr int kKind = 6; // VID_OPL, 10 bytes
    ASSERT_TRUE(addFilterField(filter, "kind", *Picture::parse("@s10"), kKind));
    using namespace std::literals;
    // The sv suffix keeps the length of each literal, so the text with a zero byte inside is not
    // cut there. "Видовой 12345" has 13 characters against the field's 10, while "ВидВидВид" fits
    // with 9 though it takes 18 bytes in UTF-8.
    const std::string_view stored[] = {""sv, "01"sv, "01   "sv, " 01"sv, "Вид"sv, "вид 1"sv, "ВИД 1"sv, "Вид?"sv,
                                       "Вид€"sv, "Видé"sv, "日本"sv, "Вид\xD0"sv, "\xC0\x80"sv, "\xE2\x84\x96 1"sv,
                                       "Видовой 12345"sv, "ВидВидВид"sv, "Вид\xC2\xA0"sv, "\xF0\x9F\x98\x80"sv,
                                       "Вид\x00"sv, "ВидВидВидВ"sv};
    const char* values[] = {"01", "01 ", "Вид", "вид", "^вид", "Вид?", "?", "*?", "Вид*", "*1", "№ 1", "", "Видовой 1",
                            "ВидВидВид", "Вид€", "*Вид", "Видовой 12345"};
    // Counts real answers. The shortcut may be absent or decline, and then nothing is compared, so
    // without the final check the test would pass even if it never decided.
    int decided = 0;
    for (int op = 0; op < 6; ++op)
        for (const char* value : values) {
            const std::vector<FilterCondition> c = {{"kind", static_cast<FilterOperator>(op), cp1251(value)}};
            auto predicate = *filter.predicate(c, kToday);
            const auto& shortcut = predicate.storedTextTest();
            for (std::string_view text : stored) {
                // Only the slot of the filtered field is filled; the others stay empty views, as
                // the filter has no condition on them.
                std::string_view texts[DorvenkiRecord::fieldCount];
                texts[kKind] = text;
                DorvenkiRecord r;
                r.VID_OPL = cp1251(text);
                // Three outcomes: true, false, or nullopt when the stored text alone cannot settle
                // it and the field has to be read.
                const auto got = shortcut ? shortcut(texts) : std::nullopt;
                decided += got.has_value();
                if (got) {
                    EXPECT_EQ(*got, predicate(r))
                        << toUtf8(filterOperatorName(c[0].op)) << " '" << value << "' on '" << text << "'";
                }
            }
        }
    EXPECT_GT(decided, 0);
    // Case, order and sums need the field itself.
    for (auto [op, value] : {std::pair{FilterOperator::Equal, "^01"}, {FilterOperator::AtMost, "01"}, {FilterOperator::AtLeast, "01"}})
        EXPECT_FALSE(filter.predicate({{"kind", op, value}}, kToday)->storedTextTest()) << value;
}

// Through a real file holding texts another tool left, a filter testing the stored texts passes the
// rows that testing the fields read from them passes.
TEST(FilterFields, TheStoreTestsStoredTextsAsTheirFieldsWould) {
    test::TempDir dir;
    SqliteStore store(FileId::Dorvenki, "DORVENKI.DAT");
    ASSERT_TRUE(store.create());
    ASSERT_EQ(store.open(true), StoreOpen::Ok);
    const char* kinds[] = {"01", "01 ", "02", "Вид€", "x日本", "0", "?"};
    // Of the 28 rows, i = 7, 15 and 23 hold a number, 6, 14 and 22 an overlong text, and the rest
    // cycle through kinds. The condition equal to "15" below aims at row 15, which stores that
    // number.
    for (int i = 0; i < 28; ++i) {
        DorvenkiRecord r;
        r.PL_ID = static_cast<std::uint32_t>(i + 1);
        std::int64_t position = 0;
        ASSERT_TRUE(store.insert(r, position));
        sqlite3_stmt* st = nullptr;
        // The row is inserted through the store, then its text is overwritten by direct SQL,
        // because a value set through the record would already have been converted to CP1251 and
        // cut to the field.
        ASSERT_EQ(sqlite3_prepare_v2(store.handle(), "UPDATE DORVENKI SET VID_OPL = ?1 WHERE rowid = ?2", -1, &st, nullptr), SQLITE_OK);
        if (i % 8 == 7) sqlite3_bind_int(st, 1, i); // a number in a text column
        else if (i % 8 == 6) sqlite3_bind_text(st, 1, "ВидВидВидВид", -1, SQLITE_STATIC); // longer than the field
        else sqlite3_bind_text(st, 1, kinds[i % 7], -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, position);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        // Each pass prepares its own statement, so each must be finalized before the next
        // overwrites st.
        sqlite3_finalize(st);
    }
    ListFilter<DorvenkiRecord> filter;
    ASSERT_TRUE(addFilterField(filter, "kind", *Picture::parse("@s10"), 6));
    const struct {
        FilterOperator op;
        const char* value;
    } conditions[] = {{FilterOperator::Equal, "01"}, {FilterOperator::NotEqual, "01"}, {FilterOperator::Contains, "日"},
                      {FilterOperator::Contains, "?"}, {FilterOperator::BeginsWith, "ВидВид"}, {FilterOperator::Equal, "15"},
                      {FilterOperator::Equal, ""}, {FilterOperator::Contains, "Вид"}};
    for (const auto& c : conditions) {
        auto predicate = *filter.predicate({{"kind", c.op, cp1251(c.value)}}, kToday);
        // Same fields and same decisions, but wrapped in a plain function that carries no
        // stored-text test, so the store has to decide from the field. The lambda refers to
        // predicate, which must outlive converted.
        const FieldFilter<DorvenkiRecord> converted(*predicate.fields(), [&](const DorvenkiRecord& r) { return predicate(r); });
        std::vector<StoredRow<DorvenkiRecord>> got, expected;
        // The limit of 100 exceeds the 28 rows, so one fetch from the first key returns every
        // match.
        EXPECT_EQ(store.fetch(KeyId::DOR_ONID, Seek::First, {}, 0, 100, predicate, got), StoreStatus::Done);
        EXPECT_EQ(store.fetch(KeyId::DOR_ONID, Seek::First, {}, 0, 100, converted, expected), StoreStatus::Done);
        std::vector<std::int64_t> gotAt, expectedAt;
        for (const auto& row : got) gotAt.push_back(row.position);
        for (const auto& row : expected) expectedAt.push_back(row.position);
        EXPECT_EQ(gotAt, expectedAt) << toUtf8(filterOperatorName(c.op)) << " '" << c.value << "'";
        // Only an Equal condition may match nothing; for the others two empty lists would agree
        // without testing anything.
        EXPECT_FALSE(expectedAt.empty() && c.op != FilterOperator::Equal) << c.value;
    }
}
