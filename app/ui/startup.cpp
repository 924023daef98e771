#include "app/ui/startup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QMdiSubWindow>
#include <QTranslator>
#include <memory>
#include <optional>

#include "app/fatalend.h"
#include "app/settingsend.h"
#include "app/storechoice.h"
#include "app/ui/endrequests.h"
#include "app/ui/frame.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/records.h"
#include "data/store/localdisk.h"
#include "lists/filterindex.h"
#include "lists/formhistories.h"
#include "payer/payerdetails.h"
#include "printing/ui/previewspare.h"
#include "registers/orders/ui/browsedorvenki.h"
#include "registers/payees/ui/browsedatafile.h"
#include "widgets/busycursor.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/keyaliases.h"
#include "widgets/messageboxes.h"
#include "widgets/mnemonics.h"
#include "widgets/services.h"
#include "widgets/systemdate.h"

namespace dorv {

void installProgramFonts() {
    // No such font here; these have close metrics and Cyrillic glyphs.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QApplication::setFont(windowFont());
}

int runProgram(QApplication& app, const std::function<void(MainFrame&)>& onOpened) {
    ProgramHooks hooks;
    hooks.onOpened = onOpened;
    return runProgram(app, hooks);
}

int runProgram(QApplication& app, const ProgramHooks& hooks) {
    Services services;

    // 1. Locale texts.
    LocaleTexts locale;
    locale.installStandard();
    services.locale = &locale;

    // 2. Key aliases.
    const auto keyAliases = installKeyAliases(app);
    // Alt letters reach the active window's own controls before the frame's menu.
    const auto mnemonics = installMnemonics(app);

    // 3. The default font, with Cyrillic glyphs.
    installProgramFonts();
    // Every window of the program carries the program's icon, the MDI children included.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/appicon.png")));
    // Qt's own dialogs (the printer set-up) in Russian where the translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    QtMessageAnswerer answerer(locale);
    services.answerer = hooks.answerer ? hooks.answerer : &answerer;

    // The long-date pattern and date order of the system, read once.
    const LongDateMask longDate = systemLongDateMask(locale);
    services.longDate = &longDate;

    // 4. The help file is only named; it is looked for beside the program, then where it is
    // installed, then in the current folder, when help is asked for.
    HelpViewer help(QStringLiteral("dorvenka.hlp"), services.answerer);
    services.help = &help;
    const auto helpKey = installHelpKey(app, help);

    PayerDetails payer;
    services.payer = &payer;
    std::optional<IniFile> ini;

    // 5. The error manager. A fatal message keeps the payer details typed so far, then ends the
    // program at once: none of the shutdown below runs.
    std::optional<ErrorManager> errors;
    errors.emplace(locale, *services.answerer, [&] { endAfterFatal(ini ? &*ini : nullptr, payer); });
    services.errors = &*errors;

    // 6. The settings file: payer details, the index of saved filters.
    ini.emplace("Dorvenka.ini");
    services.ini = &*ini;
    loadPayerDetails(*ini, payer);
    FilterIndex filters;
    filters.read(*ini);
    services.filters = &filters;

    // 7. The data dictionary and file access over the store the settings name; the files open when
    // first used, so a server that cannot be reached is reported then, by the file access.
    StoreChoice store = chooseStore(*ini, ".");
    if (!store.stores) {
        // Nothing has been written yet, and nothing is: the settings file stays as the user left it.
        services.answerer->ask(storeProblemBox(store.problem));
        return 0;
    }
    // The busy pointer outlives the file access and every window that counts on it.
    BusyIndicator busy(showBusyCursor);
    services.busy = &busy;
    std::optional<FileAccess> files;
    files.emplace(*errors, std::move(store.stores));
    services.files = &*files;
    files->setBusyIndicator(&busy);

    // The windows the frame starts, by procedure name, each in a task of its own.
    const WindowStarters starters{{"BrowseDataFile", [&services] { BrowseDataFile(services); }},
                                  {"BrowseDorvenki", [&services] { BrowseDorvenki(services); }}};
    // The forms' history copies, for the whole run.
    FormHistories histories;
    services.histories = &histories;
    PreviewSpare previewSpare(services);
    services.previewSpare = &previewSpare;

    // Several workstations on local files that lie on a share may damage them: said once, over the
    // frame, and the program goes on.
    const bool onNetwork =
        store.localFiles && (hooks.onNetworkDisk ? hooks.onNetworkDisk(".") : onNetworkFileSystem("."));
    const std::function<void(MainFrame&)> opened = [&](MainFrame& frame) {
        if (onNetwork) services.answerer->ask(networkFolderBox());
        if (hooks.onOpened) hooks.onOpened(frame);
    };

    // 8. The frame, until it has closed, by the user or at the system's request.
    {
        EndRequests endRequests;
        Main(services, starters, opened);
    }
    services.previewSpare = nullptr;

    // 9, 10. The payer details, changed or not, and the index of saved filters; then the settings
    // file is released.
    writeSettingsAtEnd(*ini, payer, filters, *services.answerer);
    services.filters = nullptr;
    services.ini = nullptr;
    ini.reset();
    // 11, 12. The dictionary, then the error manager.
    services.files = nullptr;
    files.reset();
    services.errors = nullptr;
    errors.reset();
    return 0;
}

} // namespace dorv
