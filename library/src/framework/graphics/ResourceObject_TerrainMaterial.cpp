/*
 * Reads a ground material from XML, writes it back under the same element names, and picks foliage
 * types by density. ReadFromXML takes the child elements in document order, building the ground
 * and slope materials itself and handing foliage to ReadFoliage. Foliage entries are addressed by
 * their position in FoliageTypes, which is also the index stored in the XML. Here only foliage
 * reads raise ChangeCount; new ground or slope materials do not.
 */
#include "framework/graphics/ResourceObject_TerrainMaterial.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

namespace
{
const char* const SourceFile = "library/src/framework/graphics/ResourceObject_Terrain";

// A material of its own, named like every material made in code, read from the element.
CResourceObject_Material* ReadNewMaterial(const CXmlElement& element)
{
    // Returned as a raw pointer; both callers assign it straight to a smart pointer member.
    auto* material = new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());
    material->ReadFromXML(element);
    return material;
}

// Attaches the child before it is filled in. The returned reference is usable only as long as the
// parent keeps the child.
CXmlElement& AppendChild(CXmlElement& parent, const char* tagName)
{
    auto* child = new CXmlElement(CString(tagName));
    parent.addChildElement(child);
    return *child;
}
} // namespace

CResourceObject_TerrainMaterial::CResourceObject_TerrainMaterial(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

// Defined here because the header only forward declares the material and mesh classes, while
// destroying the smart pointers may need the complete types.
CResourceObject_TerrainMaterial::~CResourceObject_TerrainMaterial() = default;

CResourceObject_TerrainMaterial* CResourceObject_TerrainMaterial::CreateDefault(const CString& resourceName)
{
    auto* made = new CResourceObject_TerrainMaterial(resourceName);
    // The entry has height 90, width 60 and density 1, yet HasFoliage stays false until
    // ReadFoliage accepts an element.
    made->FoliageTypes.emplace_back();
    return made;
}

void CResourceObject_TerrainMaterial::ReadFromXML(const CXmlElement& element)
{
    // A member whose element is absent keeps its value, and a repeated Material or SlopeMaterial
    // element replaces the one read before it.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Material"))
        {
            Material = ReadNewMaterial(*child);
        }
        else if (child->hasTagName("SlopeMaterial"))
        {
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            const CResourceObject_Material* base = nullptr;
            if (!path.empty())
                base = static_cast<CResourceObject_Material*>(
                    ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, true));
            // Covers both an element without a path and a resource that did not load. If there is
            // no default material either, a new one is made below.
            if (!base)
                base = CSceneGraph::GetDefaultMaterial();
            // A copy, so the child's own settings never change the shared material.
            CResourceObject_Material* slope = base ? new CResourceObject_Material(*base)
                                                   : new CResourceObject_Material(
                                                         Class_CResourceObject_Material.GetUniqueObjectName());
            // Read on top of the copied base, so the element needs to state only what differs from
            // it.
            slope->ReadFromXML(*child);
            SlopeMaterial = slope;
        }
        else if (child->hasTagName("Foliage"))
        {
            ReadFoliage(*child);
        }
    }
}

void CResourceObject_TerrainMaterial::ReadFoliage(const CXmlElement& element)
{
    // A disabled element, or one without the attribute, is skipped before its index is read. It
    // neither grows the list nor changes an entry already there.
    if (!element.getBoolAttribute("enabled", false))
        return;
    const int index = element.getIntAttribute("index", 0);
    if (index < 0 || index >= MaxFoliageTypes)
    {
        CLogOutput::Printf("WARNING: terrain material %s: foliage index %d ignored (0 to %d)\n",
                           GetResourceName().c_str(), index, MaxFoliageTypes - 1);
        return;
    }
    Foliage = true;
    // Index 3 on a list of 1 grows it to 4. Entries 1 and 2 get the default density of 1 and so
    // take part in GetRandomFoliageType.
    if (FoliageTypes.size() < static_cast<size_t>(index) + 1)
        FoliageTypes.resize(static_cast<size_t>(index) + 1);
    // The reference holds to the end of the method because the list isn't resized again after this
    // point.
    CFoliageData& entry = FoliageTypes[static_cast<size_t>(index)];
    // An earlier material is dropped even if the element brings no new one, whereas an earlier
    // mesh stays unless a Mesh child follows.
    entry.Material = nullptr;
    ++ChangeCount;
    // Missing attributes put these values back to the defaults instead of keeping what the entry
    // had.
    entry.Height = element.getFloatAttribute("height", 90.0f);
    entry.Width = element.getFloatAttribute("width", 60.0f);
    entry.Density = element.getFloatAttribute("density", 1.0f);
    entry.Enabled = true;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Material"))
        {
            entry.Material = ReadNewMaterial(*child);
            ++ChangeCount;
        }
        else if (child->hasTagName("Mesh"))
        {
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            // A Mesh child with an empty path clears the mesh held so far.
            entry.Mesh = path.empty() ? nullptr
                                      : static_cast<CResourceObject_SegmentedMesh*>(ResourceManager.GetResource(
                                            CFile(path), Class_CResourceObject_SegmentedMesh, true));
            ++ChangeCount;
        }
    }
}

void CResourceObject_TerrainMaterial::WriteToXML(CXmlElement& element, bool full) const
{
    // Written empty without a material, so the file still reads back.
    CXmlElement& material = AppendChild(element, "Material");
    if (Material)
        Material->WriteToXML(material, full);
    CXmlElement& slope = AppendChild(element, "SlopeMaterial");
    // Gets false whatever full says, unlike the ground and foliage materials.
    if (SlopeMaterial)
        SlopeMaterial->WriteToXML(slope, false);
    for (size_t i = 0; i < FoliageTypes.size(); ++i)
    {
        const CFoliageData& entry = FoliageTypes[i];
        CXmlElement& foliage = AppendChild(element, "Foliage");
        foliage.setAttribute("enabled", entry.Enabled);
        // The position is written out, so ReadFoliage can put an entry back in the same place even
        // when others are skipped.
        foliage.setAttribute("index", static_cast<int>(i));
        foliage.setAttribute("height", entry.Height);
        foliage.setAttribute("width", entry.Width);
        foliage.setAttribute("density", entry.Density);
        CXmlElement& foliageMaterial = AppendChild(foliage, "Material");
        if (entry.Material)
            entry.Material->WriteToXML(foliageMaterial, full);
        AppendChild(foliage, "Mesh")
            .setAttribute("resource", entry.Mesh ? entry.Mesh->GetFileSource().GetRelativePathName(false) : CString());
    }
}

bool CResourceObject_TerrainMaterial::WriteToFile(const CFile& file) const
{
    return CFileReader_TerrainMaterial::WriteFile(file, *this);
}

unsigned int CResourceObject_TerrainMaterial::GetRandomFoliageType(float r) const
{
    // NaN passes through this clamp; the comparison in the loop then fails for each entry and the
    // result is 0.
    r = std::min(std::max(r, 0.0f), 1.0f);
    if (FoliageTypes.empty())
        return 0;
    float total = 0.0f;
    for (const CFoliageData& entry : FoliageTypes)
        total += entry.Density;
    // Scales r to the summed densities, so each entry covers a stretch as long as its density.
    // With densities 1 and 3 and r = 0.5, t is 2; the running sum goes from 1 to 4 and index 1 is
    // chosen.
    const float t = r * total;
    float sum = 0.0f;
    for (size_t i = 0; i < FoliageTypes.size(); ++i)
    {
        sum += FoliageTypes[i].Density;
        // Strictly greater, so an entry of density 0 isn't picked when r is 0.
        if (sum > t)
            return static_cast<unsigned int>(i);
    }
    // Reached when no running sum passes t, as when the densities are all 0 or when r is 1 and t
    // equals the total.
    return 0;
}

CResourceObject_Material* CResourceObject_TerrainMaterial::GetFoliageMaterial(unsigned int index) const
{
    const bool inRange = index < FoliageTypes.size();
    RQWarning(inRange, "index<FoliageTypes.size()", SourceFile, 71, "Assert!");
    // Also null for a valid entry that has no material, in which case nothing is reported.
    return inRange ? FoliageTypes[index].Material.Get() : nullptr;
}
