#pragma once
// Keyset reads of one data file in one key's order, for the lists and the print run. Each call
// touches only the rows it returns: no OFFSET, no counting the file.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace dorv {

template <typename Record>
struct PageRow {
    std::int64_t position = 0; // the record's position in the file, by which it is re-read
    Record record;
};

template <typename Record>
class KeyedView {
public:
    using Row = PageRow<Record>;
    using Filter = std::function<bool(const Record&)>;
    virtual ~KeyedView() = default;

    // Every result is in the key's ascending order (ties by position), at most count rows, and holds
    // only records that pass the filter. Records left out of an excluded key never appear.
    virtual std::vector<Row> first(int count) = 0;
    virtual std::vector<Row> last(int count) = 0;                       // the last count rows
    virtual std::vector<Row> after(const Row& row, int count) = 0;      // rows that follow row
    virtual std::vector<Row> before(const Row& row, int count) = 0;     // rows that precede row
    // Rows from the first whose key value is >= the key field of keyValue (for the name key: without
    // regard to case; a prefix finds the names beginning with it).
    virtual std::vector<Row> from(const Record& keyValue, int count) = 0;
    // The record at a position, if it still exists (the filter does not apply).
    virtual std::optional<Row> reread(std::int64_t position) = 0;

    // Conditions all rows must pass; an empty function passes everything.
    virtual void setFilter(Filter filter) = 0;

    // Whether the last read failed rather than found no (more) rows; its message has been shown.
    // Rows it returned before failing are still valid.
    virtual bool failed() const { return false; }
    // The error number of that failure (0 when the last read went well).
    virtual int lastError() const { return 0; }
};

} // namespace dorv
