#pragma once
// Wavefront OBJ geometry with the MTL material libraries it names, read into a raw segmented mesh: every object or
// group becomes a de-indexed sub-mesh with a bone of its own. Only the common subset of both formats is understood;
// every other statement is passed over.

#include "framework/io/FileReaders/FileReader.h"

#include <vector>

class CByteStream;
class CResourceObject_Material;
class CResourceObject_RawSegmentedMesh;

class CFileReader_OBJ : public CFileReader
{
public:
    CFileReader_OBJ();

    // Null when the file cannot be opened or holds no object, group or face.
    CResourceObject* ReadFile(const CFile& file) const override;
    // Raw segmented meshes only.
    bool WriteFile(CResourceObject* resource, const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_RawSegmentedMesh& mesh);

    // The next line split at spaces (control characters separate too; a double-quoted run is one token) into tokens,
    // which then hold exactly the line's tokens. A line ends at a line feed, a NUL or the end of the data. False only
    // for an empty last line.
    static bool ReadLine(CByteStream& stream, std::vector<CString>& tokens);
    // Appends the library's materials; a library that cannot be opened adds none.
    static void ReadMaterialFile(const CFile& library, std::vector<CResourceObject_Material*>& materials);
};
