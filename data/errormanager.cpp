/*
 * Turns a message id and a file error into box requests and the user's answer into a bool. show()
 * finds the table entry, converts its UTF-8 texts to Windows-1251, fills the placeholders and
 * hands the box to the answerer; the entry's kind then decides the buttons, the result and whether
 * the program is to end. The procedure name has to be set before show(), because each box copies
 * it at that moment.
 */
#include "data/errormanager.h"

#include <algorithm>
#include <iterator>

#include "base/cp1251.h"

namespace dorv {
namespace {

using K = MessageKind;

// find() searches by id and takes the first match, so rows may stand in any order but an id must
// not occur twice. Placeholders must be spelled exactly as in substitute(), or they are shown as
// plain text.
const MessageEntry kMessages[] = {
    {MessageId::ReadFailed, K::Notice, "Ошибка доступа к записи",
     "Ошибка: (%ErrorText) возникла при доступе к файлу %File.  Возвращаемся к предыдущему окну."},
    {MessageId::ReadOnly, K::Notice, "Доступ запрещен",
     "Невозможно производить запись в файл %File поэтому осуществляется только чтение."},
    {MessageId::AddFailed, K::Notice, "Ошибка добавления записи", "Возникла ошибка при создании записи. Ошибка: %ErrorText."},
    {MessageId::ChangedElsewhere, K::Notice, "Запись не обновляется", "Запись была изменена другой рабочей станцией."},
    {MessageId::ChangedElsewhereInForm, K::Notice, "Запись не обновляется",
     "Эта запись была изменена другой рабочей станцией. Эти изменения сейчас отображены на экране. "
     "Используйте кнопку \"Ditto\" или Ctrl+\" для отображения выших изменений этой записи.' для пере "
     "вызова ваших изменений."},
    {MessageId::ConfirmDelete, K::Question, "Удаление", "Вы уверены что желаете удалить выделенную запись?"},
    {MessageId::CreateFailed, K::Fatal, "Ошибка создания файла", "Ошибка: (%ErrorText) создания %File."},
    {MessageId::DeleteFailed, K::Notice, "Запись не удаляется", "Возникла ошибка (%ErrorText) при удалении записи из %File файла."},
    {MessageId::DuplicateKey, K::Notice, "Ошибка дублирования в ключе", "Добавление этой записи создает дублирование для ключа: %Message"},
    {MessageId::TransactionFailed, K::Notice, "Транзакция отменена", "Ошибка: (%ErrorText) невозможно выполнить транзакцию для %File."},
    {MessageId::OpenFailed, K::Fatal, "Ошибка доступа к файлу", "Файл (%File) не может быть открыт.  Ошибка: %ErrorText."},
    {MessageId::WriteFailed, K::Notice, "Запись не обновляется", "Возникла ошибка (%ErrorText) при внесении изменений в файл %File."},
    {MessageId::KeysNotRebuilt, K::Fatal, "Ключ не построен", "Ошибка: (%ErrorText) восстановления ключа для %File."},
    {MessageId::KeysDamaged, K::Notice, "Неверный ключ", "Файл ключа %File поврежден. Ключ должен быть перестроен."},
    {MessageId::RecordHeld, K::Notice, "Запись не читается", "Запись захвачена другой рабочей станцией, невозможно чтение файла %File."},
    {MessageId::RelatedRecords, K::Notice, "Ошибка удаления связанной записи",
     "Эта запись связана с файлом %File. Удаление записи невозможно пока существует эта связь."},
    {MessageId::AutoNumberFailed, K::Question, "Ошибка автоматического увеличения",
     "Попытка автоматического нумерования этой записи привела к ошибке: %ErrorText. Попробовать еще раз?"},
    {MessageId::DeleteRetry, K::Question, "Ошибка удаления записи", "Возникла ошибка при удалении записи. Желаете попробовать удалить еще раз?"},
    {MessageId::UsedBeforeOpening, K::Fatal, "Ошибка использования файла", "Попытка работы с файлом (%File) до его открытия"},
    {MessageId::PayeeMissing, K::Notice, "Получатель не найден",
     "Получателя № %Message нет в файле %File: его удалили или дали ему другой номер на другой рабочей станции. "
     "Выберите получателя платежа заново."},
    {MessageId::KeysDamagedCopyKept, K::Notice, "Неверный ключ",
     "Файл ключа %File поврежден. Ключ должен быть перестроен. Копия файла до исправления: %Message."},
    {MessageId::KeysNotRebuiltFileKept, K::Fatal, "Ключ не построен",
     "Ошибка: (%ErrorText) восстановления ключа для %File. Файл оставлен как был, его копия: %Message."},
    {MessageId::NumberTaken, K::Notice, "Номер записи изменён",
     "Номер, отведённый этой записи, тем временем заняла запись другой рабочей станции. Ваша запись сохранена в "
     "файле %File под номером %Message."},
};

// One pass over the template, so values that contain a placeholder's name stay as they are.
std::string substitute(std::string_view tpl, std::string_view file, std::string_view errorText, std::string_view message) {
    // No name here is the beginning of another, so the order in which they are tried does not
    // matter.
    struct Slot {
        std::string_view name, value;
    } slots[] = {{"%ErrorText", errorText}, {"%File", file}, {"%Message", message}};
    std::string out;
    // The header has no increment because the body moves i itself, by a whole placeholder or by
    // one character. In "(%ErrorText)" the match at 1 moves i to 11, the closing parenthesis.
    for (std::size_t i = 0; i < tpl.size();) {
        bool done = false;
        if (tpl[i] == '%') {
            for (const Slot& slot : slots) {
                // Near the end substr() gives a shorter piece, which simply does not match.
                if (tpl.substr(i, slot.name.size()) == slot.name) {
                    out += slot.value;
                    i += slot.name.size();
                    done = true;
                    break;
                }
            }
        }
        // A '%' that starts no known name is copied like any other character.
        if (!done) out += tpl[i++];
    }
    return out;
}

} // namespace

// The locale texts and the answerer are held by reference and must outlive this object.
ErrorManager::ErrorManager(const LocaleTexts& locale, MessageAnswerer& answerer, std::function<void()> onFatal)
    : locale_(locale), answerer_(answerer), onFatal_(std::move(onFatal)) {}

// Gives null for an id without a row, which the int overloads of show() can pass in. The pointer
// leads into a constant table and stays valid for the whole run.
const MessageEntry* ErrorManager::find(MessageId id) {
    auto it = std::find_if(std::begin(kMessages), std::end(kMessages), [id](const MessageEntry& m) { return m.id == id; });
    return it == std::end(kMessages) ? nullptr : &*it;
}

// Number 5, for example, gives the locale's text followed by " (5)"; a driver error shows the
// driver's code in the parentheses, not 90.
std::string ErrorManager::errorText(const FileError& error) const {
    if (error.number == kErrorDriver) {
        // The driver's own message is preferred; the locale text only fills in when there is none.
        std::string text = error.driverText.empty() ? locale_.driverErrorText(error.driverCode) : error.driverText;
        return text + " (" + error.driverCode + ")";
    }
    return locale_.errorText(error.number) + " (" + std::to_string(error.number) + ")";
}

bool ErrorManager::show(MessageId id, std::string_view fileName, int errorNumber, std::string_view message) {
    return show(id, fileName, FileError{errorNumber}, message);
}

bool ErrorManager::show(MessageId id, std::string_view fileName, const FileError& error, std::string_view message) {
    const MessageEntry* entry = find(id);
    // An unknown id shows no box and looks to the caller like a No.
    if (!entry) return false;
    std::string title = cp1251(entry->title);
    // Only the template is converted: the values are already Windows-1251, and a second conversion
    // would garble them.
    std::string text = substitute(cp1251(entry->text), fileName, errorText(error), message);

    MessageBoxRequest box;
    box.title = title;
    box.text = text;
    box.procedure = procedure_;
    switch (entry->kind) {
    // A notice has nothing to decide, so the answer is dropped and the result is true however the
    // box was closed.
    case MessageKind::Notice:
        answerer_.ask(box);
        return true;
    case MessageKind::Question: {
        box.icon = BoxIcon::Question;
        box.buttons = {ButtonRole::Yes, ButtonRole::No};
        box.defaultButton = ButtonRole::Yes;
        // An answer other than Yes counts as No.
        return answerer_.ask(box) == ButtonRole::Yes;
    }
    case MessageKind::Fatal: {
        // Added after the substitution, so the closing sentence follows every fatal text without
        // being in the table.
        box.text += "  " + cp1251("Нажмите OK для завершения выполнения этого приложения");
        answerer_.ask(box);
        // The second box starts from a fresh request, so nothing set for the first carries over;
        // its text is the title already converted above.
        MessageBoxRequest halt;
        halt.title = "Halt";
        halt.text = title;
        halt.procedure = procedure_;
        answerer_.ask(halt);
        // With an empty onFatal the call returns false, and the caller goes on as after a failure.
        if (onFatal_) onFatal_();
        return false;
    }
    }
    return false;
}

} // namespace dorv
