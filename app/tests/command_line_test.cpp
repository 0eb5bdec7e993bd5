// Reading the command line: paths as a shell or a file manager gives them,
// the options, and where the options end.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace pictavo::app {
namespace {

using Request = CommandLine::Request;

// One command line with the whole result expected of it, so a row also fails when a field it is
// not about comes out wrong.
struct LineCase {
  const char* name;
  std::vector<std::string> arguments;
  Request request;
  // Filled for a question too: the parser goes on collecting paths after an option, so "a.jpg
  // --version" gives Version and /home/u/a.jpg.
  std::vector<std::string> paths;
  // The default lets rows without a mistaken option leave this out; the result is then checked to
  // be empty.
  std::string unknown = "";
};

// Escapes are decoded once, before the path is normalised: a%2Fb%25.jpg becomes a/b%.jpg, the new
// slash counting as a separator and the new percent sign not read again. The URI of
// elsewhere.example is turned down by its host, so the whole argument is taken as a relative name
// and joined to /home/u, and its double slash shrinks to one.
const LineCase kCases[] = {
    {"nothing", {}, Request::Open, {}},
    {"an empty word", {""}, Request::Open, {}},
    {"a relative name", {"a.jpg"}, Request::Open, {"/home/u/a.jpg"}},
    {"a relative path with dots", {"./pics/../b.gif"}, Request::Open, {"/home/u/b.gif"}},
    {"up from the working folder", {"../写真"}, Request::Open, {"/home/写真"}},
    {"an absolute folder with a closing separator", {"/media/usb/pics/"}, Request::Open, {"/media/usb/pics"}},
    {"the root", {"/"}, Request::Open, {"/"}},
    {"blanks in the name", {"my pictures/cat 1.jpg"}, Request::Open, {"/home/u/my pictures/cat 1.jpg"}},
    {"several files in order", {"b.jpg", "/x/a.jpg"}, Request::Open, {"/home/u/b.jpg", "/x/a.jpg"}},
    {"a file URI, Japanese and blanks percent-encoded",
     {"file:///home/u/%E5%86%99%E7%9C%9F/%E7%8C%AB%201.jpg"}, Request::Open, {"/home/u/写真/猫 1.jpg"}},
    {"a file URI of this machine as localhost", {"file://localhost/tmp/a%20b.bmp"}, Request::Open, {"/tmp/a b.bmp"}},
    {"a file URI of this machine by its name", {"file://studio/tmp/x.jpg"}, Request::Open, {"/tmp/x.jpg"}},
    {"a file URI without an authority", {"file:/tmp/x.jpg"}, Request::Open, {"/tmp/x.jpg"}},
    {"a file URI's scheme in capitals", {"FILE:///tmp/x.jpg"}, Request::Open, {"/tmp/x.jpg"}},
    {"an encoded separator and percent sign", {"file:///tmp/a%2Fb%25.jpg"}, Request::Open, {"/tmp/a/b%.jpg"}},
    {"a broken escape stays as written", {"file:///tmp/100%"}, Request::Open, {"/tmp/100%"}},
    {"a short escape stays as written", {"file:///tmp/a%2"}, Request::Open, {"/tmp/a%2"}},
    {"an escaped NUL stays as written: no name holds one", {"file:///tmp/a%00b.jpg"}, Request::Open, {"/tmp/a%00b.jpg"}},
    {"a file URI of another machine names nothing here",
     {"file://elsewhere.example/tmp/x.jpg"}, Request::Open, {"/home/u/file:/elsewhere.example/tmp/x.jpg"}},
    {"a leading dash after the end of options", {"--", "-x.jpg"}, Request::Open, {"/home/u/-x.jpg"}},
    {"an option's name after the end of options", {"--", "--help"}, Request::Open, {"/home/u/--help"}},
    {"a lone dash is a name", {"-"}, Request::Open, {"/home/u/-"}},
    {"help", {"--help"}, Request::Help, {}},
    {"help, short", {"-h"}, Request::Help, {}},
    {"version", {"--version"}, Request::Version, {}},
    {"version, short", {"-V"}, Request::Version, {}},
    {"version after a file", {"a.jpg", "--version"}, Request::Version, {"/home/u/a.jpg"}},
    {"the first question is answered", {"--version", "--help"}, Request::Version, {}},
    {"a name with a leading dash is an unknown option", {"-x.jpg"}, Request::UnknownOption, {}, "-x.jpg"},
    {"an unknown option before help", {"--bogus", "--help"}, Request::UnknownOption, {}, "--bogus"},
};

TEST(CommandLineTest, ReadsPathsUrisAndOptions) {
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fixed place keeps the results the same on whatever machine runs the tests: relative names
    // join /home/u, and the host "studio" counts as this machine.
    const CommandLine line = ParseCommandLine(c.arguments, {"/home/u", "studio"});
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.paths, c.paths);
    EXPECT_EQ(line.unknown, c.unknown);
  }
}

TEST(CommandLineTest, TheTextsAreShortJapaneseAndNameTheVersion) {
  EXPECT_EQ(VersionText(), "Pictavo " PICTAVO_VERSION "\n");
  const std::string usage = UsageText();
  // A backward search from position 0 can match at the start and nowhere else, so this asks
  // whether the text begins with these words.
  EXPECT_EQ(usage.rfind("使い方: pictavo", 0), 0u);
  for (const char* option : {"--help", "--version", "--"}) EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_NE(UnknownOptionText("-q").find("-q"), std::string::npos);
}

}  // namespace
}  // namespace pictavo::app
