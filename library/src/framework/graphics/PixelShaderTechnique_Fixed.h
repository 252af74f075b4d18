#pragma once
// A technique for a fixed-function texture pipeline: alpha test, colour write mask and a list of texture stages.
// Held and written like every technique; the renderer here draws with programmable techniques only.

#include "framework/graphics/PixelShaderStage_FixedFunction.h"
#include "framework/graphics/ShaderTechnique.h"

#include <vector>

class CPixelShaderTechnique_Fixed : public CShaderTechnique
{
public:
    DECLARE_OBJECT_CLASS()

    enum
    {
        Channel_Red = 1,
        Channel_Green = 2,
        Channel_Blue = 4,
        Channel_Alpha = 8
    };

    explicit CPixelShaderTechnique_Fixed(const CIndexedString& name);
    // Duplicates every stage.
    CPixelShaderTechnique_Fixed(const CPixelShaderTechnique_Fixed& other);
    CPixelShaderTechnique_Fixed& operator=(const CPixelShaderTechnique_Fixed&) = delete;

    void WriteToXML(CXmlElement& element, bool full) const override;
    // The stage list ends up as long as the number of stage elements read.
    void ReadFromXML(const CXmlElement& element) override;
    // The number of stage elements read at this level ("Array" replaces the count read before it).
    int ReadPropertiesFromXML(const CXmlElement& element);

    bool IsTranslucent() const override { return IsAlphaBlendEnabled(); }
    int GetNumTextureStages() const override { return static_cast<int>(Stages.size()); }

    bool IsAlphaTestEnabled() const { return AlphaTestEnabled; }
    int GetAlphaTestFunction() const { return AlphaTestFunction; }
    unsigned char GetColorChannelMask() const { return ColorChannelMask; }
    CPixelShaderStage_FixedFunction* GetStage(size_t index) const { return Stages[index].Get(); }

    // Stage indices above this are skipped with a report: a file's index drives the list's growth.
    static const int MaxStageIndex = 255;

    static const std::vector<CString> TechniqueAlphaTestNames;
    static const std::vector<CString> TechniqueAlphaTestTooltips;

private:
    bool AlphaTestEnabled = true;
    int AlphaTestFunction = 4;
    unsigned char ColorChannelMask = Channel_Red | Channel_Green | Channel_Blue | Channel_Alpha;
    std::vector<CSmartPointer<CPixelShaderStage_FixedFunction>> Stages;
};

DECLARE_OBJECT_CLASS_RECORD(CPixelShaderTechnique_Fixed)
