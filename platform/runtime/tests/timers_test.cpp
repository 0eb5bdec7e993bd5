/*
 * Checks a Timer against exact times on the headless clock. The form records the clock at each
 * tick, and a test may hang further work on a tick through nested, which runs inside the Tick
 * handler.
 */
#include <gtest/gtest.h>

#include "platform/runtime/tests/test_world.h"

namespace pictavo::testing {
namespace {

class Clocked : public Form {
 public:
  explicit Clocked(Runtime& runtime) : Form(runtime, "Clocked") {
    Ticker.Tick.Connect([this] {
      ticks.push_back(Rt().Platform().NowMilliseconds());
      if (nested) nested();
    });
  }
  Timer Ticker{*this, "Ticker"};
  std::vector<int64_t> ticks;
  std::function<void()> nested;
};

struct TimersTest : ::testing::Test {
  World world;
  // Declared after world, because the form is built on its runtime and must be destroyed before
  // it.
  FormSlot<Clocked> clocked{world.runtime, "Clocked", [this] { return std::make_unique<Clocked>(world.runtime); }};
};

TEST_F(TimersTest, FirstTickComesOneIntervalAfterEnablingAndDisablingDiscardsTheCountdown) {
  Clocked& c = clocked();
  c.Ticker.SetInterval(1000);
  world.backend.AdvanceClock(999);
  EXPECT_TRUE(c.ticks.empty());
  // 999 + 2001 brings the clock to 3000, so three whole intervals have passed.
  world.backend.AdvanceClock(2001);
  EXPECT_EQ(c.ticks, (std::vector<int64_t>{1000, 2000, 3000}));
  c.Ticker.SetEnabled(false);
  world.backend.AdvanceClock(500);
  c.Ticker.SetEnabled(true);
  // The timer was enabled again at 3500, so its tick is due at 4500; this step ends at 4499.
  world.backend.AdvanceClock(999);
  EXPECT_EQ(c.ticks.size(), 3u);
  world.backend.AdvanceClock(1);
  EXPECT_EQ(c.ticks.back(), 4500);
}

TEST_F(TimersTest, IntervalZeroGivesNoTicksAndLongIntervalsWork) {
  Clocked& c = clocked();
  c.Ticker.SetInterval(0);
  world.backend.AdvanceClock(10000);
  EXPECT_TRUE(c.ticks.empty());
  c.Ticker.SetInterval(120000);
  world.backend.AdvanceClock(240000);
  // The clock stood at 10000 when the interval was set: 10000 + 120000, then another 120000.
  EXPECT_EQ(c.ticks, (std::vector<int64_t>{130000, 250000}));
}

TEST_F(TimersTest, ATickWhileTheLastOneStillRunsIsDropped) {
  Clocked& c = clocked();
  int depth = 0;
  c.nested = [&] {
    // Only the first tick advances the clock, from 1000 to 3500; the ticks due at 2000 and 3000
    // fall inside the running handler and are not recorded.
    if (depth++ == 0) world.backend.AdvanceClock(2500);  // as a message box would wait
  };
  c.Ticker.SetInterval(1000);
  world.backend.AdvanceClock(1000);
  EXPECT_EQ(c.ticks, (std::vector<int64_t>{1000}));
  world.backend.AdvanceClock(1000);
  EXPECT_EQ(c.ticks.size(), 2u);
}

TEST_F(TimersTest, AnUnloadedWindowsTimerStops) {
  clocked().Ticker.SetInterval(100);
  world.runtime.Unload(clocked());
  world.backend.AdvanceClock(1000);
  EXPECT_EQ(world.runtime.NextTimerDue(), -1);
}

}  // namespace
}  // namespace pictavo::testing
