#!/usr/bin/env bash
# Usage: tests/hosts/installed_qvshx.sh PREFIX FIXTURE.shp WORKDIR
# Runs the qvshx installed under PREFIX without LD_LIBRARY_PATH: it must find the library
# of its own prefix through its RPATH, compile a shape source and measure a text with it.
set -euo pipefail
prefix=$1
fixture=$2
work=$3
qvshx=$prefix/bin/qvshx
mkdir -p "$work"
libraries=$(env -u LD_LIBRARY_PATH ldd "$qvshx")
if ! grep -q "=> $prefix/.*libReZarizede" <<<"$libraries"; then
  echo "$libraries" >&2
  echo "installed_qvshx: $qvshx does not load the library of $prefix" >&2
  exit 1
fi
env -u LD_LIBRARY_PATH "$qvshx" compile "$fixture" -o "$work/render.shx" >/dev/null
out=$(env -u LD_LIBRARY_PATH "$qvshx" measure --font "$work/render.shx" AB)
echo "$out"
grep -q '^width: ' <<<"$out"
