/*
 * Replaces fdatasync, linkat and rename for the whole executable, since the dynamic linker finds
 * its definitions before the C library's. Each one first asks the shared hook, then either fails
 * with the errno value it got or forwards to the next definition, looked up once with RTLD_NEXT.
 */
#include "tests/support/save_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace pictavo::test_support {
namespace {

// Held in a function-local static, so a call made while other statics are still being constructed
// finds an empty hook, not an unconstructed one.
SaveCallHook& Hook() {
  static SaveCallHook hook;
  return hook;
}

// The errno value the hook wants the call to fail with, 0 to let it run.
int Reach(SaveCall call) { return Hook() ? Hook()(call) : 0; }

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void SetSaveCallHook(SaveCallHook hook) { Hook() = std::move(hook); }

}  // namespace pictavo::test_support

using pictavo::test_support::Reach;
using pictavo::test_support::SaveCall;
using pictavo::test_support::Real;

extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  if (const int error = Reach(SaveCall::Sync)) return errno = error, -1;
  return real(fd);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (const int error = Reach(SaveCall::Link)) return errno = error, -1;
  return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  if (const int error = Reach(SaveCall::Rename)) return errno = error, -1;
  const int result = real(from, to);
  // The result is dropped because the rename has already happened; the hook can observe or end the
  // process here, not fail the call.
  if (result == 0) Reach(SaveCall::Renamed);
  return result;
}
