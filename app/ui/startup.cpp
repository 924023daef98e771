#include "app/ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <optional>

#include "app/localetexts.h"
#include "app/ui/frame.h"
#include "app/ui/pending.h"
#include "data/records.h"
#include "platform/dialogunits.h"
#include "platform/services.h"

#if DORV_HAVE_INI
#include "app/inifile.h"
#endif
#if DORV_HAVE_KEY_ALIASES
#include "platform/keyaliases.h"
#endif
#if DORV_HAVE_HELP
#include "platform/helpviewer.h"
#endif
#if DORV_HAVE_MESSAGE_BOXES
#include "platform/messageboxes.h"
#endif
#if DORV_HAVE_ERROR_MANAGER
#include "data/errormanager.h"
#endif
#if DORV_HAVE_FILE_ACCESS
#include "data/fileaccess.h"
#endif
#if DORV_HAVE_PAYER_DETAILS
#include "app/fatalend.h"
#include "data/payerdetails.h"
#endif
#if DORV_HAVE_FILTER_INDEX
#include "app/filterindex.h"
#endif

namespace dorv {

void installProgramFonts() {
    // No such font here; these have close metrics and Cyrillic glyphs.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QApplication::setFont(windowFont());
}

namespace {

// Beside the program when it is there, else in the current folder.
QString helpFilePath() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dorvenka.hlp"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral("dorvenka.hlp");
}

} // namespace

int runProgram(QApplication& app, const std::function<void(MainFrame&)>& onOpened) {
    Services services;

    // 1. Locale texts.
    LocaleTexts locale;
    locale.installStandard();
    services.locale = &locale;

    // 2. Key aliases.
#if DORV_HAVE_KEY_ALIASES
    installKeyAliases(app);
#endif

    // 3. The default font, with Cyrillic glyphs.
    installProgramFonts();
    // Qt's own dialogs (the printer set-up) in Russian where the translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

#if DORV_HAVE_MESSAGE_BOXES
    QtMessageAnswerer answerer(locale);
    services.answerer = &answerer;
#endif

    // 4. The help file is only named; it is read when help is asked for.
#if DORV_HAVE_HELP
    HelpViewer help(helpFilePath(), services.answerer);
    services.help = &help;
    installHelpKey(app, help);
#else
    (void)helpFilePath;
    (void)app;
#endif

    PayerDetails payer;
    services.payer = &payer;
#if DORV_HAVE_INI
    std::optional<IniFile> ini;
#endif

    // 5. The error manager. A fatal message keeps the payer details typed so far, then ends the
    // program at once: none of the shutdown below runs.
#if DORV_HAVE_ERROR_MANAGER
    std::optional<ErrorManager> errors;
    errors.emplace(locale, *services.answerer, [&] {
#if DORV_HAVE_PAYER_DETAILS
        endAfterFatal(ini ? &*ini : nullptr, payer);
#endif
    });
    services.errors = &*errors;
#endif

    // 6. The settings file: payer details, the index of saved filters.
#if DORV_HAVE_INI
    ini.emplace("Dorvenka.ini");
    services.ini = &*ini;
#endif
#if DORV_HAVE_PAYER_DETAILS
    loadPayerDetails(*ini, payer);
#endif
#if DORV_HAVE_FILTER_INDEX
    FilterIndex filters;
    filters.read(*ini);
#endif

    // 7. The data dictionary and file access; the files open when first used.
#if DORV_HAVE_FILE_ACCESS
    std::optional<FileAccess> files;
    files.emplace(*errors, ".");
    services.files = &*files;
#endif

    // 8. The frame, until it has closed.
    Main(services, onOpened);

    // 9. The payer details, changed or not.
#if DORV_HAVE_PAYER_DETAILS
    storePayerDetails(*ini, payer);
#endif
    // 10. The index of saved filters, then the settings file is released.
#if DORV_HAVE_FILTER_INDEX
    filters.write(*ini);
#endif
#if DORV_HAVE_INI
    services.ini = nullptr;
    ini.reset();
#endif
    // 11, 12. The dictionary, then the error manager.
#if DORV_HAVE_FILE_ACCESS
    services.files = nullptr;
    files.reset();
#endif
#if DORV_HAVE_ERROR_MANAGER
    services.errors = nullptr;
    errors.reset();
#endif
    return 0;
}

} // namespace dorv
