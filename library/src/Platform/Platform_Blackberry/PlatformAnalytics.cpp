#include "Platform/Platform_Blackberry/PlatformAnalytics.h"

void CPlatformAnalytics::TrackEvent(CString const&, CString const&, CString const&, int)
{
}

void CPlatformAnalytics::TrackPageView(CString const&)
{
}
