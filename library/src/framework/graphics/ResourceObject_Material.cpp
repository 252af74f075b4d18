/*
 * Holds a material as a list of render passes, each with colours, blend, depth and stencil state,
 * a shader and texture stages, and moves it to and from XML. Getters never grow the lists and
 * answer a default for a missing pass or stage. Colour, shader and stage setters create what is
 * missing and raise ChangeCount; the state setters write to an existing pass and do not count.
 * Reading goes from material to pass to stage mostly through those setters. GetGUID returns
 * ChangeCount after checking whether a stage's device texture has changed.
 */
#include "framework/graphics/ResourceObject_Material.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/FileReaders/FileReader_Material.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <atomic>
#include <cmath>

// [SECTION] Stage defaults and the values of missing passes and stages
// [SECTION] Construction and copying

uint64_t CResourceObject_Material::NextCreationOrder()
{
    // Materials are made on loader threads too.
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough: the numbers have to differ, but no other data is published through
    // them. Counting starts at 1.
    return next.fetch_add(1, std::memory_order_relaxed);
}
// [SECTION] Accessors
// [SECTION] UV transform
// [SECTION] Change counter and debug text
// [SECTION] Reading
// [SECTION] Writing

// [SECTION] Stage defaults and the values of missing passes and stages

namespace
{
// The colour and matrix getters return references, so their answers for a missing pass or stage
// must be objects that outlive the call.
const CColor White(1.0f, 1.0f, 1.0f, 1.0f);
const CColor MissingAmbientScale(0.2f, 0.2f, 0.2f, 1.0f);
const CColor Black(0.0f, 0.0f, 0.0f, 1.0f);
const CMatrix4 Identity;
// Supplies the state getters' answers for a missing pass, so that these equal what GrowPass would
// create there.
const CResourceObject_Material::RenderPass NewPass;

float Length(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

// ClientTexture is left out here although operator= copies it, so a stage built as a copy does not
// take over the device texture that GetGUID compares against. Fields are listed by hand: a new one
// has to be added here, in operator= and in SetupDefaults.
CResourceObject_Material::TextureStage::TextureStage(const TextureStage& other)
    : Texture(other.Texture), ConstantColor(other.ConstantColor), AddressModeU(other.AddressModeU),
      AddressModeV(other.AddressModeV), FilterMag(other.FilterMag), FilterMin(other.FilterMin),
      FilterMip(other.FilterMip), UVTransformType(other.UVTransformType), UVSource(other.UVSource),
      UVCoordinateFrame(other.UVCoordinateFrame), UVMatrix(other.UVMatrix), UVScale(other.UVScale),
      UVTranslation(other.UVTranslation), UVRotation(other.UVRotation)
{
}

CResourceObject_Material::TextureStage& CResourceObject_Material::TextureStage::operator=(const TextureStage& other)
{
    // No test for self-assignment is needed, since every field would just be given its own value.
    ClientTexture = other.ClientTexture;
    Texture = other.Texture;
    ConstantColor = other.ConstantColor;
    AddressModeU = other.AddressModeU;
    AddressModeV = other.AddressModeV;
    FilterMag = other.FilterMag;
    FilterMin = other.FilterMin;
    FilterMip = other.FilterMip;
    UVTransformType = other.UVTransformType;
    UVSource = other.UVSource;
    UVCoordinateFrame = other.UVCoordinateFrame;
    UVMatrix = other.UVMatrix;
    UVScale = other.UVScale;
    UVTranslation = other.UVTranslation;
    UVRotation = other.UVRotation;
    return *this;
}

void CResourceObject_Material::TextureStage::SetupDefaults()
{
    // Texture and ClientTexture are not reset. The constant colour becomes black here, while
    // GetConstantColor answers white for a stage that does not exist.
    ConstantColor = Black;
    AddressModeU = ADDRESS_Wrap;
    AddressModeV = ADDRESS_Wrap;
    FilterMag = FILTER_Linear;
    FilterMin = FILTER_Linear;
    FilterMip = FILTER_Nearest;
    UVTransformType = UVTRANSFORM_Simple;
    UVSource = UVSOURCE_TexCoord;
    UVCoordinateFrame = UVFRAME_Local;
    // Matrix, scale, translation and rotation describe one transform and have to be reset
    // together.
    UVMatrix = CMatrix4();
    UVScale = C3DVector(1.0f, 1.0f, 1.0f);
    UVTranslation = C3DVector(0.0f, 0.0f, 0.0f);
    UVRotation = CEulerRotation();
}

// [SECTION] Construction and copying

CResourceObject_Material::CResourceObject_Material(const CString& resourceName) : CResourceObject(resourceName)
{
    SetDuplicateByCopying(true);
}

CResourceObject_Material::CResourceObject_Material(const CIndexedString& name) : CResourceObject(CString::EmptyString)
{
    // This material is known by its object name; the resource name handed to the base stays empty.
    SetName(name);
    SetDuplicateByCopying(true);
}

// The passes and their stages are copied by value, but the textures and shaders they point to are
// shared with the other material.
CResourceObject_Material::CResourceObject_Material(const CResourceObject_Material& other)
    : CResourceObject(other), RenderPasses(other.RenderPasses)
{
    SetDuplicateByCopying(other.IsDuplicatedByCopying());
}

CResourceObject_Material::CResourceObject_Material(const CResourceObject_Texture& texture)
    : CResourceObject(texture.GetResourceName())
{
    // The defaults have to come first: the assignment replaces all passes and would wipe out a
    // texture set before it. Without a default material, SetTexture creates pass 0 and stage 0
    // itself.
    if (const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial())
        *this = *defaults;
    // The converter hands the texture over read-only; the material shares it as every stage does.
    SetTexture(const_cast<CResourceObject_Texture*>(&texture), 0, 0);
    SetBlendedShader("resources/Shaders/Default_Unlit_FogOff.shd");
}

CSmartPointer<CResourceObject_Material> CResourceObject_Material::CreateBlendedFromDefault(const char* shaderFile)
{
    const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial();
    // Callers must expect null here, whereas the constructor from a texture carries on without a
    // default material.
    if (!defaults)
        return nullptr;
    // A copy is changed, so the shared default material stays as it is.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(*defaults);
    material->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
    material->SetBlendedShader(shaderFile);
    return material;
}

void CResourceObject_Material::SetBlendedShader(const char* shaderFile)
{
    // The cast relies on the shader class being passed to GetResource along with the file.
    SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                          CFile(shaderFile), Class_CResourceObject_Shader, true)),
                      0);
    // Has to follow SetShaderResource, which creates pass 0 if needed; EnableAlphaBlend does
    // nothing for a missing pass.
    EnableAlphaBlend(true, 0);
}

CResourceObject_Material::~CResourceObject_Material() = default;

// Takes over the passes and nothing else: the base class is not assigned, so this material keeps
// its own name and resource name. ChangeCount restarts at 0 instead of copying the other's, even
// on self-assignment.
CResourceObject_Material& CResourceObject_Material::operator=(const CResourceObject_Material& other)
{
    if (&other != this)
        RenderPasses = other.RenderPasses;
    ChangeCount = 0;
    return *this;
}

// [SECTION] Accessors

CResourceObject_Material::RenderPass& CResourceObject_Material::GrowPass(unsigned int pass)
{
    // Asking for pass 3 of a material with one pass makes four, with passes 1 and 2 holding the
    // defaults. Growth can move the passes, so a reference to a pass or stage obtained earlier
    // must not be used afterwards. Counting the change is left to the caller.
    if (pass >= RenderPasses.size())
        RenderPasses.resize(static_cast<size_t>(pass) + 1);
    return RenderPasses[pass];
}

CResourceObject_Material::TextureStage& CResourceObject_Material::GrowStage(unsigned int stage, unsigned int pass)
{
    // The pass is grown first because its stage list lives inside it. The returned reference holds
    // until the pass list or this stage list grows again.
    RenderPass& renderPass = GrowPass(pass);
    if (stage >= renderPass.TextureStages.size())
        renderPass.TextureStages.resize(static_cast<size_t>(stage) + 1);
    return renderPass.TextureStages[stage];
}

const CResourceObject_Material::TextureStage* CResourceObject_Material::FindStage(unsigned int stage,
                                                                                   unsigned int pass) const
{
    const RenderPass* renderPass = FindPass(pass);
    // Never grows anything; null covers both a missing pass and a missing stage.
    return renderPass && stage < renderPass->TextureStages.size() ? &renderPass->TextureStages[stage] : nullptr;
}

// Builds a getter that reads one field of a pass. Where Type is a reference, Missing must name a
// lasting object of the same type; a temporary would leave the caller with a dangling reference.
#define PASS_GETTER(Type, Name, Field, Missing)                                                                        \
    Type CResourceObject_Material::Name(unsigned int pass) const                                                     \
    {                                                                                                                  \
        const RenderPass* found = FindPass(pass);                                                                      \
        return found ? found->Field : Missing;                                                                         \
    }
// This first group spells out its answers for a missing pass, while the state getters further down
// take theirs from NewPass.
PASS_GETTER(const CColor&, GetDiffuseColor, DiffuseColor, White)
PASS_GETTER(const CColor&, GetSpecularColor, SpecularColor, White)
PASS_GETTER(const CColor&, GetAmbientScale, AmbientScale, MissingAmbientScale)
PASS_GETTER(const CColor&, GetAmbientBias, AmbientBias, Black)
PASS_GETTER(float, GetSpecularExponent, SpecularExponent, 1.0f)
PASS_GETTER(float, GetAlphaTestThreshhold, AlphaTestThreshold, 0.5f)
PASS_GETTER(int, GetZBias, ZBias, 0)
PASS_GETTER(unsigned int, GetNumTextures, TextureStages.size(), 0u)
PASS_GETTER(CResourceObject_Shader*, GetShaderResource, ShaderResource.Get(), nullptr)
// The unchecked pass state: a missing pass answers what a new pass holds.
PASS_GETTER(bool, IsAlphaBlendEnabled, AlphaBlendEnabled, NewPass.AlphaBlendEnabled)
PASS_GETTER(bool, IsDepthWriteEnabled, DepthWriteEnabled, NewPass.DepthWriteEnabled)
PASS_GETTER(bool, IsStencilWriteEnabled, StencilWriteEnabled, NewPass.StencilWriteEnabled)
PASS_GETTER(bool, IsBackfaceCullingEnabled, BackfaceCullingEnabled, NewPass.BackfaceCullingEnabled)
PASS_GETTER(ERenderStateZTest, GetDepthTestFunction, DepthTestFunction, NewPass.DepthTestFunction)
PASS_GETTER(ERenderStateZTest, GetStencilTestFunction, StencilTestFunction, NewPass.StencilTestFunction)
PASS_GETTER(ERenderStateStencilOp, GetStencilOp, StencilOp, NewPass.StencilOp)
PASS_GETTER(ERenderStateBlendFactor, GetAlphaBlendSrcFactor, AlphaBlendSrcFactor, NewPass.AlphaBlendSrcFactor)
PASS_GETTER(ERenderStateBlendFactor, GetAlphaBlendDestFactor, AlphaBlendDestFactor, NewPass.AlphaBlendDestFactor)
PASS_GETTER(ERenderStateBlendOp, GetAlphaBlendOp, AlphaBlendOp, NewPass.AlphaBlendOp)
#undef PASS_GETTER

#define PASS_STATE_SETTER(Type, Name, Field)                                                                           \
    void CResourceObject_Material::Name(Type value, unsigned int pass)                                                \
    {                                                                                                                  \
        if (RenderPass* found = FindPass(pass))                                                                        \
            found->Field = value;                                                                                      \
    }
PASS_STATE_SETTER(bool, EnableAlphaBlend, AlphaBlendEnabled)
PASS_STATE_SETTER(bool, EnableDepthWrite, DepthWriteEnabled)
PASS_STATE_SETTER(bool, EnableStencilWrite, StencilWriteEnabled)
PASS_STATE_SETTER(bool, EnableBackfaceCulling, BackfaceCullingEnabled)
PASS_STATE_SETTER(ERenderStateZTest, SetDepthTestFunction, DepthTestFunction)
PASS_STATE_SETTER(ERenderStateZTest, SetStencilTestFunction, StencilTestFunction)
PASS_STATE_SETTER(ERenderStateStencilOp, SetStencilOp, StencilOp)
PASS_STATE_SETTER(ERenderStateBlendFactor, SetAlphaBlendSrcFactor, AlphaBlendSrcFactor)
PASS_STATE_SETTER(ERenderStateBlendFactor, SetAlphaBlendDestFactor, AlphaBlendDestFactor)
PASS_STATE_SETTER(ERenderStateBlendOp, SetAlphaBlendOp, AlphaBlendOp)
PASS_STATE_SETTER(int, SetZBias, ZBias)
#undef PASS_STATE_SETTER

#define PASS_SETTER(Type, Name, Field)                                                                                 \
    void CResourceObject_Material::Name(Type value, unsigned int pass)                                                \
    {                                                                                                                  \
        GrowPass(pass).Field = value;                                                                                  \
        ++ChangeCount;                                                                                                 \
    }
PASS_SETTER(const CColor&, SetDiffuseColor, DiffuseColor)
PASS_SETTER(const CColor&, SetSpecularColor, SpecularColor)
PASS_SETTER(const CColor&, SetAmbientScale, AmbientScale)
PASS_SETTER(const CColor&, SetAmbientBias, AmbientBias)
PASS_SETTER(float, SetSpecularExponent, SpecularExponent)
PASS_SETTER(float, SetAlphaTestThreshhold, AlphaTestThreshold)
PASS_SETTER(CResourceObject_Shader*, SetShaderResource, ShaderResource)
#undef PASS_SETTER

#define STAGE_GETTER(Type, Name, Field, Missing)                                                                       \
    Type CResourceObject_Material::Name(unsigned int stage, unsigned int pass) const                                 \
    {                                                                                                                  \
        const TextureStage* found = FindStage(stage, pass);                                                            \
        return found ? found->Field : Missing;                                                                         \
    }
STAGE_GETTER(CResourceObject_Texture*, GetTexture, Texture.Get(), nullptr)
STAGE_GETTER(const CColor&, GetConstantColor, ConstantColor, White)
STAGE_GETTER(ESamplerStateAddress, GetAddressModeU, AddressModeU, ADDRESS_Wrap)
STAGE_GETTER(ESamplerStateAddress, GetAddressModeV, AddressModeV, ADDRESS_Wrap)
STAGE_GETTER(ESamplerStateFilter, GetFilterModeMin, FilterMin, FILTER_Linear)
STAGE_GETTER(ESamplerStateFilter, GetFilterModeMag, FilterMag, FILTER_Linear)
STAGE_GETTER(ESamplerStateFilter, GetFilterModeMip, FilterMip, FILTER_Nearest)
STAGE_GETTER(EUVTransformType, GetUVTransformType, UVTransformType, UVTRANSFORM_Simple)
STAGE_GETTER(EUVSource, GetUVSource, UVSource, UVSOURCE_TexCoord)
STAGE_GETTER(EUVCoordinateFrame, GetUVCoordinateFrame, UVCoordinateFrame, UVFRAME_Local)
STAGE_GETTER(const CMatrix4&, GetUVMatrix, UVMatrix, Identity)
#undef STAGE_GETTER

void CResourceObject_Material::GetUVScale(C3DVector& out, unsigned int stage, unsigned int pass) const
{
    // The out parameter is written in either case, so callers need not set a default before the
    // call.
    const TextureStage* found = FindStage(stage, pass);
    out = found ? found->UVScale : C3DVector(1.0f, 1.0f, 1.0f);
}

void CResourceObject_Material::GetUVTranslation(C3DVector& out, unsigned int stage, unsigned int pass) const
{
    const TextureStage* found = FindStage(stage, pass);
    out = found ? found->UVTranslation : C3DVector(0.0f, 0.0f, 0.0f);
}

void CResourceObject_Material::GetUVRotation(CEulerRotation& out, unsigned int stage, unsigned int pass) const
{
    const TextureStage* found = FindStage(stage, pass);
    out = found ? found->UVRotation : CEulerRotation();
}

void CResourceObject_Material::SetConstantColor(const CColor& color, unsigned int stage, unsigned int pass)
{
    // The stage setters create whatever is missing: stage 2 of pass 1 on an empty material makes
    // two passes and gives the second three stages. The change is counted even if the value stays
    // the same.
    GrowStage(stage, pass).ConstantColor = color;
    ++ChangeCount;
}

void CResourceObject_Material::SetAddressMode(ESamplerStateAddress u, ESamplerStateAddress v, unsigned int stage,
                                              unsigned int pass)
{
    TextureStage& found = GrowStage(stage, pass);
    found.AddressModeU = u;
    found.AddressModeV = v;
    ++ChangeCount;
}

// Mind the order min, mip, mag: all three have the same type, so swapped arguments still compile.
void CResourceObject_Material::SetFilterMode(ESamplerStateFilter min, ESamplerStateFilter mip,
                                             ESamplerStateFilter mag, unsigned int stage, unsigned int pass)
{
    TextureStage& found = GrowStage(stage, pass);
    found.FilterMin = min;
    found.FilterMip = mip;
    found.FilterMag = mag;
    ++ChangeCount;
}

void CResourceObject_Material::SetUVTransformType(EUVTransformType type, unsigned int stage, unsigned int pass)
{
    // Switches the type alone; matrix, scale, translation and rotation keep their values. When
    // writing, the type decides which of them go into the file.
    GrowStage(stage, pass).UVTransformType = type;
    ++ChangeCount;
}

void CResourceObject_Material::SetUVSource(EUVSource source, unsigned int stage, unsigned int pass)
{
    // Also affects writing: for a simple transform the source decides between the two- and
    // three-component form.
    GrowStage(stage, pass).UVSource = source;
    ++ChangeCount;
}

void CResourceObject_Material::SetUVCoordinateFrame(EUVCoordinateFrame frame, unsigned int stage, unsigned int pass)
{
    GrowStage(stage, pass).UVCoordinateFrame = frame;
    ++ChangeCount;
}

void CResourceObject_Material::SetTexture(CResourceObject_Texture* texture, unsigned int stage, unsigned int pass)
{
    TextureStage& found = GrowStage(stage, pass);
    ++ChangeCount;
    // A flip-book is stored as an instance, so passing the same flip-book again does not match
    // here and makes a fresh instance.
    if (texture == found.Texture.Get())
        return;
    // Holds a reference from the start, before anything else is released.
    CSmartPointer<CResourceObject_Texture> kept = texture;
    // A flip-book is replaced by an instance of its own for this stage, so GetTexture then returns
    // the instance and not the texture passed in.
    if (texture && texture->GetClass().IsA(Class_CResourceObject_FlipbookTexture))
        kept = static_cast<CResourceObject_FlipbookTexture*>(texture)->CreateInstance();
    // Letting go of the old texture may run its destructor; the stage is looked up again afterwards.
    CSmartPointer<CResourceObject_Texture> old = found.Texture;
    // The former texture is still held by the local pointer during this assignment. If that was
    // its last reference, its destructor runs on return, when the stage already holds the new
    // texture.
    found.Texture = kept;
}

// [SECTION] UV transform

void CResourceObject_Material::SetUVScale(const C3DVector& scale, unsigned int stage, unsigned int pass)
{
    // Changes the length of the matrix columns and keeps their direction, so a rotation already in
    // the matrix survives. Column c belongs to component c of the scale.
    TextureStage& found = GrowStage(stage, pass);
    found.UVScale = scale;
    const float s[3] = {scale.X, scale.Y, scale.Z};
    CMatrix4& m = found.UVMatrix;
    for (int c = 0; c < 3; ++c)
    {
        // The old length is divided out before the new scale goes in, so scales replace each other
        // instead of multiplying: a column (0, 2, 0) with a new scale of 3 becomes (0, 3, 0), not
        // (0, 6, 0).
        const float length = Length(m.M[0][c], m.M[1][c], m.M[2][c]);
        if (length > 0.0f)
        {
            for (int i = 0; i < 3; ++i)
                m.M[i][c] = m.M[i][c] / length * s[c];
        }
        else
        {
            // A column without direction takes it from the stored rotation.
            const CMatrix3 rotation(found.UVRotation);
            // An earlier scale of 0 has flattened the column to zeros, and dividing by its length
            // would fail. Thanks to the stored rotation, going from 0 back to 2 gives a usable
            // axis again.
            for (int i = 0; i < 3; ++i)
                m.M[i][c] = rotation.M[i][c] * s[c];
        }
    }
    ++ChangeCount;
}

void CResourceObject_Material::SetUVRotation(const CEulerRotation& rotation, unsigned int stage, unsigned int pass)
{
    TextureStage& found = GrowStage(stage, pass);
    found.UVRotation = rotation;
    // The three axes are rebuilt from the rotation and the stored scale, so repeated calls do not
    // accumulate. That is also why UVScale has to be current before this is called.
    const CMatrix3 r(rotation);
    const float s[3] = {found.UVScale.X, found.UVScale.Y, found.UVScale.Z};
    CMatrix4& m = found.UVMatrix;
    for (int i = 0; i < 3; ++i)
    {
        for (int c = 0; c < 3; ++c)
            m.M[i][c] = r.M[i][c] * s[c];
        // Clears the fourth column of the axis rows; the translation in row 3 is left alone.
        m.M[i][3] = 0.0f;
    }
    m.M[3][3] = 1.0f;
    ++ChangeCount;
}

void CResourceObject_Material::SetUVTranslation(const C3DVector& translation, unsigned int stage, unsigned int pass)
{
    TextureStage& found = GrowStage(stage, pass);
    found.UVTranslation = translation;
    // The translation lives in row 3 of the matrix, not in column 3. SetUVMatrix reads it from the
    // same place.
    found.UVMatrix.M[3][0] = translation.X;
    found.UVMatrix.M[3][1] = translation.Y;
    found.UVMatrix.M[3][2] = translation.Z;
    found.UVMatrix.M[3][3] = 1.0f;
    ++ChangeCount;
}

void CResourceObject_Material::SetUVMatrix(const CMatrix4& matrix, unsigned int stage, unsigned int pass)
{
    TextureStage& found = GrowStage(stage, pass);
    // The matrix is kept exactly as given, and scale, translation and rotation are derived from it
    // so that their getters follow. They can't express shear, and the scales found are never
    // negative, so for such matrices the stored matrix holds more than the three parts do.
    found.UVMatrix = matrix;
    const CMatrix4& m = found.UVMatrix;
    float n[3][3];
    float scale[3];
    for (int c = 0; c < 3; ++c)
    {
        // Squares of large floats can overflow a float but fit in a double.
        const double x = m.M[0][c], y = m.M[1][c], z = m.M[2][c];
        scale[c] = static_cast<float>(std::sqrt(x * x + y * y + z * z));
        const float length = Length(m.M[0][c], m.M[1][c], m.M[2][c]);
        // Normalised columns leave a pure rotation to take the angles from; a column of zeros
        // stays zero instead of being divided by 0.
        for (int i = 0; i < 3; ++i)
            n[i][c] = length > 0.0f ? m.M[i][c] / length : 0.0f;
    }
    found.UVScale = C3DVector(scale[0], scale[1], scale[2]);
    found.UVTranslation = C3DVector(m.M[3][0], m.M[3][1], m.M[3][2]);
    // Rounding can leave the element slightly outside -1 to 1, where asin would return NaN.
    const float sine = n[0][2] > 1.0f ? 1.0f : (n[0][2] < -1.0f ? -1.0f : n[0][2]);
    CEulerRotation rotation;
    rotation.Pitch = -std::asin(sine);
    // 0.9999 corresponds to a pitch of about 89.2 degrees. Closer to 90 the elements used for yaw
    // and roll both approach 0 and the two angles can't be told apart, so the whole turn is given
    // to yaw and roll is set to 0.
    if (std::fabs(n[0][2]) < 0.9999f)
    {
        // For an identity matrix this is atan2(0, 1) = 0, and the roll below comes out as 0 in the
        // same way.
        rotation.Yaw = std::atan2(n[0][1], n[0][0]);
        rotation.Roll = std::atan2(n[1][2], n[2][2]);
    }
    else
    {
        rotation.Yaw = std::atan2(-n[1][0], n[1][1]);
        rotation.Roll = 0.0f;
    }
    found.UVRotation = rotation;
    ++ChangeCount;
}

// [SECTION] Change counter and debug text

bool CResourceObject_Material::IsTranslucent() const
{
    // Without this test the loop would find no opaque pass and call an empty material translucent.
    if (RenderPasses.empty())
        return false;
    // A single pass without alpha blending is enough to make the whole material count as opaque.
    for (const RenderPass& pass : RenderPasses)
        if (!pass.AlphaBlendEnabled)
            return false;
    return true;
}

int CResourceObject_Material::GetGUID() const
{
    // Compares the device texture of each stage with the one seen last time, so a texture that got
    // a new device texture counts as a change although no setter was called. The result is a
    // change number of this material; two materials can return the same one.
    for (const RenderPass& pass : RenderPasses)
    {
        for (const TextureStage& stage : pass.TextureStages)
        {
            // The method is const for its callers but has to remember the device texture it has
            // just seen; otherwise each call would report the same change again.
            auto& mutableStage = const_cast<TextureStage&>(stage);
            CTexture* device = stage.Texture ? stage.Texture->GetClientTexture() : nullptr;
            if (device != stage.ClientTexture.Get())
            {
                mutableStage.ClientTexture = device;
                // Stops at the first difference and leaves the rest for later calls. With a count
                // of 5 and two changed stages, the calls return 6, 7 and then 7 again.
                return ++ChangeCount;
            }
        }
    }
    return ChangeCount;
}

void CResourceObject_Material::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    // The casts matter: %d expects an int, and a size_t may be wider.
    lines.push_back(CString::Printf("NumRenderPasses: %d", static_cast<int>(RenderPasses.size())));
    for (size_t i = 0; i < RenderPasses.size(); ++i)
    {
        lines.push_back(CString::Printf("[RenderPass: %d]", static_cast<int>(i)));
        const auto& stages = RenderPasses[i].TextureStages;
        lines.push_back(CString::Printf("  NumTextures: %d", static_cast<int>(stages.size())));
        for (size_t j = 0; j < stages.size(); ++j)
            lines.push_back(CString::Printf("    Texture[%d]: ", static_cast<int>(j)) +
                            (stages[j].Texture ? stages[j].Texture->GetResourceName() : CString("NULL")));
    }
}

bool CResourceObject_Material::WriteToFile(const CFile& file) const
{
    return CFileReader_Material::WriteFile(file, *this);
}

// [SECTION] Reading

namespace
{
// One row of a name table. The row's position is the enum value, so the tables must keep the order
// of their enums: ReadValue returns the position and WriteValue uses the value as index.
struct CValueName
{
    const char* Read;  // matched whole, ASCII case ignored
    const char* Write; // the name written
};

const CValueName AddressNames[] = {{"WRAP", "Wrap"}, {"CLAMP", "Clamp"}, {"MIRROR", "Mirror"}};
// Positions 0, 1 and 2 stand for disabled, nearest and linear; the plain 1 and 2 given as
// fallbacks in the calls below refer to them.
const CValueName FilterNames[] = {{"DISABLED", "Disabled"}, {"NEAREST", "Nearest"}, {"LINEAR", "Linear"}};
const CValueName TransformTypeNames[] = {{"SIMPLE", "Simple"}, {"ADVANCED", "Advanced"}};
// TexCoord and TexCoord0 are separate values. The texture coordinate rows must stay ahead of the
// others, since the writer recognises them by source <= UVSOURCE_TexCoord3.
const CValueName UVSourceNames[] = {{"TEXCOORD", "TexCoord"},   {"TEXCOORD0", "TexCoord0"}, {"TEXCOORD1", "TexCoord1"},
                                    {"TEXCOORD2", "TexCoord2"}, {"TEXCOORD3", "TexCoord3"}, {"NORMAL", "Normal"},
                                    {"POSITION", "Position"},   {"COLOR", "Color"}};
const CValueName FrameNames[] = {
    {"LOCAL", "Local"}, {"WORLD", "World"}, {"VIEW", "View"}, {"VIEWSPHEREMAP", "ViewSphereMap"}, {"CLIP", "Clip"}};

// Two different fallbacks: absent is the text assumed when the attribute is missing, other the
// value returned when the text matches no row. For AddressModeU, "mirror" gives 2, while a missing
// attribute and an unknown word both give 0.
template <size_t N>
int ReadValue(const CValueName (&names)[N], const CXmlElement& element, const char* attribute, const char* absent,
              int other)
{
    const CString text = element.getStringAttribute(attribute, CString(absent));
    for (size_t i = 0; i < N; ++i)
    {
        const CString name(names[i].Read);
        // Equal length is required first, so "TexCoord" can't be taken for "TexCoord0".
        if (name.length() == text.length() && name.compare(text, true) == 0)
            return static_cast<int>(i);
    }
    return other;
}

template <size_t N>
const char* WriteValue(const CValueName (&names)[N], int value, int other)
{
    // The sign is tested before the cast, which would turn a negative value into a huge index. The
    // fallback is not checked, so it must itself be a row of the table.
    return names[value >= 0 && static_cast<size_t>(value) < N ? value : other].Write;
}

bool IsRenderPassEntry(const CXmlElement& element)
{
    if (!element.hasTagName("object"))
        return false;
    const CString& className = element.getStringAttribute("class", CString::EmptyString);
    // 10 is the length of "RenderPass"; change both together.
    return className.length() == 10 && className.compare("RenderPass", true) == 0;
}

// An index from a file drives growth: negative or huge ones are refused with a report.
bool FileIndexFits(int index, const CObjectBase& owner, const char* what)
{
    // MaxFileIndex itself is still accepted. On refusal the callers skip the whole element, and
    // nothing grows.
    if (index >= 0 && index <= CResourceObject_Material::MaxFileIndex)
        return true;
    CLogOutput::OutputString(CString::Printf("WARNING: material %s skips a %s with index %d\n",
                                             owner.GetName().GetString().c_str(), what, index));
    return false;
}

// Angles are radians in memory and degrees in the file: 90 is read as about 1.5708 and written as
// 90 again.
const float DegreesPerRadian = 57.295776f;
const float RadiansPerDegree = 3.1415927f / 180.0f;
} // namespace

void CResourceObject_Material::ReadFromXML(const CXmlElement& element)
{
    const CString& nameText = element.getStringAttribute("name", CString::EmptyString);
    if (!nameText.empty())
    {
        CString base;
        unsigned int number = CIndexedString::NoNumber;
        // Splits a name into its base and trailing number; NoNumber remains the mark for a name
        // without one.
        CIndexedString::GetBaseAndNumber(nameText, base, number);
        SetName(CIndexedString(base, number));
        if (number != CIndexedString::NoNumber)
        {
            // A resource's name is rarely "<class>_<n>": looked up without a report.
            CClassManager* classes = CClass::GetClassManager();
            const CClass* record = classes->FindClass(base, nullptr);
            // The counter matters only if the base names this material's class or one it derives
            // from. A trailing 7 then raises that class's counter to 8, past the number now in
            // use.
            if (record && GetClass().IsA(*record))
                classes->GetClassFromName(base)->RaiseInstanceCounter(static_cast<int>(number) + 1);
        }
    }
    SetFromTemplate(element.getBoolAttribute("_FromTemplate", false));

    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (!child->hasTagName("Array"))
        {
            // Only a plain material reports unknown elements. A derived class may keep data of its
            // own at this level, so for it they are passed over in silence.
            if (&GetClass() == &Class_CResourceObject_Material)
                CLogOutput::OutputString(CString("unexpected material data at top level: ") + child->getTagName() +
                                         "\n");
            continue;
        }
        for (const CXmlElement* entry = child->getFirstChild(); entry; entry = entry->getNextElement())
        {
            if (!IsRenderPassEntry(*entry))
                continue;
            // An entry without an index goes behind the passes present at that moment, so a file
            // without indexes appends its passes in order.
            const int pass = entry->getIntAttribute("Index", static_cast<int>(RenderPasses.size()));
            if (!FileIndexFits(pass, *this, "render pass"))
                continue;
            if (entry->getBoolAttribute("deleted", false))
            {
                // Erasing moves later passes down, and the entries that follow count in the
                // shortened list: after deleting pass 0 of three, index 1 means the pass that was
                // 2.
                if (static_cast<size_t>(pass) < RenderPasses.size())
                    RenderPasses.erase(RenderPasses.begin() + pass);
                else
                    CLogOutput::OutputString(CString::Printf(
                        "WARNING: material %s has no render pass %d to delete\n", GetName().GetString().c_str(), pass));
                continue;
            }
            // Grown here because ReadRenderPassFromXML ignores a pass that does not exist. An
            // existing pass is not reset, so an entry is laid over it and what the entry does not
            // mention stays.
            GrowPass(static_cast<unsigned int>(pass));
            ReadRenderPassFromXML(*entry, pass);
        }
    }
    // Covers the state fields too, which are written directly during reading without being
    // counted.
    ++ChangeCount;
}

void CResourceObject_Material::ReadRenderPassFromXML(const CXmlElement& element, int pass)
{
    if (pass < 0 || static_cast<size_t>(pass) >= RenderPasses.size())
        return;
    const unsigned int index = static_cast<unsigned int>(pass);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        // Looked up again for every element: loading a resource may run code that reads this material.
        if (index >= RenderPasses.size())
            return;
        // Good for the current element only. The branches that load a resource go on with the
        // index afterwards, not with this reference.
        RenderPass& renderPass = RenderPasses[index];
        CColor color;
        if (child->hasTagName("DiffuseColor"))
        {
            CXmlUtil::ReadXMLColor(color, *child);
            SetDiffuseColor(color, index);
        }
        else if (child->hasTagName("SpecularColor"))
        {
            CXmlUtil::ReadXMLColor(color, *child);
            SetSpecularColor(color, index);
        }
        else if (child->hasTagName("AmbientScale"))
        {
            CXmlUtil::ReadXMLColor(color, *child);
            SetAmbientScale(color, index);
        }
        else if (child->hasTagName("AmbientBias"))
        {
            CXmlUtil::ReadXMLColor(color, *child);
            SetAmbientBias(color, index);
        }
        else if (child->hasTagName("AlphaBlend"))
        {
            // A missing Enabled switches blending off, but the other three attributes keep their
            // present value: its name is passed as the default and translated back.
            renderPass.AlphaBlendEnabled = child->getBoolAttribute("Enabled", false);
            renderPass.AlphaBlendOp = CEnumClass_ERenderStateBlendOp::GetEnumFromString(child->getStringAttribute(
                "Equation", CEnumClass_ERenderStateBlendOp::GetString(renderPass.AlphaBlendOp)));
            renderPass.AlphaBlendSrcFactor =
                CEnumClass_ERenderStateBlendFactor::GetEnumFromString(child->getStringAttribute(
                    "SrcFactor", CEnumClass_ERenderStateBlendFactor::GetString(renderPass.AlphaBlendSrcFactor)));
            renderPass.AlphaBlendDestFactor =
                CEnumClass_ERenderStateBlendFactor::GetEnumFromString(child->getStringAttribute(
                    "DestFactor", CEnumClass_ERenderStateBlendFactor::GetString(renderPass.AlphaBlendDestFactor)));
        }
        else if (child->hasTagName("Specular"))
        {
            SetSpecularExponent(child->getFloatAttribute("exponent", 1.0f), index);
        }
        else if (child->hasTagName("AlphaTest"))
        {
            SetAlphaTestThreshhold(child->getFloatAttribute("Threshold", 0.5f), index);
        }
        else if (child->hasTagName("DepthTestFunction"))
        {
            // Overwritten even if the attribute is missing, unlike the blend settings above.
            renderPass.DepthTestFunction = CEnumClass_ERenderStateZTest::GetEnumFromString(
                child->getStringAttribute("Function", CString::EmptyString));
        }
        else if (child->hasTagName("DepthWrite"))
        {
            renderPass.DepthWriteEnabled = child->getBoolAttribute("Enabled", false);
            // The depth bias travels on the DepthWrite element. Without the attribute the pass
            // keeps its bias.
            SetZBias(child->getIntAttribute("bias", renderPass.ZBias), index);
        }
        else if (child->hasTagName("BackfaceCulling"))
        {
            renderPass.BackfaceCullingEnabled = child->getBoolAttribute("Enabled", false);
        }
        else if (child->hasTagName("Stencil"))
        {
            renderPass.StencilWriteEnabled = child->getBoolAttribute("write", false);
            renderPass.StencilTestFunction = CEnumClass_ERenderStateZTest::GetEnumFromString(
                child->getStringAttribute("function", CString::EmptyString));
            renderPass.StencilOp = CEnumClass_ERenderStateStencilOp::GetEnumFromString(
                child->getStringAttribute("op", CString::EmptyString));
        }
        else if (child->hasTagName("ShaderObject"))
        {
            const CString path = child->getStringAttribute("Resource", CString::EmptyString);
            // The result is stored whatever it is, so an empty path removes the shader the pass
            // had. Texture stages differ: there an empty path leaves the texture in place.
            CResourceObject_Shader* shader =
                path.empty() ? nullptr
                             : static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                   CFile(path), Class_CResourceObject_Shader, true));
            SetShaderResource(shader, index);
        }
        else if (child->hasTagName("TextureStage"))
        {
            ReadTextureStageFromXML(*child, pass);
        }
    }
}

void CResourceObject_Material::ReadTextureStageFromXML(const CXmlElement& element, int pass)
{
    const unsigned int passIndex = static_cast<unsigned int>(pass);
    const CString path = element.getStringAttribute("Resource", CString::EmptyString);
    const int stageIndex = element.getIntAttribute("Index", 0);
    // Checked before the resource is requested, so a refused stage loads nothing.
    if (!FileIndexFits(stageIndex, *this, "texture stage"))
        return;
    const unsigned int stage = static_cast<unsigned int>(stageIndex);
    CResourceObject_Texture* texture =
        path.empty() ? nullptr
                     : static_cast<CResourceObject_Texture*>(CResourceObject::ResourceManager.GetResource(
                           CFile(path), Class_CResourceObject_Texture, true));
    // With no path or no texture found, the stage keeps the texture it has; the settings below are
    // still applied.
    if (texture)
    {
        if (texture->GetClass().IsA(Class_CResourceObject_FlipbookTexture))
        {
            // The instance names the flip-book's file, so the material is written back naming it again.
            CSmartPointer<CResourceObject_Texture> instance =
                static_cast<CResourceObject_FlipbookTexture*>(texture)->CreateInstance();
            // The instance is made here and not left to SetTexture because the path is known here.
            // WriteRenderPassToXML writes the file source of the stage's texture.
            instance->SetFileSource(CFile(path));
            SetTexture(instance.Get(), stage, passIndex);
        }
        else
        {
            SetTexture(texture, stage, passIndex);
        }
    }
    // Without this element the constant colour stays as it is.
    if (const CXmlElement* constant = element.getChildByName("ConstantColor"))
    {
        CColor color;
        CXmlUtil::ReadXMLColor(color, *constant);
        SetConstantColor(color, stage, passIndex);
    }
    const CXmlElement* settingsChild = element.getChildByName("Settings");
    // If there is no Settings child, the same attributes are looked up on the stage element
    // itself.
    const CXmlElement& settings = settingsChild ? *settingsChild : element;
    // From here on a missing attribute means its default, not the stage's present value, so
    // reading a stage again resets its modes, source and frame.
    const auto u = static_cast<ESamplerStateAddress>(ReadValue(AddressNames, settings, "AddressModeU", "Wrap", 0));
    const auto v = static_cast<ESamplerStateAddress>(ReadValue(AddressNames, settings, "AddressModeV", "Wrap", 0));
    // Minification and magnification have no "disabled" setting: anything but "nearest" is linear.
    const auto min = ReadValue(FilterNames, settings, "FilterMin", "Linear", FILTER_Linear) == FILTER_Nearest
                         ? FILTER_Nearest
                         : FILTER_Linear;
    const auto mag = ReadValue(FilterNames, settings, "FilterMag", "Linear", FILTER_Linear) == FILTER_Nearest
                         ? FILTER_Nearest
                         : FILTER_Linear;
    // The mip filter does accept "disabled"; an unknown word becomes nearest (1).
    const auto mip = static_cast<ESamplerStateFilter>(ReadValue(FilterNames, settings, "FilterMip", "Nearest", 1));
    const auto type = static_cast<EUVTransformType>(ReadValue(TransformTypeNames, settings, "UVTransformType", "Simple", 0));
    const auto source = static_cast<EUVSource>(ReadValue(UVSourceNames, settings, "UVSource", "TexCoord", 0));
    const auto frame = static_cast<EUVCoordinateFrame>(ReadValue(FrameNames, settings, "UVCoordinateFrame", "Local", 0));
    // These calls create the pass's stage if it is missing, so a TextureStage element without a
    // usable texture still produces a stage.
    SetAddressMode(u, v, stage, passIndex);
    SetFilterMode(min, mip, mag, stage, passIndex);
    SetUVTransformType(type, stage, passIndex);
    SetUVSource(source, stage, passIndex);
    SetUVCoordinateFrame(frame, stage, passIndex);

    // The transform comes in three forms, told apart by the attributes present and not by
    // UVTransformType: a full matrix if XBasis exists, the two-component form if UVScale exists,
    // otherwise the three-component form. SetUVMatrix also fills in scale, translation and
    // rotation.
    if (settings.hasAttribute("XBasis"))
    {
        CMatrix4 matrix;
        matrix.SetColumn(settings.getV4Attribute("XBasis", C4DVector(1, 0, 0, 0)), 0);
        // The defaults are the identity's vectors, so a file may leave out any of these three.
        matrix.SetColumn(settings.getV4Attribute("YBasis", C4DVector(0, 1, 0, 0)), 1);
        matrix.SetColumn(settings.getV4Attribute("ZBasis", C4DVector(0, 0, 1, 0)), 2);
        matrix.SetColumn(settings.getV4Attribute("Translation", C4DVector(0, 0, 0, 1)), 3);
        SetUVMatrix(matrix, stage, passIndex);
    }
    else if (settings.hasAttribute("UVScale"))
    {
        // This form is recognised by UVScale alone; UVTranslation and UVRotation are not looked at
        // without it.
        const C2DVector scale = settings.getV2Attribute("UVScale", C2DVector(1.0f, 1.0f));
        const C2DVector translation = settings.getV2Attribute("UVTranslation", C2DVector(0.0f, 0.0f));
        // Depth is neutral in this form, with scale 1 and translation 0. The scale is set before
        // the rotation because SetUVRotation rebuilds the matrix axes from the stored scale.
        SetUVScale(C3DVector(scale.X, scale.Y, 1.0f), stage, passIndex);
        SetUVTranslation(C3DVector(translation.X, translation.Y, 0.0f), stage, passIndex);
        CEulerRotation rotation;
        // The single angle is the yaw; pitch and roll keep the values of a default rotation.
        rotation.Yaw = settings.getFloatAttribute("UVRotation", 0.0f) * RadiansPerDegree;
        SetUVRotation(rotation, stage, passIndex);
    }
    else
    {
        // Also reached when no transform is given at all. The defaults then put the stage back to
        // scale 1 without translation or rotation, replacing what it had.
        SetUVScale(settings.getV3Attribute("UVScale3D", C3DVector(1.0f, 1.0f, 1.0f)), stage, passIndex);
        SetUVTranslation(settings.getV3Attribute("UVTranslation3D", C3DVector(0.0f, 0.0f, 0.0f)), stage, passIndex);
        const C3DVector degrees = settings.getV3Attribute("UVRotation3D", C3DVector(0.0f, 0.0f, 0.0f));
        CEulerRotation rotation;
        // The order is yaw, pitch, roll, the same in which WriteRenderPassToXML stores them.
        rotation.Yaw = degrees.X * RadiansPerDegree;
        rotation.Pitch = degrees.Y * RadiansPerDegree;
        rotation.Roll = degrees.Z * RadiansPerDegree;
        SetUVRotation(rotation, stage, passIndex);
    }
}

// [SECTION] Writing

namespace
{
CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    // The child is handed to the parent and not deleted here; the returned pointer is for setting
    // its attributes and adding children.
    CXmlElement* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}

float Rounded(float x)
{
    return CXmlUtil::RoundFloatForXML(x);
}
} // namespace

void CResourceObject_Material::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    CXmlElement* array = AddChild(element, "Array");
    array->setAttribute("class", "RenderPass");
    for (unsigned int i = 0; i < RenderPasses.size(); ++i)
    {
        CXmlElement* entry = AddChild(*array, "object");
        // Tag and class must stay as IsRenderPassEntry tests them, or the pass would be skipped on
        // reading.
        entry->setAttribute("class", "RenderPass");
        // The explicit index makes reading address the same pass even if the material already has
        // some.
        entry->setAttribute("Index", static_cast<int>(i));
        WriteRenderPassToXML(*entry, i);
    }
}

void CResourceObject_Material::WriteRenderPassToXML(CXmlElement& element, unsigned int pass) const
{
    // Indexes without a check, so the pass must exist; WriteToXML passes only indexes from its own
    // loop.
    const RenderPass& renderPass = RenderPasses[pass];
    const CShaderTechnique* technique =
        renderPass.ShaderResource ? renderPass.ShaderResource->GetTechnique(SHADERTECHNIQUE_Default) : nullptr;
    // The shader's default technique, if there is one, decides how many stages are written. With
    // two stages in the technique and one in the material, the second is written from the getters'
    // defaults, such as a white constant colour; material stages beyond the technique's count are
    // left out.
    const int stageCount =
        technique ? technique->GetNumTextureStages() : static_cast<int>(renderPass.TextureStages.size());
    for (int j = 0; j < stageCount; ++j)
    {
        const unsigned int stage = static_cast<unsigned int>(j);
        CXmlElement* stageElement = AddChild(element, "TextureStage");
        // Goes through the getters instead of the stage list, since the stage may not exist in the
        // material.
        const CResourceObject_Texture* texture = GetTexture(stage, pass);
        if (texture)
            stageElement->setAttribute("Resource", texture->GetFileSource());
        else if (technique)
            stageElement->setAttribute("Resource", CString::EmptyString);
        else
            stageElement->setAttribute("Resource", CFile::NonExistant);
        stageElement->setAttribute("Index", j);
        CXmlUtil::WriteXMLColor(*stageElement, GetConstantColor(stage, pass), true, "ConstantColor");
        CXmlElement* settings = AddChild(*stageElement, "Settings");
        settings->setAttribute("AddressModeU", WriteValue(AddressNames, GetAddressModeU(stage, pass), 0));
        settings->setAttribute("AddressModeV", WriteValue(AddressNames, GetAddressModeV(stage, pass), 0));
        const int min = GetFilterModeMin(stage, pass);
        // Disabled is written as Linear, matching the reader, which knows only nearest and linear
        // for this filter. The magnification filter below follows the same rule.
        settings->setAttribute("FilterMin", WriteValue(FilterNames, min == FILTER_Nearest ? min : FILTER_Linear, 2));
        settings->setAttribute("FilterMip", WriteValue(FilterNames, GetFilterModeMip(stage, pass), 1));
        const int mag = GetFilterModeMag(stage, pass);
        settings->setAttribute("FilterMag", WriteValue(FilterNames, mag == FILTER_Nearest ? mag : FILTER_Linear, 2));
        const EUVSource source = GetUVSource(stage, pass);
        settings->setAttribute("UVSource", WriteValue(UVSourceNames, source, 0));
        const EUVCoordinateFrame frame = GetUVCoordinateFrame(stage, pass);
        settings->setAttribute("UVCoordinateFrame", WriteValue(FrameNames, frame, 0));
        // A sphere-mapped stage gets no transform in the file. Reading it back gives the simple
        // type with scale 1 and no translation or rotation.
        if (frame == UVFRAME_ViewSphereMap)
            continue;
        const EUVTransformType type = GetUVTransformType(stage, pass);
        settings->setAttribute("UVTransformType", type == UVTRANSFORM_Advanced ? "Advanced" : "Simple");
        C3DVector scale, translation;
        CEulerRotation rotation;
        GetUVScale(scale, stage, pass);
        GetUVTranslation(translation, stage, pass);
        GetUVRotation(rotation, stage, pass);
        if (type == UVTRANSFORM_Advanced)
        {
            // The advanced form stores the matrix itself, so parts that scale, rotation and
            // translation can't express are written too.
            const CMatrix4& m = GetUVMatrix(stage, pass);
            static const char* const Rows[4] = {"XBasis", "YBasis", "ZBasis", "Translation"};
            for (int r = 0; r < 4; ++r)
                settings->setAttribute(Rows[r], C4DVector(Rounded(m.M[r][0]), Rounded(m.M[r][1]),
                                                          Rounded(m.M[r][2]), Rounded(m.M[r][3])));
        }
        else if (source <= UVSOURCE_TexCoord3)
        {
            // Texture coordinates get the short form: scale Z, translation Z, pitch and roll are
            // not written, and the reader puts neutral values in their place.
            settings->setAttribute("UVScale", C2DVector(Rounded(scale.X), Rounded(scale.Y)));
            settings->setAttribute("UVTranslation", C2DVector(Rounded(translation.X), Rounded(translation.Y)));
            settings->setAttribute("UVRotation", Rounded(rotation.Yaw * DegreesPerRadian));
        }
        else
        {
            // Normals, positions and colours use all three components. The separate attribute
            // names matter, since a UVScale here would make the reader take the two-component
            // form.
            settings->setAttribute("UVScale3D", C3DVector(Rounded(scale.X), Rounded(scale.Y), Rounded(scale.Z)));
            settings->setAttribute("UVTranslation3D", C3DVector(Rounded(translation.X), Rounded(translation.Y),
                                                                Rounded(translation.Z)));
            settings->setAttribute("UVRotation3D", C3DVector(Rounded(rotation.Yaw * DegreesPerRadian),
                                                             Rounded(rotation.Pitch * DegreesPerRadian),
                                                             Rounded(rotation.Roll * DegreesPerRadian)));
        }
    }

    // ReadRenderPassFromXML finds these elements by tag and not by position, so their order is
    // free, but a renamed tag has to be changed on both sides.
    CXmlUtil::WriteXMLColor(element, renderPass.DiffuseColor, true, "DiffuseColor");
    CXmlUtil::WriteXMLColor(element, renderPass.SpecularColor, true, "SpecularColor");
    CXmlUtil::WriteXMLColor(element, renderPass.AmbientScale, true, "AmbientScale");
    CXmlUtil::WriteXMLColor(element, renderPass.AmbientBias, true, "AmbientBias");
    AddChild(element, "Specular")->setAttribute("exponent", renderPass.SpecularExponent);
    CXmlElement* blend = AddChild(element, "AlphaBlend");
    blend->setAttribute("Enabled", renderPass.AlphaBlendEnabled ? 1 : 0);
    blend->setAttribute("Equation", CEnumClass_ERenderStateBlendOp::GetString(renderPass.AlphaBlendOp));
    blend->setAttribute("SrcFactor", CEnumClass_ERenderStateBlendFactor::GetString(renderPass.AlphaBlendSrcFactor));
    blend->setAttribute("DestFactor", CEnumClass_ERenderStateBlendFactor::GetString(renderPass.AlphaBlendDestFactor));
    AddChild(element, "DepthTestFunction")
        ->setAttribute("Function", CEnumClass_ERenderStateZTest::GetString(renderPass.DepthTestFunction));
    CXmlElement* depthWrite = AddChild(element, "DepthWrite");
    depthWrite->setAttribute("Enabled", renderPass.DepthWriteEnabled ? "true" : "false");
    // Bias belongs on this element because the reader looks for it there and not under a tag of
    // its own.
    depthWrite->setAttribute("bias", renderPass.ZBias);
    AddChild(element, "BackfaceCulling")->setAttribute("Enabled", renderPass.BackfaceCullingEnabled ? "true" : "false");
    CXmlElement* stencil = AddChild(element, "Stencil");
    // The Stencil attributes are lower case, as the reader asks for them, unlike "Enabled" and
    // "Function" elsewhere.
    stencil->setAttribute("write", renderPass.StencilWriteEnabled ? "true" : "false");
    stencil->setAttribute("function", CEnumClass_ERenderStateZTest::GetString(renderPass.StencilTestFunction));
    stencil->setAttribute("op", CEnumClass_ERenderStateStencilOp::GetString(renderPass.StencilOp));
    AddChild(element, "AlphaTest")->setAttribute("Threshold", renderPass.AlphaTestThreshold);
    CXmlElement* shader = AddChild(element, "ShaderObject");
    // The element is written even without a shader. Read over a pass that has one, it clears that
    // shader, which leaving the element out would not do.
    if (renderPass.ShaderResource)
        shader->setAttribute("Resource", renderPass.ShaderResource->GetFileSource());
    else
        shader->setAttribute("Resource", CString::EmptyString);
}
