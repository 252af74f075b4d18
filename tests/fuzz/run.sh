#!/bin/sh
# Builds the XML reader fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for the given number of seconds
# (default 60) on the XML fixtures as a seed corpus. Findings are written to build/fuzz/.
set -e
cd "$(dirname "$0")/../.."
seconds=${1:-60}
mkdir -p build/fuzz/corpus
cp tests/data/xml/*.xml build/fuzz/corpus/
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I library/src \
    tests/fuzz/XmlReaderFuzz.cpp $(find library/src -name '*.cpp') \
    $(pkg-config --cflags --libs vorbisfile lua5.1 libagg sdl2 egl glesv2 libmpg123 zlib libpng) -lb64 -lpthread -ldl \
    -o build/fuzz/xml_reader_fuzz
cd build/fuzz
./xml_reader_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 corpus
