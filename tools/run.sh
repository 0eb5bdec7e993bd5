#!/usr/bin/env bash
# Sets everything up, builds, and starts the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" --program
"$top/tools/build.sh" -DBUILD_TESTING=OFF
exec "$top/build/platform/qt/pictavo" "$@"
