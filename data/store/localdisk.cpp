/*
 * Asks statfs for the type of the file system that holds the data folder and looks it up in a
 * fixed list of network types; the warning text is built apart from that check.
 */
#include "data/store/localdisk.h"

#include <sys/vfs.h>

#include "base/cp1251.h"

namespace dorv {

bool isNetworkFileSystemType(long type) {
    static constexpr unsigned long kNetwork[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x564C,     // NCP (NetWare)
        0x73757245, // Coda
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x0BD00BD0, // Lustre
        0x47504653, // GPFS
        0x7461636F, // OCFS2
        0x01161970, // GFS2
    };
    // The type may arrive sign-extended from a signed 32-bit value: CIFS then reads
    // 0xFFFFFFFFFF534D42 in a 64-bit long, and only its low 32 bits, 0xFF534D42, match the list.
    for (unsigned long t : kNetwork)
        if (static_cast<unsigned long>(type) == t || static_cast<unsigned long>(static_cast<unsigned int>(type)) == t)
            return true;
    return false;
}

bool onNetworkFileSystem(const std::string& folder) {
    struct statfs fs{};
    // An empty name stands for the current folder, since statfs fails on an empty path.
    if (::statfs(folder.empty() ? "." : folder.c_str(), &fs) != 0) return false;
    return isNetworkFileSystemType(static_cast<long>(fs.f_type));
}

std::string networkFolderWarning() {
    return cp1251("Файлы данных DORVENKI.DAT и DATAFILE.DAT находятся на сетевом диске. Там программа не может "
                  "надёжно защитить их от одновременной записи, и при работе нескольких рабочих станций данные "
                  "могут быть испорчены. Храните эти файлы на локальном диске компьютера.\n\n"
                  "Для совместной работы с общими данными укажите сервер базы данных в разделе [Store] файла "
                  "Dorvenka.ini: Driver=PostgreSQL, а также Service= или Host=, Port=, Database=, User=.");
}

} // namespace dorv
