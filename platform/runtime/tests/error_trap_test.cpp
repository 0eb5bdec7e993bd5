#include "platform/runtime/error_trap.h"

#include <gtest/gtest.h>

#include <string>

namespace pictavo {
namespace {

Step Fail(ErrorNumber number) {
  return [number]() -> Flow { throw RuntimeError(number); };
}

TEST(ErrorTrapTest, ResumesAfterTheFailingStepOrWhereTheMappingSays) {
  std::string trace;
  auto mark = [&](char c) { return Do([&trace, c] { trace += c; }); };
  RunTrapped({mark('1'), Fail(ErrorNumber::InvalidPropertyValue), mark('3'),
              Fail(ErrorNumber::FileNotFound), mark('5'), mark('6')},
             [&](const RuntimeError& error, int step) {
               trace += "[" + std::to_string(error.Code()) + "@" + std::to_string(step) + "]";
               return error.Number() == ErrorNumber::FileNotFound ? Flow::GoTo(6) : Flow::Next();
             });
  EXPECT_EQ(trace, "1[380@2]3[53@4]6");
}

TEST(ErrorTrapTest, LeaveEndsAndStepsChooseTheirSuccessor) {
  std::string trace;
  RunTrapped({[&] { trace += 'a'; return Flow::GoTo(3); }, Do([&] { trace += 'b'; }),
              Fail(ErrorNumber::Overflow), Do([&] { trace += 'd'; })},
             [&](const RuntimeError&, int) { return Flow::Leave(); });
  EXPECT_EQ(trace, "a");
}

TEST(ErrorTrapTest, AnErrorInsideTheMappingIsNotCaught) {
  EXPECT_THROW(RunTrapped({Fail(ErrorNumber::Overflow)},
                          [](const RuntimeError&, int) -> Flow { throw RuntimeError(ErrorNumber::PathNotFound); }),
               RuntimeError);
}

}  // namespace
}  // namespace pictavo
