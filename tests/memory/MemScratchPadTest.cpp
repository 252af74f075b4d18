/*
 * Checks a stack-like pad that hands out 16-byte aligned blocks from one fixed buffer and takes
 * them back by moving its top down. GetMarker gives the bytes in use, padding included, and
 * PopFromMarker, Free and Reset lower it. The tests also run standard containers on the pad
 * through CScratchPadAllocator and check which pad each thread is given.
 */
#include "framework/memory/MemScratchPad.h"

#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
std::uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}
} // namespace

TEST(MemScratchPad, AllocationsAreAlignedAndConsecutive)
{
    CMemScratchPad pad(0x10000);
    void* first = pad.Allocate(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Address(first) % 16, 0u);
    // One byte plus at most 15 bytes of padding, since the buffer itself need not start on a
    // multiple of 16.
    EXPECT_LE(pad.GetMarker(), 16u);
    void* second = pad.Allocate(1);
    EXPECT_EQ(Address(second), Address(first) + 16);
    // Allocate(0) hands out the rounded top and moves the top there.
    const unsigned int before = pad.GetMarker();
    void* empty = pad.Allocate(0);
    EXPECT_EQ(Address(empty), Address(second) + 16);
    // The top stood 1 byte into the second block, so rounding it up to 16 adds 15.
    EXPECT_EQ(pad.GetMarker(), before + 15);
    EXPECT_EQ(pad.Allocate(0), empty);
}

TEST(MemScratchPad, ExactFitSucceedsAndOneByteMoreIsRefused)
{
    CMemScratchPad pad(1024);
    const std::uintptr_t first = Address(pad.Allocate(1));
    const unsigned int marker = pad.GetMarker();
    // What is left once the top is rounded up to the next multiple of 16.
    const std::uintptr_t start = first + 1 - marker;
    // With an aligned buffer, first equals start and the marker is 1, so rest is 1024 - 16 = 1008:
    // 1009 bytes are refused and 1008 fill the pad.
    const unsigned int rest = static_cast<unsigned int>(start + 1024 - (first + 16));

    std::string out = CaptureStdoutOf([&] { EXPECT_EQ(pad.Allocate(rest + 1), nullptr); });
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
    EXPECT_EQ(pad.GetMarker(), marker);

    out = CaptureStdoutOf([&] { EXPECT_NE(pad.Allocate(rest), nullptr); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(pad.GetMarker(), 1024u);
}

TEST(MemScratchPad, MarkersFreeAndResetGiveMemoryBack)
{
    CMemScratchPad pad(4096);
    pad.Allocate(100);
    const unsigned int marker = pad.GetMarker();
    void* afterMarker = pad.Allocate(200);
    pad.Allocate(300);
    pad.PopFromMarker(marker);
    EXPECT_EQ(pad.GetMarker(), marker);
    EXPECT_EQ(pad.Allocate(200), afterMarker);

    const unsigned int current = pad.GetMarker();
    pad.PopFromMarker(current);
    EXPECT_EQ(pad.GetMarker(), current);

    pad.PopFromMarker(current + 1); // a marker above the use empties the pad
    EXPECT_EQ(pad.GetMarker(), 0u);

    pad.Allocate(64);
    // Freeing more than is in use stops at 0 instead of wrapping the unsigned count.
    pad.Free(1000000);
    EXPECT_EQ(pad.GetMarker(), 0u);

    pad.Allocate(64);
    const unsigned int used = pad.GetMarker();
    pad.Free(16);
    EXPECT_EQ(pad.GetMarker(), used - 16);
    pad.Reset();
    EXPECT_EQ(pad.GetMarker(), 0u);
}

TEST(MemScratchPad, AllocatorFeedsContainersAndThrowsWhenThePadIsFull)
{
    CMemScratchPad pad(1024);
    {
        std::vector<int, CScratchPadAllocator<int>> values{CScratchPadAllocator<int>(&pad)};
        // Reserving up front keeps push_back from growing the vector, which would take a second
        // block from the pad.
        values.reserve(16);
        EXPECT_GE(pad.GetMarker(), 16 * sizeof(int));
        for (int i = 0; i < 16; ++i)
            values.push_back(i);
        EXPECT_EQ(values[15], 15);
    }
    // The vector above has gone out of scope, so no container still uses the memory given back
    // here.
    pad.Reset();
    std::vector<char, CScratchPadAllocator<char>> bytes{CScratchPadAllocator<char>(&pad)};
    CaptureStdoutOf([&] { EXPECT_THROW(bytes.reserve(2048), std::bad_alloc); });

    std::vector<int, CScratchPadAllocator<int>> noPad{CScratchPadAllocator<int>(nullptr)};
    EXPECT_THROW(noPad.push_back(1), std::bad_alloc);
}

TEST(ThreadMemScratchPad, EveryThreadGetsAPadThatNoOtherThreadResets)
{
    EXPECT_EQ(CMemScratchPad::GetThreadScratchPad(), &CMemScratchPad::DefaultScratchPad);
    EXPECT_EQ(CMemScratchPad::DefaultScratchPad.GetSize(), 0x10000u);

    CMemScratchPad* seen[2] = {nullptr, nullptr};
    CMemScratchPad* again = nullptr;
    std::thread first([&] {
        seen[0] = CMemScratchPad::GetThreadScratchPad();
        again = CMemScratchPad::GetThreadScratchPad();
        EXPECT_EQ(seen[0]->GetSize(), 0x10000u);
    });
    first.join();
    std::thread second([&] { seen[1] = CMemScratchPad::GetThreadScratchPad(); });
    second.join();

    // The first thread ended before the second began, so their pads might share an address; each
    // is compared with the default pad only.
    EXPECT_NE(seen[0], &CMemScratchPad::DefaultScratchPad);
    EXPECT_NE(seen[1], &CMemScratchPad::DefaultScratchPad);
    EXPECT_EQ(seen[0], again);
}
