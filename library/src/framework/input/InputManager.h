#pragma once
// The hub between input devices and listeners. Each poll empties the last frame's events, lets every enabled device
// write the controls and append events, then offers the events listener by listener: the first listener sees every
// event in device order, the next sees those still left, and a consumed event is removed at once. Events no listener
// consumed stay readable until the next poll.
//
// The program has one, CGameInput::InputManager, living from start to exit and outliving every framework: it owns its
// devices and controls, not its listeners, which unregister when they go. Main thread only.

#include "framework/input/ControlMap.h"
#include "framework/input/InputEvent.h"

#include <vector>

class CInputDevice;
class CInputEventListener;

class CInputManager
{
public:
    // Room for a frame's events made once: a frame with more keys changing than any before would grow the list.
    CInputManager() { Events.reserve(32); }
    // Prepares and deletes every device, then the controls.
    ~CInputManager();

    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // One poll, then the events are offered. The flag is passed on and has no effect. A listener or device that polls
    // again from inside the pass is ignored: the pass owns the event list until it ends.
    void GetInput(bool flag);
    // Offers the current events to the listeners; the flag has no effect.
    void SendInputEvents(bool flag);

    // Appends the device unless one of exactly its class is there; false when refused (the caller still owns it).
    bool AddInputDevice(CInputDevice* device);
    // Appends the listener unless it is registered already.
    void AddInputEventListener(CInputEventListener* listener);
    // Removes the listener, keeping the others' order. During a pass its entry is emptied and the list closed up
    // afterwards, so the pass neither skips nor repeats anyone.
    void RemoveInputEventListener(CInputEventListener* listener);

    // Set while a dialogue owns the input; the manager itself does not read it.
    void SetUIOnly(bool uiOnly) { UIOnly = uiOnly; }
    bool IsUIOnly() const { return UIOnly; }

    // The character a key control stands for, or 0 when it has none.
    static char GetInputAsAscii(unsigned int control, bool shift);

    const std::vector<CInputDevice*>& GetInputDevices() const { return Devices; }
    CControlMap& GetControlMap() { return Controls; }
    const CControlMap& GetControlMap() const { return Controls; }
    const std::vector<CInputEvent>& GetEvents() const { return Events; }
    const std::vector<CInputEventListener*>& GetListeners() const { return Listeners; }

    // Back to the state at program start, for tests: devices deleted, listeners and events forgotten, UI-only off.
    // The controls stay (the components that made them may still be read).
    void Reset();

private:
    void DestroyDevices();
    void CompactListeners();

    std::vector<CInputDevice*> Devices;
    CControlMap Controls;
    std::vector<CInputEvent> Events;
    std::vector<CInputEventListener*> Listeners;
    bool UIOnly = false;
    // Nonzero while devices are polled or events offered.
    int PassDepth = 0;
};
