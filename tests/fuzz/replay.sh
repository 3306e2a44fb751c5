#!/bin/sh
# replay.sh <fuzz-target> <folder>...
# Runs the fuzz target once on every file of the folders; fails on any
# crash, sanitizer report or input that takes longer than the timeout.
set -eu
target=$1
shift
[ -x "$target" ] || { echo "replay: no fuzz target at $target (scripts/build-fuzz)" >&2; exit 2; }
files=$(find "$@" -type f | sort)
[ -n "$files" ] || { echo "replay: no inputs in $*" >&2; exit 2; }
count=$(echo "$files" | wc -l)
# shellcheck disable=SC2086
"$target" -timeout=60 -rss_limit_mb=4096 $files
echo "replay: $count inputs, no fault"
