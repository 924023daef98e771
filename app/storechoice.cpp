/*
 * Turns the store settings into a factory for the data or into a problem text, and builds the
 * boxes shown about them. The problem is looked at before the driver, so an unusable section
 * cannot fall through to the local files.
 */
#include "app/storechoice.h"

#include "base/cp1251.h"
#include "data/store/localdisk.h"
#include "data/store/store.h"
#include "data/store/storesettings.h"

namespace dorv {

StoreChoice chooseStore(const IniFile& ini, const std::string& folder) {
    StoreSettings settings = readStoreSettings(ini);
    StoreChoice choice;
    if (!settings.problem.empty()) {
        // stores stays empty and localFiles false on this path, so a caller has to look at problem
        // before it uses the factory.
        choice.problem = std::move(settings.problem);
    } else if (settings.driver == StoreSettings::Driver::PostgreSQL) {
        ServerOptions options;
        options.conninfo = std::move(settings.conninfo);
        choice.stores = databaseServer(std::move(options));
    } else {
        choice.stores = localFiles(folder);
        choice.localFiles = true;
    }
    return choice;
}

MessageBoxRequest storeProblemBox(const std::string& problem) {
    MessageBoxRequest box;
    box.title = cp1251("Ошибка в файле настроек");
    box.text = problem + "\n\n" +
               cp1251("Программа завершает работу, чтобы данные не попали в файлы на этом компьютере вместо "
                      "общей базы. Исправьте раздел [Store] и запустите программу снова.");
    return box;
}

MessageBoxRequest networkFolderBox() {
    MessageBoxRequest box;
    box.title = cp1251("Файлы данных на сетевом диске");
    box.text = networkFolderWarning();
    return box;
}

} // namespace dorv
