#pragma once
// How the SQLite store's results read as the error numbers of the locale table.
#include <string_view>

#include "data/errormanager.h"

namespace dorv {

// extendedCode: sqlite3_extended_errcode; sysErrno: sqlite3_system_errno; driverMessage: sqlite3_errmsg.
FileError fileErrorOf(int extendedCode, int sysErrno, std::string_view driverMessage);

// Results worth another attempt: the other user holds the file, or took the number we wanted.
bool isTransient(int extendedCode);
bool isBusy(int extendedCode);
bool isUniqueClash(int extendedCode);

} // namespace dorv
