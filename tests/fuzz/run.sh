#!/bin/sh
# Builds a fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for the given number of seconds (default 60) on
# a seed corpus. Targets: XmlReader (default; the XML fixtures as seeds) and EventScript (a few script lines).
# Findings are written to build/fuzz/.
set -e
cd "$(dirname "$0")/../.."
seconds=${1:-60}
target=${2:-XmlReader}
corpus=build/fuzz/corpus-$target
mkdir -p "$corpus"
case "$target" in
  XmlReader) cp tests/data/xml/*.xml "$corpus"/ ;;
  EventScript) printf '1 touch down 0 512 300\n2 tilt 0 10 90\n3 text ab\n4 capture a.png\n5 exit\n' > "$corpus"/seed.txt ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
binary=build/fuzz/$(echo "$target" | tr '[:upper:]' '[:lower:]')_fuzz
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I library/src \
    "tests/fuzz/${target}Fuzz.cpp" $(find library/src -name '*.cpp') \
    $(pkg-config --cflags --libs vorbisfile lua5.1 libagg sdl2 egl glesv2 libmpg123 zlib libpng) -lb64 -lpthread -ldl \
    -o "$binary"
"$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/ "$corpus"
