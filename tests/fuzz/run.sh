#!/bin/sh
# Builds a fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for the given number of seconds (default 60) on
# a seed corpus. Targets: XmlReader (default; the XML fixtures as seeds) and EventScript (a few script lines).
# The engine and game sources are compiled into build/fuzz/obj, JOBS at a time (default 4), through ccache when it is
# installed. Findings are written to build/fuzz/.
set -e
cd "$(dirname "$0")/../.."
seconds=${1:-60}
target=${2:-XmlReader}
jobs=${JOBS:-4}
corpus=build/fuzz/corpus-$target
rm -rf build/fuzz/obj
mkdir -p "$corpus" build/fuzz/obj
case "$target" in
  XmlReader) cp tests/data/xml/*.xml "$corpus"/ ;;
  EventScript) printf '1 touch down 0 512 300\n2 tilt 0 10 90\n3 text ab\n4 capture a.png\n5 exit\n' > "$corpus"/seed.txt ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
packages="vorbisfile lua5.1 libagg sdl2 egl glesv2 libmpg123 zlib libpng"
flags="-std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -I library/src -I src"
export flags
export cflags="$(pkg-config --cflags $packages)"
export launcher="$(command -v ccache || true)"
# The game's sources come too: the engine calls the game's class registration.
find library/src src/Components -name '*.cpp' | xargs -P "$jobs" -I{} sh -c '
  object=build/fuzz/obj/$(echo "{}" | tr / _).o
  $launcher clang++ $flags $cflags -w -c "{}" -o "$object"'
binary=build/fuzz/$(echo "$target" | tr '[:upper:]' '[:lower:]')_fuzz
clang++ $flags -fsanitize=fuzzer $cflags "tests/fuzz/${target}Fuzz.cpp" build/fuzz/obj/*.o \
    $(pkg-config --libs $packages) -lb64 -lpthread -ldl -o "$binary"
"$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/ "$corpus"
