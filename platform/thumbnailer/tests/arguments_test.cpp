/*
 * Checks ParseArguments from both sides: lines of the right form give their three values, and
 * lines that break one rule each give nothing. The limits of the size are tried on both sides, 0
 * and 1, 4096 and 4097.
 */
#include "platform/thumbnailer/arguments.h"

#include <gtest/gtest.h>

namespace pictavo::thumbnailer {
namespace {

TEST(ThumbnailerArguments, TakesTheSizeWithOrWithoutItsOption) {
  for (const auto& line : {std::vector<std::string>{"-s", "256", "/a/b.wmf", "/tmp/out.png"},
                           std::vector<std::string>{"256", "/a/b.wmf", "/tmp/out.png"}}) {
    const auto arguments = ParseArguments(line);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->size, 256);
    EXPECT_EQ(arguments->input, "/a/b.wmf");
    EXPECT_EQ(arguments->output, "/tmp/out.png");
  }
}

TEST(ThumbnailerArguments, RefusesAnyOtherLine) {
  // With three words "-s" is itself read as the size and fails as no digit. With "-x" no word is
  // skipped, so four remain where three are needed. The eleven nines are stopped by their length,
  // before any arithmetic.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"128", "in.wmf"},
      {"-s", "128", "in.wmf"},
      {"-s", "128", "in.wmf", "out.png", "more"},
      {"-x", "128", "in.wmf", "out.png"},
      {"0", "in.wmf", "out.png"},
      {"4097", "in.wmf", "out.png"},
      {"99999999999", "in.wmf", "out.png"},
      {"-128", "in.wmf", "out.png"},
      {"12a", "in.wmf", "out.png"},
      {"", "in.wmf", "out.png"},
      {"128", "", "out.png"},
      {"128", "in.wmf", ""},
  };
  for (const auto& line : lines) {
    std::string text;
    // The brackets keep an empty word visible in the failure message.
    for (const auto& word : line) text += "[" + word + "]";
    EXPECT_FALSE(ParseArguments(line)) << text;
  }
}

TEST(ThumbnailerArguments, TakesEverySizeFromOneToTheLargest) {
  EXPECT_EQ(ParseArguments({"1", "in", "out"})->size, 1);
  EXPECT_EQ(ParseArguments({"4096", "in", "out"})->size, kLargestSize);
}

}  // namespace
}  // namespace pictavo::thumbnailer
