#pragma once
// The headless GL context of a test executable and a recorder of the GL calls the engine makes.
//
// GLTest makes one 64 x 64 host window on first use and keeps it, current on the main thread, to the end of the
// process; every GL test derives from it. CGLCallRecorder swaps the engine's GL table for recording entries while it
// lives (one recorder at a time, main thread only); every call still reaches the driver.

#include "Platform/host/HostGL.h"
#include "Platform/host/HostWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLTest : public testing::Test
{
public:
    // The shared window, current on the calling thread; null when no context could be made.
    static CHostWindow* GetWindow();

protected:
    void SetUp() override;
};

class CGLCallRecorder
{
public:
    struct CCall
    {
        std::string Name; // "glBindBuffer"
        std::vector<double> Args;
    };

    CGLCallRecorder();
    ~CGLCallRecorder();
    CGLCallRecorder(const CGLCallRecorder&) = delete;
    CGLCallRecorder& operator=(const CGLCallRecorder&) = delete;

    const std::vector<CCall>& GetCalls() const { return Calls; }
    // The calls of that name, in order.
    std::vector<CCall> Named(const std::string& name) const;
    size_t Count(const std::string& name) const { return Named(name).size(); }
    void Clear() { Calls.clear(); }

    // Where recorded calls go on to.
    CHostGL Forward;
    std::vector<CCall> Calls;
};
