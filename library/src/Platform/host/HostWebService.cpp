/*
 * Picks the web service's base URL from the environment: Choose reads the variable, IsBaseUrl
 * checks its text, and the caller's fallback stands in when the check fails.
 */
#include "Platform/host/HostWebService.h"

#include "framework/core/LogOutput.h"

#include <cstdlib>
#include <cstring>

const char* const CHostWebService::EnvironmentVariable = "HOLLOWPINE_WEBSERVICE";
const char* const CHostWebService::Setting = "settings.online.webservice";

bool CHostWebService::IsBaseUrl(const char* text)
{
    // The array's size counts its ending zero, so one is taken off: seven characters are compared
    // and the host starts at index 7.
    static const char Scheme[] = "http://";
    if (!text || std::strncmp(text, Scheme, sizeof(Scheme) - 1) != 0)
        return false;
    const char* host = text + sizeof(Scheme) - 1;
    if (!*host)
        return false;
    // Request paths are appended as they are: a path, a query or a blank here would change every one of them.
    for (const char* c = host; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '.' ||
              *c == '-' || *c == ':'))
            return false;
    return true;
}

CString CHostWebService::Choose(const CString& fallback)
{
    const char* text = std::getenv(EnvironmentVariable);
    // Unset is the quiet case; a variable set to an empty text fails IsBaseUrl and gets the
    // warning.
    if (!text)
        return fallback;
    if (IsBaseUrl(text))
        return CString(text);
    CLogOutput::Printf("WARNING: %s '%s' is not an address of the form http://host:port; the web service is %s\n",
                       EnvironmentVariable, text, fallback.c_str());
    return fallback;
}
