#pragma once
// A demo application that adds one probe game component as it starts, so a headless run can watch the game from
// inside its frames. RunPlatformEntry(MakeProbedApplication<CMyProbe>, ...) runs it.

#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"

template <class Probe>
class CProbedApplication : public QELApplication
{
public:
    using QELApplication::QELApplication;
    int Initialize() override
    {
        const int result = QELApplication::Initialize();
        if (Framework)
            Framework->AddGameComponent(*new Probe, CGameComponent::eScopeGame);
        return result;
    }
};

template <class Probe>
QELApplication* MakeProbedApplication(const CString& commandLine, const CString& appName)
{
    return new CProbedApplication<Probe>(commandLine, appName);
}
