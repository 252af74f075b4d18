#pragma once
// Base of the techniques a shader resource holds in its slots: the platform a technique was written for and its
// alpha-blend description, with the name tables through which blend factors and equations are read and written.

#include "framework/core/ObjectBase.h"

#include <vector>

class CShaderTechnique : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CShaderTechnique(const CIndexedString& name);
    // Copies the object base, the blend fields and the platform.
    CShaderTechnique(const CShaderTechnique& other);

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    virtual bool IsTranslucent() const { return false; }
    virtual void Invalidate() {}
    virtual bool NeedsReload() const { return false; }
    virtual int GetNumTextureStages() const { return 0; }

    bool IsAlphaBlendEnabled() const { return AlphaBlendEnabled; }
    int GetSrcBlendFactor() const { return SrcBlendFactor; }
    int GetDestBlendFactor() const { return DestBlendFactor; }
    int GetBlendOp() const { return BlendOp; }
    const CIndexedString& GetPlatform() const { return Platform; }

    // The index of the first name equal to the text (case counts); 0 when none is.
    static int FindNameIndex(const std::vector<CString>& names, const CString& text);
    // The name at the index; the first name for an index outside the table.
    static const CString& NameAt(const std::vector<CString>& names, int index);

    static const std::vector<CString> TechniqueBlendFactorNames;
    static const std::vector<CString> TechniqueBlendFactorTooltips;
    static const std::vector<CString> TechniqueBlendOpNames;
    static const std::vector<CString> TechniqueBlendOpTooltips;

private:
    bool AlphaBlendEnabled = false;
    int SrcBlendFactor = 1;
    int DestBlendFactor = 0;
    int BlendOp = 0;
    CIndexedString Platform;
};

DECLARE_OBJECT_CLASS_RECORD(CShaderTechnique)
