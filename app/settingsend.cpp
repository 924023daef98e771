/*
 * Saves the payer details and the filter index in a loop that ends in one of two ways: both writes
 * succeed in the same pass, or the user answers the box with anything but Retry. A retry writes
 * both again, also the one that had succeeded.
 */
#include "app/settingsend.h"

#include "base/cp1251.h"
#include "base/inifile.h"
#include "base/messagerequest.h"
#include "lists/filterindex.h"
#include "payer/payerdetails.h"

namespace dorv {

bool writeSettingsAtEnd(IniFile& ini, const PayerDetails& payer, const FilterIndex& filters,
                        MessageAnswerer& answerer) {
    for (;;) {
        // Both are tried each time: one may fail where the other does not.
        const bool payerWritten = storePayerDetails(ini, payer);
        const bool filtersWritten = filters.write(ini);
        if (payerWritten && filtersWritten) return true;
        MessageBoxRequest box;
        box.title = cp1251("Файл настроек не записан");
        box.text = cp1251("Не удалось записать файл настроек Dorvenka.ini в текущей папке. Данные о "
                          "плательщике и список записанных фильтров, измененные с начала работы, "
                          "будут потеряны.\n\nРазрешите запись в папку и в файл и нажмите \"Повторить\", "
                          "или \"Отменить\", чтобы выйти без сохранения.");
        box.buttons = {ButtonRole::Retry, ButtonRole::Cancel};
        box.defaultButton = ButtonRole::Retry;
        // Closing without Retry undoes nothing: if one of the two writes went through in this
        // pass, its result is kept.
        if (answerer.ask(box) != ButtonRole::Retry) return false;
    }
}

} // namespace dorv
