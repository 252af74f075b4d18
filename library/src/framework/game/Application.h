#pragma once
// The top of the running program: parses the command line, mounts the game's package, opens the window, creates the
// game framework and drives it one frame per call of RunOnce.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

#include <map>
#include <vector>

class CClientWindow;
class CFile;
class CGameFramework;

class QELApplication
{
public:
    typedef std::map<CString, CString> CSwitchMap;

    QELApplication(const CString& commandLine, const CString& appName);
    // Releases the renderer, then the window, then the framework.
    virtual ~QELApplication();

    QELApplication(const QELApplication&) = delete;
    QELApplication& operator=(const QELApplication&) = delete;

    // Tells the framework, then asks the window to close: the next RunOnce returns false.
    virtual void SystemRequestedShutdown();
    // Banner, logging switches, package, window, framework. Returns 0.
    virtual int Initialize();
    virtual void NotifyWorldInit();

    // Appends the switches ("-name" or "-name=value", names lower-cased) and the other tokens of the command line.
    static void ParseCommandLine(const CString& commandLine, CSwitchMap& switches, std::vector<CString>& params);
    static bool CmdLineSwitchPresentStatic(const CSwitchMap& switches, const CString& name);
    bool CmdLineSwitchPresent(const CString& name) const;
    // The stored value, or null when the switch is absent.
    const CString* GetCmdLineSwitchValue(const CString& name) const;
    static bool IsStandaloneSwitchPresent(const CSwitchMap& switches);
    // The last parameter that contains ".gml"; empty when none does.
    static CString GetGmlFromCommandLine(const std::vector<CString>& params);
    static CString GetCopyrightText();

    void HandleLoggingCmdLineSwitches();
    void OutputStartupMessage();
    void LoadDefaultPackage(const CFile& gml);
    void InitializeStandalone(const CString& gml);

    // True while no window exists; changes nothing.
    bool RunInit();
    // One frame; false when the program is to end.
    bool RunOnce();
    static int RunCleanup();
    void WindowContextCreated() {}

    // Null before the first application is made and after the current one is gone.
    static QELApplication* GlobalApplication;

    CSmartPointer<CClientWindow> Window;
    CSmartPointer<CGameFramework> Framework;
    CSwitchMap CmdLineSwitches;
    std::vector<CString> CmdLineParams;
    CString AppName;
    // Set once start-up has opened the window; the platform entry runs frames only while it is set.
    bool Standalone = false;
    int ResX = -1;
    int ResY = -1;
    double LastFrameTime = 0.0;
    // Above 0, the game time every frame counts instead of the clock's (an event script's "step").
    float FixedFrameTime = 0.0f;
};
