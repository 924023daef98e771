// Tables of the layout before the budget row on the database server: upgraded by a role that owns them,
// read as they are by any other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "data/store/postgres/pgstore.h"
#include "support/pgserver.h"

using namespace dorv;
using namespace dorv::test;

namespace {

using Seek = PgStore::Seek;

int fieldNumber(std::string_view name) {
    for (int i = 0; i < DorvenkiRecord::fieldCount; ++i)
        if (name == DorvenkiRecord::fields[static_cast<std::size_t>(i)].name) return i;
    return -1;
}

// The order and payee the earlier tables hold, every field they had filled.
DorvenkiRecord earlierOrder() {
    DorvenkiRecord r;
    r.PL_ID = 7;
    r.PL_DATA = 100;
    r.VID_PLATEZA = cp1251("электронно");
    r.POLUCHATEL_ID = 3;
    r.SUMMA = "1500-50";
    r.SUMMAPROP = cp1251("Одна тысяча пятьсот рублей 50 копеек");
    r.VID_OPL = "01";
    r.NAZN_PL = cp1251("За товар");
    r.NAZ_PL = cp1251("оч");
    r.KOD = "0";
    r.SROK_PL = "01.02.2024";
    r.OHER_PL = "5";
    r.REZ_POLE = cp1251("рез");
    return r;
}
DataFileRecord earlierPayee() {
    DataFileRecord r;
    r.POLUCH_ID = 3;
    r.NAME = cp1251("ООО Ромашка");
    r.INN = "7701000001";
    r.BANK = cp1251("ПАО Банк");
    r.KORR_SHET = "30101810400000000225";
    r.SHET = "40702810900000000001";
    r.BIK = "044525225";
    return r;
}

class PgLayoutTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { server = std::make_unique<PgServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server->ready()) GTEST_SKIP() << "database server store not tried: " << server->problem();
        database = server->createDatabase();
        options.conninfo = server->conninfo(database);
        // Laid out by this program, then taken back to the earlier layout as it stood: the new columns
        // gone, the earlier mark, the records another run wrote.
        for (FileId file : {FileId::DataFile, FileId::Dorvenki}) {
            PgStore store(file, options);
            ASSERT_EQ(store.open(true), PgStore::Open::Missing);
            ASSERT_TRUE(store.create());
        }
        tool("ALTER TABLE datafile DROP COLUMN kpp; COMMENT ON TABLE datafile IS 'dorvenka layout 258';"
             "ALTER TABLE dorvenki DROP COLUMN status, DROP COLUMN kbk, DROP COLUMN oktmo, DROP COLUMN osnov, "
             "DROP COLUMN period, DROP COLUMN nomer_dok, DROP COLUMN data_dok, DROP COLUMN tip_pl;"
             "COMMENT ON TABLE dorvenki IS 'dorvenka layout 514';"
             "INSERT INTO datafile(poluch_id, name, inn, bank, korr_shet, shet, bik) VALUES(3, 'ООО Ромашка', "
             "'7701000001', 'ПАО Банк', '30101810400000000225', '40702810900000000001', '044525225');"
             "INSERT INTO dorvenki(pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, vid_opl, nazn_pl, "
             "naz_pl, kod, srok_pl, oher_pl, rez_pole) VALUES(7, 100, 'электронно', 3, '1500-50', "
             "'Одна тысяча пятьсот рублей 50 копеек', '01', 'За товар', 'оч', '0', '01.02.2024', '5', 'рез'), "
             "(8, 200, '', 0, '10', '', '', '', '', '', '', '', '')");
    }

    std::string tool(const std::string& statements, const std::string& conninfo = {}) {
        std::string error;
        std::string value = PgClient(conninfo.empty() ? options.conninfo : conninfo).sql(statements, &error);
        EXPECT_EQ(error, "");
        return value;
    }
    std::string comment(const char* table) { return tool(std::string("SELECT obj_description('") + table + "'::regclass)"); }

    inline static std::unique_ptr<PgServer> server;
    std::string database;
    ServerOptions options;
};

TEST_F(PgLayoutTest, TheOwnerUpgradesKeepingEveryValueKeysAndTriggers) {
    PgStore orders(FileId::Dorvenki, options), payees(FileId::DataFile, options);
    ASSERT_EQ(orders.open(true), PgStore::Open::Ok) << orders.lastSqlState();
    ASSERT_EQ(payees.open(true), PgStore::Open::Ok) << payees.lastSqlState();
    EXPECT_EQ(comment("dorvenki"), "dorvenka layout " + std::to_string(fileInfo(FileId::Dorvenki).layout));
    EXPECT_EQ(comment("datafile"), "dorvenka layout " + std::to_string(fileInfo(FileId::DataFile).layout));

    std::vector<StoredRow<DorvenkiRecord>> rows;
    ASSERT_EQ(orders.fetch(KeyId::DOR_ONID, Seek::First, {}, 0, 10, {}, rows), StoreStatus::Done);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record, earlierOrder());
    StoredRow<DataFileRecord> payee;
    ASSERT_EQ(payees.readAt(1, payee), StoreStatus::Row);
    EXPECT_EQ(payee.record, earlierPayee());

    // A new order keeps its budget fields; the version trigger and the name key's still run.
    DorvenkiRecord budget = earlierOrder();
    budget.PL_ID = 9;
    budget.KOD = "0000000000000000000000025";
    budget.STATUS = "01";
    budget.KBK = "18201061201010000510";
    budget.OKTMO = "70701000001";
    budget.OSNOV = cp1251("ТП");
    budget.PERIOD = cp1251("МС.01.2025");
    budget.NOMER_DOK = "123456789012345";
    budget.DATA_DOK = "01.02.2025";
    budget.TIP_PL = "0";
    std::int64_t position = 0;
    ASSERT_TRUE(orders.insert(budget, position)) << orders.lastSqlState();
    StoredRow<DorvenkiRecord> back;
    ASSERT_EQ(orders.readAt(position, back), StoreStatus::Row);
    EXPECT_EQ(back.record, budget);
    ASSERT_EQ(orders.update(position, back.version, budget), 1);
    ASSERT_EQ(orders.readAt(position, back), StoreStatus::Row);
    EXPECT_EQ(back.version, 1);
    DataFileRecord renamed = earlierPayee();
    renamed.NAME = cp1251("АО Лютик");
    renamed.KPP = "770701001";
    ASSERT_EQ(payees.update(1, payee.version, renamed), 1);
    EXPECT_EQ(tool("SELECT name_key = dorvenka_name_key(name) AND kpp = '770701001' FROM datafile"), "t");

    // A workstation that waited for the upgrade finds it done; the keys and triggers are still whole.
    tool("COMMENT ON TABLE dorvenki IS 'dorvenka layout 514'");
    for (FileId file : {FileId::Dorvenki, FileId::DataFile}) {
        PgStore again(file, options);
        EXPECT_EQ(again.open(true), PgStore::Open::Ok) << again.lastSqlState();
    }
    EXPECT_EQ(comment("dorvenki"), "dorvenka layout " + std::to_string(fileInfo(FileId::Dorvenki).layout));
}

// A role that may not alter the tables reads them as they are: the missing columns read as empty, in
// lists, filters and reads at a position, and its writes are refused.
TEST_F(PgLayoutTest, ARoleThatMayNotAlterTheTableReadsItAsItIs) {
    struct Reader {
        const char* what;
        const char* grants; // %s: the role
        const char* sqlState; // of the refused opening for writing
    } readers[] = {
        {"a reader", "GRANT SELECT ON dorvenki, datafile TO %s", "42501"},
        {"a writer who does not own the tables", "GRANT ALL ON dorvenki, datafile TO %s", "42501"},
        {"a read-only session", "GRANT ALL ON dorvenki, datafile TO %s; ALTER ROLE %s SET default_transaction_read_only = on",
         "25006"},
    };
    int n = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        const std::string role = "reader" + std::to_string(++n) + "_" + database;
        std::string grants = reader.grants;
        for (std::size_t at; (at = grants.find("%s")) != std::string::npos;) grants.replace(at, 2, role);
        tool("CREATE ROLE " + role + " LOGIN; " + grants);
        ServerOptions asRole = options;
        asRole.conninfo += " user=" + role;
        PgStore orders(FileId::Dorvenki, asRole), payees(FileId::DataFile, asRole);
        EXPECT_EQ(orders.open(true), PgStore::Open::Denied);
        EXPECT_EQ(orders.lastSqlState(), reader.sqlState);
        ASSERT_EQ(orders.open(false), PgStore::Open::Ok) << orders.lastSqlState();
        ASSERT_EQ(payees.open(false), PgStore::Open::Ok) << payees.lastSqlState();

        std::vector<PageRow<DorvenkiRecord>> rows;
        ASSERT_EQ(orders.fetch(KeyId::DOR_ONDATA, Seek::First, {}, 0, 10, {}, rows), StoreStatus::Done) << orders.lastSqlState();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].record, earlierOrder());
        rows.clear();
        const FieldFilter<DorvenkiRecord> noBudget({fieldNumber("KBK"), fieldNumber("SUMMA")}, [](const DorvenkiRecord& r) {
            return r.KBK.str().empty() && r.SUMMA.str() == "10";
        });
        ASSERT_EQ(orders.fetch(KeyId::DOR_ONID, Seek::First, {}, 0, 10, noBudget, rows), StoreStatus::Done) << orders.lastSqlState();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].record.PL_ID, 8u);
        StoredRow<DataFileRecord> payee;
        ASSERT_EQ(payees.readAt(1, payee), StoreStatus::Row) << payees.lastSqlState();
        EXPECT_EQ(payee.record, earlierPayee());

        std::int64_t position = 0;
        EXPECT_FALSE(orders.insert(earlierOrder(), position));
        EXPECT_EQ(orders.lastError().number, 5);
        EXPECT_EQ(payees.update(1, -1, earlierPayee()), -1);
        EXPECT_EQ(payees.lastError().number, 5);
    }
    EXPECT_EQ(comment("dorvenki"), "dorvenka layout 514");
    EXPECT_EQ(tool("SELECT count(*) FROM pg_attribute WHERE attrelid = 'dorvenki'::regclass AND attname = 'kbk'"), "0");
}

} // namespace
