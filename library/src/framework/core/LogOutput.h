#pragma once
// All engine text output: a line goes to the platform log (standard output) and then to every registered listener,
// as it stands (callers write their own prefixes), ending with a line feed: one is added when the text lacks it. The permit and suppress lists are kept for the
// application's logging switches; no line is filtered by them.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"

#include <set>
#include <vector>

// Receives every line output while it exists: the constructor registers it, the destructor removes it.
class CLogOutputListener
{
public:
    CLogOutputListener();
    CLogOutputListener(CLogOutputListener const&);
    CLogOutputListener& operator=(CLogOutputListener const&) { return *this; }
    virtual ~CLogOutputListener();

    virtual void Output(CString const& text) = 0;
};

class CLogOutput
{
public:
    // Formats into 2048 characters (longer output is cut to 2047) and outputs it.
    static void Printf(char const* format, ...) __attribute__((format(printf, 1, 2)));
    // Formats into 512 wide characters, narrows (low 8 bits) and outputs it.
    static void Printf(wchar_t const* format, ...);
    // The platform log, then every listener in set order.
    static void OutputString(CString const& text);

    // Accepts every text.
    static bool PassesFiltering(CString const& text);
    static void AddToPermitList(CString const& name);
    static void AddToSuppressList(CString const& name);
    static void SetFiltering(std::vector<CString> const& permit, std::vector<CString> const& suppress);
    static void ClearPermitList();
    static void ClearSuppressList();
    static void ResetFiltering();

    // True while no permit list is in force.
    static bool GetPermitAll();
    static std::set<CIndexedString> GetPermitList();
    static std::set<CIndexedString> GetSuppressList();

private:
    friend class CLogOutputListener;
    static void AddListener(CLogOutputListener* listener);
    static void RemoveListener(CLogOutputListener* listener);
};

// "LUAERROR: ", the text and a line feed to the platform log only.
void RQLuaOutputDebug(char const* text);
// The same line through CLogOutput::OutputString (platform log and listeners).
void RQLuaPrint(char const* text);
