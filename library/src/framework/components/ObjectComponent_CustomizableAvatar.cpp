/*
 * Pins the owner's head mesh to the "head" socket of its body mesh on each update, so that the
 * head follows the body's animation.
 */
#include "framework/components/ObjectComponent_CustomizableAvatar.h"

#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

void CObjectComponent_CustomizableAvatar::Update(float)
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    static const CIndexedString HeadName(CString("HeadMesh"), CIndexedString::NoNumber);
    static const CIndexedString BodyName(CString("BodyMesh"), CIndexedString::NoNumber);
    static const CIndexedString SocketName(CString("head"), CIndexedString::NoNumber);
    auto* head = dynamic_cast<CObjectComponent_SkeletalMesh*>(owner->GetObjectComponentByName(HeadName));
    auto* body = dynamic_cast<CObjectComponent_SkeletalMesh*>(owner->GetObjectComponentByName(BodyName));
    CMatrix4 socket;
    // If either mesh or the socket is missing, the head keeps its last placement.
    if (!head || !body || !body->GetSocketLocalToMeshMatrix(SocketName, socket))
        return;
    head->SetPosition(socket.GetTranslation());
    head->SetRotation(CQuaternion(socket));
    // Called after both setters, so that the head takes up its new placement though the owner
    // itself has not moved.
    head->OnOwnerMove();
}
