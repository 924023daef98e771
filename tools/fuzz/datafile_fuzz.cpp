// A damaged payee file: the input patches bytes of a good file (offset, value pairs) or, when it
// starts with 'R', replaces it whole. Opening, paging, numbering and changing it must end in a
// message, never in a crash, a hang or a wrong record shape.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"

using namespace dorv;

namespace {

struct FatalEnd {};

class DefaultAnswers : public MessageAnswerer {
public:
    // No to every question, so nothing retries for ever.
    ButtonRole ask(const MessageBoxRequest& box) override {
        for (ButtonRole b : box.buttons)
            if (b == ButtonRole::No) return b;
        return box.defaultButton;
    }
};

std::string folderPath;
std::string goodFile;

void removeFolder() { std::filesystem::remove_all(folderPath); }

const LocaleTexts& locale() {
    static LocaleTexts texts = [] {
        LocaleTexts t;
        t.installStandard();
        return t;
    }();
    return texts;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A small payee file made by the program itself.
void makeGoodFile() {
    DefaultAnswers answers;
    ErrorManager errors(locale(), answers, [] { std::abort(); });
    FileAccess files(errors, folderPath);
    Task task("Fuzz");
    if (files.OpenForUse(task, FileId::DataFile) != ResultOk) std::abort();
    for (const char* name : {"ООО \"Ромашка\"", "ЗАО Вектор", "ИП Сидоров", "ёлка", "Ель"}) {
        if (files.PrepareNew(task, FileId::DataFile) != ResultOk) std::abort();
        task.DTF.NAME = cp1251(name);
        task.DTF.INN = "7701234567";
        if (files.AddNew(task, FileId::DataFile) != ResultOk) std::abort();
    }
    files.CloseAfterUse(task, FileId::DataFile);
    goodFile = readAll(folderPath + "/DATAFILE.DAT");
    std::filesystem::remove(folderPath + "/DATAFILE.DAT");
    std::filesystem::remove(folderPath + "/DORVENKI.DAT");
}

void exercise() {
    DefaultAnswers answers;
    ErrorManager errors(locale(), answers, [] { throw FatalEnd{}; });
    FileAccess files(errors, folderPath);
    Task task("Fuzz");
    try {
        if (files.OpenForUse(task, FileId::DataFile) != ResultOk) return;
        for (KeyId key : {KeyId::DTF_KEYCUST_ID, KeyId::DTF_KEYNAME}) {
            auto view = files.payeeView(task, key);
            if (!view) break;
            auto page = view->first(20);
            if (!page.empty()) {
                view->after(page.back(), 20);
                view->before(page.front(), 20);
                if (files.ReadForChange(task, FileId::DataFile, page.front().position) == ResultOk) {
                    task.DTF.INN = "1";
                    files.SaveChanges(task, FileId::DataFile, false);
                }
            }
            view->last(20);
            DataFileRecord probe;
            probe.NAME = cp1251("е");
            probe.POLUCH_ID = 3;
            view->from(probe, 20);
        }
        if (files.PrepareNew(task, FileId::DataFile) == ResultOk) files.AddNew(task, FileId::DataFile);
        files.CloseAfterUse(task, FileId::DataFile);
    } catch (const FatalEnd&) {
        // The program would end here after its boxes; nothing more to check.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/dev/shm/datafile-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::snprintf(pattern, sizeof pattern, "/tmp/datafile-fuzz-XXXXXX");
        if (!mkdtemp(pattern)) std::abort();
    }
    folderPath = pattern;
    std::atexit(removeFolder);
    makeGoodFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file;
    if (size > 0 && data[0] == 'R') {
        file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        file = goodFile;
        // Three bytes a patch: a 16-bit offset into the file, then the new byte.
        for (std::size_t i = 0; i + 3 <= size; i += 3) {
            std::size_t at = (std::size_t(data[i]) << 8 | data[i + 1]) % file.size();
            file[at] = static_cast<char>(data[i + 2]);
        }
    }
    writeAll(folderPath + "/DATAFILE.DAT", file);
    std::filesystem::remove(folderPath + "/DORVENKI.DAT");
    std::filesystem::remove(folderPath + "/DATAFILE.DAT-journal");
    exercise();
    return 0;
}
