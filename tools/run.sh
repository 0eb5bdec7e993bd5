#!/usr/bin/env bash
# Sets everything up, builds, and starts the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh"
exec "$top/build/platform/qt/pictavo" "$@"
