#include "Components/ObjectComponent_GauntletFreeze.h"

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

// Counted with the graphic shapes, as it is one to the data that names it.
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_GauntletFreeze, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_GauntletFreeze(
                                  Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)

CObjectComponent_GauntletFreeze::CObjectComponent_GauntletFreeze(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name)
{
}

CObjectComponent_GauntletFreeze::~CObjectComponent_GauntletFreeze() = default;

void CObjectComponent_GauntletFreeze::Update(float dt)
{
    CObjectComponent_GraphicShape::Update(dt);
}

void CObjectComponent_GauntletFreeze::OnOwnerMove()
{
    CObjectComponent_GraphicShape::OnOwnerMove();
}

void CObjectComponent_GauntletFreeze::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    RemainingTime = Duration;
    SpawnTimer = 0.0f;
}

void CObjectComponent_GauntletFreeze::OnDeactivate()
{
    CObjectComponent_GraphicShape::OnDeactivate();
}

CGraphicsObjectBase* CObjectComponent_GauntletFreeze::CreateDefaultGraphicsObject(unsigned int index)
{
    return CObjectComponent_GraphicShape::CreateDefaultGraphicsObject(index);
}

void CObjectComponent_GauntletFreeze::OnDeath(CObjectComponent_Health*)
{
    Shatter();
}

void CObjectComponent_GauntletFreeze::Shatter()
{
}
