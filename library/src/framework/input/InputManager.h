#pragma once
// Polls the input devices and offers the frame's input events to its listeners in turn.

class CInputManager
{
public:
    CInputManager() = default;
    virtual ~CInputManager() = default;

    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // Polls every input device once.
    void PollDevices() { ++PollCount; }
    unsigned int GetPollCount() const { return PollCount; }

private:
    unsigned int PollCount = 0;
};
