#!/usr/bin/env bash
# Usage: tests/hostflags/run.sh PREFIX [FLAG...]
# Builds the host-flags check against the ReZarizede package installed under PREFIX, as a
# host optimising hard would (Release, -O3 -march=native, then any FLAGs given), once with
# g++ and once with clang++, and runs both. Exits non-zero on the first mismatch.
set -euo pipefail

if [ "$#" -lt 1 ]; then
  echo "usage: $0 PREFIX [FLAG...]" >&2
  exit 2
fi
prefix=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
flags="-O3 -march=native${*:+ $*}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for cxx in g++ clang++; do
  # Quiet unless a step fails; then its whole output.
  if ! { cmake -S "$here" -B "$work/$cxx" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
           -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_PREFIX_PATH="$prefix" &&
         cmake --build "$work/$cxx" -j2; } >"$work/$cxx.log" 2>&1; then
    cat "$work/$cxx.log" >&2
    echo "hostflags: building with $cxx failed" >&2
    exit 1
  fi
  "$work/$cxx/hostflags"
done
