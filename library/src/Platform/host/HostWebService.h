#pragma once
// The game's web service for a run. HOLLOWPINE_WEBSERVICE, when set to a base URL ("http://" and a host with an
// optional port, nothing after them: scripts/run-game names its stub on a free port so), replaces the default one. The
// run publishes the choice as the setting "settings.online.webservice", which the online services and the demo's
// download read.

#include "framework/core/BaseString.h"

class CHostWebService
{
public:
    // The environment variable naming the web service, and the setting the run writes.
    static const char* const EnvironmentVariable;
    static const char* const Setting;

    // The base URL the environment names; the fallback when it names none. A value that is not one is reported with a
    // warning and the fallback is used.
    static CString Choose(const CString& fallback);
    // "http://" and then a host: letters, digits, ".", "-" and ":" only, at least one of them.
    static bool IsBaseUrl(const char* text);
};
