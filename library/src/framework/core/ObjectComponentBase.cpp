/*
 * Keeps a component's link to its owner and the flags that decide whether it is active and
 * updated. SetOwner stores the link, and a change to either update flag is passed on through the
 * owner's RefreshUpdateList. Activate records the state and runs the matching hook, while the
 * world lookup and removal go through the owner and give null or do nothing without one. The
 * transform accessors report their use; the getters then return shared constants.
 */
#include "framework/core/ObjectComponentBase.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponentBase, &Class_CObjectBase)

namespace
{
const char* const SourceFile = "library/src/framework/core/ObjectComponentBase";

void ReportNoTransform(int line)
{
    RQWarning(false, "0", SourceFile, line, "Assert!");
    RQDebugBreak();
}
} // namespace

CObjectComponentBase::CObjectComponentBase(const CIndexedString& name) : CObjectBase(name) {}

CObjectComponentBase::~CObjectComponentBase()
{
    // Owner stays set after removal, so Attached is what tells whether the owner still holds the
    // component.
    if (Attached && Owner)
        Owner->LeaveUpdateList(*this);
}

void CObjectComponentBase::SetPendingRemoval(bool pending)
{
    if (PendingRemoval == pending)
        return;
    // Stored before the owner is told, so RefreshUpdateList can already read the new value.
    PendingRemoval = pending;
    if (Owner)
        Owner->RefreshUpdateList(*this);
}

void CObjectComponentBase::SetNeedsUpdate(bool needs)
{
    if (WantsUpdate == needs)
        return;
    WantsUpdate = needs;
    if (Owner)
        Owner->RefreshUpdateList(*this);
}

bool CObjectComponentBase::HasOwnUpdate() const
{
    // Worked out once per object. It must not be asked from a constructor: typeid(*this) names the
    // class being built there, and the cached answer would stay for the finished object.
    if (OwnUpdate < 0)
        OwnUpdate = GetClass().InheritsUpdateFrom(typeid(*this), typeid(CObjectComponentBase)) ? 0 : 1;
    return OwnUpdate != 0;
}

void CObjectComponentBase::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
}

void CObjectComponentBase::SetOwner(CWorldObjectBase* owner)
{
    Owner = owner;
    // A null owner just clears the link: Active keeps its value and OnDeactivate is not run.
    if (Owner && Owner->GetOwner())
        Activate(true);
}

const C3DVector& CObjectComponentBase::GetPosition() const
{
    ReportNoTransform(97);
    // The getters return references, so they need an object that outlives the call; a local would
    // dangle.
    return C3DVector::ZeroVector;
}

void CObjectComponentBase::SetPosition(const C3DVector&)
{
    ReportNoTransform(98);
}

const CQuaternion& CObjectComponentBase::GetRotation() const
{
    ReportNoTransform(103);
    return CQuaternion::ZeroQuaternion;
}

void CObjectComponentBase::SetRotation(const CQuaternion&)
{
    ReportNoTransform(104);
}

const C3DVector& CObjectComponentBase::GetScale() const
{
    ReportNoTransform(109);
    return C3DVector::ZeroVector;
}

void CObjectComponentBase::SetScale(const C3DVector&)
{
    ReportNoTransform(110);
}

const C3DBox& CObjectComponentBase::GetBounds() const
{
    ReportNoTransform(115);
    return C3DBox::NullBox;
}

void CObjectComponentBase::SetBounds(const C3DBox&)
{
    ReportNoTransform(116);
}

void CObjectComponentBase::Activate(bool active)
{
    // Set before the hook runs, so IsActive already gives the new state inside OnActivate or
    // OnDeactivate.
    Active = active;
    if (active)
        OnActivate();
    else
        OnDeactivate();
}

CWorld* CObjectComponentBase::GetWorld() const
{
    return Owner ? Owner->GetWorld() : nullptr;
}

void CObjectComponentBase::RemoveFromOwner()
{
    if (Owner)
        Owner->RemoveObjectComponent(*this, false);
}

bool CObjectComponentBase::IsNetworkServer()
{
    const CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    return network && network->GetNetworkMode() == CGameComponent_Network::NetworkMode_Host;
}

bool CObjectComponentBase::IsNetworkClient()
{
    const CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    return network && network->GetNetworkMode() == CGameComponent_Network::NetworkMode_Client;
}
