/*
 * Runs the decision making of a world object: a list of evaluators competes for control, and the
 * winner supplies the goal that is then updated each frame. Update leads to Think, which updates
 * the evaluators, takes the first one whose score is high enough, keeps or replaces the goal, and
 * finally runs the goal. Any of these calls may come back into the brain and replace evaluators or
 * drop the goal. GoalCalls and EvaluatorCalls therefore count the calls in progress, and objects
 * dropped meanwhile wait in retired lists until the count is back at zero. The rest reads and
 * writes the setup as XML and passes activation on to the modifiers.
 */
#include "framework/components/ObjectComponent_AIBrain.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Message_SetTarget.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/DebugRender.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Color.h"

// The class record is built by the central registration unit.

namespace
{
// Built once on first use and then shared, as HandleMessage needs this key for every target
// message; the other keys are only made while the defaults are set.
const CIndexedString& ScriptedMoveTargetKey()
{
    static const CIndexedString key("ScriptedMoveTarget", CIndexedString::NoNumber);
    return key;
}

CIndexedString Key(const char* name)
{
    return CIndexedString(CString(name), CIndexedString::NoNumber);
}

// Looks the class up first (the class manager reports an unknown name), then makes an object of it; null, with
// nothing left behind, when the class makes no T.
template <class T>
CSmartPointer<T> CreateModifier(const CXmlElement& element)
{
    const CString& className = element.getStringAttribute("class", CString::EmptyString);
    const CClass* record = CClass::GetClassManager()->GetClassFromName(className);
    if (!record)
        return CSmartPointer<T>();
    // The smart pointer holds the object from the start, so it is released if nobody takes the
    // result.
    CSmartPointer<T> made(CreateObjectOfClass<T>(*record));
    if (made)
        made->ReadFromXML(element);
    return made;
}

template <class T>
void AddObjectElement(CXmlElement& parent, const CString& tag, const T* object, bool full)
{
    if (object)
        parent.addChildElement(object->CreateObjectXMLElement(tag, full));
}

// The index is added after the object has made its own element, so it sits beside whatever
// attributes the object wrote.
template <class T>
void AddObjectElementAt(CXmlElement& parent, const CString& tag, const T* object, int index, bool full)
{
    if (!object)
        return;
    CXmlElement* child = object->CreateObjectXMLElement(tag, full);
    child->setAttribute(CString("index"), index);
    parent.addChildElement(child);
}
} // namespace

CObjectComponent_AIBrain::CObjectComponent_AIBrain(const CIndexedString& name) : CObjectComponentBase(name)
{
    AddDefaultProperties();
}

void CObjectComponent_AIBrain::SetProperty(const CIndexedString& name, const CProperty* value)
{
    Properties.SetProperty(name, value);
}

// Runs in the constructor, before any XML is read, so a "Properties" element works on top of these
// values and the keys exist even in a brain without one.
void CObjectComponent_AIBrain::AddDefaultProperties()
{
    const CProperty_ObjectReference noTarget;
    SetProperty(ScriptedMoveTargetKey(), &noTarget);
    const CProperty_Vector origin(C3DVector(0.0f, 0.0f, 0.0f));
    SetProperty(Key("ScriptedMoveTargetPos"), &origin);
    const CProperty_Bool no(false);
    SetProperty(Key("ScriptedMoveTargetPosValid"), &no);
    const CProperty_Float proximity(200.0f);
    SetProperty(Key("GotoTargetProximity"), &proximity);
    const CProperty_Float speed(100.0f);
    SetProperty(Key("DesiredSpeed"), &speed);
    const CProperty_Float fullSpeed(1.0f);
    SetProperty(Key("SlowdownRequest"), &fullSpeed);
    SetProperty(Key("IsSleeping"), &no);
    SetProperty(Key("TargetArrivalDirection"), &origin);
}

void CObjectComponent_AIBrain::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Settings"))
        {
            // Each attribute falls back to the present value, so a "Settings" element that names
            // only some of them leaves the others alone.
            BlocksUserMovementInput = child->getBoolAttribute("BlocksUserMovementInput", BlocksUserMovementInput);
            ActionManagerName = child->getStringAttribute("ActionManager", ActionManagerName);
            UpdateInterval = static_cast<float>(child->getDoubleAttribute("UpdateInterval", UpdateInterval));
            FarUpdateInterval = static_cast<float>(child->getDoubleAttribute("FarUpdateInterval", FarUpdateInterval));
            FullUpdateDistance =
                static_cast<float>(child->getDoubleAttribute("FullUpdateDistance", FullUpdateDistance));
            FarUpdateDistance = static_cast<float>(child->getDoubleAttribute("FarUpdateDistance", FarUpdateDistance));
        }
        else if (child->hasTagName("Goals"))
        {
            ReadGoals(*child);
        }
        else if (child->hasTagName("Modifiers"))
        {
            ReadModifiers(*child);
        }
        else if (child->hasTagName("Properties"))
        {
            CXmlUtil::ReadPropertyMap(*child, Properties);
        }
    }
}

void CObjectComponent_AIBrain::ReadGoals(const CXmlElement& goals)
{
    for (const CXmlElement* goal = goals.getFirstChild(); goal; goal = goal->getNextElement())
    {
        if (!goal->hasTagName("Goal"))
            continue;
        // A goal without an index goes to slot 0. Two of them in one list therefore end with the
        // later one in place of the earlier.
        const int index = goal->getIntAttribute("index", 0);
        const CString& className = goal->getStringAttribute("class", CString::EmptyString);
        // Owned here until the cast has shown an evaluator; an object of another class is deleted
        // when the loop goes on.
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(className));
        auto* evaluator = dynamic_cast<CAIGoalEvaluatorBase*>(made.get());
        if (!evaluator)
        {
            CLogOutput::OutputString("WARNING: invalid evaluator class '" + className + "' specified\n");
            continue;
        }
        made.release();
        // Read before SetEvaluator, because that calls OnActivate, which should find the settings
        // in place.
        evaluator->ReadFromXML(*goal);
        SetEvaluator(index, evaluator);
    }
}

// A modifier with a single place is replaced only when the new one could be made, so an unusable
// class name keeps the current one. The two lists of node tests only grow: reading a second
// element adds its tests behind those already there.
void CObjectComponent_AIBrain::ReadModifiers(const CXmlElement& modifiers)
{
    for (const CXmlElement* child = modifiers.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Steering"))
        {
            if (CSmartPointer<CAISteeringModifier> made = CreateModifier<CAISteeringModifier>(*child))
                SteeringModifier = made;
        }
        else if (child->hasTagName("Goto"))
        {
            if (CSmartPointer<CAIGotoModifier> made = CreateModifier<CAIGotoModifier>(*child))
                GotoModifier = made;
        }
        else if (child->hasTagName("ArrivalTest"))
        {
            if (CSmartPointer<CAIArrivalTestModifier> made = CreateModifier<CAIArrivalTestModifier>(*child))
                ArrivalTestModifier = made;
        }
        else if (child->hasTagName("ComputeDestination"))
        {
            if (CSmartPointer<CAIComputeDestinationModifier> made =
                    CreateModifier<CAIComputeDestinationModifier>(*child))
                ComputeDestinationModifier = made;
        }
        // Every test is appended: the written "index" equals the position, so a written brain reads back in order.
        else if (child->hasTagName("ChooseSourceNode"))
        {
            if (CSmartPointer<CPathNodeTestBase> made = CreateModifier<CPathNodeTestBase>(*child))
                SourceNodeTests.push_back(made);
        }
        else if (child->hasTagName("ChooseDestNode"))
        {
            if (CSmartPointer<CPathNodeTestBase> made = CreateModifier<CPathNodeTestBase>(*child))
                DestinationNodeTests.push_back(made);
        }
        else if (child->hasTagName("ChooseSourceNodeFallback"))
        {
            if (CSmartPointer<CPathNodeTestBase> made = CreateModifier<CPathNodeTestBase>(*child))
                SourceNodeFallback = made;
        }
        else if (child->hasTagName("ChooseDestNodeFallback"))
        {
            if (CSmartPointer<CPathNodeTestBase> made = CreateModifier<CPathNodeTestBase>(*child))
                DestinationNodeFallback = made;
        }
    }
}

void CObjectComponent_AIBrain::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);

    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute(CString("BlocksUserMovementInput"), BlocksUserMovementInput);
    settings->setAttribute(CString("ActionManager"), ActionManagerName);
    settings->setAttribute(CString("UpdateInterval"), UpdateInterval);
    settings->setAttribute(CString("FarUpdateInterval"), FarUpdateInterval);
    settings->setAttribute(CString("FullUpdateDistance"), FullUpdateDistance);
    settings->setAttribute(CString("FarUpdateDistance"), FarUpdateDistance);
    element.addChildElement(settings);

    auto* goals = new CXmlElement(CString("Goals"));
    element.addChildElement(goals);
    // The slot number is written, not the count of goals so far. Evaluators in slots 0 and 2 are
    // written with indices 0 and 2, and reading them back leaves the gap at 1 again.
    for (size_t i = 0; i < Evaluators.size(); ++i)
    {
        const CAIGoalEvaluatorBase* evaluator = Evaluators[i].get();
        if (!evaluator)
            continue;
        auto* goal = new CXmlElement(CString("Goal"));
        goal->setAttribute(CString("index"), static_cast<int>(i));
        // ReadGoals makes the object from this class name before the evaluator reads the rest of
        // the element.
        goal->setAttribute(CString("class"), evaluator->GetClass().GetName());
        goals->addChildElement(goal);
        evaluator->WriteToXML(*goal, full);
    }

    auto* properties = new CXmlElement(CString("Properties"));
    CXmlUtil::WritePropertyMap(*properties, Properties);
    element.addChildElement(properties);

    auto* modifiers = new CXmlElement(CString("Modifiers"));
    element.addChildElement(modifiers);
    AddObjectElement(*modifiers, CString("Steering"), SteeringModifier.Get(), full);
    AddObjectElement(*modifiers, CString("Goto"), GotoModifier.Get(), full);
    AddObjectElement(*modifiers, CString("ArrivalTest"), ArrivalTestModifier.Get(), full);
    AddObjectElement(*modifiers, CString("ComputeDestination"), ComputeDestinationModifier.Get(), full);
    // The node tests sit in the list without gaps, so their index follows the order of writing;
    // ReadModifiers goes by that order and does not read the number.
    for (size_t i = 0; i < SourceNodeTests.size(); ++i)
        AddObjectElementAt(*modifiers, CString("ChooseSourceNode"), SourceNodeTests[i].Get(), static_cast<int>(i),
                           full);
    AddObjectElement(*modifiers, CString("ChooseSourceNodeFallback"), SourceNodeFallback.Get(), full);
    for (size_t i = 0; i < DestinationNodeTests.size(); ++i)
        AddObjectElementAt(*modifiers, CString("ChooseDestNode"), DestinationNodeTests[i].Get(), static_cast<int>(i),
                           full);
    AddObjectElement(*modifiers, CString("ChooseDestNodeFallback"), DestinationNodeFallback.Get(), full);
}

CObjectComponent_AIBrain::~CObjectComponent_AIBrain()
{
    // The input is told first, with this brain as the one that gives movement back; otherwise the
    // player could stay blocked by a brain that no longer exists.
    ReleaseUserMovementInput();
    CAIGoalBase* goal = CurrentGoal;
    // Cleared before the delete, so that anything the goal's destructor asks of the brain finds no
    // current goal.
    CurrentGoal = nullptr;
    CurrentEvaluator = nullptr;
    delete goal;
    Evaluators.clear();
}

// Wraps the calls into a goal, and those into an evaluator that is handed one, during which the
// goal may be dropped. The calls can nest: if a goal's Update leads to another goal call, the
// count goes 1, 2, 1, 0, and retired goals are deleted only at 0, when no function of theirs is
// still running under this wrapper.
template <class F>
inline void CObjectComponent_AIBrain::CallGoal(F fn)
{
    ++GoalCalls;
    fn();
    if (--GoalCalls == 0 && __builtin_expect(GoalsRetired, 0))
    {
        GoalsRetired = false;
        RetiredGoals.clear();
    }
}

// The counterpart for evaluators. The caller has raised EvaluatorCalls itself, so each raise needs
// exactly one call of this.
inline void CObjectComponent_AIBrain::EndEvaluatorCall()
{
    if (--EvaluatorCalls == 0 && __builtin_expect(EvaluatorsRetired, 0))
    {
        EvaluatorsRetired = false;
        RetiredEvaluators.clear();
    }
}

// Deletes at once when no goal call is running, else hands the goal to the outermost CallGoal. It
// does not touch CurrentGoal: a caller that drops the current goal has to clear or replace that
// pointer itself.
void CObjectComponent_AIBrain::DeleteGoal(CAIGoalBase* goal)
{
    if (!goal)
        return;
    if (GoalCalls)
    {
        RetiredGoals.emplace_back(goal);
        GoalsRetired = true;
    }
    else
        delete goal;
}

// The arbitration runs every frame for every brain: it stays inline in Update, and the rare paths (a gap in the
// list, a new goal) are calls of their own. It goes on with the view of the list the update walk ended with.
inline CAIGoalEvaluatorBase* CObjectComponent_AIBrain::ChooseEvaluator(const CEvaluatorWalk& walk)
{
    // Order is priority: with scores 0.5, 1 and 1 the evaluator at index 1 wins and index 2 is not
    // asked. A score of 0.99 is still too low, and null means that nobody wants control this
    // frame.
    const std::unique_ptr<CAIGoalEvaluatorBase>* list = walk.List;
    size_t count = walk.Count;
    for (size_t i = 0; i < count; ++i)
    {
        CAIGoalEvaluatorBase* evaluator = list[i].get();
        if (!evaluator)
        {
            // An empty slot is no error for the choice; the walk goes on with the next one.
            ReportEmptyEvaluator();
            continue;
        }
        if (!evaluator->IsEnabled())
            continue;
        // Chosen only if its condition script left it in place.
        if (evaluator->Evaluate(*this) >= 0.999f && i < Evaluators.size() && Evaluators[i].get() == evaluator)
            return evaluator;
        // The condition script may have placed an evaluator past the end: the list moved.
        if (__builtin_expect(EvaluatorsGrown != walk.Grown, 0))
        {
            list = Evaluators.data();
            count = Evaluators.size();
        }
    }
    return nullptr;
}

// The goal carries on only if it is active and comes from the same evaluator, which may then
// adjust it. A different winner, a goal that has ended or no goal at all leads to a new one.
inline void CObjectComponent_AIBrain::FollowEvaluator(CAIGoalEvaluatorBase* chosen)
{
    // The condition script may have replaced or dropped things: read the goal afresh.
    if (CAIGoalBase* goal = CurrentGoal;
        goal && goal->GetStatus() == EAIGoalStatus::Active && chosen == CurrentEvaluator)
    {
        CallGoal([&] { chosen->ModifyGoal(*this, goal); });
        return;
    }
    AdoptGoalFrom(chosen);
}

// Inline in Update, so the untimed frame is one call.
[[gnu::always_inline]] inline void CObjectComponent_AIBrain::Think(float dt)
{
    if (IsPaused())
        return;
    // Stays raised until the choice has been followed, so an evaluator replaced during its own
    // call, or after being chosen, lives on as a retired one.
    ++EvaluatorCalls;
    // By index, re-reading an entry before its call: an evaluator's call may replace entries or grow the list, and
    // a grown list has moved. Growth is rare: once the list has grown, the walks read it again after every call.
    CEvaluatorWalk walk{Evaluators.data(), Evaluators.size(), EvaluatorsGrown};
    for (size_t i = 0; i < walk.Count; ++i)
    {
        CAIGoalEvaluatorBase* evaluator = walk.List[i].get();
        if (!evaluator || !evaluator->IsEnabled())
            continue;
        evaluator->Update(dt);
        if (__builtin_expect(EvaluatorsGrown != walk.Grown, 0))
        {
            // If entry 1 of 3 places an evaluator at index 5, the count becomes 6 and the new
            // entry is updated later in this same walk.
            walk.List = Evaluators.data();
            walk.Count = Evaluators.size();
        }
    }
    // Without a winner the current goal is not stopped; it keeps running below until its status
    // says it is done.
    if (CAIGoalEvaluatorBase* chosen = ChooseEvaluator(walk))
        FollowEvaluator(chosen);
    // Has to follow FollowEvaluator, which still calls the chosen evaluator; from here on a
    // replaced one may be deleted.
    EndEvaluatorCall();
    // Read again, because the step above may have put another goal in place. A new goal thus gets
    // its first update in the frame that created it.
    if (CAIGoalBase* goal = CurrentGoal)
    {
        if (goal->GetStatus() == EAIGoalStatus::Active)
            CallGoal([&] { goal->Update(dt); });
        else
            UpdateIdleGoal(goal, dt);
    }
    if (GAIBrainDrawDebugInfo)
        DrawDebugText();
    // Comes after the goal's update, so a goal that was removed in this frame no longer holds the
    // player's movement.
    if (BlocksUserMovementInput)
        HoldUserMovementInput();
}

void CObjectComponent_AIBrain::Update(float dt)
{
    // With no profiler on, the timer costs this one test: the timed frame is a call of its own.
    if (__builtin_expect(CScopeTimer::ProfilersOn.load(std::memory_order_relaxed) > 0, 0))
    {
        TimedUpdate(dt);
        return;
    }
    Think(dt);
}

void CObjectComponent_AIBrain::TimedUpdate(float dt)
{
    // The timer measures until the end of its scope, so Think has to be called inside this
    // function.
    SCOPE_TIMER(L"CObjectComponent_AIBrain::Update");
    Think(dt);
}

// Handles a goal that is not active. An inactive one is started and updated at once; one with any
// other status has ended and is removed, for example when no evaluator was chosen to replace it
// this frame.
void CObjectComponent_AIBrain::UpdateIdleGoal(CAIGoalBase* goal, float dt)
{
    if (goal->GetStatus() == EAIGoalStatus::Inactive)
    {
        CallGoal([&] {
            goal->OnActivate();
            // The activation may have dropped the goal (its owner left the world).
            if (CurrentGoal == goal)
                goal->Update(dt);
        });
        return;
    }
    CallGoal([&] { goal->OnExit(); });
    // OnExit may itself have dropped or replaced the goal. Only a goal that is still the current
    // one is deleted here, as the other path has already dealt with it.
    if (CurrentGoal == goal)
    {
        // Both pointers are cleared together: an evaluator left behind without its goal would
        // still be marked as current in the debug text.
        CurrentGoal = nullptr;
        CurrentEvaluator = nullptr;
        DeleteGoal(goal);
    }
}

void CObjectComponent_AIBrain::HoldUserMovementInput()
{
    CWorldObjectBase* owner = GetOwner();
    // Looked up each time, as the component can be added, removed or swapped while the brain runs.
    CObjectComponentBase* input = owner ? owner->GetObjectComponent(Class_CObjectComponent_PlayerInput) : nullptr;
    if (auto* playerInput = dynamic_cast<CObjectComponent_PlayerInput*>(input))
    {
        // Another input than the one held before (a component swapped meanwhile) leaves that one free.
        if (BlockedInput.Get() != playerInput)
            ReleaseUserMovementInput();
        // Movement is allowed exactly when there is no goal. BlockedInput remembers the input only
        // while it is blocked, so ReleaseUserMovementInput knows whom to free.
        playerInput->SetAllowMovement(CurrentGoal == nullptr, this);
        BlockedInput = CurrentGoal ? playerInput : nullptr;
    }
}

void CObjectComponent_AIBrain::ReportEmptyEvaluator()
{
    // A gap in the level data's indices: legal, reported once per brain.
    if (ReportedEmptyEvaluator)
        return;
    ReportedEmptyEvaluator = true;
    RQWarning(false, "Evaluators[i]", "library/src/framework/components/ObjectComponent_AIBrain", __LINE__, "Assert!");
}

void CObjectComponent_AIBrain::AdoptGoalFrom(CAIGoalEvaluatorBase* chosen)
{
    // An evaluator may decline by returning null; the goal so far and its evaluator then stay in
    // charge.
    CAIGoalBase* goal = chosen->CreateGoal(*this);
    if (!goal)
        return;
    // The goal knows its brain before SetGoal makes it current, and so before its activation.
    goal->SetOwner(this);
    SetGoal(goal);
    CurrentEvaluator = chosen;
    // Goes through CallGoal because the evaluator gets the goal itself: if the callback drops it,
    // the object lasts until the callback has returned.
    CallGoal([&] { chosen->OnGoalCreated(*this, goal); });
}

void CObjectComponent_AIBrain::SetGoal(CAIGoalBase* goal)
{
    CAIGoalBase* previous = CurrentGoal;
    if (previous && previous != goal)
    {
        CallGoal([&] { previous->OnExit(); });
        if (CurrentGoal == previous)
            CurrentGoal = nullptr;
        DeleteGoal(previous);
    }
    CurrentGoal = goal;
}

// Takes ownership of the evaluator in every case, even when the index is refused. A null evaluator
// empties the slot. The slot is filled before OnActivate runs, so a callback that looks at the
// list finds the new entry.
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
    {
        // Index 5 in a list of 2 makes 6 slots, with 2 to 4 left empty. The resize may move the
        // storage, and the counter tells the walks in Think and ChooseEvaluator to fetch the list
        // again.
        Evaluators.resize(at + 1);
        ++EvaluatorsGrown;
    }
    // Compared while the old evaluator still exists. With the pointer cleared, the next winner
    // counts as a new one and is asked for a fresh goal.
    if (Evaluators[at] && Evaluators[at].get() == CurrentEvaluator)
        CurrentEvaluator = nullptr;
    // The old evaluator may be the one whose call led here, so it is set aside; outside such calls
    // the assignment below deletes it directly.
    if (EvaluatorCalls && Evaluators[at])
    {
        RetiredEvaluators.push_back(std::move(Evaluators[at]));
        EvaluatorsRetired = true;
    }
    Evaluators[at] = std::move(held);
    if (Evaluators[at])
    {
        // Covers an OnActivate that replaces its own slot: the evaluator is then retired and
        // deleted only after the call has returned.
        ++EvaluatorCalls;
        Evaluators[at]->OnActivate(*this);
        EndEvaluatorCall();
    }
}

void CObjectComponent_AIBrain::EnableEvaluator(unsigned int index, bool enable)
{
    // An index past the end or an empty slot is ignored without a message, and IsEvaluatorEnabled
    // reports false for both.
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

// Stores the target in the "ScriptedMoveTarget" property, where other code can look it up by name.
// The result is false even then, so a caller cannot tell from it that the message was used.
bool CObjectComponent_AIBrain::HandleMessage(const CMessageBase& message)
{
    if (!message.GetClass().IsA(Class_CMessage_SetTarget))
        return false;
    CWorldObjectBase* target = static_cast<const CMessage_SetTarget&>(message).Target.Get();
    CProperty* property = Properties.GetProperty(ScriptedMoveTargetKey());
    // The property can have been overwritten with another type. An object reference is changed in
    // place; anything else is replaced by a new reference.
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
    // The goal is given the same brain once more, now that the brain's own owner has changed.
    if (CurrentGoal)
        CurrentGoal->SetOwner(this);
}

// Starts the steering and goto modifiers, then settles which action manager the brain uses.
// GetActionManager returns this result until the next activation, so a changed name or a newly
// added component has no effect before that.
void CObjectComponent_AIBrain::OnActivate()
{
    // The local pointer keeps the modifier alive even if its own call replaces the member.
    if (CSmartPointer<CAISteeringModifier> steering = SteeringModifier)
        steering->OnActivate(*this);
    if (CSmartPointer<CAIGotoModifier> gotoModifier = GotoModifier)
        gotoModifier->OnActivate(*this);
    CObjectComponent_ActionManager* manager = nullptr;
    if (CWorldObjectBase* owner = GetOwner())
    {
        // A given name is binding: if it matches no component, or one of another class, the
        // manager is null and the owner's default is not tried. Only an empty name asks for that
        // default.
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

// Drops the goal without calling OnExit. The evaluators stay, so the next Update after a new
// activation can choose again.
void CObjectComponent_AIBrain::OnDeactivate()
{
    CAIGoalBase* goal = CurrentGoal;
    // The pointer is cleared first; DeleteGoal may only set the goal aside when this happens
    // inside one of its calls, and the code further up then sees that it is no longer current.
    CurrentGoal = nullptr;
    CurrentEvaluator = nullptr;
    DeleteGoal(goal);
    ReleaseUserMovementInput();
}

// Can be called repeatedly: once the input is freed, BlockedInput is empty and a further call does
// nothing.
void CObjectComponent_AIBrain::ReleaseUserMovementInput()
{
    if (CObjectComponent_PlayerInput* input = BlockedInput.Get())
        input->SetAllowMovement(true, this);
    BlockedInput = nullptr;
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
    // Gathered and written into buffers kept between frames: drawn every frame, it takes no block once warm.
    DebugBrains.clear();
    owner->GetComponentsOfType(DebugBrains);
    int position = 0;
    // Finds the place of this brain among the owner's brains, so that their texts do not cover
    // each other; it stays 0 if the brain is not in the list.
    for (size_t i = 0; i < DebugBrains.size(); ++i)
    {
        if (DebugBrains[i] == this)
        {
            position = static_cast<int>(i);
            break;
        }
    }
    CString& text = DebugText;
    text.assign("", 0);
    for (const std::unique_ptr<CAIGoalEvaluatorBase>& evaluator : Evaluators)
    {
        if (!evaluator)
            continue;
        // The arrow marks the evaluator that supplied the current goal; empty slots get no line.
        text += evaluator.get() == CurrentEvaluator ? "->" : " ";
        text += evaluator->GetClass().GetName();
        text += "\n";
    }
    // Each brain is drawn 100 units above the one before: the third, at position 2, sits 200 above
    // the owner.
    const C3DVector at = owner->GetPosition() + C3DVector(0.0f, 100.0f * static_cast<float>(position), 0.0f);
    CDebugRender::Draw3DText(text, at, 1.0f, CColor(0.0f, 0.5f, 1.0f, 1.0f), nullptr);
}
