#pragma once
// One program run in a fresh folder for window tests: a frame with its MDI area, real data files,
// scripted boxes, the long date "d MMMM yyyy" read day-month-year, a toolbar that records its states.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <map>
#include <memory>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "lists/formhistories.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/navigation.h"
#include "widgets/services.h"

namespace dorv::test {

struct RecordingBar : NavigationBar {
    struct State {
        bool enabled = false;
        QString tooltip;
    };
    std::map<int, State> states;
    void setCommandState(int command, bool enabled, const QString& tooltip) override {
        states[command] = {enabled, tooltip};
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
    RecordingBar bar;
    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
    FormHistories histories;
    Services services;

    ProgramRun() {
        locale.installStandard();
        errors = std::make_unique<ErrorManager>(locale, answerer, [] { qFatal("fatal message"); });
        files = std::make_unique<FileAccess>(*errors, dir.path());
        ini = std::make_unique<IniFile>(dir.file("Dorvenka.ini"));
        longDate = std::make_unique<LongDateMask>(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, locale);
        frame.setCentralWidget(mdi);
        frame.resize(1200, 900);
        frame.show();
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame)) qWarning("frame not active");
        services.locale = &locale;
        services.answerer = &answerer;
        services.errors = errors.get();
        services.files = files.get();
        services.ini = ini.get();
        services.longDate = longDate.get();
        services.navigation = &bar;
        services.mdi = mdi;
        services.histories = &histories;
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // A payee written straight through the file access, as another window would; its number.
    int addPayee(const char* name, const char* inn = "") {
        Task t("Setup");
        files->OpenForUse(t, FileId::DataFile);
        files->PrepareNew(t, FileId::DataFile);
        t.DTF.NAME = cp1251(name);
        t.DTF.INN = cp1251(inn);
        files->AddNew(t, FileId::DataFile);
        files->CloseAfterUse(t, FileId::DataFile);
        return t.DTF.POLUCH_ID;
    }
};

} // namespace dorv::test
