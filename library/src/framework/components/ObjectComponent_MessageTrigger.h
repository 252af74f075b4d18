#pragma once
// Wires cause and effect in level data: when its owner is touched (or a script fires it) it sends a configured
// message to each target object, each after its own delay, and can arm itself again after a re-trigger delay.

#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/MessageBase.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/physics/PhysicsEventListener.h"

#include <vector>

enum ETriggerMode
{
    ETriggerMode_Manual = 0,
    ETriggerMode_Touch = 1,
    ETriggerMode_UnTouch = 2,
    ETriggerMode_InitialTouch = 3,
};

class CEnumClass_ETriggerMode
{
public:
    // Without regard to case; any text other than the first three names is InitialTouch.
    static ETriggerMode GetEnumFromString(const CString& text);
    static ETriggerMode GetEnumFromString(const CWString& text);
    static const char* GetString(ETriggerMode mode);
};

class CObjectComponent_MessageTrigger : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    class CTriggerTarget
    {
    public:
        CSerializableSmartPointer<CWorldObjectBase> Target;
        float Delay = 0.0f;
        // Shared by copies of the target: the same message object goes out at every firing.
        CSmartPointer<CMessageBase> Message;
    };

    explicit CObjectComponent_MessageTrigger(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Leaves every physics body it listened to.
    ~CObjectComponent_MessageTrigger() override;

    void ReadFromXML(const CXmlElement& element) override;
    // Ends with an empty "Target" that reads back as none.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    void OnComponentAddedToOwner(CObjectComponentBase& component) override;
    void OnActivate() override;

    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;
    void OnTouch(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;
    void OnTouchEnd(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

    // Ignored while a firing runs or waits to re-arm; messages go out in the following updates.
    void Trigger();
    // Fires whatever the mode.
    virtual void ManualTrigger() { Trigger(); }
    void AddTriggerTarget(CTriggerTarget& target) { Targets.push_back(target); }

    const std::vector<CTriggerTarget>& GetTargets() const { return Targets; }
    bool IsTriggered() const { return Triggered; }
    bool IsDone() const { return Done; }

    ETriggerMode TriggerMode = ETriggerMode_Touch;
    // Negative: never again.
    float ReTriggerDelay = -1.0f;

private:
    void ReadTarget(const CXmlElement& element, size_t index);

    CPhysicsEventRegistrations Listening;
    std::vector<CTriggerTarget> Targets;
    std::vector<bool> Sent;
    bool Triggered = false;
    bool Done = false;
    float Elapsed = 0.0f;
    float ReTriggerTimer = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_MessageTrigger)
