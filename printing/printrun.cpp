/*
 * Alternates printing and reading ahead: start reads the first order and must come before tick,
 * which prints the order in hand and reads the next until its batch is used up or the reader ends.
 */
#include "printing/printrun.h"

#include <algorithm>

namespace dorv {

PrintRun::PrintRun(Reader read, Printer print, Clock clock, std::uint32_t low, std::uint32_t high)
    : read_(std::move(read)), print_(std::move(print)), clock_(std::move(clock)), low_(low), high_(high) {}

int PrintRun::percentageOf(std::uint32_t number) const {
    if (high_ <= low_) return 50;
    long long p = (static_cast<long long>(number) - low_) * 100 / (static_cast<long long>(high_) - low_);
    return static_cast<int>(std::clamp(p, 1LL, 100LL));
}

bool PrintRun::readOne() {
    std::uint32_t number = 0;
    switch (read_(number)) {
    case Read::Ok:
        break;
    case Read::End:
        // An end after at least one order is success; before any, nothing was selected.
        state_ = processed_ > 0 ? State::Completed : State::Cancelled;
        return false;
    case Read::Failed:
        state_ = State::Cancelled;
        return false;
    }
    ++processed_;
    int p = percentageOf(number);
    if (p != percentage_) {
        percentage_ = p;
        if (onPercentage) onPercentage(p);
    }
    return true;
}

bool PrintRun::start() { return readOne(); }

void PrintRun::tick() {
    if (state_ != State::Running) return;
    const int noted = processed_;
    const unsigned began = clock_();
    unsigned used = 0;
    for (;;) {
        while (processed_ - noted < perCycle_) {
            print_();
            if (!readOne()) return;
        }
        used = clock_() - began;
        // Time counts from the tick's start. Below 50 the batch doubles and the same tick goes on;
        // 50 to 79 doubles it for the next tick; above 150 it is halved.
        if (5 * used < 4 * kTimeSlice) perCycle_ *= 2;
        if (2 * used >= kTimeSlice) break;
    }
    if (2 * used > 3 * kTimeSlice && perCycle_ > 1) perCycle_ /= 2;
}

} // namespace dorv
