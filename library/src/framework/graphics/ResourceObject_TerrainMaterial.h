#pragma once
// One kind of ground: the render material where it covers a terrain, a second one for steep ground, and the foliage
// types that may grow on it. Read from and written to its own "tmat" file; the object attributes of the file are not
// its own and are neither read nor written by it.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CResourceObject_Material;
class CResourceObject_SegmentedMesh;

class CResourceObject_TerrainMaterial : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // One foliage type; copying an entry shares its material and mesh.
    class CFoliageData
    {
    public:
        CSmartPointer<CResourceObject_Material> Material;
        CSmartPointer<CResourceObject_SegmentedMesh> Mesh;
        float Height = 90.0f;
        float Width = 60.0f;
        float Density = 1.0f;
        bool Enabled = true;
    };

    // A "Foliage" element naming an index at or past this is ignored: the list is sized from the index, and a file
    // is no reason to allocate millions of entries.
    static constexpr int MaxFoliageTypes = 1024;

    // No foliage types.
    explicit CResourceObject_TerrainMaterial(const CString& resourceName);
    ~CResourceObject_TerrainMaterial() override;
    // What the class factory makes: one foliage type of the defaults.
    static CResourceObject_TerrainMaterial* CreateDefault(const CString& resourceName);

    // Merges into what is held: foliage entries named again are overwritten field by field, the others stay.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Through the terrain material reader's writer.
    bool WriteToFile(const CFile& file) const override;

    // A foliage index picked by density with r in 0..1; 0 when there is none or nothing qualifies.
    unsigned int GetRandomFoliageType(float r) const;
    // Null, after a report, for an index past the list.
    CResourceObject_Material* GetFoliageMaterial(unsigned int index) const;

    CResourceObject_Material* GetMaterial() const { return Material.Get(); }
    CResourceObject_Material* GetSlopeMaterial() const { return SlopeMaterial.Get(); }
    const std::vector<CFoliageData>& GetFoliageTypes() const { return FoliageTypes; }
    std::vector<CFoliageData>& GetFoliageTypes() { return FoliageTypes; }
    float GetTextureTileSize() const { return TextureTileSize; }
    bool HasFoliage() const { return Foliage; }
    int GetChangeCount() const { return ChangeCount; }

private:
    void ReadFoliage(const CXmlElement& element);

    CSmartPointer<CResourceObject_Material> Material;
    CSmartPointer<CResourceObject_Material> SlopeMaterial;
    std::vector<CFoliageData> FoliageTypes;
    float TextureTileSize = 80.0f;
    bool Foliage = false;
    int ChangeCount = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_TerrainMaterial)
