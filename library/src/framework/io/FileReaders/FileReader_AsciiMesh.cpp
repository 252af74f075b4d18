#include "framework/io/FileReaders/FileReader_AsciiMesh.h"

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/EulerRotation.h"

#include <cstdio>
#include <string>

namespace
{
// One formatted line, written whole whatever its length.
void AppendLine(std::string& text, const CString& line)
{
    text += line.c_str();
    text += '\n';
}

void AppendBlank(std::string& text)
{
    text += '\n';
}

// Index lines of three entries each, for the count cut down to whole triangles.
void AppendTriples(std::string& text, const char* keyword, const std::vector<unsigned>& indices, bool identity)
{
    const size_t count = indices.size() / 3 * 3;
    for (size_t i = 0; i < count; i += 3)
    {
        const unsigned a = identity ? static_cast<unsigned>(i) : indices[i];
        const unsigned b = identity ? static_cast<unsigned>(i + 1) : indices[i + 1];
        const unsigned c = identity ? static_cast<unsigned>(i + 2) : indices[i + 2];
        AppendLine(text, CString::Printf("%s %d %d %d", keyword, static_cast<int>(a), static_cast<int>(b),
                                         static_cast<int>(c)));
    }
}

void AppendSubMesh(std::string& text, const CResourceObject_RawTriangleMesh& mesh)
{
    AppendBlank(text);
    AppendLine(text, CString("beginmesh \"") + mesh.GetResourceName() + "\"");
    AppendBlank(text);
    AppendLine(text, CString::Printf("vertices %d", static_cast<int>(mesh.Vertices.size())));
    for (const C3DVector& v : mesh.Vertices)
        AppendLine(text, CString::Printf("v %f %f %f", v.X, v.Y, v.Z));
    AppendBlank(text);
    AppendLine(text, CString::Printf("normals %d", static_cast<int>(mesh.Normals.size())));
    for (const C3DVector& n : mesh.Normals)
        AppendLine(text, CString::Printf("vn %f %f %f", n.X, n.Y, n.Z));
    if (!mesh.VertexInfluences.empty())
    {
        AppendBlank(text);
        AppendLine(text, CString::Printf("vertexweights %d %d", MAX_INFLUENCES_PER_VERTEX,
                                         static_cast<int>(mesh.VertexInfluences.size())));
        for (const CVertexInfluences& record : mesh.VertexInfluences)
        {
            CString line("vw");
            for (int k = 0; k < MAX_INFLUENCES_PER_VERTEX; ++k)
                line += CString::Printf("  %d %f", record.BoneIndices[k], record.Weights[k]);
            AppendLine(text, line);
        }
    }
    AppendBlank(text);
    AppendLine(text, CString::Printf("uvsets %d", static_cast<int>(mesh.UVSets.size())));
    for (size_t s = 0; s < mesh.UVSets.size(); ++s)
    {
        AppendBlank(text);
        AppendLine(text, CString::Printf("uvs %d %d", static_cast<int>(s), static_cast<int>(mesh.UVSets[s].size())));
        for (const C2DVector& uv : mesh.UVSets[s])
            AppendLine(text, CString::Printf("vt %f %f", uv.X, uv.Y));
    }
    const int indexCount = static_cast<int>(mesh.VertexIndices.size() / 3 * 3);
    AppendBlank(text);
    AppendLine(text, CString::Printf("vertexindices %d", indexCount));
    AppendTriples(text, "fv", mesh.VertexIndices, false);
    AppendBlank(text);
    AppendLine(text, CString::Printf("normalindices %d", indexCount));
    AppendTriples(text, "fn", mesh.VertexIndices, true);
    AppendBlank(text);
    AppendLine(text, CString::Printf("uvindexsets %d", static_cast<int>(mesh.UVSets.size())));
    for (size_t s = 0; s < mesh.UVSets.size() && s < mesh.UVIndexSets.size(); ++s)
    {
        const std::vector<unsigned>& indices = mesh.UVIndexSets[s];
        AppendBlank(text);
        AppendLine(text, CString::Printf("uvindices %d %d", static_cast<int>(s),
                                         static_cast<int>(indices.size() / 3 * 3)));
        AppendTriples(text, "ft", indices, false);
    }
    AppendBlank(text);
    AppendLine(text, CString("endmesh"));
}
} // namespace

CFileReader_AsciiMesh::CFileReader_AsciiMesh()
{
    AddSupportedReadFormat("amsh");
    AddSupportedWriteFormat("amsh");
    AddOutputClass(Class_CResourceObject_RawSegmentedMesh);
}

CResourceObject* CFileReader_AsciiMesh::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_AsciiMesh::WriteFile(CResourceObject* resource, const CFile& file) const
{
    const CResourceObject_RawSegmentedMesh* mesh = dynamic_cast<const CResourceObject_RawSegmentedMesh*>(resource);
    return mesh != nullptr && WriteFile(file, *mesh);
}

bool CFileReader_AsciiMesh::WriteFile(const CFile& file, const CResourceObject_RawSegmentedMesh& mesh)
{
    std::string text;
    AppendLine(text, CString("# ascii mesh file exported by QELFramework"));
    const int bones = mesh.GetNumBones();
    AppendBlank(text);
    AppendLine(text, CString::Printf("skeleton %d", bones));
    for (int i = 0; i < bones; ++i)
    {
        const CSkeletalMesh_Bone* bone = mesh.GetSkeletalPose()->GetBoneData(i);
        if (!bone)
            continue;
        const CEulerRotation rotation = bone->Rotation.ToEuler();
        AppendBlank(text);
        AppendLine(text, CString::Printf("bone %d %d \"", i, bone->ParentBoneIndex) + mesh.GetBoneName(i).GetString() +
                             "\"");
        AppendLine(text, CString::Printf("trans %f %f %f", bone->Translation.X, bone->Translation.Y,
                                         bone->Translation.Z));
        AppendLine(text, CString::Printf("rot %f %f %f", rotation.Yaw, rotation.Pitch, rotation.Roll));
        AppendLine(text, CString::Printf("scale %f %f %f", bone->Scale.X, bone->Scale.Y, bone->Scale.Z));
    }
    for (unsigned slot = 0; slot < mesh.GetNumSubMeshes(); ++slot)
        if (const CResourceObject_RawTriangleMesh* subMesh = mesh.GetSubMesh(slot))
            AppendSubMesh(text, *subMesh);

    file.ValidatePath();
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), handle) == text.size();
    return std::fclose(handle) == 0 && written;
}
