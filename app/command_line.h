#pragma once
// The program's command line: the pictures or folders to open, given as
// paths (relative ones against the folder the program starts in) or as the
// file: URIs that file managers pass, and the two questions --help and
// --version. No toolkit's options: the display and the like are set by the
// environment.
#include <string>
#include <vector>

namespace pictavo::app {

struct CommandLine {
  enum class Request { Open, Help, Version, UnknownOption };
  Request request = Request::Open;
  // Absolute, normalised paths, in the order given; empty: nothing to open.
  std::vector<std::string> paths;
  // The option that was not understood.
  std::string unknown;
};

// Where the program starts: the folder relative paths are read against, and
// the name a file: URI of this machine may give (empty: only "localhost").
struct Place {
  std::string workingFolder;
  std::string machineName;
};

// arguments: without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const Place& place);

// One argument as a path: a file: URI decoded (a URI of another machine
// stays as given, and so names no file here), a relative path joined to
// the working folder; "." and ".." resolved, no closing separator but at the root.
std::string ArgumentPath(const std::string& argument, const Place& place);

// What --help, --version and a mistaken option print.
std::string UsageText();
std::string VersionText();
std::string UnknownOptionText(const std::string& option);

}  // namespace pictavo::app
