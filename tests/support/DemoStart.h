#pragma once
// The demo game starts paused under its start screen. A headless run that reads the world's pixels or movement taps
// the screen's "Start" button first: the screen takes touches once shown, from frame 2 on, so the first finger goes
// down on it at frame 2 and up at frame 3, and the level runs from there on. In the window of a headless run
// (1024 x 600) the button's middle is at (512, 472); "Options" is at (512, 555).

#include <cstdlib>
#include <string>

// The frames the level waits paused before the tap lets it run: what counts frames of play (the game script, the
// world, components that stop while paused) sees frame n of the event script as its frame n - DemoPausedFrames.
const int DemoPausedFrames = 2;

inline std::string DemoStartTaps()
{
    return "2 touch down 0 512 472\n3 touch up 0 512 472\n";
}

// The README run's tour: without it the game script leaves the player where the keys and touches take it; with it the
// script takes the player to the hollow and back and rides the view on it while the device tilts.
inline std::string DemoTour()
{
    return "1 set demo.tour 1\n";
}

// The taps, then the run's own event script.
inline std::string WithDemoStarted(const std::string& events)
{
    return DemoStartTaps() + events;
}

// A test that reads the game's state and log, not its pixels, runs it in a window a quarter as wide and as high: the
// drawing is most of a sanitized run's time. The screens lay themselves out by the window's size, and the script's
// touches, given for the full 1024 x 600 display, land on the same places once Positions() leads the script.
class CSmallDemoWindow
{
public:
    CSmallDemoWindow()
    {
        if (const char* size = std::getenv(Variable))
            Previous = size, HadPrevious = true;
        setenv(Variable, "256x150", 1);
    }
    ~CSmallDemoWindow()
    {
        if (HadPrevious)
            setenv(Variable, Previous.c_str(), 1);
        else
            unsetenv(Variable);
    }
    CSmallDemoWindow(const CSmallDemoWindow&) = delete;
    CSmallDemoWindow& operator=(const CSmallDemoWindow&) = delete;

    static std::string Positions() { return "1 positions 1024 600\n"; }

private:
    static constexpr const char* Variable = "HOLLOWPINE_DISPLAY_SIZE";
    std::string Previous;
    bool HadPrevious = false;
};
