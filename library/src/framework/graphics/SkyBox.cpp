#include "framework/graphics/SkyBox.h"

// The class record is built by the central registration unit.

void CSkyBox::Update(float dt)
{
    CWorldObject::Update(dt);
    SetPosition(C3DVector(0.0f, 0.0f, 0.0f));
}
