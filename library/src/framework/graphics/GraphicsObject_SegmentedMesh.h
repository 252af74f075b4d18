#pragma once
// Draws a segmented mesh: one scene atom per chunk of every sub-mesh (numbered sub-mesh x 65536 + chunk). Rigid parts
// move with their bone in the current pose; skinned parts get bone matrices from a skinning pose of inverse bind
// matrices times the animated ones, which the object makes and owns. Colour data, when set, gives per-vertex colours.

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/GraphicsObject_SkeletalMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"

#include <memory>

class CResourceObject_SegmentedMesh;

class CGraphicsObject_SegmentedMesh : public CGraphicsObject_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SegmentedMesh(const CIndexedString& name);
    ~CGraphicsObject_SegmentedMesh() override;

    void SetSkinningMode(ESkinningMode mode) { SkinningMode = mode; }
    ESkinningMode GetSkinningMode() const { return SkinningMode; }
    void SetColorData(CResourceObject_SegmentedMeshColorData* colorData) { ColorData = colorData; }
    CResourceObject_SegmentedMeshColorData* GetColorData() const { return ColorData.Get(); }

    // The new object has no skinning pose until its next SetPose.
    CGraphicsObjectBase* Duplicate() const override;
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom> >& atoms) override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    // The chunk's box moved by its part's bone and the atom's transform; left alone without a pose or part.
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;
    // Inverse bind matrices times the current pose, for skinned parts.
    void CalculateRenderPose() override;

    static const unsigned SubMeshAtomStride = 65536;

private:
    // The mesh as a segmented mesh, or null.
    CResourceObject_SegmentedMesh* GetSegmentedMesh() const;
    // The absolute matrix of a bone of the current pose; the identity for a bone outside it (reported by the pose).
    CMatrix4 GetCurrentBoneMatrix(int bone) const;

    CSmartPointer<CResourceObject_SegmentedMeshColorData> ColorData;
    ESkinningMode SkinningMode = SKINNING_None;
    std::unique_ptr<CSkeletalMesh_Pose> SkinningPose;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SegmentedMesh)
