// Start-up reads of the settings file: the payer details, the filter index and the positions of a
// dozen windows, from a file as a long-used installation has it. Compares the cached reader with
// parsing the file afresh for every entry (what reading without a cache costs), in one run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/inifile.h"
#include "lists/filterindex.h"
#include "payer/payerdetails.h"

using namespace dorv;

namespace {

// main writes a section for each of these names and startUpReads asks each for five keys, so the
// ten names account for 50 of the 97 entries in the printed line; adding a name means changing
// that figure.
const char* kWindows[] = {"Main", "AboutWindow", "BrowseDataFile", "UpdateDataFile", "BrowseDorvenki", "UpdateDorvenki",
                          "DorvWindow", "PrintDorv", "_PreviewWindow_", "_PreviewAskPagesWindow_"};

// Returns the summed length of the values read, which gives the caller a result that depends on
// every read.
std::size_t startUpReads(const std::string& path, bool fresh) {
    std::size_t total = 0;
    IniFile shared(path);
    auto read = [&](std::string_view section, std::string_view key) {
        // A fresh read builds an IniFile for this one entry and drops it; otherwise all 97 reads
        // of a pass go through the one shared reader.
        return fresh ? IniFile(path).read(section, key) : shared.read(section, key);
    };
    for (const char* key : {"CNST:Name", "CNST:INN", "CNST:Bank", "CNST:korr_shet", "CNST:shet", "CNST:bik"})
        total += read(kPayerSection, key).size();
    total += read(kFilterIndexSection, "Sectors").size();
    // Numbered from 1, and the bound matches the 40 filters main adds.
    for (int i = 1; i <= 40; ++i) total += read(kFilterIndexSection, "Sectors_" + std::to_string(i)).size();
    for (const char* w : kWindows)
        for (const char* key : {"Maximize", "XPos", "YPos", "Height", "Width"}) total += read(w, key).size();
    return total;
}

// Gives the total for all rounds, not one pass; main divides. For example, 0.02 s over 200 rounds
// prints as 100 us.
double seconds(bool fresh, const std::string& path, int rounds) {
    auto start = std::chrono::steady_clock::now();
    std::size_t sink = 0;
    for (int r = 0; r < rounds; ++r) sink += startUpReads(path, fresh);
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    // Using the sum keeps the optimizer from discarding the reads being timed.
    if (sink == 0) std::puts("");
    return d.count();
}

} // namespace

int main() {
    std::string dir = (std::filesystem::temp_directory_path() / "inifile-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so dir holds the real folder name from here on.
    if (!mkdtemp(dir.data())) return 1;
    const std::string path = dir + "/Dorvenka.ini";
    {
        IniFile ini(path);
        PayerDetails payer;
        payer.Name = "Payer name";
        payer.Bank = "Bank";
        storePayerDetails(ini, payer);
        std::vector<SavedFilterEntry> filters;
        for (int i = 0; i < 40; ++i) addFilter(filters, i % 2 ? "BrowseDataFile" : "BrowseDorvenki", "filter " + std::to_string(i));
        writeFilterIndex(ini, filters);
        // Appending keeps what is already in the file; the stream closes at the end of this block,
        // before any timing starts.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // These sections are never asked for; they only give the parser more to go through.
        for (int i = 0; i < 40; ++i)
            out << "[filter " << i << "]\r\nField1=Name\r\nOp1=3\r\nValue1=abc\r\nField2=Sum\r\nOp2=5\r\nValue2=*100\r\n";
        for (const char* w : kWindows) out << "[" << w << "]\r\nMaximize=No\r\nXPos=10\r\nYPos=20\r\nHeight=200\r\nWidth=300\r\n";
    }
    const int rounds = 200;
    const double baseline = seconds(true, path, rounds);
    const double cached = seconds(false, path, rounds);
    std::printf("start-up reads (%zu bytes, 97 entries): cached %.1f us, parse per read %.1f us, ratio %.3f\n",
                static_cast<std::size_t>(std::filesystem::file_size(path)), cached / rounds * 1e6, baseline / rounds * 1e6,
                cached / baseline);
    std::filesystem::remove_all(dir);
    return 0;
}
