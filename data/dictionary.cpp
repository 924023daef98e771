/*
 * Keeps the files, their keys and each file's key order in constant tables and hands out
 * references or spans into them, so nothing is built or freed at run time. A caller goes from a
 * FileId to its KeyIds, and from each of those to its row.
 */
#include "data/dictionary.h"

#include "base/collation.h"

namespace dorv {
namespace {

const FileInfo kFiles[] = {
    {FileId::DataFile, "DATAFILE", "DataFile", "DATAFILE", KeyId::DTF_KEYCUST_ID, 0x0103, 0x0101},
    {FileId::Dorvenki, "DORVENKI", "Dorvenki", "DORVENKI", KeyId::DOR_ONID, 0x0203, 0x0201},
};

// keyInfo() uses the KeyId value itself as the index, so the rows must stand in the order of those
// values.
const KeyInfo kKeys[] = {
    {KeyId::DOR_ONID, FileId::Dorvenki, "PL_ID", "PL_ID <> 0", "DOR_ONID", true, "по Номеру"},
    {KeyId::DOR_ONDATA, FileId::Dorvenki, "PL_DATA", "1", "DOR_ONDATA", false, "по Дате"},
    {KeyId::DOR_ONPOLUCH, FileId::Dorvenki, "POLUCHATEL_ID", "POLUCHATEL_ID <> 0", "DOR_ONPOLUCH", false,
     "по Получателю"},
    {KeyId::DTF_KEYCUST_ID, FileId::DataFile, "POLUCH_ID", "POLUCH_ID <> 0", "DTF_KEYCUST_ID", true,
     "DTF:Keycust_ID"},
    {KeyId::DTF_KEYNAME, FileId::DataFile, "NAME_KEY", "1", "DTF_KEYNAME", false, "DTF:KeyName"},
};

const KeyId kOrderKeys[] = {KeyId::DOR_ONID, KeyId::DOR_ONDATA, KeyId::DOR_ONPOLUCH};
const KeyId kPayeeKeys[] = {KeyId::DTF_KEYCUST_ID, KeyId::DTF_KEYNAME};

} // namespace

// DataFile takes row 0 and any other value row 1, so the order of kFiles matters.
const FileInfo& fileInfo(FileId file) { return kFiles[file == FileId::DataFile ? 0 : 1]; }
const KeyInfo& keyInfo(KeyId key) { return kKeys[static_cast<int>(key)]; }
std::span<const KeyId> keysOf(FileId file) {
    if (file == FileId::DataFile) return kPayeeKeys;
    return kOrderKeys;
}
std::string nameSortKey(std::string_view name1251) { return caseFoldedSortKey(name1251); }

} // namespace dorv
