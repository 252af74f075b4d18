#pragma once
// A shader resource ("shd" files): up to ten techniques, one per slot, keeping only those written for the running
// renderer's platform, and the shade model with the fog, dynamic-lighting and sorted-translucency switches that the
// material flush reads.

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ShaderTechnique.h"

#include <vector>

enum EShaderTechniqueType
{
    SHADERTECHNIQUE_Default = 0,
    SHADERTECHNIQUE_DefaultLOD1,
    SHADERTECHNIQUE_DefaultLOD2,
    SHADERTECHNIQUE_DefaultLOD3,
    SHADERTECHNIQUE_RenderID,
    SHADERTECHNIQUE_LightingOnly,
    SHADERTECHNIQUE_StaticLighting,
    SHADERTECHNIQUE_StaticLightingLOD1,
    SHADERTECHNIQUE_StaticLightingLOD2,
    SHADERTECHNIQUE_StaticLightingLOD3,
    SHADERTECHNIQUE_Count
};

class CEnumClass_EShaderTechniqueType
{
public:
    static const unsigned int NumValues = SHADERTECHNIQUE_Count;
    static const CString& GetString(EShaderTechniqueType value);
    // The first of the first nine names equal to the text (ASCII case ignored); anything else gives the last slot.
    static EShaderTechniqueType GetEnumFromString(const CString& text);
    static EShaderTechniqueType GetEnumFromString(const CWString& text);
};

class CResourceObject_Shader : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    enum
    {
        Switch_DynamicLighting = 1,
        Switch_SortedTranslucency = 2,
        Switch_Fog = 4
    };

    CResourceObject_Shader();
    explicit CResourceObject_Shader(const CString& resourceName);
    CResourceObject_Shader(const CResourceObject_Shader& other);
    ~CResourceObject_Shader() override;
    // Copies the settings and duplicates the techniques; the resource part stays.
    virtual CResourceObject_Shader& operator=(const CResourceObject_Shader& other);

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    bool NeedsReload() const override;
    // Reads the source file afresh and takes its techniques; a failed read changes nothing.
    void ForceReload() override;
    bool WriteToFile(const CFile& file) const override;

    // Null for an empty slot.
    CShaderTechnique* GetTechnique(EShaderTechniqueType type) const { return Techniques[type].Get(); }
    bool IsTranslucent() const;
    bool IsSortedTranslucent() const { return IsTranslucent() && (Switches & Switch_SortedTranslucency); }
    EShadeModel GetShadeModel() const { return ShadeModel; }
    unsigned char GetSwitches() const { return Switches; }

    // Every technique's program is built again on its next use.
    void Invalidate();
    // After a new GL context: invalidates every live shader resource.
    static void InvalidateAll();

private:
    std::vector<CSmartPointer<CShaderTechnique>> Techniques;
    EShadeModel ShadeModel = SHADE_Gouraud;
    unsigned char Switches = Switch_Fog;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Shader)
