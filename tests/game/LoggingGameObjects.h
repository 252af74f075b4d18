#pragma once
// A game component, a world object and a game view that write each call they get to the log, so that the order of
// engine calls and script calls can be read from one place. Registered by name, so descriptions and levels can
// name them.

#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFrameworkView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CLoggingComponent : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CLoggingComponent(const CIndexedString& name) : CGameComponent(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void PostGmlSerialize() override { Log("PostGmlSerialize"); }
    void PreWorldActivate(CWorld&) override { Log("PreWorldActivate"); }
    void PostWorldActivate(CWorld&) override { Log("PostWorldActivate"); }
    void OnBeginPlay() override { Log("OnBeginPlay"); }
    void OnWorldDestroy(CWorld&) override { Log("OnWorldDestroy"); }

    void Log(const char* what) const { CLogOutput::OutputString(CString("component: ") + what + "\n"); }

    // The "tag" attributes of every element it read, in order.
    std::vector<std::string> Tags;
};
DECLARE_OBJECT_CLASS_RECORD(CLoggingComponent)

// A second class of the same kind, so that a description can name two.
class COtherLoggingComponent : public CLoggingComponent
{
public:
    DECLARE_OBJECT_CLASS()
    explicit COtherLoggingComponent(const CIndexedString& name) : CLoggingComponent(name) {}
};
DECLARE_OBJECT_CLASS_RECORD(COtherLoggingComponent)

class CLoggingObject : public CWorldObjectBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CLoggingObject(const CIndexedString& name) : CWorldObjectBase(name) {}

    void Activate() override
    {
        CLogOutput::OutputString("object: Activate\n");
        CWorldObjectBase::Activate();
    }
    void OnBeginPlay() override
    {
        CLogOutput::OutputString("object: OnBeginPlay\n");
        CWorldObjectBase::OnBeginPlay();
    }
};
DECLARE_OBJECT_CLASS_RECORD(CLoggingObject)

class CLoggingView : public CGameFrameworkView
{
public:
    void OnWorldInit() override { CLogOutput::OutputString("view: OnWorldInit\n"); }
    void OnWorldDestroy() override { CLogOutput::OutputString("view: OnWorldDestroy\n"); }
};

// Checks that every part occurs in the text, each after the one before.
inline ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts)
{
    size_t from = 0;
    for (const std::string& part : parts)
    {
        const size_t at = text.find(part, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "'" << part << "' missing after offset " << from << " in:\n" << text;
        from = at + part.size();
    }
    return ::testing::AssertionSuccess();
}
