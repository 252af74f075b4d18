#pragma once
// The demo game running in this process, headless, from a copy of its loose files in a temporary working folder with
// its level copied a number of times: started, its start screen's "Start" button tapped, and warmed up, so each
// further frame is a warm frame of play. Each frame moves game time by a thirtieth of a second. For measuring frames and for tests that look at them from outside the game.

#include "support/TempWorkingFolder.h"

#include <cstddef>
#include <string>

class QELApplication;

class CRunningDemo
{
public:
    CRunningDemo(const std::string& resources, int copies, int warmFrames);
    ~CRunningDemo();
    CRunningDemo(const CRunningDemo&) = delete;
    CRunningDemo& operator=(const CRunningDemo&) = delete;

    // Null when the game did not start or stayed paused; GetError says which.
    QELApplication* GetApplication() const { return Application; }
    const char* GetError() const { return Error; }

    static constexpr float FrameStep = 1.0f / 30.0f;

    // One whole frame: update, render, swap.
    void RunFrame();
    // Presents the window's back buffer, as a frame's end does.
    void Swap();
    size_t CountWorldObjects() const;

private:
    CTempWorkingFolder Folder;
    QELApplication* Application = nullptr;
    const char* Error = nullptr;
};
