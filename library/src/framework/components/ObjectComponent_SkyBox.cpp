/*
 * Keeps a primitive list filled with the textured quads of a sky box. Reading the settings and
 * activating the component both end in UpdateRenderData, which takes the list from graphic slot 0,
 * gathers six materials and hands both to BuildSkyBox with the height. The builder is static and
 * uses no component state, so it works on whatever list it is given. The quads stay in the list
 * between frames, so a later change of height or material shows only after another
 * UpdateRenderData.
 */
#include "framework/components/ObjectComponent_SkyBox.h"

#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CObjectComponent_SkyBox::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    BoxHeight = element.getFloatAttribute("BoxHeight", BoxHeight);
    // Without a drawable in slot 0 this does nothing, and the faces are then built by OnActivate.
    UpdateRenderData();
}

void CObjectComponent_SkyBox::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    element.setAttribute(CString("BoxHeight"), BoxHeight);
}

void CObjectComponent_SkyBox::OnActivate()
{
    // The base activation comes first because it sets up the drawables, and the rebuild needs the
    // one in slot 0.
    CObjectComponent_GraphicShape::OnActivate();
    UpdateRenderData();
}

CGraphicsObjectBase* CObjectComponent_SkyBox::CreateDefaultGraphicsObject(unsigned int)
{
    auto* list = new CGraphicsObject_PrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName());
    list->CullingEnabled = false;
    list->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_BACKGROUND"), CIndexedString::NoNumber));
    return list;
}

void CObjectComponent_SkyBox::UpdateRenderData()
{
    auto* list = dynamic_cast<CGraphicsObject_PrimitiveList*>(GetGraphicsObject(0));
    if (!list)
        return;
    std::vector<CResourceObject_Material*> materials(6);
    for (unsigned int i = 0; i < 6; ++i)
        materials[i] = GetMaterial(i, 0);
    BuildSkyBox(list, materials, BoxHeight);
}

void CObjectComponent_SkyBox::BuildSkyBox(CGraphicsObject_PrimitiveList* list,
                                          std::vector<CResourceObject_Material*>& materials, float height)
{
    if (!list)
        return;
    list->ClearAllBuffers();
    // Built once: the faces stay until the next rebuild.
    list->ClearAfterRender = false;
    // The sides keep their top edge at 0.5 and lose height from below. A height of 1 puts the
    // lower edge at -0.5; 0.75 puts it at -0.25 and ends the image at v = 0.75, so the picture is
    // cropped rather than squeezed.
    const float h = height, z0 = 0.5f - h;
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    struct CFace
    {
        C3DVector Corners[4];
        C2DVector UVs[4];
    };
    // Counter-clockwise seen from the centre; a side's v runs from 0 at its top edge to h at its bottom one.
    const CFace faces[6] = {
        {{C3DVector(-0.5f, -0.5f, z0), C3DVector(-0.5f, -0.5f, 0.5f), C3DVector(0.5f, -0.5f, 0.5f),
          C3DVector(0.5f, -0.5f, z0)},
         {C2DVector(1, h), C2DVector(1, 0), C2DVector(0, 0), C2DVector(0, h)}},
        {{C3DVector(-0.5f, 0.5f, z0), C3DVector(-0.5f, 0.5f, 0.5f), C3DVector(-0.5f, -0.5f, 0.5f),
          C3DVector(-0.5f, -0.5f, z0)},
         {C2DVector(1, h), C2DVector(1, 0), C2DVector(0, 0), C2DVector(0, h)}},
        {{C3DVector(0.5f, 0.5f, z0), C3DVector(0.5f, 0.5f, 0.5f), C3DVector(-0.5f, 0.5f, 0.5f),
          C3DVector(-0.5f, 0.5f, z0)},
         {C2DVector(1, h), C2DVector(1, 0), C2DVector(0, 0), C2DVector(0, h)}},
        {{C3DVector(0.5f, -0.5f, z0), C3DVector(0.5f, -0.5f, 0.5f), C3DVector(0.5f, 0.5f, 0.5f),
          C3DVector(0.5f, 0.5f, z0)},
         {C2DVector(1, h), C2DVector(1, 0), C2DVector(0, 0), C2DVector(0, h)}},
        {{C3DVector(-0.5f, -0.5f, -0.5f), C3DVector(0.5f, -0.5f, -0.5f), C3DVector(0.5f, 0.5f, -0.5f),
          C3DVector(-0.5f, 0.5f, -0.5f)},
         {C2DVector(1, 1), C2DVector(1, 0), C2DVector(0, 0), C2DVector(0, 1)}},
        {{C3DVector(-0.5f, 0.5f, 0.5f), C3DVector(0.5f, 0.5f, 0.5f), C3DVector(0.5f, -0.5f, 0.5f),
          C3DVector(-0.5f, -0.5f, 0.5f)},
         {C2DVector(0, 0), C2DVector(0, 1), C2DVector(1, 1), C2DVector(1, 0)}},
    };
    // Faces 0 to 3 are the sides, 4 the bottom and 5 the top. The index pairs a face with its
    // material, so reordering the table would move the images. A list of fewer than six materials
    // ends the loop early.
    for (unsigned int i = 0; i < 6 && i < materials.size(); ++i)
    {
        CResourceObject_Material* material = materials[i];
        // A NaN height fails the test and leaves the bottom out.
        if (!material || (i == 4 && !(h >= 0.99f)))
            continue;
        const CFace& f = faces[i];
        list->AddQuadPrimitive(CQuadPrimitive(f.Corners[0], f.Corners[1], f.Corners[2], f.Corners[3], white, white,
                                              white, white, f.UVs[0], f.UVs[1], f.UVs[2], f.UVs[3]),
                               *material);
    }
}
