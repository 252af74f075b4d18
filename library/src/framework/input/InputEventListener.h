#pragma once
// Whoever reacts to the frame's input events: the input manager offers each event to its listeners in registration
// order until one consumes it.

struct CInputEvent;

class CInputEventListener
{
public:
    virtual ~CInputEventListener() = default;

    // True when the listener consumed the event: no later listener sees it.
    virtual bool OnInputEvent(const CInputEvent&) { return false; }
};
