#pragma once
// The file access layer over the two data files: use counts per task, deferred opening, numbering of
// new records, change watching, the payee relation's rules inside one transaction, and every failure
// reported through the error manager.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/busyscope.h"
#include "data/fileids.h"
#include "data/records.h"
#include "data/store/keyedview.h"
#include "data/task.h"

namespace dorv {

class ErrorManager;

enum Result { ResultOk, ResultRetry, ResultFailed, ResultFatal };

class FileAccess {
public:
    // folder holds DORVENKI.DAT and DATAFILE.DAT (the current folder in the program). Its lifetime is
    // that of the dictionary: it opens nothing until a task uses a file. State is kept per Task
    // object, so a task ends every use it registered before it goes.
    FileAccess(ErrorManager& errors, std::string folder = ".");
    // The same over the stores the factory makes (the local files, or a database server).
    FileAccess(ErrorManager& errors, StoreFactory stores);
    ~FileAccess();

    Result OpenForUse(Task& task, FileId file);
    void CloseAfterUse(Task& task, FileId file);
    Result PrepareNew(Task& task, FileId file, bool keepBuffer = false);
    Result ReleaseReserved(Task& task, FileId file);
    Result AddNew(Task& task, FileId file);
    Result SaveChanges(Task& task, FileId file, bool fromForm);
    Result DeleteCurrent(Task& task, FileId file, bool askFirst);
    // The record whose key value equals the buffer's; ResultFailed (buffer cleared) when none.
    Result ReadByKey(Task& task, FileId file, KeyId key);
    // Sets the order of ReadNext/ReadPrevious: the key and its start value taken from the buffer.
    Result SetOrder(Task& task, FileId file, KeyId key);
    Result ReadNext(Task& task, FileId file);
    Result ReadPrevious(Task& task, FileId file);
    // Re-reads the record at a position into the buffer, makes it current and watches it for changes
    // by other users (the list does this before a form opens).
    Result ReadForChange(Task& task, FileId file, std::int64_t position);

    // Keyset views for the lists and the print run, on the task's use of the file.
    // nullptr when the file cannot be used (its message has been shown). A view stays usable after the
    // task's use ends, but should not outlive the task.
    std::unique_ptr<KeyedView<DataFileRecord>> payeeView(Task& task, KeyId key);
    std::unique_ptr<KeyedView<DorvenkiRecord>> orderView(Task& task, KeyId key);

    // The position of the task's current record (0: none) and whether a number is reserved.
    std::int64_t currentPosition(Task& task, FileId file);
    bool hasReservation(Task& task, FileId file);
    // Writing was refused when the file was opened; it stays read-only for the rest of the run.
    bool isReadOnly(FileId file) const;
    // The error number of the task's last failed operation on the file (0: none).
    int lastError(Task& task, FileId file);
    // Shows (true) and hides (false) the busy cursor while a delete runs; hidden again for any box
    // the delete shows. Without one nothing is shown.
    void setBusyIndicator(BusyIndicator* indicator);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace dorv
