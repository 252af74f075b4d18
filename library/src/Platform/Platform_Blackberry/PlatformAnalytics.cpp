/*
 * Passes each tracked event straight to one process-wide sink and drops it while none is set; page
 * views reach no sink.
 */
#include "Platform/Platform_Blackberry/PlatformAnalytics.h"

namespace
{
CPlatformAnalytics::EventSink Sink = nullptr;
}

void CPlatformAnalytics::TrackEvent(CString const& category, CString const& action, CString const& label, int value)
{
    if (Sink)
        Sink(category, action, label, value);
}

void CPlatformAnalytics::TrackPageView(CString const&)
{
}

CPlatformAnalytics::EventSink CPlatformAnalytics::SetEventSink(EventSink sink)
{
    // Handed back so that the caller can restore it.
    EventSink previous = Sink;
    Sink = sink;
    return previous;
}
