/*
 * Turns "amsh" text into a segmented mesh and back. ReadFile goes through the text by keyword: a
 * header line sizes a list in CSubMeshLists, a block reader fills it from the lines after it, and
 * "endmesh" hands the lists to the current sub-mesh. Order matters: "beginmesh" comes before its
 * blocks, "uvsets" before "uvs" and "uvindexsets" before "uvindices". A block line of the wrong
 * form ends the reading, but the mesh built so far is still returned. WriteFile collects the whole
 * text in memory, in the order the reader needs, and writes it with one call.
 */
#include "framework/io/FileReaders/FileReader_AsciiMesh.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/FileReaders/AsciiLineReader.h"
#include "framework/math/EulerRotation.h"

#include <algorithm>
#include <cmath>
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
        // With identity the corners are numbered in sequence, so the second triangle gives 3 4 5
        // whatever the index list holds; the list then only sets how many lines are written.
        const unsigned a = identity ? static_cast<unsigned>(i) : indices[i];
        const unsigned b = identity ? static_cast<unsigned>(i + 1) : indices[i + 1];
        const unsigned c = identity ? static_cast<unsigned>(i + 2) : indices[i + 2];
        AppendLine(text, CString::Printf("%s %d %d %d", keyword, static_cast<int>(a), static_cast<int>(b),
                                         static_cast<int>(c)));
    }
}

// Each header goes out before its entries, because the reader sizes a list from the header and
// then expects exactly that many entries.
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
    // A mesh without bone weights gets no block at all; on reading, its influence list then stays
    // empty.
    if (!mesh.VertexInfluences.empty())
    {
        AppendBlank(text);
        AppendLine(text, CString::Printf("vertexweights %d %d", MAX_INFLUENCES_PER_VERTEX,
                                         static_cast<int>(mesh.VertexInfluences.size())));
        for (const CVertexInfluences& record : mesh.VertexInfluences)
        {
            // All slots are written, unused ones too, since ReadVertexWeights refuses a line with
            // fewer pairs than the header promises.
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
    // The header counts indices, not lines, and has to agree with what AppendTriples writes: 8
    // indices give a count of 6 and two lines.
    const int indexCount = static_cast<int>(mesh.VertexIndices.size() / 3 * 3);
    AppendBlank(text);
    AppendLine(text, CString::Printf("vertexindices %d", indexCount));
    AppendTriples(text, "fv", mesh.VertexIndices, false);
    AppendBlank(text);
    AppendLine(text, CString::Printf("normalindices %d", indexCount));
    // The mesh keeps one normal per triangle corner, in corner order, so the normal indices are
    // simply 0, 1, 2 and so on.
    AppendTriples(text, "fn", mesh.VertexIndices, true);
    AppendBlank(text);
    AppendLine(text, CString::Printf("uvindexsets %d", static_cast<int>(mesh.UVSets.size())));
    // Stops at the shorter of the two lists; a coordinate set without an index list gets no
    // "uvindices" block and reads back with an empty one.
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

namespace
{
const char* const SourceFile = "library\\src\\framework\\io\\FileReaders\\FileReader_AsciiMesh";

// The lists of the sub-mesh being read; "beginmesh" empties them.
struct CSubMeshLists
{
    std::vector<C3DVector> Positions;
    std::vector<C3DVector> Normals;
    std::vector<unsigned int> VertexIndices;
    // Points into Normals, one entry per triangle corner; resolved at "endmesh" and not kept in
    // the mesh.
    std::vector<unsigned int> NormalIndices;
    std::vector<CVertexInfluences> Influences;
    // Sized by "uvsets"; each "uvs" block then fills the set whose number it carries. UVIndexSets
    // works the same way with "uvindexsets" and "uvindices".
    std::vector<std::vector<C2DVector>> UVSets;
    std::vector<std::vector<unsigned int>> UVIndexSets;
};

// Negative counts become 0; a plain cast would turn -5 into more than four billion.
unsigned int CountOf(int value)
{
    return value > 0 ? static_cast<unsigned int>(value) : 0u;
}

// A count from a header, cut to what the lines left can fill at perLine entries a line.
unsigned int Fillable(const CAsciiLineReader& lines, int count, unsigned int perLine)
{
    // Multiplied in 64 bits so that the product cannot wrap. It keeps a huge count in a short file
    // from asking for memory the file could never fill.
    const unsigned long long most = static_cast<unsigned long long>(lines.GetLinesLeft()) * perLine;
    const unsigned int cut = static_cast<unsigned int>(std::min<unsigned long long>(CountOf(count), most));
    // Rounds down to whole lines: a count of 10 at 3 per line gives 9, and with only two lines
    // left it gives 6.
    return cut - cut % perLine;
}

// Fills the pre-sized list one entry (or perLine entries) per line of keyword with at least minTokens tokens.
template <class T, class Fill>
bool ReadBlock(CAsciiLineReader& lines, std::vector<T>& list, const char* keyword, int minTokens,
               unsigned int perLine, Fill fill)
{
    // The list's size decides how many lines are taken, so callers size it first. The test on at +
    // perLine keeps fill from writing past the end.
    for (size_t at = 0; at + perLine <= list.size(); at += perLine)
    {
        // The end of the text counts as success, and entries not reached keep the value the caller
        // filled in. A wrong line gives false, which makes ReadFile stop.
        const int count = lines.ReadTokenLine();
        if (count < 0)
            return true;
        if (count < minTokens || !lines.TokenIs(0, keyword))
            return false;
        fill(&list[at], count);
    }
    return true;
}
} // namespace

CFileReader_AsciiMesh::CFileReader_AsciiMesh()
{
    AddSupportedReadFormat("amsh");
    AddSupportedWriteFormat("amsh");
    AddOutputClass(Class_CResourceObject_RawSegmentedMesh);
}

CResourceObject* CFileReader_AsciiMesh::ReadFile(const CFile& file) const
{
    CAsciiLineReader lines;
    // Null is returned only here; later trouble leaves a partly filled mesh instead.
    if (!lines.Open(file))
        return nullptr;
    auto* mesh = new CResourceObject_RawSegmentedMesh(CResourceObject::GetResourceNameForFile(file));
    CSubMeshLists lists;
    CResourceObject_RawTriangleMesh* current = nullptr;
    bool reading = true;
    // A negative count marks the end of the text. A line with an unknown keyword, or a known one
    // with too few tokens, matches no branch and is passed over.
    for (int count; reading && (count = lines.ReadTokens()) >= 0;)
    {
        if (count == 0 || lines.Token(0)[0] == '#')
            continue;
        if (lines.TokenIs(0, "skeleton") && count >= 2)
        {
            // A bone takes four lines.
            mesh->SetNumBones(static_cast<int>(std::min(CountOf(lines.TokenInt(1)), lines.GetLinesLeft() / 4)));
            // ReadSkeleton takes the number of bones from the pose, so SetNumBones has to come
            // first.
            reading = ReadSkeleton(lines, *mesh->GetSkeletalPose());
        }
        else if (lines.TokenIs(0, "beginmesh"))
        {
            // The sub-mesh joins the mesh at once, under the next free slot and on bone 0; a name
            // and a bone index on the line are optional. Its data arrive only at "endmesh".
            current = new CResourceObject_RawTriangleMesh(CString("submesh"));
            const unsigned int slot = mesh->GetNumSubMeshes();
            mesh->AddSubMesh(slot, current, 0);
            lists = CSubMeshLists();
            if (count >= 2)
                SetResourceName(current, lines.Token(1));
            if (count >= 3)
                mesh->SetBoneIndexForSubMesh(slot, static_cast<unsigned int>(lines.TokenInt(2)));
        }
        else if (lines.TokenIs(0, "endmesh"))
        {
            // An "endmesh" with no sub-mesh begun ends the reading.
            if (!current)
                break;
            // Spreads the normals out to one per corner: indices 1, 0, 5 into two normals give the
            // second, the first and a default vector. A negative index in the file has become a
            // huge unsigned one and fails the same test.
            std::vector<C3DVector> normals(lists.NormalIndices.size());
            for (size_t k = 0; k < normals.size(); ++k)
            {
                if (lists.NormalIndices[k] < lists.Normals.size())
                    normals[k] = lists.Normals[lists.NormalIndices[k]];
            }
            current->SetMeshData(lists.Positions, lists.VertexIndices, normals, std::vector<CColor>(), lists.UVSets,
                                 lists.UVIndexSets, std::vector<unsigned int>(), lists.Influences);
        }
        else if (lines.TokenIs(0, "vertices") && count >= 2)
        {
            lists.Positions.assign(Fillable(lines, lines.TokenInt(1), 1), C3DVector());
            reading = ReadVertices(lines, lists.Positions);
        }
        else if (lines.TokenIs(0, "normals") && count >= 2)
        {
            lists.Normals.assign(Fillable(lines, lines.TokenInt(1), 1), C3DVector());
            reading = ReadNormals(lines, lists.Normals);
        }
        else if (lines.TokenIs(0, "vertexweights") && count >= 3)
        {
            // The header holds the pairs per line first and the number of vertices second.
            lists.Influences.assign(Fillable(lines, lines.TokenInt(2), 1), CVertexInfluences());
            reading = ReadVertexWeights(lines, lists.Influences, CountOf(lines.TokenInt(1)));
        }
        else if (lines.TokenIs(0, "vertexindices") && count >= 2)
        {
            lists.VertexIndices.assign(Fillable(lines, lines.TokenInt(1), 3), 0u);
            reading = ReadVertexIndices(lines, lists.VertexIndices);
        }
        else if (lines.TokenIs(0, "normalindices") && count >= 2)
        {
            lists.NormalIndices.assign(Fillable(lines, lines.TokenInt(1), 3), 0u);
            reading = ReadNormalIndices(lines, lists.NormalIndices);
        }
        else if (lines.TokenIs(0, "uvindices") && count >= 3)
        {
            // A negative set number turns into a huge unsigned one, so the single comparison
            // refuses it as well. Without an earlier "uvindexsets" the list is empty and even set
            // 0 ends the reading.
            const unsigned int set = static_cast<unsigned int>(lines.TokenInt(1));
            if (set >= lists.UVIndexSets.size())
                break;
            lists.UVIndexSets[set].assign(Fillable(lines, lines.TokenInt(2), 3), 0u);
            reading = ReadUVIndices(lines, lists.UVIndexSets[set]);
        }
        else if (lines.TokenIs(0, "uvs") && count >= 3)
        {
            // Checked like the index sets above, here against the size given by "uvsets".
            const unsigned int set = static_cast<unsigned int>(lines.TokenInt(1));
            if (set >= lists.UVSets.size())
                break;
            lists.UVSets[set].assign(Fillable(lines, lines.TokenInt(2), 1), C2DVector(0.0f, 0.0f));
            reading = ReadUVs(lines, lists.UVSets[set]);
        }
        else if (lines.TokenIs(0, "uvindexsets") && count >= 2)
            lists.UVIndexSets.assign(Fillable(lines, lines.TokenInt(1), 1), std::vector<unsigned int>());
        else if (lines.TokenIs(0, "uvsets") && count >= 2)
            lists.UVSets.assign(Fillable(lines, lines.TokenInt(1), 1), std::vector<C2DVector>());
    }
    // Every sub-mesh needs a bone: more sub-meshes than bones replace the skeleton by default bones.
    const int bones = std::max(static_cast<int>(mesh->GetNumSubMeshes()), mesh->GetNumBones());
    // With three sub-meshes and one bone this asks for three bones.
    mesh->SetNumBones(bones);
    for (unsigned int i = 0; i < mesh->GetNumSubMeshes(); ++i)
    {
        // Catches bone indices from "beginmesh" that are too large or were negative. Bone 0 exists
        // here, because there are at least as many bones as sub-meshes.
        if (mesh->GetBoneIndexForSubMesh(i) >= static_cast<unsigned int>(bones))
            mesh->SetBoneIndexForSubMesh(i, 0);
    }
    // Comes last, when the number of bones and the bone of each sub-mesh are settled.
    mesh->ApplyDefaultPose();
    return mesh;
}

// Four tokens are the keyword and three coordinates; further tokens on the line are ignored.
bool CFileReader_AsciiMesh::ReadVertices(CAsciiLineReader& lines, std::vector<C3DVector>& vertices)
{
    return ReadBlock(lines, vertices, "v", 4, 1, [&lines](C3DVector* v, int) {
        *v = C3DVector(lines.TokenFloat(1), lines.TokenFloat(2), lines.TokenFloat(3));
    });
}

bool CFileReader_AsciiMesh::ReadNormals(CAsciiLineReader& lines, std::vector<C3DVector>& normals)
{
    return ReadBlock(lines, normals, "vn", 4, 1, [&lines](C3DVector* n, int) {
        *n = C3DVector(lines.TokenFloat(1), lines.TokenFloat(2), lines.TokenFloat(3));
    });
}

bool CFileReader_AsciiMesh::ReadUVs(CAsciiLineReader& lines, std::vector<C2DVector>& uvs)
{
    return ReadBlock(lines, uvs, "vt", 3, 1,
                     [&lines](C2DVector* t, int) { *t = C2DVector(lines.TokenFloat(1), lines.TokenFloat(2)); });
}

// Each line holds pairs of bone and weight. ApplyInfluence gathers them into the fixed slots of
// one vertex, whatever the number of pairs, and the weights are then scaled to add up to 1.
bool CFileReader_AsciiMesh::ReadVertexWeights(CAsciiLineReader& lines, std::vector<CVertexInfluences>& influences,
                                              unsigned int pairsPerLine)
{
    // More pairs than any line could hold: no line has the form.
    if (pairsPerLine > 0x3FFFFFFFu)
        return influences.empty();
    // The keyword plus two tokens per pair, so 9 for four pairs. The limit above makes the largest
    // result 0x7FFFFFFF, which still fits an int. Past that limit the block passes only if it has
    // no vertices to read.
    const int minTokens = static_cast<int>(pairsPerLine * 2 + 1);
    return ReadBlock(lines, influences, "vw", minTokens, 1, [&lines, pairsPerLine](CVertexInfluences* vertex, int) {
        CVertexInfluences slots;
        for (unsigned int j = 0; j < pairsPerLine; ++j)
        {
            // Pair j sits at tokens 2j+1 and 2j+2: the second pair has its bone at 3 and its
            // weight at 4. A negative bone marks a pair to skip.
            const int bone = lines.TokenInt(static_cast<int>(2 * j + 1));
            if (bone >= 0)
                CResourceObject_RawTriangleMesh::ApplyInfluence(slots, bone,
                                                                lines.TokenFloat(static_cast<int>(2 * j + 2)));
        }
        float sum = 0.0f;
        for (float weight : slots.Weights)
            sum += weight;
        // Nothing to share out (every pair skipped or weightless): the four slots stay empty.
        if (sum > 0.0f && std::isfinite(sum))
        {
            // Slots of 3 and 1 become 0.75 and 0.25. The test above rules out division by zero and
            // by an infinite or undefined sum.
            for (float& weight : slots.Weights)
                weight /= sum;
            *vertex = slots;
        }
        else
            *vertex = CVertexInfluences();
    });
}

namespace
{
// Shared by the three index readers, which differ only in keyword. Each line fills three entries,
// so the list's size should be a multiple of 3, as Fillable makes it. A negative index is stored
// as a large unsigned value.
bool ReadIndexBlock(CAsciiLineReader& lines, std::vector<unsigned int>& indices, const char* keyword)
{
    return ReadBlock(lines, indices, keyword, 4, 3, [&lines](unsigned int* triple, int) {
        for (int i = 0; i < 3; ++i)
            triple[i] = static_cast<unsigned int>(lines.TokenInt(i + 1));
    });
}
} // namespace

bool CFileReader_AsciiMesh::ReadVertexIndices(CAsciiLineReader& lines, std::vector<unsigned int>& indices)
{
    return ReadIndexBlock(lines, indices, "fv");
}

bool CFileReader_AsciiMesh::ReadNormalIndices(CAsciiLineReader& lines, std::vector<unsigned int>& indices)
{
    return ReadIndexBlock(lines, indices, "fn");
}

bool CFileReader_AsciiMesh::ReadUVIndices(CAsciiLineReader& lines, std::vector<unsigned int>& indices)
{
    return ReadIndexBlock(lines, indices, "ft");
}

// The last argument differs from the animation reader, which passes false: bones here are written
// with three Euler angles, animation keys with four quaternion components.
bool CFileReader_AsciiMesh::ReadBoneTransform(CAsciiLineReader& lines, CSkeletalMesh_Bone& bone)
{
    return lines.ReadTransform(bone.Translation, bone.Rotation, bone.Scale, true);
}

// Reads as many bones as the pose already has. Each line names its own bone index, so bones may
// come in any order, and a repeated index overwrites the earlier bone. The end of the text gives
// false here, unlike in ReadBlock.
bool CFileReader_AsciiMesh::ReadSkeleton(CAsciiLineReader& lines, CSkeletalMesh_Pose& pose)
{
    const int bones = pose.GetNumBones();
    for (int i = 0; i < bones; ++i)
    {
        const int count = lines.ReadTokenLine();
        if (count < 4 || !lines.TokenIs(0, "bone"))
            return false;
        const int index = lines.TokenInt(1);
        const int parent = lines.TokenInt(2);
        if (index < 0 || index >= bones)
        {
            RQWarning(false, "(bone_index>=0) && (bone_index<(int)BoneNames.size())", SourceFile, __LINE__,
                      "Assert!");
            RQDebugBreak();
            RQWarning(false, "(bone_index>=0) && (bone_index<(int)Bones.size())", SourceFile, __LINE__, "Assert!");
            RQDebugBreak();
            // The transform lines of a refused bone are still read, into a throwaway, so that the
            // next pass starts at the following "bone" line.
            CSkeletalMesh_Bone ignored;
            ReadBoneTransform(lines, ignored);
            continue;
        }
        pose.SetBoneName(index, CIndexedString(lines.Token(3), CIndexedString::NoNumber));
        // Works on a copy of the bone in the pose, which SetBoneData then stores back with the new
        // parent and transform.
        CSkeletalMesh_Bone bone = *pose.GetBoneData(index);
        bone.ParentBoneIndex = parent;
        ReadBoneTransform(lines, bone);
        pose.SetBoneData(index, bone);
    }
    return true;
}

bool CFileReader_AsciiMesh::WriteFile(CResourceObject* resource, const CFile& file) const
{
    // The cast gives null for a null pointer as well as for another resource type, and both return
    // false.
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
        // Turned into Euler angles because the "rot" line of this format carries yaw, pitch and
        // roll, in that order.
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

    return WriteWholeFile(file, text.data(), text.size());
}
