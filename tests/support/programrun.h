#pragma once
// One program run in a fresh folder for window tests: a frame with its MDI area, real data files,
// scripted boxes, the long date "d MMMM yyyy" read day-month-year, a toolbar that records its states,
// the payer details; the help file when a test asks for it.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "lists/formhistories.h"
#include "payer/payerdetails.h"
#include "support/addrecords.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/busycursor.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/navigation.h"
#include "widgets/services.h"

namespace dorv::test {

struct RecordingBar : NavigationBar {
    struct State {
        bool enabled = false;
        QString tooltip;
    };
    // Holds the latest state per command: a later call overwrites it, and a command never set has
    // no entry.
    std::map<int, State> states;
    void setCommandState(int command, bool enabled, const QString& tooltip) override {
        states[command] = {enabled, tooltip};
    }
};

// How the stand-in frame stands; the defaults are those the register windows are tried in.
struct StandInFrame {
    QSize size{1200, 900};
    std::optional<QPoint> at; // unset: where the window system puts it
    bool programFont = false; // the window font the real frame has
    bool shown = true;        // false: the test brings a frame of its own, or needs none

    // In the program's window font at the place given, as the real frame would stand.
    static StandInFrame placed(const QRect& geometry) {
        StandInFrame f;
        f.size = geometry.size();
        f.at = geometry.topLeft();
        f.programFont = true;
        return f;
    }
    static StandInFrame sized(const QSize& size) {
        StandInFrame f;
        f.size = size;
        return f;
    }
    static StandInFrame hidden() {
        StandInFrame f;
        f.shown = false;
        return f;
    }
};

struct ProgramRun {
    TempDir dir;
    LocaleTexts locale;
    ScriptedAnswerer answerer;
    std::unique_ptr<ErrorManager> errors;
    std::unique_ptr<FileAccess> files;
    std::unique_ptr<IniFile> ini;
    std::unique_ptr<LongDateMask> longDate;
    PayerDetails payer;
    RecordingBar bar;
    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
    FormHistories histories;
    BusyIndicator busy{showBusyCursor};
    std::unique_ptr<HelpViewer> helpViewer;
    Services services;

    explicit ProgramRun(const StandInFrame& how = {}) {
        locale.installStandard();
        errors = std::make_unique<ErrorManager>(locale, answerer, [] { qFatal("fatal message"); });
        files = std::make_unique<FileAccess>(*errors, dir.path());
        ini = std::make_unique<IniFile>(dir.file("Dorvenka.ini"));
        longDate = std::make_unique<LongDateMask>(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, locale);
        services.locale = &locale;
        services.answerer = &answerer;
        services.errors = errors.get();
        services.files = files.get();
        services.ini = ini.get();
        services.longDate = longDate.get();
        services.payer = &payer;
        services.navigation = &bar;
        services.mdi = mdi;
        services.histories = &histories;
        services.busy = &busy;
        if (how.programFont) frame.setFont(windowFont());
        frame.setCentralWidget(mdi);
        if (how.at)
            frame.setGeometry(QRect(*how.at, how.size));
        else
            frame.resize(how.size);
        if (!how.shown) return;
        frame.show();
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame)) qWarning("frame not active");
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // processEvents alone does not deliver deferred deletions when no event loop runs, so they are
    // sent explicitly; the last pass handles events the deletions caused.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The program's help file, given to the services as start-up does; made the first time a test asks.
    HelpViewer& help() {
        if (!helpViewer) {
            helpViewer =
                std::make_unique<HelpViewer>(QStringLiteral(DORVENKA_SOURCE_DIR "/resources/dorvenka.hlp"));
            services.help = helpViewer.get();
        }
        return *helpViewer;
    }

    // A payee written straight through the file access, as another window would; its number, and
    // where it stands in the file when asked.
    int addPayee(const char* name, const std::function<void(DataFileRecord&)>& fill,
                 std::int64_t* position = nullptr) {
        return test::addPayee(*files, cp1251(name), fill, position);
    }
    int addPayee(const char* name, const char* inn = "") {
        return addPayee(name, [inn](DataFileRecord& p) { p.INN = cp1251(inn); });
    }
    // An order written likewise; the record as it was stored.
    DorvenkiRecord addOrder(const std::function<void(DorvenkiRecord&)>& fill) {
        return test::addOrder(*files, fill);
    }

    // Every record of a file in number order, read as another window would.
    template <typename Record>
    std::vector<Record> all(FileId file, KeyId key) {
        Task t("Check");
        files->OpenForUse(t, file);
        std::vector<Record> out;
        auto view = [&] {
            if constexpr (std::is_same_v<Record, DataFileRecord>)
                return files->payeeView(t, key);
            else
                return files->orderView(t, key);
        }();
        for (auto& r : view->first(100000)) out.push_back(r.record);
        files->CloseAfterUse(t, file);
        return out;
    }
    std::vector<DataFileRecord> payees() {
        return all<DataFileRecord>(FileId::DataFile, KeyId::DTF_KEYCUST_ID);
    }

    // The child window of that title, if one is open.
    QMdiSubWindow* window(const char* title) {
        for (auto* s : mdi->subWindowList())
            if (s->windowTitle() == QString::fromUtf8(title)) return s;
        return nullptr;
    }
    // Titles of the boxes asked since the last call.
    std::vector<std::string> titles() { return answerer.takeTitles(); }
};

} // namespace dorv::test
