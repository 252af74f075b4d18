// The event script: any bytes, read as a script, must give events or warnings, and every frame's events must come out
// of the queue.

#include "fuzz/FuzzTargets.h"

#include "Platform/host/HostEventScript.h"

int FuzzEventScript(uint8_t const* data, size_t size)
{
    CHostEventScript script;
    // Some waits end at once and some hold their lines (each frame returns at once all the same).
    script.SetCondition([](const CString&, const CString& name, const CString&) { return name.length() % 2 == 1; });
    script.Parse(CString(reinterpret_cast<char const*>(data), unsigned(size)));
    CHostEventQueue::Clear();
    for (long frame = 0; frame < 8; ++frame)
        script.QueueFrame(frame);
    script.QueueFrame(2147483647L);
    CHostEvent event;
    while (CHostEventQueue::Pop(event))
    {
    }
    return 0;
}
