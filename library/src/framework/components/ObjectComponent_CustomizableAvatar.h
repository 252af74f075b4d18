#pragma once
// Assembles a character from two skeletal-mesh components of its owner: every update puts the one named "HeadMesh"
// on the "head" socket of the one named "BodyMesh", at the socket's place and rotation in the body's mesh space. It
// keeps no state and has no settings of its own.

#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_CustomizableAvatar : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CustomizableAvatar(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Nothing without an owner, either part as a skeletal mesh, or the body's "head" socket. dt is not used.
    void Update(float dt) override;
    void OnActivate() override {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CustomizableAvatar)
