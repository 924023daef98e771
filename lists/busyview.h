#pragma once
// A keyed view as a list reads it under its filter: every read that may have to pass over many
// records the filter leaves out shows the busy indicator while it runs.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/busyscope.h"
#include "data/store/keyedview.h"

namespace dorv {

template <typename Record>
class BusyWhileFiltered : public KeyedView<Record> {
public:
    using Row = typename KeyedView<Record>::Row;
    using Filter = typename KeyedView<Record>::Filter;

    BusyWhileFiltered(std::unique_ptr<KeyedView<Record>> inner, BusyIndicator* busy)
        : inner_(std::move(inner)), busy_(busy) {}

    std::vector<Row> first(int count) override { return read([&] { return inner_->first(count); }); }
    std::vector<Row> last(int count) override { return read([&] { return inner_->last(count); }); }
    std::vector<Row> after(const Row& row, int count) override { return read([&] { return inner_->after(row, count); }); }
    std::vector<Row> before(const Row& row, int count) override {
        return read([&] { return inner_->before(row, count); });
    }
    std::vector<Row> from(const Record& keyValue, int count) override {
        return read([&] { return inner_->from(keyValue, count); });
    }
    std::optional<Row> reread(std::int64_t position) override { return inner_->reread(position); }
    void setFilter(Filter filter) override {
        filtered_ = static_cast<bool>(filter);
        inner_->setFilter(std::move(filter));
    }
    bool failed() const override { return inner_->failed(); }
    int lastError() const override { return inner_->lastError(); }

private:
    template <typename Read>
    std::vector<Row> read(const Read& r) {
        if (!filtered_) return r();
        BusyScope busy(busy_);
        return r();
    }

    std::unique_ptr<KeyedView<Record>> inner_;
    BusyIndicator* busy_; // may be null: nothing is shown
    bool filtered_ = false;
};

} // namespace dorv
