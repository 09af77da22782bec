#!/usr/bin/env bash
# Builds the fuzz preset and runs one fuzz target for the given number of seconds
# (default 60). Exits non-zero on any finding (crash, sanitizer report, leak, timeout,
# out of memory); the input that caused it is left in build/fuzz/artifacts/.
#
#   bash fuzz/run.sh [SECONDS] [TARGET]
#
# Targets: shx_fuzz (default; the library's font reader, measuring and stroking),
# text_layout_fuzz (the library's text layout), shp_fuzz (qvshx's shape source compiler),
# lff_fuzz (its LFF importer), dump_fuzz (its compiled-font reader), entities_fuzz (its
# JSON Lines reader of text entities). Each starts from seeds made here under build/fuzz/seeds/TARGET,
# real fonts among them: romans.lff and a slice of kst32b.lff from Debian's
# librecad-data (when installed), imported and compiled by qvshx. The library's target
# also starts from the small fonts in fuzz/corpus. Dictionaries: fuzz/*.dict.
set -euo pipefail
seconds="${1:-60}"
target="${2:-shx_fuzz}"
cd "$(dirname "$0")/.."
case "$target" in
  shx_fuzz) max_len=16384 dict=fuzz/shx.dict ;;
  text_layout_fuzz) max_len=16384 dict=fuzz/text_layout.dict ;;
  shp_fuzz) max_len=8192 dict=fuzz/shp.dict ;;
  lff_fuzz) max_len=4096 dict=fuzz/lff.dict ;;
  dump_fuzz) max_len=8192 dict=fuzz/shx.dict ;;
  entities_fuzz) max_len=8192 dict=fuzz/entities.dict ;;
  *) echo "fuzz/run.sh: unknown target '$target' (shx_fuzz, text_layout_fuzz, shp_fuzz," \
          "lff_fuzz, dump_fuzz, entities_fuzz)" >&2
     exit 2 ;;
esac
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
bin=build/fuzz/fuzz
qvshx=build/fuzz/tools/qvshx
fonts=/usr/share/librecad/fonts
seeds=build/fuzz/seeds/$target
rm -rf "$seeds"
mkdir -p "$seeds"

# A little-endian uint16, as bytes.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }

# The glyphs of an LFF file whose code point matches a pattern, with the file's header.
lff_slice() {
  awk -v keep="$2" 'BEGIN { k = 1 } /^\[/ { k = (tolower($0) ~ keep) } k' "$1"
}

# Real fonts, built with qvshx: romans whole, kst32b as a slice of kana, kanji and
# full-width digits (the whole font is 800 KB).
tmp=build/fuzz/seed-fonts
mkdir -p "$tmp"
real=0
if [ -r "$fonts/romans.lff" ] && [ -r "$fonts/kst32b.lff" ]; then
  real=1
  lff_slice "$fonts/romans.lff" '.' >"$tmp/romans.lff"
  lff_slice "$fonts/kst32b.lff" '^\[(304[1-9a-f]|4e0[0-9a-f]|ff1[0-9])\]' >"$tmp/kst32b.lff"
  "$qvshx" import-lff "$tmp/romans.lff" --encoding ISO-8859-1 -o "$tmp/romans.shp" >/dev/null 2>&1
  "$qvshx" import-lff "$tmp/kst32b.lff" --encoding EUC-JP -o "$tmp/kst32b.shp" >/dev/null 2>&1
  "$qvshx" compile "$tmp/romans.shp" -o "$tmp/romans.shx" 2>/dev/null
  "$qvshx" compile "$tmp/kst32b.shp" -o "$tmp/kst32b.shx" 2>/dev/null
  # Small slices for the text parsers, whose inputs stay short.
  lff_slice "$fonts/romans.lff" '^\[00(4[1-9]|6[1-9]|e[0-9])\]' >"$tmp/romans-part.lff"
  lff_slice "$fonts/kst32b.lff" '^\[(304[1-4]|4e0[0-3])\]' >"$tmp/kst32b-part.lff"
  "$qvshx" import-lff "$tmp/romans-part.lff" --encoding ISO-8859-1 -o "$tmp/romans-part.shp" \
    >/dev/null 2>&1
  "$qvshx" import-lff "$tmp/kst32b-part.lff" --encoding EUC-JP -o "$tmp/kst32b-part.shp" \
    >/dev/null 2>&1
else
  echo "fuzz/run.sh: librecad-data is not installed; seeding without real fonts" >&2
fi

case "$target" in
  shx_fuzz)
    # Two uint16 lengths, the text font, the ideograph font, the text (as shx_fuzz.cpp
    # reads its input).
    if [ "$real" = 1 ]; then
      t=$(stat -c %s "$tmp/romans.shx")
      h=$(stat -c %s "$tmp/kst32b.shx")
      n=0
      for text in 'ReZarizede 1.0' $'A\nb' '°±Ç' 'あいう一' 'Ａ０９' 'AあB'; do
        n=$((n + 1))
        { le16 "$t"; le16 "$h"; cat "$tmp/romans.shx" "$tmp/kst32b.shx";
          printf '%s' "$text" | iconv -f UTF-8 -t EUC-JP 2>/dev/null || printf '%s' "$text"; } \
          >"$seeds/real-$n"
      done
    fi
    corpora=("$seeds" fuzz/corpus)
    ;;
  text_layout_fuzz)
    # Fonts, justification and flags, then 14 numbers (3 bytes each, as
    # text_layout_fuzz.cpp reads them): height 2.5, width factor 1, oblique 0, rotation 0,
    # first point (0, 0, 0), second point (12, 0, 0), normal (0, 0, 1); then the lengths of
    # the fonts taken from the input, the fonts, the text.
    layout_head() {
      printf "\\x$1\\x$2\\x$3"
      printf '\x07\0\0\x06\0\0\x03\0\0\x03\0\0' # height, width, oblique, rotation
      printf '\x03\0\0\x03\0\0\x03\0\0\x2a\x33\x33\x03\0\0\x03\0\0\x03\0\0\x03\0\0\x06\0\0'
    }
    n=0
    # The fixed fonts (fonts 00): every justification, vertical text, escapes, codes.
    for text in 'A%%%%uog\nf%%%%u s' '\xb0\xa1\\M+5BCFE^J^I' 'xqp.D%%%%d%%%%c'; do
      for just in 00 01 02 03 04 05 12 31; do
        for flags in 00 04 0b 10 20 43; do
          n=$((n + 1))
          { layout_head 00 "$just" "$flags"; le16 0; le16 0; printf "$text"; } >"$seeds/fixed-$n"
        done
      done
    done
    # The text font alone, drawn horizontally only (fonts 0d), asked for vertical text.
    { layout_head 0d 00 04; le16 0; le16 0; printf 'DoD\xb0\xa1'; } >"$seeds/horizontal"
    if [ "$real" = 1 ]; then
      t=$(stat -c %s "$tmp/romans.shx")
      h=$(stat -c %s "$tmp/kst32b.shx")
      for text in 'ReZarizede %%c25' $'A\nb%%u' 'あいう一' 'AあB'; do
        n=$((n + 1))
        { layout_head 0a 01 00; le16 "$t"; le16 "$h"; cat "$tmp/romans.shx" "$tmp/kst32b.shx";
          printf '%s' "$text" | iconv -f UTF-8 -t EUC-JP 2>/dev/null || printf '%s' "$text"; } \
          >"$seeds/real-$n"
      done
    fi
    corpora=("$seeds")
    ;;
  shp_fuzz)
    cp tests/tools/fixtures/*.shp "$seeds/"
    if [ "$real" = 1 ]; then cp "$tmp"/*-part.shp "$seeds/"; fi
    corpora=("$seeds")
    ;;
  lff_fuzz)
    # The first byte chooses the options: 0 ISO-8859-1, 1 EUC-JP, +4 arcs as lines.
    printf '\0[0041] A\n0,0;3,9;6,0\n3,5,A0.5;1,1\n[00C0] A\nC0041\n' >"$seeds/hand"
    if [ "$real" = 1 ]; then
      { printf '\0'; cat "$tmp/romans-part.lff"; } >"$seeds/romans"
      { printf '\4'; cat "$tmp/romans-part.lff"; } >"$seeds/romans-lines"
      { printf '\1'; cat "$tmp/kst32b-part.lff"; } >"$seeds/kst32b"
    fi
    corpora=("$seeds")
    ;;
  entities_fuzz)
    printf '%s\n' '{"text": "%%c25", "font": "romans.shx", "height": 2.5, "justify": "MC"}' \
      '{"type": "mtext", "text": "A\\PB", "font": "r.shx", "insert": [1, 2, 3], "width": 40}' \
      '{"text": "x", "bigfont": "k.shx", "first": [1, 2], "second": [3, 4, 5], "oblique": 15}' \
      >"$seeds/entities"
    printf '%s\n' '{"text": "A", "font": "r", "line_spacing": 5}' 'not json' '[1]' >"$seeds/errors"
    corpora=("$seeds")
    ;;
  dump_fuzz)
    for f in tests/tools/fixtures/*.shp; do
      "$qvshx" compile "$f" -o "$seeds/$(basename "$f" .shp).shx" 2>/dev/null
    done
    if [ "$real" = 1 ]; then cp "$tmp/romans.shx" "$tmp/kst32b.shx" "$seeds/"; fi
    corpora=("$seeds")
    ;;
esac

work=build/fuzz/corpus-$target
mkdir -p "$work" build/fuzz/artifacts
"$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len="$max_len" -dict="$dict" -print_final_stats=1 \
  -artifact_prefix=build/fuzz/artifacts/ "$work" "${corpora[@]}"
