#pragma once
// Where this run keeps its data, chosen at start from the settings file's [Store] section, and the
// two boxes start-up may show about it.
#include <string>

#include "base/messagerequest.h"
#include "data/fileaccess.h"

namespace dorv {

class IniFile;

struct StoreChoice {
    StoreFactory stores;     // empty when the section cannot be used
    bool localFiles = false; // the two files in the folder
    std::string problem;     // Windows-1251; why the section cannot be used
};

// folder: where the local files live when the section names no server.
StoreChoice chooseStore(const IniFile& ini, const std::string& folder);

// The box after which the program ends without touching any data: falling back to the local files
// would keep the user's work away from the shared database.
MessageBoxRequest storeProblemBox(const std::string& problem);

// The notice that the local files lie on a network disk.
MessageBoxRequest networkFolderBox();

} // namespace dorv
