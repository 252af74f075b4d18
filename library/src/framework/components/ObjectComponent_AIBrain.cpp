#include "framework/components/ObjectComponent_AIBrain.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Message_SetTarget.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/Color.h"

// The class record is built by the central registration unit.

namespace
{
const CIndexedString& ScriptedMoveTargetKey()
{
    static const CIndexedString key("ScriptedMoveTarget", CIndexedString::NoNumber);
    return key;
}
} // namespace

CObjectComponent_AIBrain::CObjectComponent_AIBrain(const CIndexedString& name) : CObjectComponentBase(name)
{
    const CProperty_ObjectReference none;
    Properties.SetProperty(ScriptedMoveTargetKey(), &none);
}

CObjectComponent_AIBrain::~CObjectComponent_AIBrain()
{
    CAIGoalBase* goal = CurrentGoal;
    CurrentGoal = nullptr;
    CurrentEvaluator = nullptr;
    delete goal;
    Evaluators.clear();
}

template <class F>
void CObjectComponent_AIBrain::CallGoal(CAIGoalBase* goal, F fn)
{
    CAIGoalBase* outer = GoalInCall;
    GoalInCall = goal;
    fn();
    GoalInCall = outer;
    if (!GoalInCall && !RetiredGoals.empty())
        RetiredGoals.clear();
}

void CObjectComponent_AIBrain::DeleteGoal(CAIGoalBase* goal)
{
    if (!goal)
        return;
    if (GoalInCall)
        RetiredGoals.emplace_back(goal);
    else
        delete goal;
}

void CObjectComponent_AIBrain::Update(float dt)
{
    SCOPE_TIMER(L"CObjectComponent_AIBrain::Update");
    if (IsPaused())
        return;
    // By index, re-reading the list: nothing here may grow it, but an evaluator's call must not leave a stale walk.
    for (size_t i = 0; i < Evaluators.size(); ++i)
    {
        CAIGoalEvaluatorBase* evaluator = Evaluators[i].get();
        if (evaluator && evaluator->IsEnabled())
            evaluator->Update(dt);
    }
    ChooseGoal(dt);
    if (CAIGoalBase* goal = CurrentGoal)
    {
        switch (goal->GetStatus())
        {
        case EAIGoalStatus::Inactive:
            CallGoal(goal, [&] {
                goal->OnActivate();
                // The activation may have dropped the goal (its owner left the world).
                if (CurrentGoal == goal)
                    goal->Update(dt);
            });
            break;
        case EAIGoalStatus::Active:
            CallGoal(goal, [&] { goal->Update(dt); });
            break;
        default:
            CallGoal(goal, [&] { goal->OnExit(); });
            if (CurrentGoal == goal)
            {
                CurrentGoal = nullptr;
                CurrentEvaluator = nullptr;
                DeleteGoal(goal);
            }
            break;
        }
    }
    if (GAIBrainDrawDebugInfo)
        DrawDebugText();
    if (BlocksUserMovementInput)
    {
        CWorldObjectBase* owner = GetOwner();
        CObjectComponentBase* input = owner ? owner->GetObjectComponent(Class_CObjectComponent_PlayerInput) : nullptr;
        if (auto* playerInput = dynamic_cast<CObjectComponent_PlayerInput*>(input))
            playerInput->SetAllowMovement(CurrentGoal == nullptr, this);
    }
}

void CObjectComponent_AIBrain::ChooseGoal(float /*dt*/)
{
    CAIGoalEvaluatorBase* chosen = nullptr;
    for (size_t i = 0; i < Evaluators.size(); ++i)
    {
        CAIGoalEvaluatorBase* evaluator = Evaluators[i].get();
        if (!evaluator)
        {
            // A gap in the level data's indices: legal, reported once per brain.
            if (!ReportedEmptyEvaluator)
            {
                ReportedEmptyEvaluator = true;
                RQWarning(false, "Evaluators[i]", "library/src/framework/components/ObjectComponent_AIBrain",
                          __LINE__, "Assert!");
            }
            continue;
        }
        if (!evaluator->IsEnabled())
            continue;
        if (evaluator->Evaluate(*this) >= 0.999f)
        {
            chosen = evaluator;
            break;
        }
    }
    if (!chosen)
        return;
    // The condition script may have replaced or dropped things: read the goal afresh.
    if (CAIGoalBase* goal = CurrentGoal;
        goal && goal->GetStatus() == EAIGoalStatus::Active && chosen == CurrentEvaluator)
    {
        CallGoal(goal, [&] { chosen->ModifyGoal(*this, goal); });
        return;
    }
    CAIGoalBase* goal = chosen->CreateGoal(*this);
    if (!goal)
        return;
    goal->SetOwner(this);
    SetGoal(goal);
    CurrentEvaluator = chosen;
    CallGoal(goal, [&] { chosen->OnGoalCreated(*this, goal); });
}

void CObjectComponent_AIBrain::SetGoal(CAIGoalBase* goal)
{
    CAIGoalBase* previous = CurrentGoal;
    if (previous && previous != goal)
    {
        CallGoal(previous, [&] { previous->OnExit(); });
        if (CurrentGoal == previous)
            CurrentGoal = nullptr;
        DeleteGoal(previous);
    }
    CurrentGoal = goal;
}

void CObjectComponent_AIBrain::SetEvaluator(int index, CAIGoalEvaluatorBase* evaluator)
{
    std::unique_ptr<CAIGoalEvaluatorBase> held(evaluator);
    if (index < 0 || index > MaxEvaluatorIndex)
    {
        CLogOutput::Printf("ERROR: CObjectComponent_AIBrain::SetEvaluator(): index %d is outside 0..%d; the "
                           "evaluator is dropped.\n",
                           index, MaxEvaluatorIndex);
        return;
    }
    const size_t at = static_cast<size_t>(index);
    if (at >= Evaluators.size())
        Evaluators.resize(at + 1);
    if (Evaluators[at] && Evaluators[at].get() == CurrentEvaluator)
        CurrentEvaluator = nullptr;
    Evaluators[at] = std::move(held);
    if (Evaluators[at])
        Evaluators[at]->OnActivate(*this);
}

void CObjectComponent_AIBrain::EnableEvaluator(unsigned int index, bool enable)
{
    if (index < Evaluators.size() && Evaluators[index])
        Evaluators[index]->SetEnabled(enable);
}

bool CObjectComponent_AIBrain::IsEvaluatorEnabled(unsigned int index) const
{
    return index < Evaluators.size() && Evaluators[index] && Evaluators[index]->IsEnabled();
}

CObjectComponent_ActionManager* CObjectComponent_AIBrain::GetActionManager() const
{
    return ActionManager.Get();
}

bool CObjectComponent_AIBrain::HandleMessage(const CMessageBase& message)
{
    if (!message.GetClass().IsA(Class_CMessage_SetTarget))
        return false;
    CWorldObjectBase* target = static_cast<const CMessage_SetTarget&>(message).Target.Get();
    CProperty* property = Properties.GetProperty(ScriptedMoveTargetKey());
    if (property && property->GetType() == PropertyType_Object)
    {
        static_cast<CProperty_ObjectReference*>(property)->SetObject(target);
    }
    else
    {
        const CProperty_ObjectReference reference(target);
        Properties.SetProperty(ScriptedMoveTargetKey(), &reference);
    }
    return false;
}

void CObjectComponent_AIBrain::SetOwner(CWorldObjectBase* owner)
{
    CObjectComponentBase::SetOwner(owner);
    if (CurrentGoal)
        CurrentGoal->SetOwner(this);
}

void CObjectComponent_AIBrain::OnActivate()
{
    if (CSmartPointer<CAISteeringModifier> steering = SteeringModifier)
        steering->OnActivate(*this);
    if (CSmartPointer<CAIGotoModifier> gotoModifier = GotoModifier)
        gotoModifier->OnActivate(*this);
    CObjectComponent_ActionManager* manager = nullptr;
    if (CWorldObjectBase* owner = GetOwner())
    {
        if (!ActionManagerName.empty())
        {
            CString base;
            unsigned int number = CIndexedString::NoNumber;
            CIndexedString::GetBaseAndNumber(ActionManagerName, base, number);
            CObjectComponentBase* named = owner->GetObjectComponentByName(CIndexedString(base, number));
            if (named && named->GetClass().IsA(Class_CObjectComponent_ActionManager))
                manager = dynamic_cast<CObjectComponent_ActionManager*>(named);
        }
        else
        {
            manager = owner->GetActionManagerComponent();
        }
    }
    ActionManager = manager;
}

void CObjectComponent_AIBrain::OnDeactivate()
{
    CAIGoalBase* goal = CurrentGoal;
    CurrentGoal = nullptr;
    CurrentEvaluator = nullptr;
    DeleteGoal(goal);
}

void CObjectComponent_AIBrain::OnBeginPlay()
{
    if (CSmartPointer<CAISteeringModifier> steering = SteeringModifier)
        steering->OnBeginPlay(*this);
    if (CSmartPointer<CAIGotoModifier> gotoModifier = GotoModifier)
        gotoModifier->OnBeginPlay(*this);
}

void CObjectComponent_AIBrain::DrawDebugText() const
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    std::vector<CObjectComponent_AIBrain*> brains;
    owner->GetComponentsOfType(brains);
    int position = 0;
    for (size_t i = 0; i < brains.size(); ++i)
    {
        if (brains[i] == this)
        {
            position = static_cast<int>(i);
            break;
        }
    }
    CString text;
    for (const std::unique_ptr<CAIGoalEvaluatorBase>& evaluator : Evaluators)
    {
        if (!evaluator)
            continue;
        text += evaluator.get() == CurrentEvaluator ? "->" : " ";
        text += evaluator->GetClass().GetName();
        text += "\n";
    }
    const C3DVector at = owner->GetPosition() + C3DVector(0.0f, 100.0f * static_cast<float>(position), 0.0f);
    CDebugRender::Draw3DText(text, at, 1.0f, CColor(0.0f, 0.5f, 1.0f, 1.0f), nullptr);
}
