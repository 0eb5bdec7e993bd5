#!/usr/bin/env bash
# Configures and builds the project in build/ (Release with debug info); any
# arguments go to CMake (-DBUILD_TESTING=OFF: the program without its tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$top/build" --parallel "$(nproc)"
