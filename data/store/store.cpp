#include "data/store/store.h"

#include <string_view>

#include "data/dictionary.h"
#include "data/store/recordcolumns.h"

namespace dorv {
namespace {

// The value of the field the key orders by, or of the sort-key column when it orders by that.
template <typename Record>
KeyValue keyValueFor(KeyId key, const Record& r) {
    KeyValue v;
    const char* sortKey = sortKeyColumn<Record>();
    if (sortKey && std::string_view(keyInfo(key).column) == sortKey) {
        v.isBytes = true;
        v.bytes = sortKeyOf(r);
        return v;
    }
    withField<Record>(keyFieldOf<Record>(key), [&](const auto& f) {
        if constexpr (!isTextField<decltype(f)>) v.number = static_cast<std::int64_t>(r.*f.member);
    });
    return v;
}

} // namespace

KeyValue keyValueOf(KeyId key, const DorvenkiRecord& r) { return keyValueFor(key, r); }
KeyValue keyValueOf(KeyId key, const DataFileRecord& r) { return keyValueFor(key, r); }

} // namespace dorv
