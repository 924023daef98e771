// The list filter on the database server: the conditions the server tests itself must leave exactly
// the rows the client's own test leaves, on the same data as a local file holds it, and texts another
// tool wrote (characters the code page lacks, texts longer than their field, trailing blanks, numbers
// the field cannot hold) must not make the two part.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "data/datepicture.h"
#include "data/store/postgres/pgstore.h"
#include "data/store/sqlite/sqlitestore.h"
#include "lists/filterfields.h"
#include "lists/listfilter.h"
#include "registers/orders/orderlist.h"
#include "support/pgserver.h"
#include "support/pgtest.h"
#include "support/standardtexts.h"
#include "support/tempdir.h"

using namespace dorv;
using namespace dorv::test;

namespace {

constexpr Ymd kToday{2024, 3, 15};
constexpr int kOrders = 40;

// Texts of the "ВИД оплаты" column (10 characters) and the purpose (210), as the program or another
// tool may leave them.
const char* const kKinds[] = {"01", "01   ", " 01", "02", "01\u00A0", "01日本", "0Ω", "?", "ВидВидВидВ", "ВидВидВидВи",
                              "вид", "ВИД", "It's", "a_b", "100%", "\\", "\"q\"", ""};
const char* const kPurposes[] = {"Оплата по договору № 5", "оплата аренды", "It's 100% a_b \\ \"q\"", "Штраф",
                                 "Оплата€ по счёту", "Оплата 日本", ""};

std::string quotedForSql(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string repeated(const char* piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// The same orders as the store writes them, then the same texts written by another tool.
template <typename Write, typename Sql>
void fill(Write write, Sql sql) {
    for (int i = 0; i < kOrders; ++i) {
        DorvenkiRecord r;
        r.PL_ID = static_cast<std::uint32_t>(1 + i);
        r.PL_DATA = 1000 + i % 4;
        r.POLUCHATEL_ID = i % 5 - 1;
        r.SUMMA = std::to_string(i % 7) + ",00";
        write(r);
    }
    for (int i = 0; i < kOrders; ++i) {
        const std::string at = " WHERE pl_id = " + std::to_string(i + 1);
        sql("UPDATE dorvenki SET vid_opl = " + quotedForSql(kKinds[i % std::size(kKinds)]) +
            ", nazn_pl = " + quotedForSql(kPurposes[i % std::size(kPurposes)]) + at);
    }
    // Longer than their fields: read cut.
    sql("UPDATE dorvenki SET nazn_pl = " + quotedForSql("Штраф " + repeated("Ж", 220)) + " WHERE pl_id = 3");
    sql("UPDATE dorvenki SET vid_opl = " + quotedForSql("01" + repeated(" ", 12) + "x") + " WHERE pl_id = 4");
}

template <typename Store>
std::vector<DorvenkiRecord> passing(Store& store, KeyId key, const FieldFilter<DorvenkiRecord>& filter) {
    std::vector<DorvenkiRecord> rows;
    std::vector<PageRow<DorvenkiRecord>> page;
    EXPECT_EQ(store.fetch(key, Seek::First, {}, 0, 3, filter, page), StoreStatus::Done);
    while (!page.empty() && rows.size() < 200) {
        for (const auto& row : page) rows.push_back(row.record);
        const auto last = page.back();
        page.clear();
        EXPECT_EQ(store.fetch(key, Seek::After, keyValueOf(key, last.record), last.position, 3, filter, page),
                  StoreStatus::Done);
    }
    return rows;
}

class PgFilterTest : public PgServerTest {};

TEST_F(PgFilterTest, TheServerPassesTheRowsTheClientAndALocalFileDo) {
    PgStore orders(FileId::Dorvenki, options);
    ASSERT_EQ(orders.open(true), StoreOpen::Missing);
    ASSERT_TRUE(orders.create());
    ASSERT_EQ(orders.open(true), StoreOpen::Ok);
    TempDir dir;
    SqliteStore local(FileId::Dorvenki, "DORVENKI.DAT");
    ASSERT_TRUE(local.create());
    ASSERT_EQ(local.open(true), StoreOpen::Ok);
    PgClient raw(options.conninfo);
    raw.sql("SET client_encoding = 'UTF8'");
    auto both = [&](const std::string& statement) {
        std::string error;
        raw.sql(statement, &error);
        EXPECT_EQ(error, "");
        ASSERT_EQ(sqlite3_exec(local.handle(), statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    };
    fill([&](const DorvenkiRecord& r) {
        std::int64_t position = 0;
        ASSERT_TRUE(orders.insert(r, position));
        ASSERT_TRUE(local.insert(r, position));
    }, both);
    // A number the field cannot hold: the client reads it as its 32 bits do, as a local file's reader does.
    // First in the number key, so that paging never reads on from it.
    both("UPDATE dorvenki SET pl_id = -4294967255 WHERE pl_id = 5");

    LongDateMask mask(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, standardTexts());
    ListFilter<DorvenkiRecord> fields;
    addFilterColumns(fields, orderListDescription().columns, &mask);
    using Op = FilterOperator;
    const std::string kind = cp1251("ВИД оплаты"), purpose = cp1251("Назначение платежа"), number = cp1251("№ П.П."),
                      payee = cp1251("Получатель"), sum = cp1251("Сумма");
    struct Case {
        std::vector<FilterCondition> conditions;
        bool pushed; // the server leaves out every row the filter turns away
    } cases[] = {
        {{{kind, Op::Equal, "01"}}, false},
        {{{kind, Op::NotEqual, "01"}}, false},
        {{{kind, Op::Equal, "01 "}}, false},
        {{{kind, Op::Equal, cp1251("ВидВидВидВ")}}, false},
        {{{kind, Op::NotEqual, cp1251("ВидВидВидВ")}}, false},
        {{{kind, Op::NotEqual, cp1251("ВидВидВидВи")}}, false},
        {{{kind, Op::BeginsWith, "0"}}, true},
        {{{kind, Op::Contains, "1"}}, true},
        {{{kind, Op::Equal, "*1"}}, true},
        {{{kind, Op::Equal, cp1251("Вид*")}}, true},
        {{{kind, Op::Equal, cp1251("^вид")}}, false},
        {{{kind, Op::Equal, "?"}}, false},
        {{{kind, Op::Contains, "?"}}, false},
        {{{kind, Op::Equal, "It's"}}, false},
        {{{kind, Op::Contains, "%"}}, true},
        {{{kind, Op::Contains, "_"}}, true},
        {{{kind, Op::Equal, "\\"}}, false},
        {{{kind, Op::Equal, "\"q\""}}, false},
        {{{kind, Op::AtMost, "02"}}, false},
        {{{purpose, Op::Contains, cp1251("Штраф")}}, true},
        {{{purpose, Op::BeginsWith, cp1251("Оплата")}}, true},
        {{{purpose, Op::Contains, "' OR 1=1 --"}}, true},
        {{{purpose, Op::Equal, cp1251("Оплата€ по счёту")}}, false},
        {{{purpose, Op::Contains, cp1251("€")}}, true},
        {{{number, Op::Equal, "1"}}, false},
        {{{number, Op::Equal, "41"}}, false},
        {{{number, Op::AtLeast, "30"}}, false},
        {{{number, Op::NotEqual, "7"}}, false},
        {{{payee, Op::AtMost, "0"}}, true},
        {{{payee, Op::Equal, "3"}}, true},
        {{{payee, Op::Contains, "1"}}, false},
        {{{"pl data", Op::AtLeast, mask.format(1002)}}, true},
        {{{sum, Op::Equal, "3"}}, false},
        {{{kind, Op::BeginsWith, "0"}, {payee, Op::NotEqual, "2"}, {sum, Op::AtMost, "4"}}, false},
        {{{kind, Op::Contains, cp1251("Ж")}, {purpose, Op::Contains, cp1251("Ж")}}, true},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const FilterCondition& f : c.conditions) label += toUtf8(f.field + " " + std::string(filterOperatorName(f.op)) + " " + f.value) + "; ";
        SCOPED_TRACE(label);
        const auto made = fields.predicate(c.conditions, kToday);
        ASSERT_TRUE(made);
        const FieldFilter<DorvenkiRecord>& predicate = *made;
        ASSERT_TRUE(predicate.fields());
        int tested = 0;
        const FieldFilter<DorvenkiRecord> counted(*predicate.fields(), [&](const DorvenkiRecord& r) {
            ++tested;
            return predicate(r);
        }, {}, predicate.keptConditions());
        const FieldFilter<DorvenkiRecord> clientOnly(*predicate.fields(), predicate);
        for (KeyId key : {KeyId::DOR_ONID, KeyId::DOR_ONDATA}) {
            SCOPED_TRACE(keyInfo(key).index);
            const auto expected = passing(local, key, predicate);
            EXPECT_EQ(passing(orders, key, clientOnly), expected);
            tested = 0;
            const auto got = passing(orders, key, counted);
            EXPECT_EQ(got, expected);
            // Each passing row is tested twice: on its filtered columns, then read whole.
            if (c.pushed) {
                EXPECT_EQ(tested, 2 * static_cast<int>(expected.size()));
            }
        }
    }
}

} // namespace
