// The print run's reading: percentages, the end of the selection, read errors, and the batch that
// grows while ticks are short and shrinks when one runs long.
#include <gtest/gtest.h>

#include <vector>

#include "printing/printrun.h"

using namespace dorv;

namespace {

// Orders with the given numbers; each print advances the clock by cost hundredths.
struct Fixture {
    explicit Fixture(std::vector<std::uint32_t> n = {}, unsigned c = 0) : numbers(std::move(n)), cost(c) {}
    std::vector<std::uint32_t> numbers;
    unsigned cost = 0;
    unsigned now = 0;
    std::size_t next = 0;
    int printed = 0;
    std::vector<int> shown;
    bool failAfterFirst = false;

    PrintRun make(std::uint32_t low, std::uint32_t high) {
        PrintRun run(
            [this](std::uint32_t& n) {
                if (failAfterFirst && next == 1) return PrintRun::Read::Failed;
                if (next >= numbers.size()) return PrintRun::Read::End;
                n = numbers[next++];
                return PrintRun::Read::Ok;
            },
            [this] {
                ++printed;
                now += cost;
            },
            [this] { return now; }, low, high);
        run.onPercentage = [this](int p) { shown.push_back(p); };
        return run;
    }
};

} // namespace

TEST(PrintRun, OneOrderShowsFiftyAndCompletes) {
    Fixture f({7});
    PrintRun run = f.make(7, 7);
    ASSERT_TRUE(run.start());
    EXPECT_EQ(run.percentage(), 50);
    run.tick();
    EXPECT_EQ(run.state(), PrintRun::State::Completed);
    EXPECT_EQ(f.printed, 1);
    EXPECT_EQ(f.shown, std::vector<int>{50});
}

TEST(PrintRun, PercentageOfTheRange) {
    struct Case {
        std::uint32_t low, high, number;
        int percent;
    } cases[] = {
        {10, 20, 10, 1},    // 0 is raised to 1
        {10, 20, 15, 50},
        {10, 20, 19, 90},
        {10, 13, 11, 33},   // truncated
        {10, 20, 25, 100},  // capped
        {0, 4294967295u, 4294967295u, 100},
    };
    for (const Case& c : cases) {
        Fixture f({c.number});
        PrintRun run = f.make(c.low, c.high);
        ASSERT_TRUE(run.start());
        EXPECT_EQ(run.percentage(), c.percent) << c.low << ".." << c.high << " at " << c.number;
    }
}

TEST(PrintRun, EmptySelectionAndReadErrorCancel) {
    Fixture empty;
    PrintRun none = empty.make(0, 4294967295u);
    EXPECT_FALSE(none.start());
    EXPECT_EQ(none.state(), PrintRun::State::Cancelled);

    Fixture failing({1, 2, 3});
    failing.failAfterFirst = true;
    PrintRun run = failing.make(1, 3);
    ASSERT_TRUE(run.start());
    run.tick();
    EXPECT_EQ(run.state(), PrintRun::State::Cancelled);
}

TEST(PrintRun, BatchDoublesWhileTicksAreShortAndHalvesWhenLong) {
    std::vector<std::uint32_t> many(10000);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint32_t>(i + 1);

    // 10 hundredths an order: the batch grows to 2, 4 and 8 within the first tick.
    Fixture f(many, 10);
    PrintRun run = f.make(1, 10000);
    ASSERT_TRUE(run.start());
    run.tick();
    EXPECT_EQ(f.printed, 8);
    EXPECT_EQ(run.recordsPerCycle(), 8); // 80 used: not doubled again, not over 1.5 slices
    EXPECT_EQ(f.now, 80u);

    // A slow order: one tick of 8 orders takes 400, over one and a half slices.
    f.cost = 50;
    run.tick();
    EXPECT_EQ(f.printed, 16);
    EXPECT_EQ(run.recordsPerCycle(), 4);

    // Cancelled between ticks: nothing more is printed.
    run.cancel();
    run.tick();
    EXPECT_EQ(f.printed, 16);
}
