// The HTTP client's body decoder on 1, 4 and 16 MiB bodies arriving in the 1 KiB pieces the client receives, sized by
// Content-Length and in chunks. The peer appends the same pieces to a std::vector. Both must scale with the size: the
// time per byte (bytes_per_second) stays flat from 1 to 16 MiB.
#include "framework/io/IPRequest.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Freed blocks stay in the heap: otherwise every iteration maps fresh pages for its 16 MiB, and on a virtual machine
// their first-touch faults swamp the copying that is measured.
int const KeepBlocksInTheHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return mallopt(M_MMAP_THRESHOLD, 32 << 20);
}();

unsigned int const Piece = 1024;
unsigned int const ChunkSize = 16 * 1024;

std::vector<unsigned char> ChunkedWire(unsigned int size)
{
    std::vector<unsigned char> wire;
    for (unsigned int sent = 0; sent < size; sent += ChunkSize)
    {
        char line[16];
        int length = std::snprintf(line, sizeof line, "%x\r\n", ChunkSize);
        wire.insert(wire.end(), line, line + length);
        wire.insert(wire.end(), ChunkSize, 'x');
        wire.push_back('\r');
        wire.push_back('\n');
    }
    wire.insert(wire.end(), {'0', '\r', '\n', '\r', '\n'});
    return wire;
}

void Decode(benchmark::State& state, bool chunked)
{
    unsigned int const size = static_cast<unsigned int>(state.range(0)) << 20;
    std::vector<unsigned char> wire = chunked ? ChunkedWire(size) : std::vector<unsigned char>(size, 'x');
    for (auto _ : state)
    {
        CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        CIPRequest::CBodyDecoder decoder(out, nullptr, nullptr);
        if (chunked)
            decoder.StartChunked();
        else
            decoder.StartLength(size);
        for (size_t at = 0; at < wire.size(); at += Piece)
        {
            size_t left = wire.size() - at;
            decoder.Consume(&wire[at], static_cast<unsigned int>(left < Piece ? left : Piece));
        }
        if (decoder.GetState() != CIPRequest::CBodyDecoder::State_Done || out.GetSize() != size)
            state.SkipWithError("body not decoded");
        benchmark::DoNotOptimize(out.Data);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void DecoderLengthBody(benchmark::State& state) { Decode(state, false); }
void DecoderChunkedBody(benchmark::State& state) { Decode(state, true); }

void VectorAppendPieces(benchmark::State& state)
{
    unsigned int const size = static_cast<unsigned int>(state.range(0)) << 20;
    std::vector<unsigned char> wire(size, 'x');
    for (auto _ : state)
    {
        std::vector<unsigned char> out;
        for (size_t at = 0; at < wire.size(); at += Piece)
            out.insert(out.end(), wire.begin() + at, wire.begin() + at + Piece);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
} // namespace

BENCHMARK(DecoderLengthBody)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(DecoderChunkedBody)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAppendPieces)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
