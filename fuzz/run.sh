#!/usr/bin/env bash
# Builds the fuzz preset and runs the SHX fuzz target for the given number of seconds
# (default 60), starting from the seed corpus in fuzz/corpus. Exits non-zero on any
# finding (crash, sanitizer report, leak, timeout, out of memory); the input that caused
# it is left in build/fuzz/artifacts/.
#
#   bash fuzz/run.sh 60
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
work=build/fuzz/corpus-work
mkdir -p "$work" build/fuzz/artifacts
build/fuzz/fuzz/shx_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ \
  "$work" fuzz/corpus
