/*
 * Keeps a copy of the wanted render states and turns the changed ones into GL calls in one go.
 * SetRenderState only stores a value and marks its bit in DirtyMask; FlushRenderStates reads the
 * marked states, maps them through the tables here and clears the mask. The tables are indexed by
 * the enumerations' values, so both must keep the same order. Fog, shade model and alpha threshold
 * are just stored for their getters. Everything is static and unlocked, so callers share one set
 * of states.
 */
#include "Platform/opengles/ClientRenderStateManager.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderReport.h"
#include "framework/core/EnumText.h"

namespace
{
// Marks a table entry without a GL value. Zero could not serve, since GL_ZERO is 0 and is a real
// blend factor.
const unsigned int NoGLValue = ~0u;

// Indexed by ERenderStateZTest, for the depth function and the stencil function alike.
const GLenum DepthFuncsOpenGL[8] = {GL_LESS,    GL_LEQUAL,  GL_EQUAL,  GL_NOTEQUAL,
                                    GL_GEQUAL, GL_GREATER, GL_ALWAYS, GL_NEVER};
// Wrapping increments and decrements are kept as the plain ones, as the data was made for.
const GLenum StencilOpsOpenGL[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_INCR, GL_DECR, GL_DECR, GL_INVERT};
// The constant factors and the Min/Max operations have no GLES2 value: the call that would carry one is skipped.
const unsigned int AlphaBlendFuncs[15] = {GL_ZERO,
                                          GL_ONE,
                                          GL_SRC_COLOR,
                                          GL_ONE_MINUS_SRC_COLOR,
                                          GL_DST_COLOR,
                                          GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA,
                                          GL_ONE_MINUS_DST_ALPHA,
                                          NoGLValue,
                                          NoGLValue,
                                          NoGLValue,
                                          NoGLValue,
                                          GL_SRC_ALPHA_SATURATE};
const unsigned int AlphaBlendEquations[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, NoGLValue,
                                             NoGLValue};

const char* const ZTestRangeText = "new_value >= RSZTEST_Less && new_value <= RSZTEST_Never";

// Guards both the index into States and the shift that makes a dirty bit; callers must leave when
// it gives false.
bool StateIndexValid(ERenderState state)
{
    return RENDER_CHECK(state >= 0 && state < RS_NumRenderStates, "state >= 0 && state < RS_NumRenderStates");
}

// The state names the winding to drop, while GL is told which winding is the front. Back faces are
// culled, so RSCULL_CW makes GL_CCW the front and clockwise triangles vanish.
void FlushCull(unsigned int value)
{
    if (value == RSCULL_None)
    {
        GHostGL.Disable(GL_CULL_FACE);
        return;
    }
    RENDER_CHECK(value <= RSCULL_CW, "new_value >= RSCULL_None && new_value <= RSCULL_CW");
    GHostGL.Enable(GL_CULL_FACE);
    GHostGL.CullFace(GL_BACK);
    GHostGL.FrontFace(value == RSCULL_CW ? GL_CCW : GL_CW);
}

// Takes all three blend states at once, because whether blending is needed depends on their
// combination. A factor or operation without a GL value leaves GL's earlier setting in force.
void FlushBlend(unsigned int source, unsigned int destination, unsigned int operation)
{
    if (!RENDER_CHECK(source < 15 && destination < 15, "new_value >= RSBLEND_Zero && new_value <= RSBLEND_SrcAlphaSaturate") ||
        !RENDER_CHECK(operation < 5, "new_value >= RSBLENDOP_Add && new_value <= RSBLENDOP_Max"))
        return;
    // One, Zero and Add give the source colour unchanged, so blending can be switched off.
    if (source == RSBLEND_One && destination == RSBLEND_Zero && operation == RSBLENDOP_Add)
    {
        GHostGL.Disable(GL_BLEND);
        return;
    }
    GHostGL.Enable(GL_BLEND);
    // The alpha factors are fixed at zero and one: under the add equation the colour buffer keeps
    // its own alpha whatever is drawn. Both colour factors go in one call, so one missing value
    // skips the pair.
    if (AlphaBlendFuncs[source] != NoGLValue && AlphaBlendFuncs[destination] != NoGLValue)
        GHostGL.BlendFuncSeparate(AlphaBlendFuncs[source], AlphaBlendFuncs[destination], GL_ZERO, GL_ONE);
    if (AlphaBlendEquations[operation] != NoGLValue)
        GHostGL.BlendEquation(AlphaBlendEquations[operation]);
}
} // namespace

unsigned int CClientRenderStateManager::States[RS_NumRenderStates] = {};
unsigned int CClientRenderStateManager::DirtyMask = 0;
// No real unit has this number, so the first SetActiveTexture always reaches GL.
unsigned int CClientRenderStateManager::ActiveTexture = ~0u;
int CClientRenderStateManager::MaxTextureStages = 1;
float CClientRenderStateManager::AlphaTestThreshold = 0.5f;
EShadeModel CClientRenderStateManager::ShadeModel = SHADE_Gouraud;
bool CClientRenderStateManager::FogEnabled = false;
CColor CClientRenderStateManager::FogColor(0.0f, 0.0f, 0.0f, 0.0f);
float CClientRenderStateManager::FogStart = 0.0f;
float CClientRenderStateManager::FogEnd = 0.0f;
float CClientRenderStateManager::FogDensity = 0.0f;
EFogAttenuationMode CClientRenderStateManager::FogMode = FOG_Linear;

void CClientRenderStateManager::SetRenderState(ERenderState state, unsigned int value)
{
    // Compares with the stored value, not with what GL holds. A state changed from 1 to 2 and back
    // to 1 before a flush stays marked and is sent once, as 1.
    if (!StateIndexValid(state) || States[state] == value)
        return;
    States[state] = value;
    DirtyMask |= 1u << state;
}

unsigned int CClientRenderStateManager::GetRenderState(ERenderState state)
{
    // A bad index gives 0, which is also a valid value of the states.
    return StateIndexValid(state) ? States[state] : 0;
}

void CClientRenderStateManager::FlushRenderStates(bool force)
{
    // Leaving here keeps the dirty bits, so states set before initialisation go out with the first
    // flush after it.
    if (!CClientRenderer::IsClientRendererInitialized())
        return;
    // Must precede the reading of the mask, so that states marked unsent during this call are sent
    // by this same flush.
    CClientRenderer::FollowCurrentContext();
    if (force)
    {
        CClientRenderer::ResetRenderer();
        DirtyMask = ~0u;
    }
    const auto dirty = [](ERenderState state) { return (DirtyMask & (1u << state)) != 0; };

    if (dirty(RS_CullMode))
        FlushCull(States[RS_CullMode]);
    // A value past the table is not sent, and its bit is still cleared below: it is not tried
    // again until the state is marked anew.
    if (dirty(RS_ZTestFunc) && RENDER_CHECK(States[RS_ZTestFunc] <= RSZTEST_Never, ZTestRangeText))
    {
        // The depth test stays on; the function decides.
        GHostGL.Enable(GL_DEPTH_TEST);
        GHostGL.DepthFunc(DepthFuncsOpenGL[States[RS_ZTestFunc]]);
    }
    // Only the last of the three operations varies: the stencil changes just where both the
    // stencil and the depth test pass.
    if (dirty(RS_StencilOp) &&
        RENDER_CHECK(States[RS_StencilOp] <= ERenderStateStencilOp_Invert,
                     "new_value >= ERenderStateStencilOp_Keep && new_value <= ERenderStateStencilOp_Invert"))
        GHostGL.StencilOp(GL_KEEP, GL_KEEP, StencilOpsOpenGL[States[RS_StencilOp]]);
    if (dirty(RS_StencilFunc) && RENDER_CHECK(States[RS_StencilFunc] <= RSZTEST_Never, ZTestRangeText))
    {
        // The reference is 1 with all bits compared. GL puts the reference on the left, so
        // RSZTEST_Less passes where the stored stencil value is above 1.
        GHostGL.Enable(GL_STENCIL_TEST);
        GHostGL.StencilFunc(DepthFuncsOpenGL[States[RS_StencilFunc]], 1, ~0u);
    }
    if (dirty(RS_ZWrite))
    {
        RENDER_CHECK(States[RS_ZWrite] <= RSZWRITE_On, "new_value >= RSZWRITE_Off && new_value <= RSZWRITE_On");
        GHostGL.DepthMask(States[RS_ZWrite] == RSZWRITE_On ? GL_TRUE : GL_FALSE);
    }
    // One changed part resends the whole blend setting, since FlushBlend needs the other two to
    // decide.
    if (dirty(RS_BlendSrcFactor) || dirty(RS_BlendDestFactor) || dirty(RS_BlendOp))
        FlushBlend(States[RS_BlendSrcFactor], States[RS_BlendDestFactor], States[RS_BlendOp]);
    // Clears the bits of the states that have no GL call as well.
    DirtyMask = 0;
}

void CClientRenderStateManager::SetActiveTexture(unsigned int unit)
{
    // Comes before the comparison: if the unit is forgotten here, the call below must not be
    // skipped.
    CClientRenderer::FollowCurrentContext();
    if (unit == ActiveTexture)
        return;
    GHostGL.ActiveTexture(GL_TEXTURE0 + unit);
    ActiveTexture = unit;
}

void CClientRenderStateManager::Initialize()
{
    GLint units = 0;
    GHostGL.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // The material data is made for four stages, whatever the device offers.
    MaxTextureStages = 4;
}

void CClientRenderStateManager::SetAlphaTestThreshhold(float threshold)
{
    // Marked even when the threshold is unchanged; the flush makes no GL call for this state.
    AlphaTestThreshold = threshold;
    DirtyMask |= 1u << RS_AlphaTestFunc;
}

void CClientRenderStateManager::SetGlobalFogDistances(float start, float end)
{
    FogStart = start;
    FogEnd = end;
}

float CClientRenderStateManager::GetFogFactorAtDistance(float distance)
{
    // With start 100 and end 300, distance 150 gives 0.25, and 400 gives 1.5, cut to 1. Start and
    // end must differ, as their difference is the divisor.
    const float f = (distance - FogStart) / (FogEnd - FogStart);
    if (f < 0.0f)
        return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

// [SECTION] Name tables

#define DEFINE_RENDER_ENUM_CLASS(E, ...)                                                                               \
    namespace                                                                                                          \
    {                                                                                                                  \
    const CString E##_Names[CEnumClass_##E::NumValues] = {__VA_ARGS__};                                                \
    }                                                                                                                  \
    IMPLEMENT_ENUM_CLASS_NAMES(E, E##_Names)

// Names stand in the order of the enumeration's values: "LEqual", the second, belongs to
// RSZTEST_LEqual, 1. The array's length comes from the header's count, so a surplus name does not
// compile.
DEFINE_RENDER_ENUM_CLASS(ERenderStateZTest, "Less", "LEqual", "Equal", "NotEqual", "GEqual", "Greater", "Always",
                         "Never")
DEFINE_RENDER_ENUM_CLASS(ERenderStateStencilOp, "Keep", "Zero", "Replace", "Inc", "IncWrap", "Dec", "DecWrap",
                         "Invert")
DEFINE_RENDER_ENUM_CLASS(ERenderStateBlendFactor, "Zero", "One", "SrcColor", "OneMinusSrcColor", "DestColor",
                         "OneMinusDestColor", "SrcAlpha", "OneMinusSrcAlpha", "DestAlpha", "OneMinusDestAlpha",
                         "ConstantColor", "OneMinusConstantColor", "ConstantAlpha", "OneMinusConstantAlpha",
                         "SrcAlphaSaturate")
DEFINE_RENDER_ENUM_CLASS(ERenderStateBlendOp, "Add", "Subtract", "ReverseSubtract", "Min", "Max")
DEFINE_RENDER_ENUM_CLASS(EWorldBasis, "Y_Up", "Z_Up")
DEFINE_RENDER_ENUM_CLASS(EProjectionType, "Perspective", "Orthographic")
DEFINE_RENDER_ENUM_CLASS(EViewMode, "Normal", "Wireframe", "LightingOnly", "Unlit")
