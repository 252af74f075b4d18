/*
 * Draws a shared triangle mesh resource chunk by chunk. GenerateSceneAtoms stores the chunk number
 * in each atom, and RenderAtom uses that number to find the chunk again, sets the material and
 * vertex buffer, and leaves the draw to DrawChunk. The atoms therefore fit only the mesh they were
 * made from.
 */
#include "framework/graphics/GraphicsObject_Mesh.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/SceneGraph.h"

void CGraphicsObject_Mesh::SetMeshResource(CResourceObject_TriangleMesh& mesh)
{
    Mesh = &mesh;
    // The existing atoms carry chunk numbers and materials of the former mesh, so they have to be
    // made anew.
    Reattach();
}

CGraphicsObjectBase* CGraphicsObject_Mesh::Duplicate() const
{
    auto* copy = new CGraphicsObject_Mesh(Class_CGraphicsObjectBase.GetUniqueObjectName());
    *static_cast<CGraphicsObjectBase*>(copy) = *this;
    // The copy refers to the same mesh resource; no geometry is duplicated.
    copy->Mesh = Mesh.Get();
    return copy;
}

void CGraphicsObject_Mesh::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom> >& atoms)
{
    if (!Mesh)
        return;
    for (unsigned chunk = 0; chunk < Mesh->GetNumMeshChunks(); ++chunk)
        atoms.push_back(new CSceneAtom(*this, GetOwnerView(), GetMaterial(Mesh->GetMaterialIndex(chunk)), chunk));
}

void CGraphicsObject_Mesh::RenderAtom(const CClientView& /*view*/, const CSceneAtom* atom, bool /*flag*/)
{
    if (!Mesh || !atom)
        return;
    CResourceObject_TriangleMesh::CMeshChunk* chunk = Mesh->GetChunk(atom->GetIndex());
    // The material comes last in the test, so a chunk with no vertices changes no renderer state.
    if (!chunk || chunk->VertexBuffer.GetSize() == 0 || !SetAtomMaterial(*atom))
        return;
    CClientRenderer::SetVertexBuffer(&chunk->VertexBuffer, 0, 0, -1);
    DrawChunk(*chunk, Mesh->GetNumTriangles(atom->GetIndex()));
}

bool CGraphicsObject_Mesh::SetAtomMaterial(const CSceneAtom& atom)
{
    const CResourceObject_Material* material = atom.GetMaterial();
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();
    if (!material)
        return false;
    CClientRenderer::SetMaterial(*material);
    return true;
}

void CGraphicsObject_Mesh::DrawChunk(CResourceObject_TriangleMesh::CMeshChunk& chunk, unsigned triangles)
{
    if (chunk.IndexBuffer.GetSize() != 0)
    {
        CClientRenderer::SetIndexBuffer(&chunk.IndexBuffer);
        CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, triangles);
    }
    else
    {
        // Without indices, each three successive vertices form a triangle.
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, triangles);
    }
    CClientRenderer::SetIndexBuffer(nullptr);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
