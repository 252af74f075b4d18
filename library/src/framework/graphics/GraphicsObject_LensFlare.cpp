/*
 * Draws a light's flare as a row of squares rebuilt on each draw. RenderAtom has BuildGeometry
 * project the light onto the screen, carry it to a plane just past the near plane and lay the
 * squares out from there through the screen centre; the filled stream buffers then go to the
 * renderer. Sizes, Positions and Colors run in parallel, but the element count comes from Sizes
 * alone, so the three must stay equally long.
 */
#include "framework/graphics/GraphicsObject_LensFlare.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_LensFlare, &Class_CGraphicsObjectBase,
                              return new CGraphicsObject_LensFlare();)

CGraphicsObject_LensFlare::CGraphicsObject_LensFlare()
    : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()), Sizes{3.0f, 6.0f, 3.0f, 4.0f},
      Positions{0.35f, 0.7f, 0.9f, 1.3f},
      Colors{CColor(1.0f, 1.0f, 0.8f, 0.2f), CColor(1.0f, 1.0f, 0.4f, 0.2f), CColor(1.0f, 0.5f, 0.8f, 0.2f),
             CColor(1.0f, 1.0f, 0.8f, 0.2f)},
      Vertices(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream), Indices(VBOTYPE_Stream)
{
    SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_CAMERA_FOREGROUND"), CIndexedString::NoNumber));
    // The squares land close to the eye and not at the light, so culling by the light's place in
    // the world would test the wrong spot.
    CullingEnabled = false;
}

CGraphicsObjectBase* CGraphicsObject_LensFlare::Duplicate() const
{
    auto* copy = new CGraphicsObject_LensFlare();
    // The qualified call copies the base part only. The stream buffers are left out because the
    // copy fills its own on its first draw.
    copy->CGraphicsObjectBase::operator=(*this);
    copy->Sizes = Sizes;
    copy->Positions = Positions;
    copy->Colors = Colors;
    return copy;
}

bool CGraphicsObject_LensFlare::BuildGeometry(const CClientView& view, CVertexBuffer& vertices,
                                              CIndexBuffer& indices) const
{
    const C3DVector d = Position - view.GetPosition();
    const float lengthSquared = d | d;
    // The | operator is the dot product. Within 1e-4 units of the eye there is no usable
    // direction; the zero vector then makes t zero, which the next test turns away.
    const C3DVector direction = lengthSquared < 1e-8f ? C3DVector(0.0f, 0.0f, 0.0f) : d * (1.0f / std::sqrt(lengthSquared));
    const float t = direction | view.GetForwardVector();
    // Written as a negated comparison so that a NaN is rejected too.
    if (!(t > 0.0f))
        return false;
    C3DVector clip;
    view.TransformWorldToClip(clip, Position);
    const float range = view.GetFarPlane() - view.GetNearPlane();
    // A view without depth range places nothing.
    if (!(clip.Z >= 0.0f) || !(range > 0.0f))
        return false;
    // The light on the plane one unit beyond the near plane, and the screen centre there.
    clip.Z = 1.0f / range;
    C3DVector light;
    view.TransformClipToView(light, clip);
    // View space has its depth along X, so the screen centre has zero Y and Z.
    const C3DVector centre(view.GetNearPlane() + 1.0f, 0.0f, 0.0f);

    const unsigned int count = GetNumElements();
    vertices.Lock();
    indices.Lock();
    vertices.Reallocate(4 * count);
    indices.Reallocate(6 * count);
    // A light 60 degrees off the view has t = 0.5 and a fade of 0.25, which takes an alpha of 0.2
    // down to 0.05.
    const float fade = t * t;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Position 0 would be the light and 1 the centre. With the light at Y = 10, the element at
        // 0.35 sits at 6.5 and the one at 1.3 at -3, across the centre.
        const C3DVector at = light + (centre - light) * Positions[i];
        const float h = Sizes[i] * 0.5f;
        CColor color = Colors[i];
        color.a *= fade;
        const unsigned int b = 4 * i;
        CGraphicsObject_Debug::WriteVertex(vertices, b, C3DVector(at.X, at.Y - h, at.Z + h), color, C2DVector(0, 0));
        CGraphicsObject_Debug::WriteVertex(vertices, b + 1, C3DVector(at.X, at.Y + h, at.Z + h), color, C2DVector(1, 0));
        CGraphicsObject_Debug::WriteVertex(vertices, b + 2, C3DVector(at.X, at.Y + h, at.Z - h), color, C2DVector(1, 1));
        CGraphicsObject_Debug::WriteVertex(vertices, b + 3, C3DVector(at.X, at.Y - h, at.Z - h), color, C2DVector(0, 1));
        // Both triangles share the edge between corners 1 and 3; the second element (b = 4) gets
        // 4, 5, 7 and 5, 6, 7.
        const uint16_t quad[6] = {uint16_t(b), uint16_t(b + 1), uint16_t(b + 3),
                                  uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)};
        for (unsigned int k = 0; k < 6; ++k)
            *indices.GetIndexPtr(6 * i + k) = quad[k];
    }
    indices.Unlock();
    vertices.Unlock();
    return true;
}

void CGraphicsObject_LensFlare::RenderAtom(const CClientView& view, const CSceneAtom* atom, bool)
{
    // Both of the stream kind: the renderer draws from stream buffers only in matching pairs.
    if (!BuildGeometry(view, Vertices, Indices))
        return;
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();
    if (!material)
        return;
    // The corners are not relative to the object, so its own placement must not be applied to
    // them.
    CClientRenderer::SetWorldMatrix(CMatrix4());
    CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&Vertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&Indices);
    CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 2 * GetNumElements());
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
}
