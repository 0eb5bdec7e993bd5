#!/usr/bin/env bash
# A save into a folder that the user may not write shows the message and
# leaves the file already there as it was. Permission bits do not stop root,
# so as root the program runs as the unprivileged user "nobody".
# Usage: save_readonly.sh PICTAVO-SCENARIO
set -euo pipefail
runner=$(realpath "$1")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "FAIL: running as root, and no setpriv or user \"nobody\" to run the case as"
    exit 1
  fi
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# In /tmp, which that user can reach whatever TMPDIR says; the runner is
# copied there too, as the build tree may lie in a folder closed to them.
work=$(mktemp -d -p /tmp)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$runner" "$work/pictavo-scenario"
runner=$work/pictavo-scenario
mkdir "$work/locked"
printf 'the older file' >"$work/locked/a.bmp"
chmod 555 "$work/locked"

scenario=$work/save.scn
cat >"$scenario" <<SCN
mkdir pics
picture pics/a.jpg jpeg 64 48
setting Directory "\$ROOT/pics"
start
click Form1.File1 0
answer save "$work/locked/a.bmp"
mousedown Form2.Picture1 right
popup MnuSaveAs
expect LastMessage = "$work/locked/a.bmpを保存できませんでした。"
expect Form2.Picture1.Visible = True
expect Form1.Top = -Form1.Height
SCN
chmod 644 "$scenario"

# The runner's own folder goes under a temporary folder that user may write.
(cd "$work" && TMPDIR=/tmp "${as_user[@]}" "$runner" "$scenario")

if [ "$(cat "$work/locked/a.bmp")" != "the older file" ]; then
  echo "FAIL: the file in the locked folder was changed"
  exit 1
fi
if [ "$(ls -A "$work/locked")" != "a.bmp" ]; then
  echo "FAIL: the failed save left something behind: $(ls -A "$work/locked")"
  exit 1
fi
