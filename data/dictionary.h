#pragma once
// What the program knows of its two data files: their names, keys with their rules and descriptions,
// the auto-numbered key and the relation between them. Fixed for the whole run.
#include <span>
#include <string>

#include "data/fileids.h"

namespace dorv {

struct KeyInfo {
    KeyId id;
    FileId file;
    const char* column;    // the column the index orders by (a stored sort key for the name)
    const char* included;  // SQL condition of the rows the key holds; repeated literally in each query
    const char* index;     // index name in the file
    bool unique;
    const char* description; // UTF-8, shown in the duplicate-key message
};

struct FileInfo {
    FileId id;
    const char* label;      // file name without extension
    const char* messageName; // replaces %File
    const char* table;
    KeyId primary;          // also the auto-numbered key
    int layout;             // PRAGMA user_version of our layout
    int oldestLayout;       // the oldest layout still upgraded on opening; those between it and ours too
};

// The program's mark in every data file it creates (PRAGMA application_id).
constexpr int kApplicationId = 0x446F7276;

const FileInfo& fileInfo(FileId file);
const KeyInfo& keyInfo(KeyId key);
// The keys of a file in the dictionary's order.
std::span<const KeyId> keysOf(FileId file);
// DTF:NAME -> the stored sort key (case folded, Russian order), as bytes.
std::string nameSortKey(std::string_view name1251);

// The relation: DATAFILE is the parent of DORVENKI through DTF:POLUCH_ID = DOR:POLUCHATEL_ID.
inline FileId relatedFile(FileId file) { return file == FileId::DataFile ? FileId::Dorvenki : FileId::DataFile; }

} // namespace dorv
