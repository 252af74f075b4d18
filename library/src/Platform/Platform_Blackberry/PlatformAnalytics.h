#pragma once
// Usage analytics: nothing is tracked on this platform.

#include "framework/core/BaseString.h"

class CPlatformAnalytics
{
public:
    static void TrackEvent(CString const& category, CString const& action, CString const& label, int value);
    static void TrackPageView(CString const& page);
};
