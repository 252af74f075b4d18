#pragma once
// Registered and creatable by name already; reading trigger targets and the trigger volumes come with its subsystem.
// It keeps its messages with their target objects and delivers them when triggered.

#include "framework/core/MessageBase.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <memory>
#include <vector>

class CWorldObjectBase;

class CObjectComponent_MessageTrigger : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_MessageTrigger(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Keeps the message (owned from now on) for the target object.
    void AddTarget(CMessageBase* message, CWorldObjectBase* target);
    // Delivers every kept message to its target now; targets that are gone are passed over.
    virtual void ManualTrigger();

private:
    struct CTarget
    {
        std::unique_ptr<CMessageBase> Message;
        CWeakPointer<CWorldObjectBase> Object;
    };
    std::vector<CTarget> Targets;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_MessageTrigger)
