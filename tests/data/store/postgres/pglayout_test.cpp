// Tables of the layout before the budget row on the database server: upgraded by a role that owns them,
// read as they are by any other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "data/store/postgres/pgstore.h"
#include "support/earlierrecords.h"
#include "support/pgtest.h"

using namespace dorv;
using namespace dorv::test;

namespace {

using Seek = PgStore::Seek;

// What the earlier tables hold, every field they had filled.
DorvenkiRecord storedOrder() { return earlierOrder(7, 3); }
DataFileRecord storedPayee() { return earlierPayee(3, "ООО Ромашка"); }

class PgLayoutTest : public PgServerTest {
public:
    void SetUp() override {
        PgServerTest::SetUp();
        if (IsSkipped()) return;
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
             "INSERT INTO datafile(" + kEarlierPayeeColumns + ") VALUES(" + earlierPayeeValues(3, "ООО Ромашка") + ");"
             "INSERT INTO dorvenki(" + kEarlierOrderColumns + ") VALUES(" + earlierOrderValues(7, 3) + ");"
             "INSERT INTO dorvenki(pl_id, pl_data, summa) VALUES(8, 200, '10')");
    }

    std::string tool(const std::string& statements) {
        std::string error;
        std::string value = PgClient(options.conninfo).sql(statements, &error);
        EXPECT_EQ(error, "");
        return value;
    }
    std::string comment(const char* table) { return tool(std::string("SELECT obj_description('") + table + "'::regclass)"); }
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
    EXPECT_EQ(rows[0].record, storedOrder());
    StoredRow<DataFileRecord> payee;
    ASSERT_EQ(payees.readAt(1, payee), StoreStatus::Row);
    EXPECT_EQ(payee.record, storedPayee());

    // A new order keeps its budget fields; the version trigger and the name key's still run.
    DorvenkiRecord budget = earlierOrder(9, 3);
    fillBudgetFields(budget);
    std::int64_t position = 0;
    ASSERT_TRUE(orders.insert(budget, position)) << orders.lastSqlState();
    StoredRow<DorvenkiRecord> back;
    ASSERT_EQ(orders.readAt(position, back), StoreStatus::Row);
    EXPECT_EQ(back.record, budget);
    ASSERT_EQ(orders.update(position, back.version, budget), 1);
    ASSERT_EQ(orders.readAt(position, back), StoreStatus::Row);
    EXPECT_EQ(back.version, 1);
    DataFileRecord renamed = storedPayee();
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
        EXPECT_EQ(rows[0].record, storedOrder());
        rows.clear();
        const FieldFilter<DorvenkiRecord> noBudget({fieldNumber<DorvenkiRecord>("KBK"), fieldNumber<DorvenkiRecord>("SUMMA")}, [](const DorvenkiRecord& r) {
            return r.KBK.str().empty() && r.SUMMA.str() == "10";
        });
        ASSERT_EQ(orders.fetch(KeyId::DOR_ONID, Seek::First, {}, 0, 10, noBudget, rows), StoreStatus::Done) << orders.lastSqlState();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].record.PL_ID, 8u);
        StoredRow<DataFileRecord> payee;
        ASSERT_EQ(payees.readAt(1, payee), StoreStatus::Row) << payees.lastSqlState();
        EXPECT_EQ(payee.record, storedPayee());

        std::int64_t position = 0;
        EXPECT_FALSE(orders.insert(storedOrder(), position));
        EXPECT_EQ(orders.lastError().number, 5);
        EXPECT_EQ(payees.update(1, -1, storedPayee()), -1);
        EXPECT_EQ(payees.lastError().number, 5);
    }
    EXPECT_EQ(comment("dorvenki"), "dorvenka layout 514");
    EXPECT_EQ(tool("SELECT count(*) FROM pg_attribute WHERE attrelid = 'dorvenki'::regclass AND attname = 'kbk'"), "0");
}

} // namespace
