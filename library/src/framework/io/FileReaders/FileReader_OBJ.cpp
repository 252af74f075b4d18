/*
 * Turns OBJ text into a raw segmented mesh and writes such a mesh back as text. Reading has two
 * stages: ForEachLine feeds each line's tokens to a handler that fills one COBJImporter, and after
 * the last line BuildSubMesh turns each collected mesh into a sub-mesh with its own vertices.
 * Positions, normals and coordinates are pooled for the whole file, because face indices count
 * across all groups. Materials live in one list that triangles refer to by index, so entries are
 * only ever appended to it during a read. The writer goes the other way and shifts each sub-mesh's
 * local indices by running offsets.
 */
#include "framework/io/FileReaders/FileReader_OBJ.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/ByteStream.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/TextFileWriter.h"

#include <cstring>
#include <memory>

namespace
{
// Each material made here gets this one shader, since no statement that is understood selects
// another.
const char* const MaterialShader = "resources/Shaders/default_lit_FogOn.shd";

// The working state of one read. Faces keep their indices as written until the last line, since a face may use
// vertices that come later in the file.
class COBJImporter
{
public:
    // The lists a face added to one mesh, so that a face naming a missing vertex can be left out whole.
    struct CFace
    {
        // Triangles, not corners: each one stands for three entries in the matching index list. A
        // quad split into two triangles that has coordinates but no normals is stored as 2, 2, 0.
        unsigned int Triangles = 0;
        unsigned int UVTriangles = 0;
        unsigned int NormalTriangles = 0;
    };

    class COBJMesh
    {
    public:
        // The index lists hold three entries per triangle and TriangleMaterials one. Where a face
        // starts in a list is stored nowhere; it follows from adding up the counts of the entries
        // before it in Faces, so Faces must keep the order in which the lists were filled.
        std::vector<unsigned int> PositionIndices;
        std::vector<unsigned int> NormalIndices;
        std::vector<unsigned int> UVIndices;
        std::vector<unsigned int> TriangleMaterials;
        std::vector<CFace> Faces;
        CString Name;
    };

    // CurrentMesh points at the heap object and not at the vector's slot, so it stays valid when
    // Meshes grows.
    COBJMesh* AddMesh()
    {
        Meshes.push_back(std::make_unique<COBJMesh>());
        CurrentMesh = Meshes.back().get();
        return CurrentMesh;
    }

    // Appends the materials that the list gained past count to the ones this read owns.
    void AdoptMaterials(size_t count)
    {
        // Pass the list's size from before the append. Starting any lower would put a second owner
        // on materials that are already held.
        for (size_t i = count; i < Materials.size(); ++i)
            OwnedMaterials.push_back(Materials[i]);
    }

    std::vector<C3DVector> Positions;
    std::vector<C3DVector> Normals;
    std::vector<C2DVector> UVs;
    // Plain pointers whose positions serve as material numbers in TriangleMaterials, so reordering
    // or removing entries would repaint triangles already read.
    std::vector<CResourceObject_Material*> Materials;
    // Materials are freed with the importer unless the mesh took them.
    std::vector<CSmartPointer<CResourceObject_Material>> OwnedMaterials;
    // Null until the first o, g or f statement.
    COBJMesh* CurrentMesh = nullptr;
    std::vector<std::unique_ptr<COBJMesh>> Meshes;
};

// The result has no owner yet. During a read it goes into the importer's list, from which
// AdoptMaterials takes it over.
CResourceObject_Material* NewMaterial(const CString& name)
{
    auto* material = new CResourceObject_Material(name);
    material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                    CFile(MaterialShader), Class_CResourceObject_Shader, true)),
                                0);
    return material;
}

// The number reported is the one the caller passes, different for each kind of statement, so it
// tells which statement came without a material before it.
void ReportNoMaterial(int line)
{
    RQWarning(false, "material", "library\\src\\framework\\io\\FileReaders\\FileReader_OBJ", line, "Assert!");
    RQDebugBreak();
}

// Length and text must both agree, so the one-letter key "d" does not match a longer word that
// begins with it.
bool SameKey(const CString& token, const char* key)
{
    return token.length() == CString(key).length() && token.compare(CString(key), true) == 0;
}

// Does not check i; callers test the token count before they ask for a value.
float Float(const std::vector<CString>& tokens, size_t i)
{
    return STRING_TO_FLOAT(tokens[i].c_str());
}

// Tokens 1 to 3.
C3DVector Vector(const std::vector<CString>& tokens)
{
    return C3DVector(Float(tokens, 1), Float(tokens, 2), Float(tokens, 3));
}

// Calls act with the tokens of every line that has some. False when the file cannot be opened.
template <class Act>
bool ForEachLine(const CFile& file, Act act)
{
    std::vector<unsigned char> bytes;
    if (!CFileReader::ReadWholeFile(file, bytes))
        return false;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes.data(), static_cast<unsigned int>(bytes.size()));
    // One vector serves all lines, so act must copy whatever it keeps beyond its own call.
    std::vector<CString> tokens;
    while (stream.GetPosition() < stream.GetSize() && CFileReader_OBJ::ReadLine(stream, tokens))
    {
        // Blank lines arrive as an empty list, and both handlers read tokens[0] without a check.
        if (!tokens.empty())
            act(tokens);
    }
    return true;
}

void ReadFace(COBJImporter& importer, const std::vector<CString>& tokens, unsigned int material)
{
    // Faces may come before any o or g. The mesh is made before the corner count is tested, so
    // even a face that is too short leaves a mesh named "default" behind.
    if (!importer.CurrentMesh)
        importer.AddMesh()->Name = "default";
    // The keyword and three corners are the least that makes a polygon.
    if (tokens.size() < 4)
        return;
    // Indices as written minus one: 0 and negative numbers wrap past any list and are caught when the mesh is built.
    std::vector<unsigned int> positions, uvs, normals;
    std::vector<CString> parts;
    for (size_t i = 1; i < tokens.size(); ++i)
    {
        if (!std::strchr(tokens[i].c_str(), '/'))
            continue;
        parts.clear();
        const int count = TokeniseQuoted(tokens[i], parts, CString("/"), true);
        if (count < 1)
            continue;
        // The corner 5/2/7 adds position 4, coordinate 1 and normal 6. In 5//7 the middle part is
        // empty, so no coordinate is added and uvs ends up shorter than positions.
        positions.push_back(static_cast<unsigned int>(STRING_TO_INT(parts[0].c_str())) - 1u);
        if (count > 1 && !parts[1].empty())
            uvs.push_back(static_cast<unsigned int>(STRING_TO_INT(parts[1].c_str())) - 1u);
        if (count > 2 && !parts[2].empty())
            normals.push_back(static_cast<unsigned int>(STRING_TO_INT(parts[2].c_str())) - 1u);
    }
    COBJImporter::COBJMesh& mesh = *importer.CurrentMesh;
    COBJImporter::CFace face;
    // The three lists are triangulated separately, and pairing them up later relies on lists of
    // equal length being split alike. They can differ in length: a quad with a normal on only
    // three corners has one normal triangle but two position triangles, which is why each count is
    // stored.
    face.Triangles = CMeshUtil::TriangulatePolygon(positions, mesh.PositionIndices);
    face.UVTriangles = CMeshUtil::TriangulatePolygon(uvs, mesh.UVIndices);
    face.NormalTriangles = CMeshUtil::TriangulatePolygon(normals, mesh.NormalIndices);
    // One entry per position triangle, even when the face adds several. This keeps the list at a
    // third of the length of PositionIndices, which KeepCompleteFaces relies on when it divides by
    // three.
    mesh.TriangleMaterials.insert(mesh.TriangleMaterials.end(), face.Triangles, material);
    mesh.Faces.push_back(face);
}

// The mesh's index lists without the faces that name a vertex, coordinate or normal the file does not have; the
// number of faces left out.
unsigned int KeepCompleteFaces(const COBJImporter& importer, COBJImporter::COBJMesh& mesh)
{
    // Here at is an offset in indices while count is in triangles. A count of 0 passes, so a face
    // that gives no normals or coordinates is not dropped for lacking them.
    auto inside = [](const std::vector<unsigned int>& indices, size_t at, unsigned int count, size_t size) {
        for (size_t k = at; k < at + count * 3u; ++k)
        {
            if (indices[k] >= size)
                return false;
        }
        return true;
    };
    COBJImporter::COBJMesh kept;
    unsigned int dropped = 0;
    // Start of the current face in each of the old lists. They move separately because a face can
    // add a different number of triangles to each.
    size_t p = 0, u = 0, n = 0;
    for (const COBJImporter::CFace& face : mesh.Faces)
    {
        // A face stays or goes in all lists together. Dropping it from one alone would pair later
        // corners with another corner's normal or coordinate.
        if (inside(mesh.PositionIndices, p, face.Triangles, importer.Positions.size()) &&
            inside(mesh.UVIndices, u, face.UVTriangles, importer.UVs.size()) &&
            inside(mesh.NormalIndices, n, face.NormalTriangles, importer.Normals.size()))
        {
            kept.PositionIndices.insert(kept.PositionIndices.end(), mesh.PositionIndices.begin() + p,
                                        mesh.PositionIndices.begin() + p + face.Triangles * 3u);
            kept.UVIndices.insert(kept.UVIndices.end(), mesh.UVIndices.begin() + u,
                                  mesh.UVIndices.begin() + u + face.UVTriangles * 3u);
            kept.NormalIndices.insert(kept.NormalIndices.end(), mesh.NormalIndices.begin() + n,
                                      mesh.NormalIndices.begin() + n + face.NormalTriangles * 3u);
            // With p at 6, two triangles came before this face, so its materials start at entry 2.
            kept.TriangleMaterials.insert(kept.TriangleMaterials.end(), mesh.TriangleMaterials.begin() + p / 3,
                                          mesh.TriangleMaterials.begin() + p / 3 + face.Triangles);
        }
        else
            ++dropped;
        // Dropped faces are stepped over too, since the offsets run through the original lists.
        // After a textured quad and then a triangle without coordinates, p is 9 while u is still
        // 6.
        p += face.Triangles * 3u;
        u += face.UVTriangles * 3u;
        n += face.NormalTriangles * 3u;
    }
    // Faces is not rebuilt and goes on describing the old lists, so this must run only once per
    // mesh.
    mesh.PositionIndices.swap(kept.PositionIndices);
    mesh.UVIndices.swap(kept.UVIndices);
    mesh.NormalIndices.swap(kept.NormalIndices);
    mesh.TriangleMaterials.swap(kept.TriangleMaterials);
    return dropped;
}

// Adds the faces left out to dropped.
CResourceObject_RawTriangleMesh* BuildSubMesh(const COBJImporter& importer, COBJImporter::COBJMesh& mesh,
                                              const CString& name, unsigned int& dropped)
{
    auto* triangles = new CResourceObject_RawTriangleMesh(name);
    dropped += KeepCompleteFaces(importer, mesh);
    // A mesh left without faces still yields an empty sub-mesh, which keeps sub-mesh and bone
    // numbers in step.
    if (mesh.PositionIndices.empty())
        return triangles;
    const size_t corners = mesh.PositionIndices.size();
    // OBJ indexes position, normal and coordinate separately, while here one index has to serve
    // them all. So every corner gets a vertex of its own: two triangles sharing an edge become 6
    // vertices, not 4.
    std::vector<C3DVector> positions(corners);
    std::vector<unsigned int> indices(corners);
    // The lookups need no range check, because KeepCompleteFaces has removed every face with an
    // index outside the pools.
    for (size_t k = 0; k < corners; ++k)
    {
        positions[k] = importer.Positions[mesh.PositionIndices[k]];
        indices[k] = static_cast<unsigned int>(k);
    }
    std::vector<C3DVector> normals;
    // Corners that mix given and missing normals cannot be matched up: the mesh gets generated ones instead.
    if (mesh.NormalIndices.size() != corners)
        CMeshUtil::GenerateNormals(importer.Positions, mesh.PositionIndices, normals);
    else
    {
        normals.resize(corners);
        for (size_t k = 0; k < corners; ++k)
            normals[k] = importer.Normals[mesh.NormalIndices[k]];
    }
    std::vector<std::vector<C2DVector>> uvSets(1, std::vector<C2DVector>(corners));
    // Fewer indices than corners means that some face gave no coordinates, and the lists no longer
    // line up. The whole sub-mesh then keeps the default coordinates the set was created with.
    if (mesh.UVIndices.size() >= corners)
    {
        for (size_t k = 0; k < corners; ++k)
            uvSets[0][k] = importer.UVs[mesh.UVIndices[k]];
    }
    // The coordinates are laid out per corner as well, so the running list 0, 1, 2 and so on fits
    // them too.
    const std::vector<std::vector<unsigned int>> uvIndexSets(1, indices);
    triangles->SetMeshData(positions, indices, normals, std::vector<CColor>(), uvSets, uvIndexSets,
                           mesh.TriangleMaterials, std::vector<CVertexInfluences>());
    return triangles;
}
} // namespace

CFileReader_OBJ::CFileReader_OBJ()
{
    AddSupportedReadFormat("obj");
    AddSupportedWriteFormat("obj");
    AddOutputClass(Class_CResourceObject_RawSegmentedMesh);
}

bool CFileReader_OBJ::ReadLine(CByteStream& stream, std::vector<CString>& tokens)
{
    tokens.clear();
    const unsigned int start = stream.GetPosition();
    // Counts the text without its terminator, so start and length mark exactly the bytes to split.
    unsigned int length = 0;
    while (stream.GetPosition() < stream.GetSize())
    {
        unsigned char byte = 0;
        stream >> byte;
        if (byte == '\n' || byte == '\0')
            break;
        ++length;
    }
    // An empty line is the end only if nothing follows it. In "a\n\nb" the second call returns
    // true with no tokens, but a second call on "a\n" returns false.
    if (length == 0)
        return stream.GetPosition() < stream.GetSize();
    // A carriage return before the line feed is still in the counted text; it disappears here
    // because control characters separate tokens.
    TokeniseQuoted(CString(reinterpret_cast<const char*>(stream.Data) + start, length), tokens,
                   CString::StandardDelimiters, false);
    return true;
}

CResourceObject* CFileReader_OBJ::ReadFile(const CFile& file) const
{
    COBJImporter importer;
    // The number given to each following face. Faces before the first usemtl get 0, whichever
    // material comes to stand first in the list.
    unsigned int material = 0;
    CString library;
    const bool opened = ForEachLine(file, [&](const std::vector<CString>& tokens) {
        const CString& key = tokens[0];
        const size_t count = tokens.size();
        // The counts include the keyword, and surplus values are ignored. For vt the second value
        // is stored as one minus itself, so 0.25 becomes 0.75, and WriteFile turns it back.
        if (key == "v" && count >= 4)
            importer.Positions.push_back(Vector(tokens));
        else if (key == "vn" && count >= 4)
            importer.Normals.push_back(Vector(tokens));
        else if (key == "vt" && count >= 3)
            importer.UVs.push_back(C2DVector(Float(tokens, 1), 1.0f - Float(tokens, 2)));
        else if (key == "f")
            ReadFace(importer, tokens, material);
        else if (key == "mtllib" && count >= 2)
        {
            // The library is looked for next to the OBJ file. Its path is kept because usemtl
            // builds names from it, so after a second mtllib the names refer to the later library.
            library = file.GetDrive() + file.GetParentPath() + tokens[1];
            const size_t before = importer.Materials.size();
            ReadMaterialFile(CFile(library), importer.Materials);
            importer.AdoptMaterials(before);
        }
        else if (key == "usemtl" && count >= 2)
        {
            // This must come out the same as the name ReadMaterialFile gives: the library's
            // resource name, a dot and the material's name. Otherwise the search fails and a plain
            // material is made instead.
            const CString name = CResourceObject::GetResourceNameForFile(
                CFile(CFile(library).GetRelativePathName(false) + "." + tokens[1]));
            // The list's size stands for "not found" and is also the index the new entry will get.
            // With three materials and an unknown name it stays 3, the new one is added at 3, and
            // AdoptMaterials(3) takes just that one.
            material = static_cast<unsigned int>(importer.Materials.size());
            for (size_t i = 0; i < importer.Materials.size(); ++i)
            {
                if (importer.Materials[i]->GetResourceName() == name)
                {
                    material = static_cast<unsigned int>(i);
                    break;
                }
            }
            if (material == importer.Materials.size())
            {
                importer.Materials.push_back(NewMaterial(name));
                importer.AdoptMaterials(material);
            }
        }
        else if ((key == "o" || key == "g"))
        {
            // Each o or g opens a mesh, even if the name was used before or no face follows. An o
            // directly followed by a g therefore gives an empty sub-mesh as well.
            COBJImporter::COBJMesh* mesh = importer.AddMesh();
            if (count >= 2)
                mesh->Name = tokens[1];
        }
    });
    if (!opened || importer.Meshes.empty())
        return nullptr;

    const CString resourceName = CResourceObject::GetResourceNameForFile(file);
    auto* result = new CResourceObject_RawSegmentedMesh(resourceName);
    const int meshCount = static_cast<int>(importer.Meshes.size());
    // Mesh, sub-mesh and bone share the number i, so the bones are sized before the loop fills
    // them in.
    result->SetNumBones(meshCount);
    unsigned int dropped = 0;
    for (int i = 0; i < meshCount; ++i)
    {
        COBJImporter::COBJMesh& mesh = *importer.Meshes[static_cast<size_t>(i)];
        // Identity bones without parents.
        result->SetBoneData(i, CSkeletalMesh_Bone());
        // The name from o or g survives only here, since all sub-meshes get the same resource
        // name.
        result->SetBoneName(i, CIndexedString(mesh.Name, CIndexedString::NoNumber));
        result->AddSubMesh(static_cast<unsigned int>(i),
                           BuildSubMesh(importer, mesh, resourceName + "_submesh", dropped),
                           static_cast<unsigned int>(i));
    }
    if (dropped > 0)
        CLogOutput::Printf("WARNING: OBJ file '%s' has %u faces naming a vertex, texture coordinate or normal it "
                           "does not have: they are left out\n",
                           file.GetFullPathName().c_str(), dropped);
    result->ApplyDefaultPose();
    // Must happen before the importer goes out of scope, as its smart pointers then let go of the
    // materials. The list is passed in its original order, so the triangles' material numbers
    // still fit.
    result->SetMaterials(importer.Materials);
    return result;
}

void CFileReader_OBJ::ReadMaterialFile(const CFile& library, std::vector<CResourceObject_Material*>& materials)
{
    const CString prefix = CResourceObject::GetResourceNameForFile(library) + ".";
    // The material that the statements apply to, null until the first newmtl. Statements before
    // that are reported and otherwise ignored.
    CResourceObject_Material* material = nullptr;
    ForEachLine(library, [&](const std::vector<CString>& tokens) {
        const CString& key = tokens[0];
        const size_t count = tokens.size();
        auto value = [&tokens](size_t i) { return Float(tokens, i); };
        if (SameKey(key, "newmtl") && count >= 2)
        {
            // A repeated name adds a second material, but usemtl takes the first match.
            material = NewMaterial(prefix + tokens[1]);
            materials.push_back(material);
        }
        else if (SameKey(key, "Ks") && count >= 4)
        {
            if (!material)
                ReportNoMaterial(554);
            else
                material->SetSpecularColor(CColor(value(1), value(2), value(3), 1.0f), 0);
        }
        else if (SameKey(key, "Kd") && count >= 4)
        {
            // Kd keeps the alpha and d keeps the colour, so they may come in either order: "d 0.5"
            // followed by "Kd 1 0 0" ends as 1, 0, 0, 0.5.
            if (!material)
                ReportNoMaterial(559);
            else
                material->SetDiffuseColor(CColor(value(1), value(2), value(3), material->GetDiffuseColor(0).a), 0);
        }
        else if (SameKey(key, "Ns") && count >= 2)
        {
            if (!material)
                ReportNoMaterial(570);
        }
        else if (SameKey(key, "d") && count >= 2)
        {
            if (!material)
                ReportNoMaterial(575);
            else
            {
                CColor diffuse = material->GetDiffuseColor(0);
                diffuse.a = value(1);
                material->SetDiffuseColor(diffuse, 0);
            }
        }
        else if (SameKey(key, "map_Kd") && count >= 2)
        {
            if (!material)
                ReportNoMaterial(583);
            else
            {
                // The path is used as written, not joined to the library's folder. If no such file
                // exists, the material stays as it was.
                const CFile texture(tokens[1]);
                if (texture.Exists())
                    material->SetTexture(static_cast<CResourceObject_Texture*>(CResourceObject::ResourceManager.GetResource(
                                             texture, Class_CResourceObject_Texture, true)),
                                         0, 0);
            }
        }
    });
}

bool CFileReader_OBJ::WriteFile(CResourceObject* resource, const CFile& file) const
{
    const auto* mesh = dynamic_cast<const CResourceObject_RawSegmentedMesh*>(resource);
    // A null resource or one of another class makes the cast null and gives false before any
    // output is built.
    return mesh && WriteFile(file, *mesh);
}

bool CFileReader_OBJ::WriteFile(const CFile& file, const CResourceObject_RawSegmentedMesh& mesh)
{
    CTextFileWriter out;
    out.Line("# wavefront obj file exported by QELFramework\n");
    // OBJ indices start at 1 and run through the whole file. These hold the number of the current
    // sub-mesh's first entry: after a first sub-mesh with 4 vertices v is 5, so local index 0 is
    // written as 5.
    int v = 1, n = 1, u = 1;
    for (unsigned int i = 0; i < mesh.GetNumSubMeshes(); ++i)
    {
        const CResourceObject_RawTriangleMesh* sub = mesh.GetSubMesh(i);
        if (!sub)
            continue;
        const char* name = sub->GetResourceName().c_str();
        out.Line("# submesh %s\n", name);
        out.Line("g %s\n", name);
        for (const C3DVector& p : sub->Vertices)
            out.Line("v %f %f %f\n", p.X, p.Y, p.Z);
        for (const C3DVector& p : sub->Normals)
            out.Line("vn %f %f %f\n", p.X, p.Y, p.Z);
        const bool textured = !sub->UVSets.empty();
        // Coordinates go out flipped as they came in, so a mesh survives being written and read again.
        if (textured)
        {
            for (const C2DVector& t : sub->UVSets[0])
                out.Line("vt %f %f\n", t.X, 1.0f - t.Y);
        }
        const std::vector<unsigned int>& indices = sub->VertexIndices;
        const std::vector<unsigned int>* uvIndices = sub->UVIndexSets.empty() ? nullptr : &sub->UVIndexSets[0];
        // Indices that do not fill a triangle are left out: 7 indices give two faces.
        for (size_t t = 0; t + 3 <= indices.size(); t += 3)
        {
            const int a = static_cast<int>(indices[t]), b = static_cast<int>(indices[t + 1]),
                      c = static_cast<int>(indices[t + 2]);
            // The vertex index also serves as the normal index, which relies on one normal per
            // vertex, while coordinates have a list of their own. Without them the middle part
            // stays empty, and ReadFace takes that as no coordinate.
            if (textured && uvIndices && t + 3 <= uvIndices->size())
                out.Line("f %d/%d/%d %d/%d/%d %d/%d/%d\n", a + v, static_cast<int>((*uvIndices)[t]) + u, a + n, b + v,
                         static_cast<int>((*uvIndices)[t + 1]) + u, b + n, c + v,
                         static_cast<int>((*uvIndices)[t + 2]) + u, c + n);
            else
                out.Line("f %d//%d %d//%d %d//%d\n", a + v, a + n, b + v, b + n, c + v, c + n);
        }
        // Moved on only after the faces are written, and by what was actually output, so u stays
        // put for a sub-mesh without coordinates.
        v += static_cast<int>(sub->Vertices.size());
        n += static_cast<int>(sub->Normals.size());
        if (textured)
            u += static_cast<int>(sub->UVSets[0].size());
    }
    return out.WriteTo(file);
}
