#pragma once
// One texture stage of a fixed-function technique: up to three sources combined for the colour and for the alpha
// channel, each field an index into the name tables of CPixelShaderTechnique_Fixed's unit.

#include "framework/core/ObjectBase.h"

#include <vector>

class CPixelShaderStage_FixedFunction : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Per channel: sources 1-3, operations 1-3 and the combine.
    struct CChannel
    {
        int Source[3] = {0, 1, 0};
        int Operation[3] = {0, 0, 0};
        int Combine = 0;
    };

    explicit CPixelShaderStage_FixedFunction(const CIndexedString& name);
    CPixelShaderStage_FixedFunction(const CPixelShaderStage_FixedFunction& other) = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    // Whether a source that the channel's combine uses is the stage's texture.
    virtual bool IsTextured() const;

    CChannel Color;
    CChannel Alpha;

    static const std::vector<CString> StageArgNames;
    static const std::vector<CString> StageArgTooltips;
    static const std::vector<CString> StageColorOpNames;
    static const std::vector<CString> StageColorOpTooltips;
    static const std::vector<CString> StageAlphaOpNames;
    static const std::vector<CString> StageAlphaOpTooltips;
    static const std::vector<CString> StageColorCombineNames;
    static const std::vector<CString> StageColorCombineTooltips;
    static const std::vector<CString> StageAlphaCombineNames;
    static const std::vector<CString> StageAlphaCombineTooltips;
};

DECLARE_OBJECT_CLASS_RECORD(CPixelShaderStage_FixedFunction)
