#pragma once
// The technique the renderer draws with: GLSL sources, from "glsl" files or written inline in the shader file, and
// the program built from them on first use and again after it was invalidated.

#include "Platform/opengles/ClientShader.h"
#include "framework/core/ResourceObject_RawData.h"
#include "framework/graphics/ShaderTechnique.h"

#include <vector>

class CPixelShaderTechnique_Programmable : public CShaderTechnique
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPixelShaderTechnique_Programmable(const CIndexedString& name);
    // Shares the sources, carries their types and owns a program of its own.
    CPixelShaderTechnique_Programmable(const CPixelShaderTechnique_Programmable& other);
    ~CPixelShaderTechnique_Programmable() override;
    CPixelShaderTechnique_Programmable& operator=(const CPixelShaderTechnique_Programmable&) = delete;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    bool IsTranslucent() const override { return IsAlphaBlendEnabled(); }
    void Invalidate() override;
    bool NeedsReload() const override;
    int GetNumTextureStages() const override { return NumTextureStages; }

    // Builds the program first when it is not initialised; a build that failed once is not tried again.
    CClientShader* GetClientShader() const;

    // What "num_textures" is held to.
    static const int MaxTextureStages = 8;

    size_t GetNumSources() const { return Sources.size(); }
    CResourceObject_RawData* GetSource(size_t index) const { return Sources[index].Get(); }
    CShaderSource::EShaderType GetSourceType(size_t index) const { return SourceTypes[index]; }

private:
    std::vector<CSmartPointer<CResourceObject_RawData>> Sources;
    std::vector<CShaderSource::EShaderType> SourceTypes;
    CClientShader* ClientShader;
    int NumTextureStages = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CPixelShaderTechnique_Programmable)
