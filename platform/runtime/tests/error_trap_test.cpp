/*
 * Checks how a list of steps runs under an error mapping: a step that throws RuntimeError hands it
 * to the mapping, whose Flow answer picks the next step or ends the run. Steps append to a trace
 * string, so that the order of steps and mapping calls compares as one text. Steps count from 1,
 * in the plain list as in the numbered table.
 */
#include "platform/runtime/error_trap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pictavo {
namespace {

// The error is thrown when the step runs, not while the list is being built.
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
  // Error 380 at step 2 goes on with step 3; error 53 at step 4 jumps to 6, so '5' is missing.
  EXPECT_EQ(trace, "1[380@2]3[53@4]6");
}

TEST(ErrorTrapTest, LeaveEndsAndStepsChooseTheirSuccessor) {
  std::string trace;
  // Step 1 jumps over 'b' to step 3, whose error makes the mapping leave before 'd'.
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

TEST(ErrorTrapTest, AFailedRowHandsItsOwnResumptionToTheMapping) {
  std::string trace;
  auto mark = [&](char c) { return Do([&trace, c] { trace += c; }); };
  // Row 2 names row 4 as its resumption, which skips 'c'; row 4 names none, and the default goes
  // on to row 5.
  const std::vector<NumberedStep> rows = {
      {1, mark('a')},
      {2, Fail(ErrorNumber::Overflow), Flow::GoTo(4)},
      {3, mark('c')},
      {4, Fail(ErrorNumber::FileNotFound)},
      {5, mark('e')},
  };
  RunTrappedTable<NumberedStep>(rows, [&](const RuntimeError& error, const NumberedStep& failed) {
    trace += "[" + std::to_string(error.Code()) + "@" + std::to_string(failed.number) + "]";
    return failed.resume;
  });
  EXPECT_EQ(trace, "a[6@2][53@4]e");
}

// A row left out, one twice, one out of order, one numbered from 0: nothing runs.
TEST(ErrorTrapTest, ATableNotNumberedOneToNRunsNoStep) {
  for (const std::vector<int>& numbers : {std::vector{1, 3}, std::vector{1, 2, 2}, std::vector{2, 1}, std::vector{0, 1}}) {
    int ran = 0;
    std::vector<NumberedStep> rows;
    for (int number : numbers) rows.push_back({number, Do([&ran] { ++ran; })});
    // The numbering is checked before the first row runs, and a bad table comes out as
    // std::logic_error without reaching the mapping.
    EXPECT_THROW(RunTrappedTable<NumberedStep>(rows, [](const RuntimeError&, const NumberedStep& failed) {
      return failed.resume;
    }), std::logic_error);
    EXPECT_EQ(ran, 0);
  }
}

}  // namespace
}  // namespace pictavo
