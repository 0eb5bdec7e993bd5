#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the unit tests, the
# scenario files, the real-window tests under Xvfb, the Debian package (built
# from this build, checked by lintian, installed into a root of its own and
# started there) and a short fuzz run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh" -DBUILD_TESTING=ON
cd "$top/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
"$top/tools/package.sh" --build "$top/build" --out "$top/build/package" --check
"$top/tools/fuzz.sh" "${PICTAVO_FUZZ_SECONDS:-60}"
