#pragma once
// Turns one bone of the owner's skeleton, normally the head, toward a target object. Each update writes the target's
// direction relative to the owner's orientation, in full, into a single-bone control node of the owner's skeletal
// mesh's blend tree; the next pose built puts it on the bone. No limits, no turn rate.

#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CObjectComponent_HeadLook : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeadLook(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Nothing without an owner with a skeletal mesh, a single-bone control node of the node name in its tree, or a
    // target. dt is not used.
    void Update(float dt) override;

    // Kept alive by the component; null for none.
    void SetTarget(CWorldObjectBase* target) { Target = target; }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }

private:
    CSmartPointer<CWorldObjectBase> Target;
    CString NodeName = CString("HeadLookAtNode");
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeadLook)
