#pragma once
// The "amsh" text mesh format: a skeleton of named bones, then sub-meshes with positions, normals, bone weights and
// texture-coordinate sets, each with its own index lists.

#include "framework/io/FileReaders/FileReader.h"
#include "framework/math/Vector.h"

#include <vector>

class CAsciiLineReader;
class CResourceObject_RawSegmentedMesh;
class CSkeletalMesh_Bone;
class CSkeletalMesh_Pose;
class CVertexInfluences;

class CFileReader_AsciiMesh : public CFileReader
{
public:
    CFileReader_AsciiMesh();

    // A new CResourceObject_RawSegmentedMesh with what the file holds up to where it stops making sense; null only
    // when the file cannot be opened.
    CResourceObject* ReadFile(const CFile& file) const override;
    // A raw segmented mesh as a text mesh file; false for any other resource.
    bool WriteFile(CResourceObject* resource, const CFile& file) const override;
    // True when the whole file was written.
    static bool WriteFile(const CFile& file, const CResourceObject_RawSegmentedMesh& mesh);

    // The block readers fill their pre-sized list from the lines after a header, one entry (three for the index
    // lists) per line. True when the list is full or the text ends; false at a line of another form.
    static bool ReadVertices(CAsciiLineReader& lines, std::vector<C3DVector>& vertices);
    static bool ReadNormals(CAsciiLineReader& lines, std::vector<C3DVector>& normals);
    static bool ReadUVs(CAsciiLineReader& lines, std::vector<C2DVector>& uvs);
    // Each line holds pairs of bone and weight; a vertex keeps its four heaviest bones, weighted to a sum of 1.
    static bool ReadVertexWeights(CAsciiLineReader& lines, std::vector<CVertexInfluences>& influences,
                                  unsigned int pairsPerLine);
    static bool ReadVertexIndices(CAsciiLineReader& lines, std::vector<unsigned int>& indices);
    static bool ReadNormalIndices(CAsciiLineReader& lines, std::vector<unsigned int>& indices);
    static bool ReadUVIndices(CAsciiLineReader& lines, std::vector<unsigned int>& indices);
    // Three transform lines ("trans", "rot", "scale") in any order; false at any other line.
    static bool ReadBoneTransform(CAsciiLineReader& lines, CSkeletalMesh_Bone& bone);
    // One "bone" line and its transform for every bone of the pose; false when a "bone" line is missing.
    static bool ReadSkeleton(CAsciiLineReader& lines, CSkeletalMesh_Pose& pose);
};
