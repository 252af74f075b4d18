#pragma once
// Six inward-facing quads of a unit box around the drawable's origin, one material per face, drawn in the
// rotation-only background group so that the box stays centred on the eye. "BoxHeight" cuts the four sides at the
// bottom, image and all; the bottom face is kept only for a height of 0.99 or more.

#include "framework/components/ObjectComponent_GraphicShape.h"

#include <vector>

class CGraphicsObject_PrimitiveList;

class CObjectComponent_SkyBox : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SkyBox(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}

    // The graphic-shape XML, then "BoxHeight" (kept when absent), then the faces again.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void OnActivate() override;
    // A never-culled primitive list in "PRIORITY_GROUP_BACKGROUND".
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    // Rebuilds the faces from materials 0 to 5 of drawable 0; nothing while slot 0 holds no primitive list.
    void UpdateRenderData();
    // Refills the list with the faces of the six materials (a null one leaves its face out) for the height.
    static void BuildSkyBox(CGraphicsObject_PrimitiveList* list, std::vector<CResourceObject_Material*>& materials,
                            float height);

    float GetBoxHeight() const { return BoxHeight; }

private:
    float BoxHeight = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SkyBox)
