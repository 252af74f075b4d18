#pragma once
// Holds the game's controls and polls the input each frame, keeping that frame's input events.

#include "framework/input/ControlMap.h"
#include "framework/input/InputEvent.h"

#include <vector>

class CInputManager
{
public:
    CInputManager() = default;
    virtual ~CInputManager() = default;

    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // One poll: the frame's events start empty and the platform input fills controls and events.
    void PollDevices();
    unsigned int GetPollCount() const { return PollCount; }

    CControlMap& GetControlMap() { return Controls; }
    const std::vector<CInputEvent>& GetEvents() const { return Events; }

private:
    unsigned int PollCount = 0;
    CControlMap Controls;
    // Emptied every poll, its memory kept.
    std::vector<CInputEvent> Events;
};
