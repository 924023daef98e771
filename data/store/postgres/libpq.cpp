/*
 * Opens the client library at run time and keeps one table of its functions for the whole process,
 * which the header's call macros read; ensureLoaded() must have succeeded before the first such
 * call.
 */
#include "data/store/postgres/libpq.h"

#include <dlfcn.h>
#include <mutex>

#include "base/cp1251.h"

namespace dorv::libpq {
namespace {

// A library once loaded stays for the whole process, as it would linked: connections hold its code.
std::mutex loading;
bool loaded = false;
Functions resolved;

} // namespace

bool load(const char* library, Functions& out, std::string& why) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* detail = dlerror();
        why = cp1251("Не загружается библиотека клиента PostgreSQL (пакет ") + kPackage + "): " + cp1251(detail ? detail : library);
        return false;
    }
    // resolveAll stops at the first missing name with the table half filled, so it works on a
    // local one.
    Functions got;
    const char* missing = resolveAll(got, [handle](const char* name) { return dlsym(handle, name); });
    if (missing) {
        why = cp1251("В библиотеке ") + library + cp1251(" нет функции ") + missing +
              cp1251(": нужна библиотека клиента PostgreSQL (пакет ") + kPackage + ")";
        dlclose(handle);
        return false;
    }
    out = got;
    return true;
}

bool ensureLoaded(std::string& why) {
    std::lock_guard<std::mutex> lock(loading);
    // After a failure loaded stays false, so the next call tries again.
    if (!loaded) loaded = load(kLibrary, resolved, why);
    return loaded;
}

const Functions& functions() { return resolved; }

} // namespace dorv::libpq
