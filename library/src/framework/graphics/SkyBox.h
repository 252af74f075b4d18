#pragma once
// The world object that carries a level's sky box: it puts itself back at the world origin after every update, so
// a sky-box component on it sits at the eye in the rotation-only background basis.

#include "framework/core/WorldObject.h"

class CSkyBox : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CSkyBox(const CIndexedString& name) : CWorldObject(name) {}

    // The ordinary update, then back to (0, 0, 0); the rotation stays.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CSkyBox)
