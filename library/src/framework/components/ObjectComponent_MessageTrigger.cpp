#include "framework/components/ObjectComponent_MessageTrigger.h"

#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

void CObjectComponent_MessageTrigger::AddTarget(CMessageBase* message, CWorldObjectBase* target)
{
    if (!message)
        return;
    CTarget entry;
    entry.Message.reset(message);
    entry.Object = target;
    Targets.push_back(std::move(entry));
}

void CObjectComponent_MessageTrigger::ManualTrigger()
{
    for (size_t i = 0; i < Targets.size(); ++i)
        if (CWorldObjectBase* target = Targets[i].Object.Get())
            target->HandleMessage(*Targets[i].Message);
}
