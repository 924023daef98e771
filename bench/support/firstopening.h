#pragma once
// A list's first opening in a fresh process, as a list bench's --first runs it: the list window opened
// and painted, or a floor showing the same first page, read by plain SQLite and painted, in an MDI
// child of the same frame at the list's size: the floor view alone in an untitled child ("floor", the
// earlier figure), or in the window the user waits for, with its title and controls as plain widgets
// ("floorwindow"). The list's run leaves that size in the folder; run it first. Prints the
// milliseconds; under callgrind (bench/support/callgrindcount.h) counts the same stretch.
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <string>
#include <vector>

#include "app/ui/frame.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "bench/support/callgrindcount.h"
#include "bench/support/listbench.h"
#include "bench/support/orderfile.h"
#include "bench/support/plainread.h"
#include "data/datepicture.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/picture.h"
#include "lists/listdescription.h"
#include "widgets/services.h"

namespace dorv::bench {

// What start-up makes before a list opens, in the bench's folder: the services and the program's own
// frame, shown (the list sets the frame's toolbar on every refresh, as in the program).
struct ListProgram : StandardLocale {
    struct DefaultAnswers : MessageAnswerer {
        ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
    };
    DefaultAnswers answers;
    ErrorManager errors{locale, answers, [] { std::exit(2); }};
    FileAccess files;
    LongDateMask longDate{cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, locale};
    Services services;
    MainFrame frame;
    explicit ListProgram(const std::string& folder) : files(errors, folder), services(made(*this)), frame(services) {
        showFrame(frame);
    }

private:
    static Services made(ListProgram& p) {
        Services s;
        s.locale = &p.locale;
        s.answerer = &p.answers;
        s.errors = &p.errors;
        s.files = &p.files;
        s.longDate = &p.longDate;
        return s;
    }
};

inline long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

struct FirstOpening {
    std::string folder, side, picture;
    int count = 0;
    const char* records = "records"; // what the list holds, for the printed line
};

// side "list": openList() opens the window and gives its table; otherwise firstPage(rows) reads the
// floor's cells and d describes the window the floor copies.
template <typename Record>
int runFirstOpening(const FirstOpening& a, MainFrame& frame, const std::function<PageTableView*()>& openList,
                    const std::function<std::vector<QString>(int rows)>& firstPage, const ListDescription<Record>& d) {
    const std::string shapeFile = a.folder + "/floor-shape";
    std::optional<FloorShape> shape;
    if (a.side != "list" && !(shape = readShape(shapeFile))) {
        std::fprintf(stderr, "no %s: run the list's first opening first\n", shapeFile.c_str());
        return 1;
    }
    const char* shown = a.side == "list" ? "first opening of the list" : a.side == "floor" ? "first showing of the floor"
                                                                                          : "first showing of the floor window";
    const long faults0 = minorFaults();
    const auto t0 = std::chrono::steady_clock::now();
    countFrom();
    if (a.side == "list") {
        PageTableView* table = openList();
        paintPending();
        countTo(shown);
        writeShape(shapeOf(table), shapeFile);
    } else if (a.side == "floor") {
        showFloor(frame.mdiArea(), *shape, firstPage(shape->rows), a.count);
        paintPending();
        countTo(shown);
    } else {
        std::vector<QString> tabs;
        for (const auto& o : d.orders) tabs.push_back(QString::fromUtf8(o.tab));
        showFloorWindow(frame.mdiArea(), *shape, firstPage(shape->rows), a.count, d.frame, d.controls, tabs);
        paintPending();
        countTo(shown);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Pages touched for the first time cost time and no instructions: callgrind does not see them.
    std::printf("%s, %d %s: %.2f ms, %ld page faults\n", shown, a.count, a.records, ms, minorFaults() - faults0);
    if (!a.picture.empty()) frame.grab().save(QString::fromStdString(a.picture));
    return 0;
}

// The arguments of --first: FOLDER COUNT list|floor|floorwindow [PICTURE].
inline std::optional<FirstOpening> firstOpeningArgs(int argc, char** argv, const char* records) {
    if ((argc != 5 && argc != 6) || argv[1] != std::string("--first")) return std::nullopt;
    return FirstOpening{argv[2], argv[4], argc == 6 ? argv[5] : "", std::atoi(argv[3]), records};
}

} // namespace dorv::bench
