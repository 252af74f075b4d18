#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ShaderTechnique.h"

class CPixelShaderTechnique_Fixed : public CShaderTechnique
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPixelShaderTechnique_Fixed(const CIndexedString& name) : CShaderTechnique(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CPixelShaderTechnique_Fixed)
