#pragma once
// Bytes of no form, the same for the same seed: a damaged or hostile file's
// body that a test can name and make again.
#include <cstddef>
#include <random>
#include <string>

namespace pictavo::test_support {

inline std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

}  // namespace pictavo::test_support
