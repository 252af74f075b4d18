#pragma once
// A remote controller read by a thread of its own on other platforms; nothing connects one here, so its thread and
// lock stay unused and it writes nothing.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/input/InputDevice.h"
#include "framework/threads/Thread.h"

#include <vector>

class CInputDevice_Wiimote : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_Wiimote(const CIndexedString& name) : CInputDevice(name) {}

    void PrepareForDestroy() override {}
    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return false; }

private:
    std::vector<int> Remotes;
    CSmartPointer<CThread> ReaderThread;
    CThreadCriticalSection RemotesLock;
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_Wiimote)
