#pragma once
// Draws one render-ready triangle mesh: one scene atom per chunk, each drawn with the material the chunk's index
// names in the object's list.

#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"

class CGraphicsObject_Mesh : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_Mesh(const CIndexedString& name) : CGraphicsObjectBase(name) {}

    // Re-attaches the object when it is in a scene graph.
    void SetMeshResource(CResourceObject_TriangleMesh& mesh);
    CResourceObject_TriangleMesh* GetMeshResource() const { return Mesh.Get(); }

    CGraphicsObjectBase* Duplicate() const override;
    // One atom per chunk, numbered by the chunk.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom> >& atoms) override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // The atom's material, or the scene graph's default material for an atom without one. Whether there is one.
    static bool SetAtomMaterial(const CSceneAtom& atom);
    // Draws the chunk's triangles (indexed when it holds indices) from the vertex buffer already set, then lets go
    // of the index and vertex buffers.
    static void DrawChunk(CResourceObject_TriangleMesh::CMeshChunk& chunk, unsigned triangles);

private:
    CSmartPointer<CResourceObject_TriangleMesh> Mesh;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Mesh)
