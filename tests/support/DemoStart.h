#pragma once
// The demo game starts paused under its start screen. A headless run that reads the world's pixels or movement taps
// the screen's "Start" button first: the screen takes touches once shown, from frame 2 on, so the first finger goes
// down on it at frame 2 and up at frame 3, and the level runs from there on. In the window of a headless run
// (1024 x 600) the button's middle is at (512, 472); "Options" is at (512, 555).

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
