/*
 * Converts tile sheets between XML and their resource: a texture path, a tile size and one list of
 * flags. Reading applies the texture and tile size before the flags, because the flag loop is
 * bounded by the tile count the sheet reports at that point. Writing produces a single flags
 * element that covers the tiles in order.
 */
#include "framework/io/FileReaders/FileReader_2DTileSheet.h"

#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/io/XmlElement.h"

#include <memory>
#include <vector>

CFileReader_2DTileSheet::CFileReader_2DTileSheet()
{
    AddSupportedReadFormat("tlsh");
    AddSupportedWriteFormat("tlsh");
    AddOutputClass(Class_CResourceObject_2DTileSheet);
}

CResourceObject* CFileReader_2DTileSheet::ReadFile(const CFile& file) const
{
    std::unique_ptr<CXmlElement> root(ReadXmlRoot(file, "2DTileSheet"));
    if (!root)
        return nullptr;
    // A missing size attribute reads as 64; the result is a whole number of pixels.
    const int tileWidth = STRING_TO_INT(root->getStringAttribute("TileSizeX", CString("64")).c_str());
    const int tileHeight = STRING_TO_INT(root->getStringAttribute("TileSizeY", CString("64")).c_str());
    auto* sheet = new CResourceObject_2DTileSheet(CResourceObject::GetResourceNameForFile(file));
    const CString& path = root->getStringAttribute("Resource", CString::EmptyString);
    if (!path.empty())
    {
        auto* texture = static_cast<CResourceObject_Texture*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Texture, true));
        // The tile size is applied only together with a loaded texture; without one the sheet is
        // still returned, and the sizes read above go unused.
        if (texture)
        {
            sheet->SetTexture(texture);
            sheet->SetTileUVPixelSize(C2DIntVector(tileWidth, tileHeight));
        }
    }
    for (const CXmlElement* child = root->getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("Flags"))
            continue;
        // Commas and spaces separate; runs of them make no empty tokens. Every element starts again at tile 0.
        std::vector<CString> tokens;
        // Position alone ties a flag to its tile, so a left-out value shifts the rest: "1,,3"
        // gives tile 0 the flags 1 and tile 1 the flags 3.
        TokeniseQuoted(child->getStringAttribute("values", CString::EmptyString), tokens, CString(", "));
        for (size_t j = 0; j < tokens.size() && j < sheet->GetTileCount(); ++j)
        {
            int value = 0;
            // A token that does not convert still uses up its tile: "2,x,5" sets 2, 0 and 5.
            if (!STRING_TO_INT(value, tokens[j].c_str()))
                value = 0;
            // Only the low 16 bits are kept, so 65537 is stored as 1.
            sheet->SetTileFlags(static_cast<unsigned int>(j), static_cast<unsigned short>(value));
        }
    }
    return sheet;
}

bool CFileReader_2DTileSheet::WriteFile(const CFile& file, const CResourceObject_2DTileSheet& sheet)
{
    CXmlElement root(CString("2DTileSheet"));
    // A sheet without a texture writes an empty path, which reads back as a sheet without a texture.
    const CResourceObject_Texture* texture = sheet.GetTexture();
    root.setAttribute("Resource", texture ? texture->GetFileSource().GetRelativePathName(false) : CString());
    const C2DVector pixels = sheet.GetTileUVPixelSize();
    // Written with six decimals, 64 becomes "64.000000".
    root.setAttribute("TileSizeX", CString::Printf("%f", pixels.X));
    root.setAttribute("TileSizeY", CString::Printf("%f", pixels.Y));
    CString values;
    // Each value is followed by a comma, the last one too: flags 1, 0 and 3 give "1,0,3,", and the
    // trailing comma adds no token when read.
    for (unsigned int tile = 0; tile < sheet.GetTileCount(); ++tile)
        values += CString::Printf("%u,", static_cast<unsigned int>(sheet.GetTileFlags(tile)));
    auto* flags = new CXmlElement(CString("Flags"));
    flags->setAttribute("values", values);
    root.addChildElement(flags);
    return WriteXmlFile(file, root);
}
