#pragma once
// The PostgreSQL client library, loaded when a database-server store first connects instead of linked
// into the program: a run on the local files never maps it, nor the two dozen libraries it brings.
// Included in place of <libpq-fe.h>: its types and constants as they are, each function it names below
// through the table that loading fills, so the store's calls read as libpq's own.
#include <libpq-fe.h>
#include <string>

// Every function the store calls; a library that lacks one of them is refused as a whole.
#define DORV_LIBPQ_FUNCTIONS(X)                                                                              \
    X(PQbackendPID) X(PQclear) X(PQcmdStatus) X(PQcmdTuples) X(PQconnectPoll) X(PQconnectStartParams)       \
    X(PQdb) X(PQerrorMessage) X(PQexec) X(PQexecParams) X(PQexecPrepared) X(PQfinish) X(PQgetlength)        \
    X(PQgetvalue) X(PQhost) X(PQntuples) X(PQport) X(PQprepare) X(PQresultErrorField) X(PQresultStatus)     \
    X(PQsetErrorVerbosity) X(PQsetNoticeProcessor) X(PQsocket) X(PQstatus) X(PQtransactionStatus)

namespace dorv::libpq {

// The soname of the client library of PostgreSQL 10 and later, and the Debian package that has it.
inline constexpr const char* kLibrary = "libpq.so.5";
inline constexpr const char* kPackage = "libpq5";

// One pointer a function, named after it with an underscore: pasted names are never expanded, so the
// table reads the same before and after the call macros below.
struct Functions {
#define DORV_LIBPQ_POINTER(name) decltype(&::name) name##_ = nullptr;
    DORV_LIBPQ_FUNCTIONS(DORV_LIBPQ_POINTER)
#undef DORV_LIBPQ_POINTER
};

// Fills every pointer of f with resolve(name); the name of the first it cannot, or null when none.
template <typename Resolve>
const char* resolveAll(Functions& f, Resolve resolve) {
#define DORV_LIBPQ_RESOLVE(name)                                                                             \
    if (!(f.name##_ = reinterpret_cast<decltype(f.name##_)>(resolve(#name)))) return #name;
    DORV_LIBPQ_FUNCTIONS(DORV_LIBPQ_RESOLVE)
#undef DORV_LIBPQ_RESOLVE
    return nullptr;
}

// Loads the library of that name and resolves every function into out. When it cannot, why says so in
// the program's words (Windows-1251), and out is left as it was.
bool load(const char* library, Functions& out, std::string& why);

// The process's client library, loaded on the first call that succeeds; false, with why, while it
// cannot be loaded. Each store asks before it connects.
bool ensureLoaded(std::string& why);

// The functions ensureLoaded() resolved; null before.
const Functions& functions();

} // namespace dorv::libpq

// Defined after everything above, which names the functions themselves. A function listed above and
// missing here is called directly and fails to link, since the program does not link the library.
#define DORV_LIBPQ_CALL(name) (::dorv::libpq::functions().name##_)
#define PQbackendPID DORV_LIBPQ_CALL(PQbackendPID)
#define PQclear DORV_LIBPQ_CALL(PQclear)
#define PQcmdStatus DORV_LIBPQ_CALL(PQcmdStatus)
#define PQcmdTuples DORV_LIBPQ_CALL(PQcmdTuples)
#define PQconnectPoll DORV_LIBPQ_CALL(PQconnectPoll)
#define PQconnectStartParams DORV_LIBPQ_CALL(PQconnectStartParams)
#define PQdb DORV_LIBPQ_CALL(PQdb)
#define PQerrorMessage DORV_LIBPQ_CALL(PQerrorMessage)
#define PQexec DORV_LIBPQ_CALL(PQexec)
#define PQexecParams DORV_LIBPQ_CALL(PQexecParams)
#define PQexecPrepared DORV_LIBPQ_CALL(PQexecPrepared)
#define PQfinish DORV_LIBPQ_CALL(PQfinish)
#define PQgetlength DORV_LIBPQ_CALL(PQgetlength)
#define PQgetvalue DORV_LIBPQ_CALL(PQgetvalue)
#define PQhost DORV_LIBPQ_CALL(PQhost)
#define PQntuples DORV_LIBPQ_CALL(PQntuples)
#define PQport DORV_LIBPQ_CALL(PQport)
#define PQprepare DORV_LIBPQ_CALL(PQprepare)
#define PQresultErrorField DORV_LIBPQ_CALL(PQresultErrorField)
#define PQresultStatus DORV_LIBPQ_CALL(PQresultStatus)
#define PQsetErrorVerbosity DORV_LIBPQ_CALL(PQsetErrorVerbosity)
#define PQsetNoticeProcessor DORV_LIBPQ_CALL(PQsetNoticeProcessor)
#define PQsocket DORV_LIBPQ_CALL(PQsocket)
#define PQstatus DORV_LIBPQ_CALL(PQstatus)
#define PQtransactionStatus DORV_LIBPQ_CALL(PQtransactionStatus)
