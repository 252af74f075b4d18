#pragma once
// A material: an ordered list of render passes, each with lighting colours, blend, depth, stencil and culling state,
// one shader resource and a list of texture stages (texture, sampling, UV source and transform). Read from and
// written to "mat" files; the draw path reads the values of the active material.
//
// [SECTION] Enumerations
// [SECTION] CResourceObject_Material

#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/Texture.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Color.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Vector.h"

#include <cstdint>
#include <vector>

// [SECTION] Enumerations

enum EUVTransformType
{
    UVTRANSFORM_Simple = 0,
    UVTRANSFORM_Advanced = 1,
};

enum EUVSource
{
    UVSOURCE_TexCoord = 0,
    UVSOURCE_TexCoord0,
    UVSOURCE_TexCoord1,
    UVSOURCE_TexCoord2,
    UVSOURCE_TexCoord3,
    UVSOURCE_Normal,
    UVSOURCE_Position,
    UVSOURCE_Color,
};

enum EUVCoordinateFrame
{
    UVFRAME_Local = 0,
    UVFRAME_World,
    UVFRAME_View,
    UVFRAME_ViewSphereMap,
    UVFRAME_Clip,
};

// [SECTION] CResourceObject_Material

class CResourceObject_Material : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    struct TextureStage
    {
        TextureStage() { SetupDefaults(); }
        // The device-texture link is not copied: the copy finds its own.
        TextureStage(const TextureStage& other);
        TextureStage& operator=(const TextureStage& other);
        // Every field from ConstantColor on; the pointers stay.
        void SetupDefaults();

        CWeakPointer<CTexture> ClientTexture;
        CSmartPointer<CResourceObject_Texture> Texture;
        CColor ConstantColor;
        ESamplerStateAddress AddressModeU;
        ESamplerStateAddress AddressModeV;
        ESamplerStateFilter FilterMag;
        ESamplerStateFilter FilterMin;
        ESamplerStateFilter FilterMip;
        EUVTransformType UVTransformType;
        EUVSource UVSource;
        EUVCoordinateFrame UVCoordinateFrame;
        CMatrix4 UVMatrix;
        C3DVector UVScale;
        C3DVector UVTranslation;
        CEulerRotation UVRotation;
    };

    struct RenderPass
    {
        bool IsTranslucent() const { return AlphaBlendEnabled; }
        bool IsSortedTranslucent() const { return false; }

        CColor DiffuseColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
        CColor SpecularColor = CColor(0.5f, 0.5f, 0.5f, 1.0f);
        CColor AmbientScale = CColor(0.5f, 0.5f, 0.5f, 1.0f);
        CColor AmbientBias = CColor(0.0f, 0.0f, 0.0f, 1.0f);
        float SpecularExponent = 50.0f;
        float AlphaTestThreshold = 0.5f;
        int ZBias = 0;
        std::vector<TextureStage> TextureStages;
        CSmartPointer<CResourceObject_Shader> ShaderResource;
        bool AlphaBlendEnabled = false;
        bool DepthWriteEnabled = true;
        bool BackfaceCullingEnabled = true;
        bool StencilWriteEnabled = true;
        ERenderStateZTest DepthTestFunction = RSZTEST_LEqual;
        ERenderStateZTest StencilTestFunction = RSZTEST_Always;
        ERenderStateStencilOp StencilOp = ERenderStateStencilOp_Keep;
        ERenderStateBlendFactor AlphaBlendSrcFactor = RSBLEND_SrcAlpha;
        ERenderStateBlendFactor AlphaBlendDestFactor = RSBLEND_OneMinusSrcAlpha;
        ERenderStateBlendOp AlphaBlendOp = RSBLENDOP_Add;
    };

    // Pass and stage indices read from a file above this are skipped with a report.
    static const int MaxFileIndex = 255;

    explicit CResourceObject_Material(const CString& resourceName);
    // The class factory's: the object takes the name, the resource name is empty.
    explicit CResourceObject_Material(const CIndexedString& name);
    CResourceObject_Material(const CResourceObject_Material& other);
    // The texture-to-material converter's: one blended pass with the texture and the unlit shader.
    explicit CResourceObject_Material(const CResourceObject_Texture& texture);
    ~CResourceObject_Material() override;
    // The text drawables' material: a copy of the scene graph's default material, drawing white through the shader
    // the file holds, alpha-blended (pass 0). Null without a default material.
    static CSmartPointer<CResourceObject_Material> CreateBlendedFromDefault(const char* shaderFile);
    // Copies the passes only; the change count starts again at 0.
    CResourceObject_Material& operator=(const CResourceObject_Material& other);

    // Taken from a counter when the material is made (copies take their own): the scene graph draws materials in
    // this order, so a run draws and uploads in the same order every time, wherever the heap put the materials.
    uint64_t GetCreationOrder() const { return CreationOrder; }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void ReadRenderPassFromXML(const CXmlElement& element, int pass);
    void GetDebugText(std::vector<CString>& lines) const override;
    bool WriteToFile(const CFile& file) const override;

    unsigned int GetNumRenderPasses() const { return static_cast<unsigned int>(RenderPasses.size()); }
    const RenderPass* GetRenderPass(unsigned int pass) const
    {
        return pass < RenderPasses.size() ? &RenderPasses[pass] : nullptr;
    }

    // Pass values; a missing pass answers the fixed values of a missing pass.
    const CColor& GetDiffuseColor(unsigned int pass) const;
    const CColor& GetSpecularColor(unsigned int pass) const;
    const CColor& GetAmbientScale(unsigned int pass) const;
    const CColor& GetAmbientBias(unsigned int pass) const;
    float GetSpecularExponent(unsigned int pass) const;
    float GetAlphaTestThreshhold(unsigned int pass) const;
    int GetZBias(unsigned int pass) const;
    unsigned int GetNumTextures(unsigned int pass) const;
    CResourceObject_Shader* GetShaderResource(unsigned int pass) const;

    // Stage values; a missing pass or stage answers the fixed values of a missing stage.
    CResourceObject_Texture* GetTexture(unsigned int stage, unsigned int pass) const;
    const CColor& GetConstantColor(unsigned int stage, unsigned int pass) const;
    ESamplerStateAddress GetAddressModeU(unsigned int stage, unsigned int pass) const;
    ESamplerStateAddress GetAddressModeV(unsigned int stage, unsigned int pass) const;
    ESamplerStateFilter GetFilterModeMin(unsigned int stage, unsigned int pass) const;
    ESamplerStateFilter GetFilterModeMag(unsigned int stage, unsigned int pass) const;
    ESamplerStateFilter GetFilterModeMip(unsigned int stage, unsigned int pass) const;
    EUVTransformType GetUVTransformType(unsigned int stage, unsigned int pass) const;
    EUVSource GetUVSource(unsigned int stage, unsigned int pass) const;
    EUVCoordinateFrame GetUVCoordinateFrame(unsigned int stage, unsigned int pass) const;
    const CMatrix4& GetUVMatrix(unsigned int stage, unsigned int pass) const;
    void GetUVScale(C3DVector& out, unsigned int stage, unsigned int pass) const;
    void GetUVTranslation(C3DVector& out, unsigned int stage, unsigned int pass) const;
    void GetUVRotation(CEulerRotation& out, unsigned int stage, unsigned int pass) const;

    // Growing setters: a missing pass (and stage) is made with the new values; each call counts one change.
    void SetDiffuseColor(const CColor& color, unsigned int pass);
    void SetSpecularColor(const CColor& color, unsigned int pass);
    void SetAmbientScale(const CColor& color, unsigned int pass);
    void SetAmbientBias(const CColor& color, unsigned int pass);
    void SetSpecularExponent(float exponent, unsigned int pass);
    void SetAlphaTestThreshhold(float threshold, unsigned int pass);
    void SetShaderResource(CResourceObject_Shader* shader, unsigned int pass);
    void SetConstantColor(const CColor& color, unsigned int stage, unsigned int pass);
    void SetAddressMode(ESamplerStateAddress u, ESamplerStateAddress v, unsigned int stage, unsigned int pass);
    void SetFilterMode(ESamplerStateFilter min, ESamplerStateFilter mip, ESamplerStateFilter mag, unsigned int stage,
                       unsigned int pass);
    void SetUVTransformType(EUVTransformType type, unsigned int stage, unsigned int pass);
    void SetUVSource(EUVSource source, unsigned int stage, unsigned int pass);
    void SetUVCoordinateFrame(EUVCoordinateFrame frame, unsigned int stage, unsigned int pass);
    // A flip-book is replaced by a new instance of it, so every stage animates on its own.
    void SetTexture(CResourceObject_Texture* texture, unsigned int stage, unsigned int pass);
    void SetUVScale(const C3DVector& scale, unsigned int stage, unsigned int pass);
    void SetUVTranslation(const C3DVector& translation, unsigned int stage, unsigned int pass);
    void SetUVRotation(const CEulerRotation& rotation, unsigned int stage, unsigned int pass);
    void SetUVMatrix(const CMatrix4& matrix, unsigned int stage, unsigned int pass);
    // Stores the bias of an existing pass only; no change is counted.
    void SetZBias(int bias, unsigned int pass);

    // Pass state without growing or counting: setters ignore a missing pass, getters answer the new-pass value.
    void EnableAlphaBlend(bool enable, unsigned int pass);
    bool IsAlphaBlendEnabled(unsigned int pass) const;
    void EnableDepthWrite(bool enable, unsigned int pass);
    bool IsDepthWriteEnabled(unsigned int pass) const;
    void EnableStencilWrite(bool enable, unsigned int pass);
    bool IsStencilWriteEnabled(unsigned int pass) const;
    void EnableBackfaceCulling(bool enable, unsigned int pass);
    bool IsBackfaceCullingEnabled(unsigned int pass) const;
    void SetDepthTestFunction(ERenderStateZTest function, unsigned int pass);
    ERenderStateZTest GetDepthTestFunction(unsigned int pass) const;
    void SetStencilTestFunction(ERenderStateZTest function, unsigned int pass);
    ERenderStateZTest GetStencilTestFunction(unsigned int pass) const;
    void SetStencilOp(ERenderStateStencilOp op, unsigned int pass);
    ERenderStateStencilOp GetStencilOp(unsigned int pass) const;
    void SetAlphaBlendSrcFactor(ERenderStateBlendFactor factor, unsigned int pass);
    ERenderStateBlendFactor GetAlphaBlendSrcFactor(unsigned int pass) const;
    void SetAlphaBlendDestFactor(ERenderStateBlendFactor factor, unsigned int pass);
    ERenderStateBlendFactor GetAlphaBlendDestFactor(unsigned int pass) const;
    void SetAlphaBlendOp(ERenderStateBlendOp op, unsigned int pass);
    ERenderStateBlendOp GetAlphaBlendOp(unsigned int pass) const;

    // True when there is a pass and every pass blends.
    bool IsTranslucent() const;
    bool IsSortedTranslucent() const { return false; }
    // The change count, after bringing at most one stage's device-texture link up to date.
    int GetGUID() const;
    int GetChangeCount() const { return ChangeCount; }

    // The shader the file holds and alpha blending, on pass 0.
    void SetBlendedShader(const char* shaderFile);

private:
    static uint64_t NextCreationOrder();
    const uint64_t CreationOrder = NextCreationOrder();
    RenderPass& GrowPass(unsigned int pass);
    TextureStage& GrowStage(unsigned int stage, unsigned int pass);
    const TextureStage* FindStage(unsigned int stage, unsigned int pass) const;
    RenderPass* FindPass(unsigned int pass) { return pass < RenderPasses.size() ? &RenderPasses[pass] : nullptr; }
    const RenderPass* FindPass(unsigned int pass) const { return GetRenderPass(pass); }
    void ReadTextureStageFromXML(const CXmlElement& element, int pass);
    void WriteRenderPassToXML(CXmlElement& element, unsigned int pass) const;

    std::vector<RenderPass> RenderPasses;
    mutable int ChangeCount = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Material)
