#pragma once
// Whether the data files' folder lies on a network file system: there the files' locking cannot be
// relied on, and several workstations writing them may damage them.
#include <string>

namespace dorv {

// False also when the folder cannot be asked (it is created later, or does not exist).
bool onNetworkFileSystem(const std::string& folder);
// The file system type that statfs reports names a network file system.
bool isNetworkFileSystemType(long type);
// Shown once at start when the files lie on one; Windows-1251.
std::string networkFolderWarning();

} // namespace dorv
