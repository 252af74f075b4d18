#include "framework/input/InputManager.h"

#include "framework/input/InputDevice.h"
#include "framework/input/InputEventListener.h"

#include <algorithm>

namespace
{
// Counts the manager's pass in and out, also when a listener throws.
class CPass
{
public:
    explicit CPass(int& depth) : Depth(depth) { ++Depth; }
    ~CPass() { --Depth; }
    CPass(const CPass&) = delete;
    CPass& operator=(const CPass&) = delete;

private:
    int& Depth;
};
} // namespace

CInputManager::~CInputManager()
{
    DestroyDevices();
    Listeners.clear();
    Events.clear();
}

void CInputManager::DestroyDevices()
{
    // A device's PrepareForDestroy may look at the list: each leaves it before it is told.
    while (!Devices.empty())
    {
        CInputDevice* device = Devices.front();
        Devices.erase(Devices.begin());
        if (!device)
            continue;
        device->PrepareForDestroy();
        delete device;
    }
}

void CInputManager::Reset()
{
    DestroyDevices();
    Listeners.clear();
    Events.clear();
    UIOnly = false;
}

void CInputManager::GetInput(bool flag)
{
    if (PassDepth > 0)
        return;
    {
        CPass pass(PassDepth);
        Events.clear();
        // A device may add another while it is polled: the count is read again at every step.
        for (size_t i = 0; i < Devices.size(); ++i)
        {
            CInputDevice* device = Devices[i];
            if (device && device->Enabled)
                device->GetInput(Controls, Events);
        }
    }
    SendInputEvents(flag);
}

void CInputManager::SendInputEvents(bool)
{
    if (PassDepth > 0 || Listeners.empty())
        return;
    {
        CPass pass(PassDepth);
        // Listener-major; the listener list is read again at every step, so one added meanwhile gets what is left.
        for (size_t i = 0; i < Listeners.size(); ++i)
        {
            for (auto event = Events.begin(); event != Events.end();)
            {
                // A listener removed by an earlier call of this walk hears nothing more.
                CInputEventListener* listener = Listeners[i];
                if (!listener)
                    break;
                if (listener->OnInputEvent(*event))
                    event = Events.erase(event);
                else
                    ++event;
            }
        }
    }
    CompactListeners();
}

void CInputManager::CompactListeners()
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), nullptr), Listeners.end());
}

bool CInputManager::AddInputDevice(CInputDevice* device)
{
    if (!device)
        return false;
    for (const CInputDevice* present : Devices)
        if (present && &present->GetClass() == &device->GetClass())
            return false;
    Devices.push_back(device);
    return true;
}

void CInputManager::AddInputEventListener(CInputEventListener* listener)
{
    if (!listener || std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
        return;
    Listeners.push_back(listener);
}

void CInputManager::RemoveInputEventListener(CInputEventListener* listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), listener);
    if (!listener || found == Listeners.end())
        return;
    if (PassDepth > 0)
        *found = nullptr;
    else
        Listeners.erase(found);
}

char CInputManager::GetInputAsAscii(unsigned int control, bool shift)
{
    static const char ShiftedDigits[] = ")!@#$%^&*(";
    static const char Punctuation[] = ",.-=;'";
    static const char ShiftedPunctuation[] = "<>_+:\"";
    if (control >= EGameInputControl_Key_A && control <= EGameInputControl_Key_Z)
        return static_cast<char>((shift ? 'A' : 'a') + (control - EGameInputControl_Key_A));
    if (control >= EGameInputControl_Key_0 && control <= EGameInputControl_Key_9)
        return shift ? ShiftedDigits[control - EGameInputControl_Key_0]
                     : static_cast<char>('0' + (control - EGameInputControl_Key_0));
    if (control == EGameInputControl_Key_Space)
        return ' ';
    if (control >= EGameInputControl_Key_Comma && control <= EGameInputControl_Key_Tick)
        return (shift ? ShiftedPunctuation : Punctuation)[control - EGameInputControl_Key_Comma];
    return 0;
}
