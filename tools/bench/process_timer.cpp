/*
 * Starts a program with fork and exec, its output on a pipe, and takes two times from one starting
 * point: the first byte read and the exit. The parent drains the pipe before it waits, so a child
 * with much to say cannot stall on a full pipe.
 */
#include "tools/bench/process_timer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "tools/bench/figure.h"

extern char** environ;

namespace pictavo::bench {

ProcessTimes TimeProcess(const std::string& program, const std::string& folder,
                         const std::map<std::string, std::string>& environment,
                         const std::vector<std::string>& arguments) {
  // Everything the child needs is made before the clock starts.
  std::vector<std::string> texts;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // An inherited variable that the caller overrides is left out, so its name appears once: "A=1"
    // is compared as "A".
    if (!environment.count(text.substr(0, text.find('=')))) texts.push_back(text);
  }
  for (const auto& [name, value] : environment) texts.push_back(name + "=" + value);
  // These pointers refer into the strings of texts, which must not change from here until the
  // exec.
  std::vector<char*> envp;
  for (std::string& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string path = program;
  std::vector<std::string> words = arguments;
  std::vector<char*> argv = {path.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int output[2];
  // Close-on-exec drops both original ends in the new program; the copy dup2 puts on descriptor 1
  // lacks the flag and survives.
  if (::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(output[1], 1);
    ::dup2(devnull, 2);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(output[1]);
  ProcessTimes times;
  char first = 0;
  ssize_t got;
  while ((got = ::read(output[0], &first, 1)) < 0 && errno == EINTR) {}
  times.toReady = MillisecondsSince(start);
  // The rest of the output goes unread but must not block the child.
  while (got > 0) {
    char rest[256];
    got = ::read(output[0], rest, sizeof rest);
    // An interrupted read counts as progress, which keeps the loop going until end of output or a
    // real error.
    if (got < 0 && errno == EINTR) got = 1;
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {}
  times.toEnd = MillisecondsSince(start);
  // A failed chdir (126) or execve (127) in the child surfaces here too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(program + " failed (status " + std::to_string(status) + ")");
  return times;
}

}  // namespace pictavo::bench
