#pragma once
// The print run's progress: reading the selected orders, the percentage shown, and how many orders
// one timer tick prints so that a tick stays near its time slice.
#include <cstdint>
#include <functional>

namespace dorv {

class PrintRun {
public:
    enum class Read { Ok, End, Failed };
    enum class State { Running, Completed, Cancelled };

    // Reads the next selected order (the first on the first call) and gives its number.
    using Reader = std::function<Read(std::uint32_t& number)>;
    // Prints the order last read.
    using Printer = std::function<void()>;
    // Hundredths of a second.
    using Clock = std::function<unsigned()>;

    // low and high are the numbers of the first and the last selected order.
    PrintRun(Reader read, Printer print, Clock clock, std::uint32_t low, std::uint32_t high);

    // Reads the first order; false (and the run cancelled) when the selection is empty.
    bool start();
    // One timer tick's work.
    void tick();
    void cancel() { state_ = State::Cancelled; }

    State state() const { return state_; }
    int percentage() const { return percentage_; }
    int recordsProcessed() const { return processed_; }
    int recordsPerCycle() const { return perCycle_; }
    // Runs whenever the percentage changes.
    std::function<void(int)> onPercentage;

    static constexpr unsigned kTimeSlice = 100;

private:
    bool readOne(); // false when the run ended
    int percentageOf(std::uint32_t number) const;

    Reader read_;
    Printer print_;
    Clock clock_;
    std::uint32_t low_, high_;
    State state_ = State::Running;
    int processed_ = 0;
    int percentage_ = 0;
    int perCycle_ = 1;
};

} // namespace dorv
