#pragma once
#include <memory>
#include <string>

#include "data/store/keyedview.h"
#include "lists/listlocator.h"
#include "lists/listpager.h"

namespace dorv {

// One sort order of a list: its view, its thumb, and how its locator text sets the key.
template <typename Record>
struct SortOrder {
    std::unique_ptr<KeyedView<Record>> view;
    ThumbMapping<Record> thumb;
    Locator<Record> rule;
    std::string locator; // Windows-1251, at most 40 characters
    std::string kept;    // the text the list was last positioned by
    // The same key without the filter, for the thumb's range; may be null.
    std::unique_ptr<KeyedView<Record>> bounds;
};

} // namespace dorv
