/*
 * Opens the payee list window and adds a menu item to it that imports payees from a bank exchange
 * file. The import runs in stages: choose a file, read it whole, parse it, add the payees, then
 * refresh the window and report. A failure in reading or parsing ends it with a message before
 * importPayees is reached, so the payee file is still untouched.
 */
#include "registers/payees/ui/browsedatafile.h"

#include <QDir>
#include <QFile>

#include "base/busyscope.h"
#include "base/cp1251.h"
#include "data/errormanager.h"
#include "exchange/clientbank.h"
#include "exchange/exchangefile.h"
#include "exchange/payeeimport.h"
#include "registers/payees/payeelist.h"
#include "registers/payees/ui/updatedatafile.h"
#include "widgets/filedialog.h"
#include "widgets/messageboxes.h"
#include "widgets/qtcp1251.h"

namespace dorv {

namespace {

// "&Загрузить получателей...": the payees of a bank-client exchange file that the list lacks, added
// once the whole file has been read and found sound.
void importPayeesFrom(BrowseDataFileWindow& window) {
    Services& services = window.services();
    const char* const title = "Загрузка получателей";
    // Each report gives the focus back to the table, so the keyboard works in the list again after
    // the message.
    auto say = [&](const std::string& text, BoxIcon icon) {
        tell(*services.answerer, cp1251(title), text, icon, window.task().procedureName());
        window.table()->setFocus(Qt::OtherFocusReason);
    };
    const QString path = askFileName(&window, FileDialogMode::Open, QString::fromUtf8(title), QDir::currentPath(),
                                     QStringLiteral("Файлы обмена с банком (*.txt);;Все файлы (*)"));
    // An empty path means the dialog was cancelled, which ends the import without a message.
    if (path.isEmpty()) return;
    // The messages are built in cp1251, so the path is converted too, with a second conversion to
    // fall back on when the first gives no value.
    const std::string shown = toCp1251(QDir::toNativeSeparators(path)).value_or(cp1251(path.toStdString()));
    std::string bytes;
    if (FileError e = readWholeFile(QFile::encodeName(path).toStdString(), bytes); e.number != 0)
        return say(cp1251("Файл ") + shown + cp1251(" не читается: ") + services.errors->errorText(e) + ".",
                   BoxIcon::Exclamation);
    const ExchangeReading reading = readExchange(bytes);
    if (!reading.ok)
        return say(cp1251("Файл ") + shown + cp1251(" поврежден или это не файл обмена с банком.\nСтрока ") +
                       std::to_string(reading.line) + ": " + reading.fault + cp1251(".\n\nПолучатели не добавлены."),
                   BoxIcon::Exclamation);
    // Declared outside the block so that the busy state ends before the summary is shown.
    PayeeImport imported;
    {
        BusyScope busy(services.busy);
        imported = importPayees(*services.files, window.task(), reading.file);
    }
    // Done even when the import reports a failure; the rows are read again before the buttons are
    // updated.
    window.list().reread();
    window.updateButtons();
    say(importSummary(imported, shown), imported.failed ? BoxIcon::Exclamation : BoxIcon::Information);
}

} // namespace

void BrowseDataFile(Services& services) {
    ListHandlers<DataFileRecord> handlers;
    handlers.form = UpdateDataFile;
    handlers.items.push_back({"&Загрузить получателей...", "importPayees", {}, false, 0, "", importPayeesFrom});
    openListWindow(services, payeeListDescription(), std::move(handlers));
}

} // namespace dorv
