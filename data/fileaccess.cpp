#include "data/fileaccess.h"

#include <array>
#include <map>
#include <optional>

#include "base/cp1251.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/recorddescription.h"
#include "data/store/store.h"

namespace dorv {
namespace {

// The current record as it was read or last written: a save writes only the fields that differ.
struct AsRead {
    DorvenkiRecord dor;
    DataFileRecord dtf;
    // While false, a save passes no comparison record to the store, and an order's payee is looked
    // up even if it did not change.
    bool known = false;
};
DorvenkiRecord& copyOf(AsRead& a, DorvenkiRecord*) { return a.dor; }
DataFileRecord& copyOf(AsRead& a, DataFileRecord*) { return a.dtf; }

// What one procedure had current when a nested one started using the same file.
struct Frame {
    // Both buffers are copied whichever file the frame belongs to; popFrame puts back the one of
    // its own file.
    DorvenkiRecord dor;
    DataFileRecord dtf;
    std::int64_t position = 0, version = -1, savedLink = 0;
    AsRead asRead;
    bool added = false;
};

struct FileState {
    int uses = 0;
    bool open = false;
    bool atEnd = false;
    std::int64_t reserved = 0; // position of the record holding a reserved number
    std::int64_t reservedNumber = 0;
    int lastError = 0;
    // The current record: where it is, the version it was read at, and its link value then.
    std::int64_t position = 0, version = -1, savedLink = 0;
    AsRead asRead;
    // The order of ReadNext/ReadPrevious.
    KeyId orderKey = KeyId::DOR_ONID;
    bool ordered = false, haveCursor = false;
    KeyValue start, cursorKey;
    std::int64_t cursorPosition = 0;
    std::vector<Frame> frames;
    // A write whose commit went unanswered: the record it wrote, where, the version it gave it, and
    // for an add the reservation it filled in (0: a save).
    AsRead unsure;
    std::int64_t unsurePosition = 0, unsureVersion = -1, unsureReservation = 0;
    // An add found stored after its commit went unanswered, while its form still shows it: what
    // the user changes there now is saved onto it.
    std::int64_t addStored = 0;
};

// An order written with a payee number must find that payee: another workstation may have removed it
// or given it another number while the form was open, and the order would then point at nobody, or
// later at whoever takes the number next. The number a save sets that needs looking up; 0: none.
std::int64_t payeeToConfirm(const FileState&, const DataFileRecord&, bool) { return 0; }
std::int64_t payeeToConfirm(const FileState& fs, const DorvenkiRecord& order, bool added) {
    const std::int64_t payee = order.POLUCHATEL_ID;
    // An order read with payee 7 and saved with 7 needs no lookup; changed to 9, it gives 9. A new
    // order gives its number even if an earlier record had the same one. Payee 0 gives 0 in each
    // case, so an order without a payee passes.
    const bool kept = !added && fs.asRead.known && fs.asRead.dor.POLUCHATEL_ID == payee;
    return kept ? 0 : payee;
}

// Whether a save whose commit went unanswered was done after all.
enum class Settled { Done, NotDone, CannotTell };

template <typename Record>
Record& asReadOf(FileState& fs) {
    return copyOf(fs.asRead, static_cast<Record*>(nullptr));
}
template <typename Record>
void setAsRead(FileState& fs, const Record& record) {
    asReadOf<Record>(fs) = record;
    fs.asRead.known = true;
}

struct TaskState {
    std::array<FileState, 2> files;
};

// One per file for all tasks. Once writing has been denied, readOnly and deniedShown stay set
// after the file is closed, so later openings go straight to reading and the notice is not
// repeated.
struct SharedFile {
    std::shared_ptr<Store> store;
    bool readOnly = false;
    bool deniedShown = false;
    int openTasks = 0;
};

// Index into both arrays of two, the shared files and a task's states.
int slot(FileId f) { return f == FileId::DataFile ? 0 : 1; }

// Worth another attempt: another user held the file, or took the number first.
bool transient(StoreStatus status) { return status == StoreStatus::Busy || status == StoreStatus::Duplicate; }

// A browsing window on one key of a file. It shares ownership of the store, so it keeps working
// after the task that made it has closed the file. Failures go to onError and are also remembered
// for failed().
template <typename Record>
class StoreView : public KeyedView<Record> {
public:
    using Row = typename KeyedView<Record>::Row;
    using Filter = typename KeyedView<Record>::Filter;
    StoreView(std::shared_ptr<Store> store, KeyId key, std::function<void(StoreStatus)> onError)
        : store_(std::move(store)), key_(key), onError_(std::move(onError)) {}

    std::vector<Row> first(int count) override { return run(Seek::First, {}, 0, count, false); }
    std::vector<Row> last(int count) override { return run(Seek::Last, {}, 0, count, true); }
    // The position goes along with the key value because several rows may share that value, and
    // the key alone would not say where to continue.
    std::vector<Row> after(const Row& row, int count) override {
        return run(Seek::After, keyValueOf(key_, row.record), row.position, count, false);
    }
    std::vector<Row> before(const Row& row, int count) override {
        return run(Seek::Before, keyValueOf(key_, row.record), row.position, count, true);
    }
    std::vector<Row> from(const Record& keyValue, int count) override {
        return run(Seek::AtLeast, keyValueOf(key_, keyValue), 0, count, false);
    }
    std::optional<Row> reread(std::int64_t position) override {
        StoredRow<Record> row;
        StoreStatus rc = store_->readAt(position, row);
        // Row is a success here, but report counts everything other than Done as a failure, so it
        // is translated first. An empty result means either a missing record or an error; failed()
        // tells them apart.
        report(rc == StoreStatus::Row ? StoreStatus::Done : rc);
        if (rc == StoreStatus::Row) return Row{row.position, row.record};
        return std::nullopt;
    }
    void setFilter(Filter filter) override { filter_ = std::move(filter); }
    bool failed() const override { return lastError_ != 0; }
    int lastError() const override { return lastError_; }

private:
    std::vector<Row> run(Seek seek, const KeyValue& value, std::int64_t position, int count, bool reverse) {
        std::vector<Row> out;
        report(store_->fetch(key_, seek, value, position, count, filter_, out));
        // The two backward requests, last and before, flip the fetched rows; the forward ones pass
        // them on as they come.
        if (reverse) std::reverse(out.begin(), out.end());
        return out;
    }
    // Remembered before the message is shown, so the caller can tell a failure from the end.
    void report(StoreStatus rc) {
        lastError_ = 0;
        if (rc == StoreStatus::Done) return;
        // A failure for which the store gives no number is recorded as 90, so that failed() cannot
        // be false after one.
        lastError_ = store_->lastError().number ? store_->lastError().number : 90;
        onError_(rc);
    }

    std::shared_ptr<Store> store_;
    KeyId key_;
    Filter filter_;
    std::function<void(StoreStatus)> onError_;
    int lastError_ = 0;
};

} // namespace

struct FileAccess::Impl {
    ErrorManager& errors;
    StoreFactory makeStore;
    std::array<SharedFile, 2> shared;
    std::map<const Task*, TaskState> tasks;
    BusyIndicator* busy = nullptr;

    Impl(ErrorManager& e, StoreFactory f) : errors(e), makeStore(std::move(f)) {}

    // A task not seen before gets an empty state here, so a query before OpenForUse answers 0 or
    // false.
    FileState& state(Task& task, FileId file) { return tasks[&task].files[static_cast<std::size_t>(slot(file))]; }
    SharedFile& sharedOf(FileId file) { return shared[static_cast<std::size_t>(slot(file))]; }

    // Shows a message in the task's procedure; false for No of a question and after a fatal one.
    bool message(Task& task, MessageId id, FileId file, const FileError& error = {}, std::string_view text = {}) {
        if (error.number) state(task, file).lastError = error.number;
        std::string previous = errors.procedureName();
        std::string procedure = task.procedureName();
        if (!procedure.empty()) errors.setProcedureName(procedure);
        // A box is answered with the normal pointer.
        std::optional<BusyPause> pause;
        if (busy) pause.emplace(*busy);
        bool yes = errors.show(id, fileInfo(file).messageName, error, text);
        pause.reset();
        errors.setProcedureName(previous);
        if (error.number == kErrorKeysDamaged) rebuildKeys(task, file);
        return yes;
    }

    // Keys found damaged while the file is in use are rebuilt at once, as on opening.
    void rebuildKeys(Task& task, FileId file) {
        SharedFile& sh = sharedOf(file);
        if (sh.store && sh.store->isOpen()) repair(task, file, *sh.store);
    }
    // The file copied beside itself, then its keys rebuilt from the records; false after the fatal message.
    bool repair(Task& task, FileId file, Store& store) {
        std::string copy;
        if (!store.keepCopy(copy)) {
            fatal(task, MessageId::KeysNotRebuilt, file, store.lastError());
            return false;
        }
        const std::string named = cp1251(copy);
        message(task, copy.empty() ? MessageId::KeysDamaged : MessageId::KeysDamagedCopyKept, file, {}, named);
        if (store.rebuildKeys()) return true;
        message(task, copy.empty() ? MessageId::KeysNotRebuilt : MessageId::KeysNotRebuiltFileKept, file, store.lastError(), named);
        return false;
    }
    Result fatal(Task& task, MessageId id, FileId file, const FileError& error = {}) {
        message(task, id, file, error);
        return ResultFatal;
    }

    // The opening algorithm: create when missing, fall back to read-only, rebuild damaged keys.
    Result openPhysical(Task& task, FileId file) {
        SharedFile& sh = sharedOf(file);
        if (sh.store && sh.store->isOpen()) return ResultOk;
        sh.store = makeStore(file);
        Store& store = *sh.store;
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool writable = !sh.readOnly;
            auto outcome = store.open(writable);
            // The store's own answer to a lock: one more try before giving up on writing. A file
            // another user holds past one wait gets that try as well.
            if (outcome == StoreOpen::Denied || (outcome == StoreOpen::Failed && store.lastStatus() == StoreStatus::Busy))
                outcome = store.open(writable);
            switch (outcome) {
            case StoreOpen::Ok: return ResultOk;
            case StoreOpen::Missing:
                if (!store.create()) {
                    FileError error = store.lastError();
                    sh.store.reset();
                    return fatal(task, MessageId::CreateFailed, file, error);
                }
                break;
            case StoreOpen::Denied:
                if (!writable) {
                    FileError error = store.lastError();
                    sh.store.reset();
                    return fatal(task, MessageId::OpenFailed, file, error);
                }
                sh.readOnly = true;
                if (!sh.deniedShown) {
                    sh.deniedShown = true;
                    message(task, MessageId::ReadOnly, file);
                }
                break;
            case StoreOpen::KeysDamaged:
                if (!repair(task, file, store)) {
                    sh.store.reset();
                    return ResultFatal;
                }
                break;
            case StoreOpen::Failed: {
                FileError error = store.lastError();
                sh.store.reset();
                return fatal(task, MessageId::OpenFailed, file, error);
            }
            }
        }
        FileError error = store.lastError();
        if (error.number == 0) error.number = kErrorDenied;
        sh.store.reset();
        return fatal(task, MessageId::OpenFailed, file, error);
    }

    // The first touch of a file on a task opens it; a file without a registered use is a mistake.
    Result touch(Task& task, FileId file) {
        FileState& fs = state(task, file);
        if (fs.uses == 0) return fatal(task, MessageId::UsedBeforeOpening, file, FileError{kErrorNotOpen});
        if (fs.open && sharedOf(file).store) return ResultOk;
        Result r = openPhysical(task, file);
        if (r != ResultOk) return r;
        // Counted after a successful opening, so a failed one leaves no count behind that would
        // keep the store alive.
        if (!fs.open) {
            fs.open = true;
            ++sharedOf(file).openTasks;
        }
        return ResultOk;
    }

    void closeOnTask(Task& task, FileId file) {
        FileState& fs = state(task, file);
        if (!fs.open) return;
        fs.open = false;
        SharedFile& sh = sharedOf(file);
        // The store is shared by tasks, so only the last one to leave lets it go.
        if (--sh.openTasks <= 0) {
            sh.openTasks = 0;
            sh.store.reset(); // views still holding it keep their connection until they go
        }
    }

    // The payee file's connection with the orders attached, for the relation's rules.
    Result relationReady(Task& task) {
        Result r = touch(task, FileId::Dorvenki);
        if (r != ResultOk) return r;
        Store& payees = *sharedOf(FileId::DataFile).store;
        if (!payees.relateOrders()) {
            message(task, MessageId::TransactionFailed, FileId::DataFile, payees.lastError());
            return ResultFailed;
        }
        return ResultOk;
    }

    void readFailed(Task& task, FileId file, StoreStatus status, const FileError& error) {
        // A lock held by another workstation gets its own message, as the record itself is fine
        // and can be read later.
        message(task, status == StoreStatus::Busy ? MessageId::RecordHeld : MessageId::ReadFailed, file, error);
    }

    template <typename Record>
    void makeCurrent(FileState& fs, Task& task, const StoredRow<Record>& row) {
        bufferOf<Record>(task) = row.record;
        fs.position = row.position;
        fs.version = row.version;
        fs.savedLink = primaryOf(row.record);
        setAsRead(fs, row.record);
    }

    // Inside the order's write transaction, what is found stands until the commit: a payee is removed
    // or renumbered only while its orders' file is held as well. Row: there, Done: gone.
    StoreStatus payeeOf(std::int64_t payee) {
        KeyValue value;
        value.number = payee;
        std::vector<PageRow<DataFileRecord>> rows;
        StoreStatus rc = sharedOf(FileId::DataFile).store->fetch(KeyId::DTF_KEYCUST_ID, Seek::Equal, value, 0, 1, {}, rows);
        if (rc != StoreStatus::Done) return rc;
        // The fetch reports Done whether or not it found a row, so the row count decides between
        // found and gone.
        return rows.empty() ? StoreStatus::Done : StoreStatus::Row;
    }

    // Tells why the payee could not be confirmed; the transaction is already rolled back.
    void payeeNotConfirmed(Task& task, StoreStatus rc, std::int64_t payee) {
        if (rc == StoreStatus::Done)
            message(task, MessageId::PayeeMissing, FileId::DataFile, {}, std::to_string(payee));
        else
            readFailed(task, FileId::DataFile, rc, sharedOf(FileId::DataFile).store->lastError());
    }

    template <typename Record>
    Result autoNumber(Task& task, FileId file) {
        FileState& fs = state(task, file);
        Store& store = *sharedOf(file).store;
        Record& buffer = bufferOf<Record>(task);
        const Record prepared = buffer;
        const KeyId key = fileInfo(file).primary;
        for (;;) {
            FileError error;
            for (int attempt = 0; attempt < 3; ++attempt) {
                // One transaction holds the highest number and our claim on the next together, under
                // the numbering lock: no file needs to wait for it.
                WriteTransaction transaction(store, {});
                if (!transaction.started() || !store.lockNumbering()) {
                    error = store.lastError();
                    const StoreStatus status = store.lastStatus();
                    transaction.rollback();
                    if (transient(status)) continue;
                    message(task, MessageId::AddFailed, file, error);
                    return ResultFailed;
                }
                std::int64_t highest = 0;
                StoreStatus rc = store.highest(key, highest);
                if (rc != StoreStatus::Row && rc != StoreStatus::Done) {
                    error = store.lastError();
                    transaction.rollback();
                    if (rc == StoreStatus::Busy) continue;
                    message(task, MessageId::ReadFailed, file, error);
                    return ResultFailed;
                }
                // Numbers below 1 (written by other tools) do not count: 0 would leave the key.
                std::int64_t next = rc == StoreStatus::Row && highest > 0 ? highest + 1 : 1;
                buffer = prepared;
                if (next > primaryLimit<Record>()) {
                    transaction.rollback();
                    message(task, MessageId::AddFailed, file, FileError{kErrorDuplicateKey});
                    return ResultFailed;
                }
                setPrimary(buffer, next);
                std::int64_t position = 0;
                if (store.insert(buffer, position) && transaction.commit()) {
                    fs.reserved = position;
                    fs.reservedNumber = next;
                    fs.position = position;
                    fs.version = 0;
                    fs.savedLink = next;
                    setAsRead(fs, buffer);
                    return ResultOk;
                }
                error = store.lastError();
                const StoreStatus status = store.lastStatus();
                transaction.rollback();
                // A reservation whose commit went unanswered is held when it is found stored.
                if (status == StoreStatus::Unknown) {
                    markUnsure(fs, buffer, position, 0);
                    const bool done = settle<Record>(fs, store) == Settled::Done;
                    fs.unsure.known = false;
                    if (done) {
                        fs.reserved = position;
                        fs.reservedNumber = next;
                        return ResultOk;
                    }
                }
                if (!transient(status)) {
                    message(task, MessageId::AddFailed, file, error);
                    return ResultFailed;
                }
            }
            if (!message(task, MessageId::AutoNumberFailed, file, error)) return ResultFailed;
        }
    }

    template <typename Record>
    Result prepareNew(Task& task, FileId file, bool keepBuffer) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        FileState& fs = state(task, file);
        if (fs.reserved) releaseReserved<Record>(task, file); // a second PrepareNew would strand the first number
        fs.addStored = 0;
        Record& buffer = bufferOf<Record>(task);
        if (!keepBuffer) buffer.clear();
        buffer.applyInitialValues();
        return autoNumber<Record>(task, file);
    }

    // Through the relation's delete: a reserved payee that an order already names stays.
    template <typename Record>
    Result releaseReserved(Task& task, FileId file) {
        FileState& fs = state(task, file);
        fs.addStored = 0;
        if (!fs.reserved) return ResultOk;
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        const std::int64_t position = fs.reserved, current = fs.position, version = fs.version, link = fs.savedLink;
        fs.reserved = 0;
        StoredRow<Record> row;
        StoreStatus rc = sharedOf(file).store->readAt(position, row);
        // Someone removed it already, or filled it in (written since it was stored at version 0).
        if (rc == StoreStatus::Done || (rc == StoreStatus::Row && row.version != 0)) {
            if (current == position) fs.position = 0;
            return ResultOk;
        }
        fs.position = position;
        r = deleteCurrent<Record>(task, file, false, 0);
        if (current != position) {
            fs.position = current;
            fs.version = version;
            fs.savedLink = link;
        }
        return r;
    }

    template <typename Record>
    Result addNew(Task& task, FileId file) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        FileState& fs = state(task, file);
        Record& buffer = bufferOf<Record>(task);
        // The retry of an add reported as failed when its commit went unanswered: if it was done, the
        // record is stored, and writing it again would store it twice under the next number.
        if (fs.unsure.known && fs.unsureReservation != 0 && fs.unsureReservation == fs.reserved) {
            Store& store = *sharedOf(file).store;
            const Settled settled = settle<Record>(fs, store);
            if (settled == Settled::CannotTell) {
                message(task, MessageId::AddFailed, file, store.lastError());
                return ResultFailed;
            }
            if (settled == Settled::Done) {
                added(fs);
                fs.addStored = fs.position;
            }
        }
        if (fs.addStored != 0 && fs.addStored == fs.position) {
            if (!(buffer == asReadOf<Record>(fs)) && saveChanges<Record>(task, file, true) != ResultOk) return ResultFailed;
            fs.addStored = 0;
            return ResultOk;
        }
        bool numberTaken = false;
        for (;;) {
            if (!fs.reserved) {
                // The number is held by a record of its own, as PrepareNew holds it: what was typed is
                // written only below, where its payee is looked up.
                const Record typed = buffer;
                buffer.clear();
                buffer.applyInitialValues();
                r = autoNumber<Record>(task, file);
                const std::int64_t number = primaryOf(buffer);
                buffer = typed;
                if (r != ResultOk) return r;
                setPrimary(buffer, number);
            }
            const std::int64_t payee = payeeToConfirm(fs, buffer, true);
            if (payee && (r = touch(task, FileId::DataFile)) != ResultOk) return r;
            Store& store = *sharedOf(file).store;
            // The payee is looked up inside the transaction that writes: it holds the orders' file, which
            // every removal or renumbering of a payee holds too, so what is found stands until the commit.
            WriteTransaction transaction(store);
            if (!transaction.started()) {
                message(task, MessageId::TransactionFailed, file, store.lastError());
                return ResultFailed;
            }
            if (payee) {
                if (StoreStatus rc = payeeOf(payee); rc != StoreStatus::Row) {
                    transaction.rollback();
                    payeeNotConfirmed(task, rc, payee);
                    return ResultFailed;
                }
            }
            std::int64_t position = fs.reserved;
            // Only while the reservation is as stored (version 0): another user may have filled it in or
            // removed it, and its position may since hold someone else's record.
            int changed = store.update(position, 0, buffer, nullptr);
            const bool anew = changed == 0;
            if (anew && !store.insert(buffer, position)) changed = -1;
            if (changed >= 0 && !transaction.commit()) {
                if (store.lastStatus() == StoreStatus::Unknown) {
                    const FileError error = store.lastError();
                    markUnsure(fs, buffer, position, changed == 1 ? 1 : 0, fs.reserved);
                    if (settle<Record>(fs, store) != Settled::Done) {
                        message(task, MessageId::AddFailed, file, error);
                        return ResultFailed;
                    }
                    if (numberTaken) message(task, MessageId::NumberTaken, file, {}, std::to_string(primaryOf(buffer)));
                    added(fs);
                    return ResultOk;
                }
                changed = -1;
            }
            if (changed < 0) {
                const FileError error = store.lastError();
                const StoreStatus status = store.lastStatus();
                transaction.rollback();
                // The reserved number went with the reservation to whoever filled it in (or took it after
                // it was removed); the user never touched it, so the record takes the next free one.
                if (status == StoreStatus::Duplicate && anew && primaryOf(buffer) == fs.reservedNumber) {
                    fs.reserved = 0;
                    numberTaken = true;
                    continue;
                }
                if (status == StoreStatus::Duplicate)
                    message(task, MessageId::DuplicateKey, file, error, cp1251(keyInfo(fileInfo(file).primary).description));
                else
                    message(task, MessageId::AddFailed, file, error);
                return ResultFailed;
            }
            if (numberTaken) message(task, MessageId::NumberTaken, file, {}, std::to_string(primaryOf(buffer)));
            // What was just written is known without reading it back: the reservation moved from version 0
            // to 1, a record stored anew is at 0. A change by someone else since then is refused at the next save.
            fs.position = position;
            fs.version = changed == 1 ? 1 : 0;
            fs.savedLink = primaryOf(buffer);
            setAsRead(fs, buffer);
            added(fs);
            return ResultOk;
        }
    }

    // The add is stored and current: its number is no longer held for it.
    void added(FileState& fs) {
        fs.reserved = 0;
        if (!fs.frames.empty()) fs.frames.back().added = true;
    }

    template <typename Record>
    void markUnsure(FileState& fs, const Record& written, std::int64_t position, std::int64_t version,
                    std::int64_t reservation = 0) {
        copyOf(fs.unsure, static_cast<Record*>(nullptr)) = written;
        fs.unsure.known = true;
        fs.unsurePosition = position;
        fs.unsureVersion = version;
        fs.unsureReservation = reservation;
    }

    // Done when the record holds exactly what the unanswered write stored, at the version it gave it; the
    // record is then current as written. CannotTell while the store cannot be reached: asked again at the
    // next try.
    template <typename Record>
    Settled settle(FileState& fs, Store& store) {
        if (!fs.unsure.known) return Settled::NotDone;
        StoredRow<Record> row;
        const StoreStatus rc = store.readAt(fs.unsurePosition, row);
        if (rc != StoreStatus::Row && rc != StoreStatus::Done) return Settled::CannotTell;
        fs.unsure.known = false;
        const Record& written = copyOf(fs.unsure, static_cast<Record*>(nullptr));
        if (rc != StoreStatus::Row || row.version != fs.unsureVersion || !(row.record == written)) return Settled::NotDone;
        fs.position = row.position;
        fs.version = row.version;
        fs.savedLink = primaryOf(row.record);
        setAsRead(fs, row.record);
        return Settled::Done;
    }

    template <typename Record>
    Result saveChanges(Task& task, FileId file, bool fromForm) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        FileState& fs = state(task, file);
        Record& buffer = bufferOf<Record>(task);
        const std::int64_t oldLink = fs.savedLink, newLink = primaryOf(buffer);
        const bool cascade = file == FileId::DataFile && oldLink != 0 && newLink != oldLink;
        if (cascade && (r = relationReady(task)) != ResultOk) return r;
        const std::int64_t payee = payeeToConfirm(fs, buffer, false);
        if (payee && (r = touch(task, FileId::DataFile)) != ResultOk) return r;
        Store& store = *sharedOf(file).store;
        if (fs.position == 0) {
            message(task, MessageId::WriteFailed, file, FileError{kErrorRecordNotFound});
            return ResultFailed;
        }
        // The retry of a save reported as failed when its commit went unanswered: if it was done, what
        // the user sees is stored, and saving it again would be refused as another station's change.
        if (fs.unsure.known && fs.unsureReservation == 0 && fs.unsurePosition == fs.position &&
            settle<Record>(fs, store) == Settled::Done &&
            buffer == asReadOf<Record>(fs))
            return ResultOk;
        WriteTransaction transaction(store);
        if (!transaction.started()) {
            message(task, MessageId::TransactionFailed, file, store.lastError());
            return ResultFailed;
        }
        int changed = store.update(fs.position, fs.version, buffer, fs.asRead.known ? &asReadOf<Record>(fs) : nullptr);
        if (changed < 0) {
            FileError error = store.lastError();
            transaction.rollback();
            message(task, MessageId::WriteFailed, file, error);
            return ResultRetry;
        }
        if (changed == 0) {
            StoredRow<Record> row;
            StoreStatus rc = store.readAt(fs.position, row);
            transaction.rollback();
            if (rc == StoreStatus::Row) makeCurrent(fs, task, row);
            message(task, fromForm ? MessageId::ChangedElsewhereInForm : MessageId::ChangedElsewhere, file);
            return ResultFailed;
        }
        if (payee) {
            if (StoreStatus rc = payeeOf(payee); rc != StoreStatus::Row) {
                transaction.rollback();
                payeeNotConfirmed(task, rc, payee);
                return ResultFailed;
            }
        }
        if (cascade && store.moveOrders(oldLink, newLink) < 0) {
            FileError error = store.lastError();
            transaction.rollback();
            message(task, MessageId::WriteFailed, fileInfo(FileId::Dorvenki).id, error);
            return ResultFailed;
        }
        if (!transaction.commit()) {
            const FileError error = store.lastError();
            if (store.lastStatus() == StoreStatus::Unknown && fs.version >= 0) {
                markUnsure(fs, buffer, fs.position, fs.version + 1);
                if (settle<Record>(fs, store) == Settled::Done) return ResultOk;
            }
            message(task, MessageId::WriteFailed, file, error);
            return ResultRetry;
        }
        fs.version = fs.version < 0 ? -1 : fs.version + 1;
        fs.savedLink = newLink;
        setAsRead(fs, buffer);
        return ResultOk;
    }

    // onlyAtVersion >= 0: only while the record is still at that version, else it is left as it is.
    template <typename Record>
    Result deleteCurrent(Task& task, FileId file, bool askFirst, std::int64_t onlyAtVersion = -1) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        if (askFirst && !message(task, MessageId::ConfirmDelete, file)) return ResultFailed;
        BusyScope busyCursor(busy);
        FileState& fs = state(task, file);
        for (;;) {
            if (file == FileId::DataFile && (r = relationReady(task)) != ResultOk) return r;
            Store& store = *sharedOf(file).store;
            WriteTransaction transaction(store);
            if (!transaction.started()) {
                message(task, MessageId::TransactionFailed, file, store.lastError());
                return ResultFailed;
            }
            FileError error{kErrorRecordNotFound};
            StoredRow<Record> row;
            StoreStatus rc = store.readAt(fs.position, row);
            bool removed = false;
            // A reservation another user filled in after it was looked at is theirs now.
            if (rc == StoreStatus::Row && onlyAtVersion >= 0 && row.version != onlyAtVersion) {
                transaction.rollback();
                fs.position = 0;
                return ResultOk;
            }
            if (rc == StoreStatus::Row) {
                if constexpr (std::is_same_v<Record, DataFileRecord>) {
                    if (row.record.POLUCH_ID != 0) {
                        StoreStatus found = store.anyOrderOf(row.record.POLUCH_ID);
                        if (found == StoreStatus::Row) {
                            transaction.rollback();
                            message(task, MessageId::RelatedRecords, FileId::Dorvenki);
                            return ResultFailed;
                        }
                        if (found != StoreStatus::Done) rc = found;
                    }
                }
                if (rc != StoreStatus::Row) {
                    error = store.lastError();
                } else if (int changed = store.remove(fs.position); changed < 0) {
                    error = store.lastError();
                } else if (changed == 1) {
                    removed = transaction.commit();
                    if (!removed) error = store.lastError();
                }
            } else if (rc != StoreStatus::Done) {
                error = store.lastError();
            }
            if (removed) {
                if (fs.reserved == fs.position) fs.reserved = 0;
                fs.position = 0;
                fs.version = -1;
                fs.asRead.known = false;
                return ResultOk;
            }
            transaction.rollback();
            message(task, MessageId::DeleteFailed, file, error);
            // A record another user deleted or replaced stays gone: trying again would only fail again.
            if (error.number == kErrorRecordNotFound || !message(task, MessageId::DeleteRetry, file)) return ResultFailed;
        }
    }

    template <typename Record>
    Result readByKey(Task& task, FileId file, KeyId key) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        FileState& fs = state(task, file);
        Record& buffer = bufferOf<Record>(task);
        if (keyInfo(key).file != file) return ResultFailed;
        KeyValue value = keyValueOf(key, buffer);
        std::vector<StoredRow<Record>> rows;
        StoreStatus rc = StoreStatus::Done;
        // A key marked as leaving out zero values has no entry for them, so the search is skipped.
        // The status stays Done with no rows, and the result is the same as for a record not
        // found.
        const bool excludedZero = std::string_view(keyInfo(key).included) != "1" && value.isZero();
        if (!excludedZero) rc = sharedOf(file).store->fetch(key, Seek::Equal, value, 0, 1, {}, rows);
        if (rc != StoreStatus::Done) {
            readFailed(task, file, rc, sharedOf(file).store->lastError());
            return ResultFailed;
        }
        if (rows.empty()) {
            buffer.clear();
            return ResultFailed;
        }
        makeCurrent(fs, task, rows.front());
        return ResultOk;
    }

    template <typename Record>
    Result setOrder(Task& task, FileId file, KeyId key) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        if (keyInfo(key).file != file) return ResultFailed;
        FileState& fs = state(task, file);
        fs.orderKey = key;
        fs.ordered = true;
        fs.haveCursor = false;
        fs.atEnd = false;
        fs.start = keyValueOf(key, bufferOf<Record>(task));
        return ResultOk;
    }

    template <typename Record>
    Result readStep(Task& task, FileId file, bool forward) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        FileState& fs = state(task, file);
        if (!fs.ordered) {
            fs.orderKey = fileInfo(file).primary;
            fs.ordered = true;
            fs.start = KeyValue{};
            if (fs.orderKey == KeyId::DTF_KEYNAME) fs.start.isBytes = true;
        }
        Store& store = *sharedOf(file).store;
        std::vector<StoredRow<Record>> rows;
        StoreStatus rc;
        if (fs.haveCursor) {
            rc = store.fetch(fs.orderKey, forward ? Seek::After : Seek::Before, fs.cursorKey,
                                     fs.cursorPosition, 1, {}, rows);
        } else if (forward) {
            // The first step forward includes the starting value itself: starting at 20 among 10,
            // 20 and 30 gives 20.
            rc = store.fetch(fs.orderKey, Seek::AtLeast, fs.start, 0, 1, {}, rows);
        } else {
            // An empty start would leave nothing before it, so stepping back from it begins at the
            // last row. A start of 25 among 10, 20 and 30 gives 20.
            bool fromEnd = fs.start.isBytes ? fs.start.bytes.empty() : fs.start.number == 0;
            rc = store.fetch(fs.orderKey, fromEnd ? Seek::Last : Seek::AtMost, fs.start, 0, 1, {}, rows);
        }
        if (rc != StoreStatus::Done) {
            readFailed(task, file, rc, store.lastError());
            return ResultFailed;
        }
        if (rows.empty()) {
            // The cursor stays on the last row read, so the other direction can go on from there:
            // after 10, 20, 30 and the end, a step back gives 20.
            fs.atEnd = true;
            return ResultFailed;
        }
        fs.atEnd = false;
        fs.haveCursor = true;
        fs.cursorKey = keyValueOf(fs.orderKey, rows.front().record);
        fs.cursorPosition = rows.front().position;
        makeCurrent(fs, task, rows.front());
        return ResultOk;
    }

    template <typename Record>
    Result readForChange(Task& task, FileId file, std::int64_t position) {
        Result r = touch(task, file);
        if (r != ResultOk) return r;
        StoredRow<Record> row;
        Store& store = *sharedOf(file).store;
        StoreStatus rc = store.readAt(position, row);
        if (rc == StoreStatus::Row) {
            makeCurrent(state(task, file), task, row);
            return ResultOk;
        }
        // A missing record is no error to the store, so the number for "not found" is supplied
        // here.
        readFailed(task, file, rc, rc == StoreStatus::Done ? FileError{kErrorRecordNotFound} : store.lastError());
        return ResultFailed;
    }

    // The buffers are copied but not cleared, so the nested procedure starts with the outer record
    // still in them.
    void pushFrame(Task& task, FileId file) {
        FileState& fs = state(task, file);
        Frame f;
        f.dor = task.DOR;
        f.dtf = task.DTF;
        f.position = fs.position;
        f.version = fs.version;
        f.savedLink = fs.savedLink;
        f.asRead = fs.asRead;
        fs.frames.push_back(f);
    }

    void popFrame(Task& task, FileId file) {
        FileState& fs = state(task, file);
        Frame f = fs.frames.back();
        fs.frames.pop_back();
        // The other file's buffer is left alone; OpenForUse pushed a frame of its own for that
        // file if it was in use.
        if (!f.added) {
            if (file == FileId::Dorvenki) task.DOR = f.dor;
            else task.DTF = f.dtf;
        }
        // The version goes back with the record: if the inner procedure saved it, the outer copy is
        // stale and its write must be refused rather than undo the inner change.
        fs.position = f.position;
        fs.version = f.version;
        fs.savedLink = f.savedLink;
        fs.asRead = f.asRead;
    }
};

template <typename F>
static decltype(auto) dispatch(FileId file, F&& f) {
    if (file == FileId::Dorvenki) return f(static_cast<DorvenkiRecord*>(nullptr));
    return f(static_cast<DataFileRecord*>(nullptr));
}

FileAccess::FileAccess(ErrorManager& errors, std::string folder) : FileAccess(errors, localFiles(std::move(folder))) {}

FileAccess::FileAccess(ErrorManager& errors, StoreFactory stores)
    : impl_(std::make_unique<Impl>(errors, std::move(stores))) {}

FileAccess::~FileAccess() = default;

// Registers both files but opens only the requested one; the related file opens when something
// first touches it. Each call needs one CloseAfterUse, except a failed one, which has already
// undone its own registration.
Result FileAccess::OpenForUse(Task& task, FileId file) {
    for (FileId f : {file, relatedFile(file)}) {
        FileState& fs = impl_->state(task, f);
        // Has to come before the count is raised: a count above 0 means an outer procedure has a
        // current record to keep.
        if (fs.uses > 0) impl_->pushFrame(task, f);
        ++fs.uses;
    }
    Result r = impl_->touch(task, file);
    if (r != ResultOk) CloseAfterUse(task, file);
    return r;
}

void FileAccess::CloseAfterUse(Task& task, FileId file) {
    for (FileId f : {file, relatedFile(file)}) {
        FileState& fs = impl_->state(task, f);
        if (fs.uses == 0) continue;
        --fs.uses;
        // With two uses there is one frame: the count drops to 1, equals the number of frames, and
        // the outer record returns. Closing the single use finds no frame and goes on to close the
        // file.
        if (!fs.frames.empty() && fs.frames.size() == static_cast<std::size_t>(fs.uses)) impl_->popFrame(task, f);
        if (fs.uses == 0) impl_->closeOnTask(task, f);
    }
    auto it = impl_->tasks.find(&task);
    // Removed when neither file is in use, so that a later task at the same address does not
    // inherit old positions or a reservation.
    if (it != impl_->tasks.end() && it->second.files[0].uses == 0 && it->second.files[1].uses == 0)
        impl_->tasks.erase(it);
}

Result FileAccess::PrepareNew(Task& task, FileId file, bool keepBuffer) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->prepareNew<R>(task, file, keepBuffer); });
}

Result FileAccess::ReleaseReserved(Task& task, FileId file) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->releaseReserved<R>(task, file); });
}

Result FileAccess::AddNew(Task& task, FileId file) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->addNew<R>(task, file); });
}

Result FileAccess::SaveChanges(Task& task, FileId file, bool fromForm) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->saveChanges<R>(task, file, fromForm); });
}

Result FileAccess::DeleteCurrent(Task& task, FileId file, bool askFirst) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->deleteCurrent<R>(task, file, askFirst); });
}

Result FileAccess::ReadByKey(Task& task, FileId file, KeyId key) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->readByKey<R>(task, file, key); });
}

Result FileAccess::SetOrder(Task& task, FileId file, KeyId key) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->setOrder<R>(task, file, key); });
}

Result FileAccess::ReadNext(Task& task, FileId file) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->readStep<R>(task, file, true); });
}

Result FileAccess::ReadPrevious(Task& task, FileId file) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->readStep<R>(task, file, false); });
}

Result FileAccess::ReadForChange(Task& task, FileId file, std::int64_t position) {
    return dispatch(file, [&]<typename R>(R*) { return impl_->readForChange<R>(task, file, position); });
}

template <typename Record>
static std::unique_ptr<KeyedView<Record>> makeView(FileAccess::Impl& impl, Task& task, KeyId key) {
    constexpr FileId file = fileOf<Record>();
    if (keyInfo(key).file != file) return nullptr;
    if (impl.touch(task, file) != ResultOk) return nullptr;
    std::shared_ptr<Store> store = impl.sharedOf(file).store;
    // The view owns both the store and this callback, so the plain pointer lasts as long as the
    // callback can run. The task and the FileAccess are held by reference and must outlive the
    // view.
    Store* raw = store.get();
    return std::make_unique<StoreView<Record>>(std::move(store), key, [&impl, &task, raw](StoreStatus code) {
        impl.readFailed(task, file, code, raw->lastError());
    });
}

std::unique_ptr<KeyedView<DataFileRecord>> FileAccess::payeeView(Task& task, KeyId key) {
    return makeView<DataFileRecord>(*impl_, task, key);
}

std::unique_ptr<KeyedView<DorvenkiRecord>> FileAccess::orderView(Task& task, KeyId key) {
    return makeView<DorvenkiRecord>(*impl_, task, key);
}

std::unique_ptr<KeyedView<DorvenkiRecord>> RecordTraits<DorvenkiRecord>::view(FileAccess& files, Task& task, KeyId key) {
    return files.orderView(task, key);
}

std::unique_ptr<KeyedView<DataFileRecord>> RecordTraits<DataFileRecord>::view(FileAccess& files, Task& task, KeyId key) {
    return files.payeeView(task, key);
}

std::int64_t FileAccess::currentPosition(Task& task, FileId file) { return impl_->state(task, file).position; }
bool FileAccess::hasReservation(Task& task, FileId file) { return impl_->state(task, file).reserved != 0; }
// Known after the first attempt to open the file for writing; until then the answer is false.
bool FileAccess::isReadOnly(FileId file) const { return impl_->shared[static_cast<std::size_t>(slot(file))].readOnly; }
int FileAccess::lastError(Task& task, FileId file) { return impl_->state(task, file).lastError; }

void FileAccess::setBusyIndicator(BusyIndicator* indicator) { impl_->busy = indicator; }

} // namespace dorv
