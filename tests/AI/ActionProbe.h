#pragma once
// A test action that records what the manager does to it in a log that outlives it, with hooks that call back in.

#include "framework/AI/WorldObjectAction.h"

#include <functional>
#include <string>
#include <vector>

class CActionProbe : public CWorldObjectAction
{
public:
    CActionProbe(CWorldObjectBase& owner, const char* name, unsigned int priority, std::vector<std::string>& log)
        : CWorldObjectAction(owner), Name(name), Priority(priority), Log(log)
    {
    }

    CString GetDebugText() const override { return CString(Name.c_str()); }
    void Activate() override
    {
        IdDuringActivate = GetActionID();
        Record("activate");
        CWorldObjectAction::Activate();
    }
    void Deactivate() override
    {
        Record("deactivate");
        CWorldObjectAction::Deactivate();
    }
    void Update(float) override
    {
        Record("update");
        if (OnUpdate)
            OnUpdate();
        // Touches the action after the hook: a hook that lets go of it must not free it under this call.
        ++Updates;
    }
    bool IsFinished() const override { return Done || GetFinishedFlag(); }
    void Cancel() override
    {
        Record("cancel");
        CWorldObjectAction::Cancel();
    }
    unsigned int GetPriority() const override { return Priority; }
    bool HasMovementControl() const override { return Movement; }
    bool PausesAI() const override { return Pauses; }

    std::string Name;
    unsigned int Priority;
    bool Done = false;
    bool Movement = false;
    bool Pauses = false;
    int Updates = 0;
    unsigned int IdDuringActivate = 12345;
    std::function<void()> OnUpdate;

private:
    void Record(const char* what) const { Log.push_back(Name + ":" + what); }
    std::vector<std::string>& Log;
};

// Overrides neither Update nor IsFinished.
class CBareAction : public CWorldObjectAction
{
public:
    using CWorldObjectAction::CWorldObjectAction;
    CString GetDebugText() const override { return CString("Bare"); }
};

// Records the ends it hears; an optional hook runs on each.
class CEndLog : public CWorldObjectActionEventListener
{
public:
    void OnActionEnd(CWorldObjectAction& action) override
    {
        Ended.push_back(action.GetDebugText().c_str());
        if (OnEnd)
            OnEnd(action);
    }
    std::vector<std::string> Ended;
    std::function<void(CWorldObjectAction&)> OnEnd;
};
