#pragma once
// Records written straight through a file access, as another window would.
#include <cstdint>
#include <functional>
#include <string>

#include "base/cp1251.h"
#include "data/fileaccess.h"
#include "data/task.h"

namespace dorv::test {

// A payee named in Windows-1251; its number, and where it stands in the file when asked.
inline int addPayee(FileAccess& files, const std::string& name,
                    const std::function<void(DataFileRecord&)>& fill = {}, std::int64_t* position = nullptr) {
    Task t("Setup");
    files.OpenForUse(t, FileId::DataFile);
    files.PrepareNew(t, FileId::DataFile);
    t.DTF.NAME = name;
    if (fill) fill(t.DTF);
    files.AddNew(t, FileId::DataFile);
    if (position) *position = files.currentPosition(t, FileId::DataFile);
    files.CloseAfterUse(t, FileId::DataFile);
    return t.DTF.POLUCH_ID;
}

// An order; the record as it was stored.
inline DorvenkiRecord addOrder(FileAccess& files, const std::function<void(DorvenkiRecord&)>& fill) {
    Task t("Setup");
    files.OpenForUse(t, FileId::Dorvenki);
    files.PrepareNew(t, FileId::Dorvenki);
    fill(t.DOR);
    files.AddNew(t, FileId::Dorvenki);
    files.CloseAfterUse(t, FileId::Dorvenki);
    return t.DOR;
}

} // namespace dorv::test
