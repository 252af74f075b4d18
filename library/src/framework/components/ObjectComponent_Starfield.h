#pragma once
// Shows a star field drawable, a new random sky at each activation that finds its slot empty. "Layer" elements of
// its data go into a star-field resource it keeps; they are not drawn and not written back.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/graphics/ResourceObject_Starfield.h"

class CObjectComponent_Starfield : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Starfield(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}
    ~CObjectComponent_Starfield() override;

    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    // The graphic-shape XML, then each "Layer" into the resource, made and registered at the first one.
    void ReadFromXML(const CXmlElement& element) override;

    CResourceObject_Starfield* GetStarfieldResource() const { return Resource.Get(); }

private:
    CSmartPointer<CResourceObject_Starfield> Resource;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Starfield)
