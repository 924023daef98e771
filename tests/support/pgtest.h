#pragma once
// A test suite over a private database server of its own, started once for the suite; each test gets
// a fresh database on it, or is shown as skipped where the server's programs are missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/store/store.h"
#include "support/pgserver.h"

namespace dorv::test {

class PgServerTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { server = std::make_unique<PgServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server->ready()) GTEST_SKIP() << "database server store not tried: " << server->problem();
        database = server->createDatabase();
        options.conninfo = server->conninfo(database);
    }

    inline static std::unique_ptr<PgServer> server;
    std::string database;
    ServerOptions options;
};

} // namespace dorv::test
