// Arbitrary bytes as a settings file: reading never fails, a write or a removal lands exactly where
// it should and leaves every other entry as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/inifile.h"

using dorv::IniFile;

namespace {

std::string folderPath;

void removeFolder() { std::filesystem::remove_all(folderPath); }

std::string folder() {
    static std::string dir = [] {
        // Memory-backed where possible: the writer syncs every file it replaces.
        char pattern[] = "/dev/shm/inifile-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::snprintf(pattern, sizeof pattern, "/tmp/inifile-fuzz-XXXXXX");
            if (!mkdtemp(pattern)) std::abort();
        }
        folderPath = pattern;
        std::atexit(removeFolder);
        return folderPath;
    }();
    return dir;
}

std::string expectedValue(std::string v) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!v.empty() && blank(v.back())) v.pop_back();
    if (v.size() > IniFile::kMaxValueLength) v.resize(IniFile::kMaxValueLength);
    while (!v.empty() && blank(v.back())) v.pop_back();
    std::size_t i = 0;
    while (i < v.size() && blank(v[i])) ++i;
    return v.substr(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder() + "/t.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The names to write come from the input too, so that they can match what it holds.
    const std::string derived = bytes.substr(0, std::min<std::size_t>(size, 8));
    const std::string sections[] = {"Main", "MAIN", "\xC4\xE0\xED\xED\xFB\xE5", derived, "[x", ""};
    const std::string keys[] = {"XPos", "xpos", "\xEA\xEB\xFE\xF7", derived, "a=b", ""};

    IniFile ini(path);
    std::string before[6][6];
    for (int s = 0; s < 6; ++s)
        for (int k = 0; k < 6; ++k) before[s][k] = ini.read(sections[s], keys[k]);

    const int ws = size > 0 ? data[0] % 6 : 0, wk = size > 1 ? data[1] % 6 : 0;
    const std::string value = bytes.substr(size / 2, 40);
    const int op = size > 2 ? data[2] % 4 : 0; // mostly writes
    const bool ok = op == 1   ? ini.removeKey(sections[ws], keys[wk])
                    : op == 2 ? ini.removeSection(sections[ws])
                              : ini.write(sections[ws], keys[wk], value);
    const std::string wanted = op == 1 || op == 2 ? std::string() : expectedValue(value);

    IniFile again(path); // parses the file from disk, not the cache of the writer
    for (int s = 0; s < 6; ++s)
        for (int k = 0; k < 6; ++k) {
            const std::string now = again.read(sections[s], keys[k]);
            if (now != ini.read(sections[s], keys[k])) std::abort();
            // Only the entries written or removed (under any spelling of their names) may change.
            if (now != before[s][k] && !(ok && now == wanted)) std::abort();
        }
    if (ok && again.read(sections[ws], keys[wk]) != wanted) std::abort();
    return 0;
}
