/*
 * Supplies the graphic shape with a lens-flare drawable and keeps a smart pointer to the same
 * object, so GetFlare returns the one handed out last.
 */
#include "framework/components/ObjectComponent_LensFlare.h"

#include "framework/graphics/GraphicsObject_LensFlare.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_LensFlare, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_LensFlare(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)

CObjectComponent_LensFlare::~CObjectComponent_LensFlare() = default;

CGraphicsObjectBase* CObjectComponent_LensFlare::CreateDefaultGraphicsObject(unsigned int)
{
    Flare = new CGraphicsObject_LensFlare();
    return Flare.Get();
}
