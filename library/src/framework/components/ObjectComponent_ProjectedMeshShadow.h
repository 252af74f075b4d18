#pragma once
// A hard shadow shaped like another skeletal mesh of the same object: the same mesh resource, flattened onto a
// horizontal plane under the source along the scene's first directional light. The projection, combined with the
// owner's placement, becomes the drawable's own world transform on every update.

#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Matrix.h"

class CObjectComponent_ProjectedMeshShadow : public CObjectComponent_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProjectedMeshShadow(const CIndexedString& name);
    // The drawable stops reading this component's matrix.
    ~CObjectComponent_ProjectedMeshShadow() override;

    // Stores the name and looks the source up by it.
    void SetSourceMeshName(const CString& name);
    const CString& GetSourceMeshName() const { return SourceMeshName; }
    // The owner's component of that name when it is a skeletal mesh, else none; with a source its mesh of level 0 is
    // shown here, flattened by a scale of (1, 1, 0).
    void SetSourceMeshComponent(const CString& name);
    CObjectComponent_SkeletalMesh* GetSourceMeshComponent() const { return SourceMesh.Get(); }
    // With a source the component moves to the source's position raised by the height.
    void SetShadowHeight(float height);
    float GetShadowHeight() const { return ShadowHeight; }

    const CMatrix4& GetProjection() const { return Projection; }
    const CMatrix4& GetShadowTransform() const { return ShadowTransform; }

    // The planar projection onto the plane (a, b, c, d) along the light direction (x, y, z, 0): d' I - P^T L with
    // d' = P . L, for row vectors.
    static CMatrix4 PlanarProjection(const C4DVector& plane, const C4DVector& light);

    // The mesh's update, then the projection from the current light and the source's height.
    void Update(float dt) override;
    // Components read before they joined their object find their source here.
    void OnActivate() override;

    // The mesh's keys, then "source_mesh" and "shadow_height".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

private:
    // Toward the first directional light of the owner's scene graph; (1, 1, 1) / sqrt(3) without one.
    C3DVector GetLightDirection() const;
    void PointDrawableAtShadowTransform(CGraphicsObjectBase* drawable);

    CString SourceMeshName;
    CWeakPointer<CObjectComponent_SkeletalMesh> SourceMesh;
    float ShadowHeight = 0.0f;
    CMatrix4 Projection;
    CMatrix4 ShadowTransform;
    // The drawable that reads ShadowTransform.
    CWeakPointer<CGraphicsObjectBase> ProjectedDrawable;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectedMeshShadow)
