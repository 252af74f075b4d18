#pragma once
// Decals laid onto the surface of an object as one mesh: for every decal the surface triangles under its square that
// face it are copied, with texture coordinates that map the decal's turned square onto 0..1. The surface is a
// collision mesh built from another skeletal mesh of the same object. The mesh is generated once the object has been
// read; each decal's triangles take its material index.

#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_DecalData.h"

class CResourceObject_CollisionMesh;

// Surface triangles turned away by the facing or square tests, over all receivers.
extern unsigned int GRejectedDecalTris;

class CObjectComponent_DecalReceiver : public CObjectComponent_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DecalReceiver(const CIndexedString& name) : CObjectComponent_SkeletalMesh(name) {}

    CResourceObject_DecalData* GetDecalData() const { return DecalData.Get(); }
    void SetDecalData(CResourceObject_DecalData* data) { DecalData = data; }

    // The decals' mesh becomes the mesh of level 0. Without a mesh given, one is built from the first other skeletal
    // mesh of the owner whose mesh still knows its raw form; with neither decal data nor a surface nothing changes.
    void GenerateDecalMesh(CResourceObject_CollisionMesh* mesh);

    // The decal's axes on the surface: the first tangent turned about the normal by the decal's rotation, and the
    // second tangent, normal x first.
    static void GetDecalTangents(const CDecalInfo& decal, C3DVector& tangent, C3DVector& bitangent);

    // The mesh's keys, then "DecalData" with its "Resource".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The decal mesh, once the object and its references have been read.
    void PostSerialize() override;
    // "Decals: ", the decal count and the triangle count of sub-mesh 0.
    void GetDebugText(std::vector<CString>& lines) const override;

private:
    CSmartPointer<CResourceObject_CollisionMesh> BuildSurface() const;

    CSmartPointer<CResourceObject_DecalData> DecalData;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DecalReceiver)
