// The byte stream on the work the resource readers and the HTTP client give it: typed little-endian values written
// and read one by one, and a body appended a byte at a time. The peer is a std::vector of bytes filled with memcpy,
// which is what the stream would be without its host-independent byte order and its kilobyte growth steps (each
// step copies the whole stream, so filling it costs time in the square of its size).
#include "framework/io/ByteStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
void StreamWriteInts(benchmark::State& state)
{
    for (auto _ : state)
    {
        CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        for (int i = 0; i < state.range(0); ++i)
            stream << i;
        benchmark::DoNotOptimize(stream.Data);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void VectorWriteInts(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<unsigned char> bytes;
        for (int i = 0; i < state.range(0); ++i)
        {
            size_t at = bytes.size();
            bytes.resize(at + 4);
            std::memcpy(&bytes[at], &i, 4);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void StreamReadInts(benchmark::State& state)
{
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    for (int i = 0; i < state.range(0); ++i)
        stream << i;
    for (auto _ : state)
    {
        stream.SetPosition(0);
        int sum = 0;
        for (int i = 0; i < state.range(0); ++i)
        {
            int value = 0;
            stream >> value;
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void VectorReadInts(benchmark::State& state)
{
    std::vector<unsigned char> bytes(size_t(state.range(0)) * 4);
    for (int i = 0; i < state.range(0); ++i)
        std::memcpy(&bytes[size_t(i) * 4], &i, 4);
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < state.range(0); ++i)
        {
            int value;
            std::memcpy(&value, &bytes[size_t(i) * 4], 4);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

// An HTTP body of range(0) bytes delivered in 1024-byte pieces into the output stream.
void StreamAppendBody(benchmark::State& state)
{
    std::vector<char> piece(1024, 'x');
    for (auto _ : state)
    {
        CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        for (int done = 0; done < state.range(0); done += 1024)
            out.WriteString(piece.data(), 1024);
        benchmark::DoNotOptimize(out.Data);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void VectorAppendBody(benchmark::State& state)
{
    std::vector<char> piece(1024, 'x');
    for (auto _ : state)
    {
        std::vector<char> out;
        for (int done = 0; done < state.range(0); done += 1024)
            out.insert(out.end(), piece.begin(), piece.end());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(StreamWriteInts)->Arg(1 << 14);
BENCHMARK(VectorWriteInts)->Arg(1 << 14);
BENCHMARK(StreamReadInts)->Arg(1 << 14);
BENCHMARK(VectorReadInts)->Arg(1 << 14);
BENCHMARK(StreamAppendBody)->Arg(64 << 10)->Arg(256 << 10);
BENCHMARK(VectorAppendBody)->Arg(64 << 10)->Arg(256 << 10);
