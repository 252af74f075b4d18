#pragma once
// Puts a lens-flare drawable at its owner's position: the owner's light flares while it lies ahead of the camera.

#include "framework/components/ObjectComponent_GraphicShape.h"

#include "framework/graphics/GraphicsObject_LensFlare.h"

class CObjectComponent_LensFlare : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_LensFlare(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}
    ~CObjectComponent_LensFlare() override;

    // A new flare drawable, kept as this component's.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    CGraphicsObject_LensFlare* GetFlare() const { return Flare.Get(); }

private:
    CSmartPointer<CGraphicsObject_LensFlare> Flare;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_LensFlare)
