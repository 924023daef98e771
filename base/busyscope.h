#pragma once
// The busy indicator and the scopes that show it. Scopes nest: the indicator is shown when the
// outermost one begins and hidden when it ends, however many run inside it. A box asked inside a
// scope is answered with the indicator hidden (BusyPause).
#include <functional>
#include <utility>

namespace dorv {

class BusyIndicator {
public:
    using Show = std::function<void(bool shown)>;

    BusyIndicator() = default;
    explicit BusyIndicator(Show show) : show_(std::move(show)) {}
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    // A new way of showing it; while shown, the old one is hidden and the new one shown.
    void setShow(Show show) {
        const bool wasShown = shown_;
        set(false);
        show_ = std::move(show);
        if (wasShown) set(true);
    }
    bool shown() const { return shown_; }
    // How many scopes are open now.
    int depth() const { return depth_; }

private:
    friend class BusyScope;
    friend class BusyPause;

    // Calls the function only on a change, so that nested scopes and pauses never show or hide twice.
    void set(bool on) {
        if (!show_ || shown_ == on) return;
        shown_ = on;
        show_(on);
    }

    Show show_;
    int depth_ = 0;
    bool shown_ = false;
};

// Shows the indicator for as long as it lives (unless an outer scope shows it already).
class BusyScope {
public:
    explicit BusyScope(BusyIndicator& indicator) : indicator_(&indicator) { enter(); }
    // Null: nothing is shown.
    explicit BusyScope(BusyIndicator* indicator) : indicator_(indicator) { enter(); }
    ~BusyScope() {
        if (indicator_ && --indicator_->depth_ == 0) indicator_->set(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    void enter() {
        if (indicator_ && indicator_->depth_++ == 0) indicator_->set(true);
    }

    BusyIndicator* indicator_;
};

// Hides a shown indicator for as long as it lives and shows it again after, while a scope is
// still open: a box is answered with the normal pointer.
class BusyPause {
public:
    explicit BusyPause(BusyIndicator& indicator) : indicator_(indicator), hid_(indicator.shown_) {
        indicator_.set(false);
    }
    ~BusyPause() {
        if (hid_ && indicator_.depth_ > 0) indicator_.set(true);
    }
    BusyPause(const BusyPause&) = delete;
    BusyPause& operator=(const BusyPause&) = delete;

private:
    BusyIndicator& indicator_;
    bool hid_;
};

} // namespace dorv
