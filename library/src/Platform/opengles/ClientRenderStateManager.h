#pragma once
// The GL state cache of the renderer: eleven render states with a dirty bit each, sent to GL when the draw path
// flushes them; the active texture unit, the global fog settings and two stored-only values. All class-wide.
// The name tables through which data files read and write the render-state and view enumerations live here too.
//
// [SECTION] Enumerations
// [SECTION] CClientRenderStateManager
// [SECTION] Name tables

#include "framework/core/BaseString.h"
#include "framework/math/Color.h"
#include "framework/math/Frustum.h"

// [SECTION] Enumerations

enum ERenderState
{
    RS_CullMode = 0,
    RS_ZTestFunc = 1,
    RS_ZWrite = 2,
    RS_StencilFunc = 3,
    RS_StencilOp = 4,
    // 5 to 7 are kept for their callers and never sent to GL.
    RS_SceneAtomMode = 5,
    RS_ColorWriteMask = 6,
    RS_AlphaTestFunc = 7,
    RS_BlendSrcFactor = 8,
    RS_BlendDestFactor = 9,
    RS_BlendOp = 10,
    RS_NumRenderStates = 11,
};

enum ERenderStateCull
{
    RSCULL_None = 0,
    RSCULL_CCW = 1,
    RSCULL_CW = 2,
};

enum ERenderStateZWrite
{
    RSZWRITE_Off = 0,
    RSZWRITE_On = 1,
};

enum ERenderStateZTest
{
    RSZTEST_Less = 0,
    RSZTEST_LEqual,
    RSZTEST_Equal,
    RSZTEST_NotEqual,
    RSZTEST_GEqual,
    RSZTEST_Greater,
    RSZTEST_Always,
    RSZTEST_Never,
};

enum ERenderStateStencilOp
{
    ERenderStateStencilOp_Keep = 0,
    ERenderStateStencilOp_Zero,
    ERenderStateStencilOp_Replace,
    ERenderStateStencilOp_Inc,
    ERenderStateStencilOp_IncWrap,
    ERenderStateStencilOp_Dec,
    ERenderStateStencilOp_DecWrap,
    ERenderStateStencilOp_Invert,
};

enum ERenderStateBlendFactor
{
    RSBLEND_Zero = 0,
    RSBLEND_One,
    RSBLEND_SrcColor,
    RSBLEND_OneMinusSrcColor,
    RSBLEND_DestColor,
    RSBLEND_OneMinusDestColor,
    RSBLEND_SrcAlpha,
    RSBLEND_OneMinusSrcAlpha,
    RSBLEND_DestAlpha,
    RSBLEND_OneMinusDestAlpha,
    RSBLEND_ConstantColor,
    RSBLEND_OneMinusConstantColor,
    RSBLEND_ConstantAlpha,
    RSBLEND_OneMinusConstantAlpha,
    RSBLEND_SrcAlphaSaturate,
};

enum ERenderStateBlendOp
{
    RSBLENDOP_Add = 0,
    RSBLENDOP_Subtract,
    RSBLENDOP_ReverseSubtract,
    RSBLENDOP_Min,
    RSBLENDOP_Max,
};

enum EProjectionType
{
    PROJECTION_Perspective = 0,
    PROJECTION_Orthographic,
};

enum EViewMode
{
    VIEWMODE_Normal = 0,
    VIEWMODE_Wireframe,
    VIEWMODE_LightingOnly,
    VIEWMODE_Unlit,
};

// Read by the draw path: 0 linear (start, end), 2 exponential squared, any other exponential (density).
enum EFogAttenuationMode
{
    FOG_Linear = 0,
    FOG_Exponential = 1,
    FOG_ExponentialSquared = 2,
};

enum EShadeModel
{
    SHADE_Flat = 0,
    SHADE_Gouraud = 1,
};

// [SECTION] CClientRenderStateManager

class CClientRenderStateManager
{
public:
    static void SetRenderState(ERenderState state, unsigned int value);
    static unsigned int GetRenderState(ERenderState state);
    // Sends the dirty states (all of them when forced, after resetting the renderer's cached bindings). Nothing
    // before the renderer is initialised.
    static void FlushRenderStates(bool force);

    static void SetActiveTexture(unsigned int unit);
    static unsigned int GetActiveTexture() { return ActiveTexture; }
    // Forgets the active unit, so the next SetActiveTexture sends it (a new context starts at unit 0).
    static void ForgetActiveTexture() { ActiveTexture = ~0u; }
    // Marks every state unsent, so the next flush sends them all (a new context starts from GL's defaults).
    static void ForgetSentStates() { DirtyMask = ~0u; }

    // Reads GL's unit count, then keeps 4 texture stages whatever GL reports.
    static void Initialize();
    static int GetMaxTextureStages() { return MaxTextureStages; }

    static void SetAlphaTestThreshhold(float threshold);
    static float GetAlphaTestThreshhold() { return AlphaTestThreshold; }
    static void SetShadeModel(EShadeModel model) { ShadeModel = model; }
    static EShadeModel GetShadeModel() { return ShadeModel; }

    static void EnableGlobalFog(bool enable) { FogEnabled = enable; }
    static bool IsGlobalFogEnabled() { return FogEnabled; }
    static void SetGlobalFogAttenuationMode(EFogAttenuationMode mode) { FogMode = mode; }
    static EFogAttenuationMode GetGlobalFogAttenuationMode() { return FogMode; }
    static void SetGlobalFogDistances(float start, float end);
    static float GetGlobalFogStartDistance() { return FogStart; }
    static float GetGlobalFogEndDistance() { return FogEnd; }
    static void SetGlobalFogColor(const CColor& color) { FogColor = color; }
    static const CColor& GetGlobalFogColor() { return FogColor; }
    static void SetGlobalFogDensity(float density) { FogDensity = density; }
    static float GetGlobalFogDensity() { return FogDensity; }
    // The linear fog amount at that distance, 0 to 1.
    static float GetFogFactorAtDistance(float distance);

private:
    static unsigned int States[RS_NumRenderStates];
    static unsigned int DirtyMask;
    static unsigned int ActiveTexture;
    static int MaxTextureStages;
    static float AlphaTestThreshold;
    static EShadeModel ShadeModel;
    static bool FogEnabled;
    static CColor FogColor;
    static float FogStart;
    static float FogEnd;
    static float FogDensity;
    static EFogAttenuationMode FogMode;
};

// [SECTION] Name tables

// Each name table matches a text ignoring ASCII case; a text that matches none of the other names gives the last
// value. The wide form keeps the low 8 bits of each character.
#define DECLARE_RENDER_ENUM_CLASS(E, COUNT)                                                                            \
    class CEnumClass_##E                                                                                               \
    {                                                                                                                  \
    public:                                                                                                            \
        static const unsigned int NumValues = COUNT;                                                                   \
        /* An empty text past the table. */                                                                           \
        static const CString& GetString(E value);                                                                      \
        static E GetEnumFromString(const CString& text);                                                               \
        static E GetEnumFromString(const CWString& text);                                                              \
    };

DECLARE_RENDER_ENUM_CLASS(ERenderStateZTest, 8)
DECLARE_RENDER_ENUM_CLASS(ERenderStateStencilOp, 8)
DECLARE_RENDER_ENUM_CLASS(ERenderStateBlendFactor, 15)
DECLARE_RENDER_ENUM_CLASS(ERenderStateBlendOp, 5)
DECLARE_RENDER_ENUM_CLASS(EWorldBasis, 2)
DECLARE_RENDER_ENUM_CLASS(EProjectionType, 2)
DECLARE_RENDER_ENUM_CLASS(EViewMode, 4)

#undef DECLARE_RENDER_ENUM_CLASS
