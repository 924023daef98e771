/*
 * Turns SQLite result codes into the program's error numbers through an ordered table, and sorts
 * out the codes worth retrying. Codes are taken in extended form, whose low byte is the primary
 * code.
 */
#include "data/store/sqlite/sqliteerrors.h"

#include <cerrno>
#include <sqlite3.h>

#include "base/cp1251.h"

namespace dorv {
namespace {

// Extended codes first: the first row whose code matches (extended, else primary) decides.
struct Mapping {
    int code;
    int number;
};

// Specific rows must stay above their primary's row: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff
// is 11, SQLITE_CORRUPT, so the reverse order would report damaged keys as a damaged file.
const Mapping kMappings[] = {
    {SQLITE_CONSTRAINT_UNIQUE, kErrorDuplicateKey},
    {SQLITE_CONSTRAINT_PRIMARYKEY, kErrorDuplicateKey},
    {SQLITE_CORRUPT_INDEX, kErrorKeysDamaged},
    {SQLITE_READONLY_DIRECTORY, kErrorDenied},
    {SQLITE_IOERR_NOMEM, kErrorNoMemory},
    {SQLITE_NOTADB, kErrorFileDamaged},
    {SQLITE_CORRUPT, kErrorFileDamaged},
    {SQLITE_BUSY, kErrorLocked},
    {SQLITE_LOCKED, kErrorSharing},
    {SQLITE_PROTOCOL, kErrorSharing},
    {SQLITE_READONLY, kErrorDenied},
    {SQLITE_PERM, kErrorDenied},
    {SQLITE_AUTH, kErrorDenied},
    {SQLITE_CANTOPEN, kErrorDenied}, // missing when the operating system says so
    {SQLITE_NOMEM, kErrorNoMemory},
    {SQLITE_NOTFOUND, kErrorRecordNotFound},
    {SQLITE_SCHEMA, kErrorWrongLayout},
    {SQLITE_MISMATCH, kErrorWrongLayout},
    {SQLITE_TOOBIG, kErrorKeyTooLong},
    {SQLITE_FULL, kErrorDriver},
    {SQLITE_IOERR, kErrorDriver},
    {SQLITE_CONSTRAINT, kErrorDriver},
    {SQLITE_ERROR, kErrorDriver},
};

} // namespace

FileError fileErrorOf(int extendedCode, int sysErrno, std::string_view driverMessage) {
    int primary = extendedCode & 0xff;
    // Stands for codes that match no row.
    int number = kErrorDriver;
    for (const Mapping& m : kMappings) {
        if (m.code == extendedCode || m.code == primary) {
            number = m.number;
            break;
        }
    }
    // The table has already answered denied here; only the system's errno tells an absent file
    // from a forbidden one.
    if (primary == SQLITE_CANTOPEN && sysErrno == ENOENT) number = kErrorFileMissing;
    FileError error;
    error.number = number;
    if (number == kErrorDriver) {
        // Keeps the extended code: a read failure, 266, matches the SQLITE_IOERR row by its
        // primary 10 but is shown as 266.
        error.driverCode = std::to_string(extendedCode);
        error.driverText = cp1251(driverMessage); // UTF-8 from the driver; a trigger's text may be Cyrillic
    }
    return error;
}

bool isBusy(int extendedCode) {
    int primary = extendedCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Compares the whole code, so other constraint failures, such as one raised by a trigger, do not
// count as a clash.
bool isUniqueClash(int extendedCode) {
    return extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool isTransient(int extendedCode) { return isBusy(extendedCode) || isUniqueClash(extendedCode); }

} // namespace dorv
