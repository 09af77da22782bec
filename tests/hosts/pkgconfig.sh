#!/usr/bin/env bash
# Usage: tests/hosts/pkgconfig.sh PKGCONFIGDIR shared|static CXX SOURCE OUTPUT [FLAG...]
# Builds a host program with the compiler alone, every flag of the library from the
# rezarizede.pc in PKGCONFIGDIR (--static for the static library), then runs it.
set -euo pipefail
dir=$1
kind=$2
cxx=$3
source=$4
output=$5
shift 5
pc=(env PKG_CONFIG_PATH="$dir" pkg-config)
static=()
if [ "$kind" = static ]; then
  static=(--static)
fi
# shellcheck disable=SC2046
"$cxx" -std=c++17 "$@" "$source" -o "$output" \
  $("${pc[@]}" --cflags --libs "${static[@]}" rezarizede) \
  -Wl,-rpath,"$("${pc[@]}" --variable=libdir rezarizede)"
"$output"
