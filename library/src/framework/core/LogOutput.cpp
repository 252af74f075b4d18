#include "framework/core/LogOutput.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/PlatformString.h"
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/ThreadKept.h"

#include <cstdarg>
#include <cstring>

namespace
{
// Built on first use and never destroyed, so listeners that are statics of any file may register before main and
// unregister after it.
struct CLogState
{
    CThreadCriticalSection Lock;
    std::set<CLogOutputListener*> Listeners;
    std::set<CIndexedString> PermitList;
    std::set<CIndexedString> SuppressList;
    bool PermitAll = true;
};

CLogState& State()
{
    static CLogState* state = new CLogState;
    return *state;
}

typedef CThreadCriticalSection::CScopedLock CLock;

// Log names are interned as given, without splitting at an underscore.
CIndexedString LogName(CString const& name)
{
    return CIndexedString(name, CIndexedString::NoNumber);
}

CString LuaLine(char const* text)
{
    CString line("LUAERROR: ");
    line += text;
    line += '\n';
    return line;
}
}

CLogOutputListener::CLogOutputListener()
{
    CLogOutput::AddListener(this);
}

CLogOutputListener::CLogOutputListener(CLogOutputListener const&)
{
    CLogOutput::AddListener(this);
}

CLogOutputListener::~CLogOutputListener()
{
    CLogOutput::RemoveListener(this);
}

void CLogOutput::AddListener(CLogOutputListener* listener)
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.Listeners.insert(listener);
}

void CLogOutput::RemoveListener(CLogOutputListener* listener)
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.Listeners.erase(listener);
}

void CLogOutput::Printf(char const* format, ...)
{
    // Lines are cut to 2047 characters; the byte after is for the line feed a line without one gets.
    char buffer[2049];
    va_list args;
    va_start(args, format);
    VSPRINTF(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] != '\n')
    {
        buffer[length++] = '\n';
        buffer[length] = 0;
    }
    // The line goes out in a text kept per thread and per depth (a listener may log, which comes back here one level
    // deeper), so a line no longer than one before it takes no block.
    constexpr int KeptDepths = 4;
    struct SKept
    {
        CString Lines[KeptDepths];
    };
    // Null past the thread's teardown: a static's destructor may still log.
    SKept* kept = CThreadKept<SKept, SKept>::Get();
    thread_local int depth = 0;
    if (!kept || depth >= KeptDepths)
    {
        OutputString(CString(buffer));
        return;
    }
    struct SDepth
    {
        int& Depth;
        ~SDepth() { --Depth; }
    } nested{++depth};
    CString& line = kept->Lines[nested.Depth - 1];
    line.assign(buffer, static_cast<unsigned int>(length));
    OutputString(line);
}

void CLogOutput::Printf(wchar_t const* format, ...)
{
    wchar_t buffer[512];
    va_list args;
    va_start(args, format);
    VSPRINTF(buffer, 512, format, args);
    va_end(args);
    OutputString(CString(buffer));
}

void CLogOutput::OutputString(CString const& text)
{
    // Listeners see whole lines too: a message without its line feed gets one.
    if (!text.empty() && text[text.length() - 1] != '\n')
    {
        OutputString(text + "\n");
        return;
    }
    if (!PassesFiltering(text))
        return;
    CPlatformServices::OutputDebugLog(text);

    // The lock is recursive, so a listener may log; the next listener is looked up after each call, so one that
    // adds or removes listeners cannot leave the walk on a stale entry.
    CLogState& state = State();
    CLock lock(state.Lock);
    for (auto next = state.Listeners.begin(); next != state.Listeners.end();)
    {
        CLogOutputListener* listener = *next;
        listener->Output(text);
        next = state.Listeners.upper_bound(listener);
    }
}

bool CLogOutput::PassesFiltering(CString const&)
{
    return true;
}

void CLogOutput::AddToPermitList(CString const& name)
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.PermitAll = false;
    state.PermitList.insert(LogName(name));
}

void CLogOutput::AddToSuppressList(CString const& name)
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.SuppressList.insert(LogName(name));
}

void CLogOutput::SetFiltering(std::vector<CString> const& permit, std::vector<CString> const& suppress)
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.PermitList.clear();
    state.PermitAll = permit.empty();
    for (CString const& name : permit)
        state.PermitList.insert(LogName(name));
    state.SuppressList.clear();
    for (CString const& name : suppress)
        state.SuppressList.insert(LogName(name));
}

void CLogOutput::ClearPermitList()
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.PermitList.clear();
    state.PermitAll = true;
}

void CLogOutput::ClearSuppressList()
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.SuppressList.clear();
}

void CLogOutput::ResetFiltering()
{
    CLogState& state = State();
    CLock lock(state.Lock);
    state.PermitAll = true;
    state.PermitList.clear();
    state.SuppressList.clear();
}

bool CLogOutput::GetPermitAll()
{
    CLogState& state = State();
    CLock lock(state.Lock);
    return state.PermitAll;
}

std::set<CIndexedString> CLogOutput::GetPermitList()
{
    CLogState& state = State();
    CLock lock(state.Lock);
    return state.PermitList;
}

std::set<CIndexedString> CLogOutput::GetSuppressList()
{
    CLogState& state = State();
    CLock lock(state.Lock);
    return state.SuppressList;
}

void RQLuaOutputDebug(char const* text)
{
    CPlatformServices::OutputDebugLog(LuaLine(text));
}

void RQLuaPrint(char const* text)
{
    CLogOutput::OutputString(LuaLine(text));
}
