// Folders are tiers: an include that runs up a tier, or from a generic folder into a register, the
// payer or the program, fails here with its file and line. The tiers are the table in the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 under the sanitizers takes libstdc++'s regex states for uninitialised (a false alarm).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Folder ("lists/ui") to tier, read from the rows between the README's tier markers.
std::map<std::string, int> readTiers(const fs::path& readme) {
    std::ifstream in(readme);
    std::map<std::string, int> tiers;
    static const std::regex row(R"(^\|\s*(\d+)\s*\|\s*`([a-z/]+?)/?`\s*\|)");
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<!-- tiers -->") != std::string::npos) inside = true;
        else if (line.find("<!-- /tiers -->") != std::string::npos) break;
        std::smatch m;
        if (inside && std::regex_search(line, m, row)) tiers[m[2]] = std::stoi(m[1]);
    }
    return tiers;
}

bool isGeneric(const std::string& folder) {
    for (const char* g : {"base", "lists", "widgets"})
        if (folder == g || folder.rfind(std::string(g) + "/", 0) == 0) return true;
    return false;
}

bool isSpecific(const std::string& folder) {
    for (const char* s : {"registers", "payer", "app"})
        if (folder == s || folder.rfind(std::string(s) + "/", 0) == 0) return true;
    return false;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Every offending include as "file:line: ...", and every source file in a folder the table lacks.
std::vector<std::string> layeringFaults(const fs::path& root) {
    const auto tiers = readTiers(root / "README.md");
    std::vector<std::string> faults;
    if (tiers.empty()) return {"README.md: no tier table between the markers"};
    std::vector<std::string> tops;
    for (const auto& [folder, tier] : tiers) {
        const std::string top = folder.substr(0, folder.find('/'));
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& top : tops) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const std::string from = folderOf(file);
            const auto fromTier = tiers.find(from);
            if (fromTier == tiers.end()) {
                faults.push_back(file + ": folder " + from + " is not in the tier table");
                continue;
            }
            std::ifstream in(entry.path());
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string to = folderOf(m[1]);
                const auto toTier = tiers.find(to);
                if (toTier == tiers.end()) continue; // generated files, tests' own helpers
                std::ostringstream why;
                if (toTier->second > fromTier->second)
                    why << "runs up from tier " << fromTier->second << " to tier " << toTier->second;
                else if (isGeneric(from) && isSpecific(to))
                    why << "a generic folder names " << to;
                else
                    continue;
                faults.push_back(file + ":" + std::to_string(lineNo) + ": includes \"" + m[1].str() +
                                 "\", which " + why.str());
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

} // namespace

TEST(LayeringTest, NoIncludeRunsUpATier) {
    const fs::path root = DORVENKA_SOURCE_DIR;
    ASSERT_FALSE(readTiers(root / "README.md").empty());
    const auto faults = layeringFaults(root);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(LayeringTest, NamesEveryOffendingIncludeWithItsLine) {
    dorv::test::TempDir dir;
    const fs::path root = dir.path();
    write(root / "README.md", "intro\n<!-- tiers -->\n| Tier | Folder | Holds |\n|---|---|---|\n"
                              "| 0 | `base/` | text |\n| 1 | `data/` | records |\n| 2 | `lists/` | lists |\n"
                              "| 2 | `payer/` | payer |\n| 3 | `lists/ui/` | windows |\n<!-- /tiers -->\n"
                              "| 9 | `late/` | outside the markers |\n");
    write(root / "base/text.h", "#pragma once\n#include <string>\n#include \"base/other.h\"\n");
    write(root / "data/records.h", "#include \"base/text.h\"\n\n  #include \"lists/pager.h\"\n");
    write(root / "lists/pager.h", "#include \"data/records.h\"\n#include \"payer/details.h\"\n");
    write(root / "lists/ui/window.cpp", "#include \"lists/pager.h\"\n#include \"moc_window.cpp\"\n");
    write(root / "payer/details.h", "#include \"lists/pager.h\"\n");
    write(root / "late/x.h", "#include \"lists/ui/window.h\"\n");
    write(root / "data/store/engine.cpp", "#include \"data/records.h\"\n");

    EXPECT_EQ(layeringFaults(root),
              (std::vector<std::string>{
                  "data/records.h:3: includes \"lists/pager.h\", which runs up from tier 1 to tier 2",
                  "data/store/engine.cpp: folder data/store is not in the tier table",
                  "lists/pager.h:2: includes \"payer/details.h\", which a generic folder names payer",
              }));
}
