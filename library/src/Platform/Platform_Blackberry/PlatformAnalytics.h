#pragma once
// Usage analytics: nothing is tracked on this platform. A sink set by tests hears each event instead.

#include "framework/core/BaseString.h"

class CPlatformAnalytics
{
public:
    typedef void (*EventSink)(CString const& category, CString const& action, CString const& label, int value);

    static void TrackEvent(CString const& category, CString const& action, CString const& label, int value);
    static void TrackPageView(CString const& page);
    // Null for none; returns the previous sink.
    static EventSink SetEventSink(EventSink sink);
};
