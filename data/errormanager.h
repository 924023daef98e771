#pragma once
// The single reporter of file errors: the message table, its placeholders and its three kinds.
// It shows nothing itself; it asks a MessageAnswerer.
#include <functional>
#include <string>
#include <string_view>

#include "base/localetexts.h"
#include "base/messagerequest.h"

namespace dorv {

enum class MessageKind { Notice, Question, Fatal };

// The messages of the file access layer, by what they report; the values are the table's numbers.
enum class MessageId : int {
    ReadFailed = 1,
    ReadOnly = 2,
    AddFailed = 4,
    ChangedElsewhere = 6,
    ChangedElsewhereInForm = 7,
    ConfirmDelete = 9,
    CreateFailed = 10,
    DeleteFailed = 11,
    DuplicateKey = 13,
    TransactionFailed = 21,
    OpenFailed = 23,
    WriteFailed = 25,
    KeysNotRebuilt = 26,
    KeysDamaged = 27,
    RecordHeld = 28,
    RelatedRecords = 30,
    AutoNumberFailed = 32,
    DeleteRetry = 33,
    UsedBeforeOpening = 39,
    PayeeMissing = 40,
    NumberTaken = 41,
    KeysDamagedCopyKept = 42,
    KeysNotRebuiltFileKept = 43,
};

// Error numbers of the locale table that the data layer reports.
enum ErrorNumber : int {
    kErrorFileMissing = 2,
    kErrorPathMissing = 3,
    kErrorDenied = 5,
    kErrorNoMemory = 8,
    kErrorLocked = 32,
    kErrorRecordNotFound = 35,
    kErrorFileDamaged = 36,
    kErrorNotOpen = 37,
    kErrorDuplicateKey = 40,
    kErrorKeysDamaged = 46,
    kErrorWrongLayout = 47,
    kErrorSharing = 64,
    kErrorKeyTooLong = 88,
    kErrorDriver = 90, // the driver's own error, with its code and message
};

// What went wrong in a file operation: an error number of the locale table, or 90 with the driver's
// own code (a number, or a server's five-character state) and message.
struct FileError {
    FileError() = default;
    FileError(int errorNumber, std::string code = {}, std::string text = {})
        : number(errorNumber), driverCode(std::move(code)), driverText(std::move(text)) {}
    // A driver code is text: a number here would be read as a null pointer.
    FileError(int, int, std::string = {}) = delete;

    int number = 0;
    std::string driverCode;
    std::string driverText; // Windows-1251; empty: the locale text of 90 with the code
};

struct MessageEntry {
    MessageId id;
    MessageKind kind;
    const char* title; // UTF-8 source literals, converted when shown
    const char* text;
};

class ErrorManager {
public:
    // onFatal runs after the "Halt" box of a fatal message and must end the program; it does not return.
    ErrorManager(const LocaleTexts& locale, MessageAnswerer& answerer, std::function<void()> onFatal);

    // Shows message `id` of the table. fileName replaces %File; errorNumber (with driverCode/driverText
    // for number 90) gives %ErrorText; message replaces %Message; all Windows-1251.
    // Returns true for Yes of a question (or OK of a notice), false for No.
    bool show(MessageId id, std::string_view fileName = {}, int errorNumber = 0, std::string_view message = {});
    bool show(MessageId id, std::string_view fileName, const FileError& error, std::string_view message = {});
    // By the table's number, for callers that have not moved to the names yet.
    bool show(int id, std::string_view fileName = {}, int errorNumber = 0, std::string_view message = {}) {
        return show(static_cast<MessageId>(id), fileName, errorNumber, message);
    }
    bool show(int id, std::string_view fileName, const FileError& error, std::string_view message = {}) {
        return show(static_cast<MessageId>(id), fileName, error, message);
    }

    // The name of the procedure whose code runs, carried by every box; empty when none.
    void setProcedureName(std::string name) { procedure_ = std::move(name); }
    const std::string& procedureName() const { return procedure_; }

    // "%ErrorText": the error's text, a blank and its number in parentheses.
    std::string errorText(const FileError& error) const;
    static const MessageEntry* find(MessageId id);

private:
    const LocaleTexts& locale_;
    MessageAnswerer& answerer_;
    std::function<void()> onFatal_;
    std::string procedure_;
};

} // namespace dorv
