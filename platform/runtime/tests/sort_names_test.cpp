// The file and folder lists' order: without regard to case (ASCII letters
// only), then byte order, whatever the names share at their start.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/controls/list_controls.h"

namespace pictavo::testing {
namespace {

// The order said plainly: each name folded whole, compared as bytes.
bool PlainlyBefore(const std::string& a, const std::string& b) {
  const auto fold = [](std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
  };
  const std::string x = fold(a), y = fold(b);
  return x != y ? x < y : a < b;
}

TEST(SortNames, OrdersWithoutCaseThenByBytesWhereverTheNamesDiffer) {
  const struct {
    const char* what;
    std::vector<std::string> names, sorted;
  } cases[] = {
      {"case only", {"b.JPG", "a.bmp", "C.gif", "B.jpg"}, {"a.bmp", "B.jpg", "b.JPG", "C.gif"}},
      {"a name that ends first", {"photo10.jpg", "photo1.jpg", "photo", "Photo1"}, {"photo", "Photo1", "photo1.jpg", "photo10.jpg"}},
      {"past the sixteenth byte",
       {"IMG_20231225_123457.jpg", "img_20231225_123456.JPG", "IMG_20231225_123456.jpg", "IMG_20231225_12345.jpg"},
       {"IMG_20231225_12345.jpg", "IMG_20231225_123456.jpg", "img_20231225_123456.JPG", "IMG_20231225_123457.jpg"}},
      {"sixteen bytes alike, case after them",
       {"abcdefghijklmnopQ", "ABCDEFGHIJKLMNOPq", "abcdefghijklmnop"},
       {"abcdefghijklmnop", "ABCDEFGHIJKLMNOPq", "abcdefghijklmnopQ"}},
      {"bytes beyond ASCII after it, and after the underscore", {"\xc3\xa9t\xc3\xa9.jpg", "zz.jpg", "_a.jpg", "Z_.jpg"},
       {"_a.jpg", "Z_.jpg", "zz.jpg", "\xc3\xa9t\xc3\xa9.jpg"}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names = c.names;
    SortNames(names);
    EXPECT_EQ(names, c.sorted) << c.what;
  }
}

TEST(SortNames, ManyNamesSharingTheirStartComeInThePlainOrder) {
  // Camera names and near copies: long shared starts, case apart, lengths apart.
  std::mt19937 random(7);
  const char* starts[] = {"IMG_2023", "img_2023", "DSC0", "file", "PXL_20240101_", "a"};
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) {
    std::string name = starts[random() % std::size(starts)];
    const int digits = 1 + int(random() % 12);
    for (int d = 0; d < digits; ++d) name += char('0' + random() % 10);
    name += random() % 2 ? ".jpg" : ".JPG";
    names.push_back(name);
  }
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(), PlainlyBefore);
  SortNames(names);
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace pictavo::testing
