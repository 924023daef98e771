// Three workstations writing at once on each store for a minute: processes adding, changing,
// renumbering and deleting payees and orders at random (tests/support/writers.h), then the files
// checked against what each writer was told. Not a timing: it prints what the files hold (orphans,
// duplicates, lost updates) and how the writers ended, with their writes a second.
// Usage: writers_bench [seconds per store, default 60] [writers, default 3]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/localetexts.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/store/store.h"
#include "tests/support/pgserver.h"
#include "tests/support/writersrun.h"

using namespace dorv;
using namespace dorv::test;

namespace {

class Silent : public MessageAnswerer {
public:
    ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
};

void runOn(const std::string& store, const std::string& address, StoreFactory stores, int seconds, int count) {
    LocaleTexts locale;
    locale.installStandard();
    Silent answerer;
    ErrorManager errors(locale, answerer, [] { std::_Exit(3); });
    FileAccess files(errors, std::move(stores));
    const std::vector<std::string> mixes(static_cast<std::size_t>(count), "all");
    const WritersRun run = runWriters(address, files, mixes, seconds * 1000);
    printFigures(store, (std::to_string(count) + " writers at random for " + std::to_string(seconds) + " s").c_str(), run,
                 seconds);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int count = argc > 2 ? std::atoi(argv[2]) : 3;
    char folder[] = "/tmp/dorvenka-writers-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::filesystem::current_path(folder);
    runOn("LocalFiles", std::string("sqlite:") + folder, localFiles(folder), seconds, count);
    PgServer server;
    if (!server.ready()) {
        std::printf("database server store not tried: %s\n", server.problem().c_str());
    } else {
        ServerOptions options;
        options.conninfo = server.conninfo(server.createDatabase());
        runOn("DatabaseServer", "pg:" + options.conninfo, databaseServer(options), seconds, count);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
