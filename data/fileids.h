#pragma once
// The names of the two data files and their keys, and what makes a file's store: all a store needs
// to know of the files, without the file access layer above it.
#include <functional>
#include <memory>

namespace dorv {

enum class FileId { DataFile, Dorvenki };

// The five keys, in the dictionary's order.
enum class KeyId { DOR_ONID, DOR_ONDATA, DOR_ONPOLUCH, DTF_KEYCUST_ID, DTF_KEYNAME };

class Store;
// Makes the store of one file (see store.h); the file access layer opens it when a task first uses it.
using StoreFactory = std::function<std::unique_ptr<Store>(FileId file)>;

} // namespace dorv
