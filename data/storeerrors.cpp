#include "data/storeerrors.h"

#include <cerrno>
#include <sqlite3.h>

#include "data/cp1251.h"

namespace dorv {
namespace {

// Extended codes first: the first row whose code matches (extended, else primary) decides.
struct Mapping {
    int code;
    int number; // 90: the driver's own error, shown with its message and code
};

const Mapping kMappings[] = {
    {SQLITE_CONSTRAINT_UNIQUE, 40},
    {SQLITE_CONSTRAINT_PRIMARYKEY, 40},
    {SQLITE_CORRUPT_INDEX, 46},
    {SQLITE_READONLY_DIRECTORY, 5},
    {SQLITE_IOERR_NOMEM, 8},
    {SQLITE_NOTADB, 36},
    {SQLITE_CORRUPT, 36},
    {SQLITE_BUSY, 32},
    {SQLITE_LOCKED, 64},
    {SQLITE_PROTOCOL, 64},
    {SQLITE_READONLY, 5},
    {SQLITE_PERM, 5},
    {SQLITE_AUTH, 5},
    {SQLITE_CANTOPEN, 5}, // 2 when the operating system says the file is missing
    {SQLITE_NOMEM, 8},
    {SQLITE_NOTFOUND, 35},
    {SQLITE_SCHEMA, 47},
    {SQLITE_MISMATCH, 47},
    {SQLITE_TOOBIG, 88},
    {SQLITE_FULL, 90},
    {SQLITE_IOERR, 90},
    {SQLITE_CONSTRAINT, 90},
    {SQLITE_ERROR, 90},
};

} // namespace

FileError fileErrorOf(int extendedCode, int sysErrno, std::string_view driverMessage) {
    int primary = extendedCode & 0xff;
    int number = 90;
    for (const Mapping& m : kMappings) {
        if (m.code == extendedCode || m.code == primary) {
            number = m.number;
            break;
        }
    }
    if (primary == SQLITE_CANTOPEN && sysErrno == ENOENT) number = 2;
    FileError error;
    error.number = number;
    if (number == 90) {
        error.driverCode = extendedCode;
        error.driverText = cp1251(driverMessage); // UTF-8 from the driver; a trigger's text may be Cyrillic
    }
    return error;
}

bool isBusy(int extendedCode) {
    // Masking also catches the extended forms: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY.
    int primary = extendedCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isUniqueClash(int extendedCode) {
    // Compared whole, since primary code 19 also covers NOT NULL and CHECK failures. A plain 19
    // gives false, so callers must pass the extended code.
    return extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool isTransient(int extendedCode) { return isBusy(extendedCode) || isUniqueClash(extendedCode); }

} // namespace dorv
