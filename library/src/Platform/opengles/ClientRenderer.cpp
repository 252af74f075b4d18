/*
 * Keeps the renderer's global state and carries it to OpenGL in two steps. Setters mostly store a
 * value, some raising a dirty flag; FlushMatrices, FlushLights and FlushMaterial later turn the
 * stored state into GL calls and shader values. FlushMaterial chooses the current shader, and the
 * other two flushes send to whichever shader is current when they run. FlushLights and the texture
 * matrices of FlushMaterial read matrices that FlushMatrices computes. Start-up reads the GPU
 * limits, builds a default texture and resets the caches, and a change of GL context resets those
 * caches again.
 */
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientRendererState.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientShader.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/RenderReport.h"
#include "Platform/opengles/Texture.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// [SECTION] Facade state
// [SECTION] Start-up, shut-down and context
// [SECTION] View and transforms
// [SECTION] Lights
// [SECTION] Scissor and clip planes
// [SECTION] Shader variables, id rendering, statistics
// [SECTION] Matrix, clip-plane and light flush
// [SECTION] Material flush
// [SECTION] Clearing
//
// The draw path (vertex processing, attributes, draw calls, triangle depth sorting) is in ClientRenderer_Draw.cpp.

using namespace ClientRendererState;

// [SECTION] Facade state

namespace ClientRendererState
{
// Guards start-up against a second run and keeps ResetRenderer and FollowCurrentContext from
// touching GL before start-up or after release.
bool GLInitialized = false;
// The limits hold 1 until CreateClientRenderer replaces them, so a caller that asks too early gets
// a small usable number.
int MaxLights = 1;
int MaxTextureStages = 1;
CString VendorName;
CString RendererName;
CString VersionName;
int ShaderModelMajor = 0;
int ShaderModelMinor = 0;
CString ShaderModelString;
bool FlipPolygonOffset = false;
// Screen rotation in degrees. The code compares it with exactly 90, 180 and 270; any other value,
// -90 and 450 included, is handled as no rotation.
int ViewRot = 0;

// Borrowed, not owned. Whoever sets the view must replace it or set null before destroying it,
// because the flushes call through this pointer.
CClientView* ClientView = nullptr;
// The three dirty flags start raised so that the first flush with a view sends viewport, scissor
// and matrices even if no setter was called.
bool ClientViewDirty = true;
bool WorldMatrixDirty = true;
bool ScissorDirty = true;
ETransformBasis TransformBasis = TRANSFORMBASIS_World;
CMatrix4 WorldMatrix;

// Builds the bone table in a function-local static. Bones below 64 keep the default matrix; those
// from 64 upwards are filled with zeros.
CMatrix4* MakeBoneMatrices()
{
    static CMatrix4 bones[CClientRenderer::MaxBones];
    for (int i = 64; i < CClientRenderer::MaxBones; ++i)
        bones[i] = CMatrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return bones;
}
CMatrix4* const BoneMatrix = MakeBoneMatrices();
// What an out-of-range bone writes to, so a caller writing in place never reaches past the table.
CMatrix4 ScratchBoneMatrix;
// One bit for each of bones 0 to 63, set by SetBoneMatrix and cleared at the end of FlushMatrices.
// Bones from 64 upwards have no bit here.
unsigned long long BoneMatrixDirtyFlags = 0;
ESkinningMode SkinningMode = SKINNING_None;

// A light's index in this list is the handle given to callers, so entries are marked free and not
// erased. The list is empty before start-up and after release, which makes AddLight return -1 and
// GetSlot return null.
std::vector<LightInfo> ActiveLights;
// The ambient light starts without InUse being set here; FlushLights then uses a fixed grey until
// SetAmbientLight supplies a colour.
LightInfo MakeAmbientLight()
{
    LightInfo ambient;
    ambient.Type = 1;
    return ambient;
}
LightInfo AmbientLight = MakeAmbientLight();

// Holds x, y, width and height for the unrotated screen; SendRotatedScissor turns them just before
// they reach GL.
int ScissorBox[4] = {0, 0, 0, 0};
bool ScissorEnabled = false;
CUserClipPlane UserClipPlanes[CClientRenderer::MaxUserClipPlanes];

bool IDRenderingEnabled = false;
unsigned int ActiveRenderID = 0;
unsigned int ShaderLOD = 0;
std::vector<CShaderVariableData> ShaderVariables;
bool RenderWireframe = false;
// Element 0 counts draw calls and element 1 counts primitives, in the order AddRenderStats takes
// them.
unsigned int RenderStats[2] = {0, 0};
// Plain pointers that own nothing. A destroyed texture has to be reported through
// NotifyTextureDestroyed, or its entry would dangle.
CTexture* ActiveTextures[MaxActiveTextures] = {};

// Every light setter goes through this check, so a negative handle, such as the -1 of a failed
// AddLight, or one past the end is ignored and not used as an index.
LightInfo* GetSlot(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(ActiveLights.size()))
        return nullptr;
    return &ActiveLights[static_cast<size_t>(slot)];
}

CString ReadGLString(GLenum name)
{
    // GL returns null on failure, for example for a name it does not know, and a null must not
    // reach the string constructor. The caller gets an empty string instead.
    const GLubyte* text = GHostGL.GetString(name);
    return text != nullptr ? CString(reinterpret_cast<const char*>(text)) : CString();
}

// Never destroyed: textures and buffers may still tell the renderer about themselves during static destruction.
CTexture& DefaultTexture()
{
    static CTexture* texture = new CTexture();
    return *texture;
}
// Each entry points into DefaultTextureBytes, so the two lists have to be filled and emptied
// together.
std::vector<CImageData> DefaultTextureImage;

// The bytes the image list points into; a moved inner vector keeps its bytes where they were.
std::vector<std::vector<unsigned char>> DefaultTextureBytes;

// The entries go before the bytes they point at, so the image list never refers to freed memory.
void FreeDefaultTextureImage()
{
    DefaultTextureImage.clear();
    DefaultTextureBytes.clear();
}

// Appends one checker image and makes the texture from every image in the list.
void InitDefaultTexture()
{
    // The new image is 16 * 16 * 3 = 768 bytes. Its reference is taken after the push, since
    // growing the outer vector may move the inner vectors and would invalidate an earlier
    // reference.
    DefaultTextureBytes.push_back(CClientRenderer::MakeDefaultTextureImage());
    std::vector<unsigned char>& bytes = DefaultTextureBytes.back();
    DefaultTextureImage.push_back(CImageData(static_cast<unsigned int>(bytes.size()), bytes.data()));
    DefaultTexture().InitTexture(16, 16, PF_RGB888, DefaultTextureImage, 0);
}

// The default texture as it can be bound now: one made in a context that is not the current one (a context replaced
// or switched without a word to the renderer) is made again in this one, so a stage without a texture never binds a
// name of another context.
CTexture& BindableDefaultTexture()
{
    CTexture& texture = DefaultTexture();
    // Remakes the texture when it has no GL texture usable here. A generation of 0 is left alone,
    // as in FollowCurrentContext, and so is a renderer that is not started.
    if (GLInitialized && !texture.HasGLTexture() && CHostGLContext::GetCurrentGeneration() != 0)
    {
        // The old image list is emptied before InitDefaultTexture, which appends; otherwise the
        // texture would be built from two images instead of one.
        texture.DestroyTexture();
        FreeDefaultTextureImage();
        InitDefaultTexture();
    }
    return texture;
}

VertexStreamInfo ActiveVertexStreams[16];
CWeakPointer<CResourceObject_Material> ActiveMaterial;
CIndexBuffer* ActiveIndexBuffer = nullptr;
CVertexBuffer* ActiveColorBuffer = nullptr;
unsigned int BoundVertexVBO = 0;
unsigned int BoundIndexVBO = 0;
bool ClientStateEnabled_VertexArray = false;
bool ClientStateEnabled_NormalArray = false;
bool ClientStateEnabled_ColorArray = false;
int ClientStateEnabled_NumTexCoords = 0;
int ClientStateEnabled_NumActiveShaderStages = 0;
// The context whose GL state the caches above describe.
unsigned int CachedContextGeneration = 0;

// These Flushed values record what the last FlushMaterial worked from: material, pass, technique
// and render id.
const CResourceObject_Material* FlushedMaterial = nullptr;
unsigned int FlushedMaterialRenderPass = 0;
unsigned int FlushedMaterialGUID = 0;
const void* FlushedShaderTechnique = nullptr;
unsigned int FlushedRenderID = 0;
CWeakPointer<CClientShader> CurrentClientShader;
// Per-stage copies of the UV settings of the last flushed material. StageTextureMatrix combines
// the matrix with the frame to give what the shader receives.
CMatrix4 UVTransformMatrix[MaxActiveTextures];
unsigned int UVSource[MaxActiveTextures] = {};
unsigned int UVTransformFrame[MaxActiveTextures] = {};

CMatrix4 ViewMatrix;
CMatrix4 WorldViewMatrix;
CMatrix4 WorldViewProjectionMatrix;
bool DepthSortingOn = false;

// What the draw path believes one context holds; the material and index buffer chosen by the caller stay.
void ForgetDrawPathBindings()
{
    // Zero stands for no buffer bound. These values are only true once GL itself has been brought
    // to the same state, which ResetContextState does right after this call.
    BoundVertexVBO = 0;
    BoundIndexVBO = 0;
    ClientStateEnabled_NumTexCoords = 0;
    ClientStateEnabled_VertexArray = false;
    ClientStateEnabled_NormalArray = false;
    ClientStateEnabled_ColorArray = false;
    ClientStateEnabled_NumActiveShaderStages = 0;
    FlushedMaterial = nullptr;
    FlushedMaterialRenderPass = 0;
    FlushedMaterialGUID = 0;
    FlushedShaderTechnique = nullptr;
}
} // namespace ClientRendererState

// [SECTION] Start-up, shut-down and context

void CClientRenderer::CreateClientRenderer()
{
    // A second call does nothing until ReleaseClientRenderer has cleared the flag, so limits and
    // light slots are not rebuilt under their users.
    if (GLInitialized)
        return;
    GLInitialized = true;

    // Starts at 0 so that a query that writes nothing gives a defined value. A GPU reporting 16
    // units is cut to MaxActiveTextures, the size of the per-stage arrays.
    GLint units = 0;
    GHostGL.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    MaxTextureStages = units < MaxActiveTextures ? units : MaxActiveTextures;
    MaxLights = MaxLightSlots;

    // Takes over the box GL has now, which for a fresh context covers the window it was first
    // attached to.
    GHostGL.GetIntegerv(GL_SCISSOR_BOX, ScissorBox);
    ScissorEnabled = false;

    CClientRenderStateManager::Initialize();

    // Builds fresh slots, all with default values, so handles from an earlier start mean nothing
    // afterwards.
    ActiveLights.assign(static_cast<size_t>(MaxLights), LightInfo());

    VendorName = ReadGLString(GL_VENDOR);
    RendererName = ReadGLString(GL_RENDERER);
    VersionName = ReadGLString(GL_VERSION);
    CLogOutput::OutputString(CString("OpenGL Info:\nVendor:") + VendorName + "\nRenderer:" + RendererName +
                             "\nVersion:" + VersionName + "\n");

    if (const GLubyte* version = GHostGL.GetString(GL_VERSION))
    {
        const char* text = reinterpret_cast<const char*>(version);
        // Seeded with the present values, which stay in place when the text does not begin with a
        // number and sscanf reads nothing.
        int major = ShaderModelMajor;
        int minor = ShaderModelMinor;
        const int read = std::sscanf(text, "%d.%d", &major, &minor);
        if (read >= 1)
            ShaderModelMajor = major;
        if (read >= 2)
            ShaderModelMinor = minor;
        // Brings a two-digit minor version to one digit: "4.60" reads as 4 and 60 and becomes 4
        // and 6, while "4.6" stays as it is. A minor of exactly 10 is not divided.
        if (ShaderModelMinor > 10)
            ShaderModelMinor /= 10;
        CLogOutput::OutputString(CString("GLSL ShaderModel: Version: ") + CString(ShaderModelMajor) + "." +
                                 CString(ShaderModelMinor) + " <- " + CString(text) + "\n");
        ShaderModelString = CString(text);
    }

    // Set from this renderer's name only: a later start on another GPU must not inherit the flip.
    FlipPolygonOffset = std::strstr(RendererName.c_str(), "PowerVR") != nullptr;

    // ResetRenderer comes after the texture is made, so the caches are emptied once that GL work
    // is done. It also needs GLInitialized, set at the top, or it would return without recording
    // the context.
    InitDefaultTexture();
    ResetRenderer();
}

// Undoes start-up so that CreateClientRenderer can run again. The name strings, shader model and
// limits keep their last values until that happens.
void CClientRenderer::ReleaseClientRenderer()
{
    DefaultTexture().DestroyTexture();
    FreeDefaultTextureImage();
    // The slots came with start-up and go with it: a released device has none, as before its first start.
    ActiveLights.clear();
    AmbientLight = MakeAmbientLight();
    // Returns each plane to its default, so settings from before the release do not show up after
    // a new start.
    for (CUserClipPlane& plane : UserClipPlanes)
        plane = CUserClipPlane();
    GLInitialized = false;
}

bool CClientRenderer::IsClientRendererInitialized()
{
    return GLInitialized;
}

namespace
{
// Puts the current context's bindings and attribute arrays into the state the emptied caches describe.
void ResetContextState()
{
    // Caches and GL are changed as a pair: first the records are emptied, then the calls below
    // make the context match them. Doing one without the other would let the draw path skip a call
    // that is needed.
    ForgetDrawPathBindings();
    // Recorded here so that the next FollowCurrentContext sees equal numbers and does not reset
    // again.
    CachedContextGeneration = CHostGLContext::GetCurrentGeneration();
    // What the cache believes was sent may belong to a context that is gone.
    CClientRenderStateManager::ForgetActiveTexture();
    CClientRenderStateManager::ForgetSentStates();
    // Matches the zeros just written to BoundVertexVBO and BoundIndexVBO.
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Position, normal, colour.
    GHostGL.DisableVertexAttribArray(0);
    GHostGL.DisableVertexAttribArray(2);
    GHostGL.DisableVertexAttribArray(1);
    // The scissor state belongs to the context, so the next FlushMatrices has to send it again.
    ScissorDirty = true;
    // Texture coordinates follow the first three attributes, one location per stage from 3 on.
    // With 8 stages this switches off locations 10 down to 3.
    for (int stage = MaxTextureStages - 1; stage >= 0; --stage)
        GHostGL.DisableVertexAttribArray(static_cast<GLuint>(3 + stage));
    GHostGL.DepthRangef(0.0f, 1.0f);
}
} // namespace

// Besides the context state this drops the chosen material and index buffer, so both must be set
// again before they can be used. Before start-up it does nothing.
void CClientRenderer::ResetRenderer()
{
    if (!GLInitialized)
        return;
    ActiveMaterial = nullptr;
    ActiveIndexBuffer = nullptr;
    ResetContextState();
}

// Notices a context switch by comparing generation numbers. With 1 cached and 2 current the state
// is reset and 2 is stored, so a repeated call costs one comparison. Unlike ResetRenderer it keeps
// the caller's material and index buffer.
void CClientRenderer::FollowCurrentContext()
{
    const unsigned int current = CHostGLContext::GetCurrentGeneration();
    if (GLInitialized && current != 0 && current != CachedContextGeneration)
        ResetContextState();
}

// For a caller that knows the context was replaced. The default texture is remade, textures,
// shaders and buffers are told that their GL objects are invalid, and ResetRenderer runs last so
// that the caches describe the state after all of this.
void CClientRenderer::NotifyContextCreated()
{
    DefaultTexture().DestroyTexture();
    FreeDefaultTextureImage();
    InitDefaultTexture();
    CResourceObject_Texture::InvalidateAllTextures();
    CResourceObject_Shader::InvalidateAll();
    CVertexBuffer::InvalidateAll();
    CIndexBuffer::InvalidateAll();
    ResetRenderer();
}

// May destroy and upload the texture again when the context has changed, so call it with the
// context current in which the texture will be bound.
CTexture& CClientRenderer::GetDefaultTexture()
{
    return BindableDefaultTexture();
}

// The reference stays valid, but its contents are replaced whenever the default texture is remade
// and are empty after release.
const std::vector<CImageData>& CClientRenderer::GetDefaultTextureImage()
{
    return DefaultTextureImage;
}

// Looks at every unit and does not stop at the first match, because one texture can be recorded in
// several units, as the default texture is when several stages lack their own.
void CClientRenderer::NotifyTextureDestroyed(CTexture& texture)
{
    for (CTexture*& bound : ActiveTextures)
        if (bound == &texture)
            bound = nullptr;
}

const CString& CClientRenderer::GetGPUVendorName()
{
    return VendorName;
}

const CString& CClientRenderer::GetGPURendererName()
{
    return RendererName;
}

const CString& CClientRenderer::GetGPUVersionName()
{
    return VersionName;
}

const CString& CClientRenderer::GetShaderPlatform()
{
    static const CString platform("opengl");
    return platform;
}

int CClientRenderer::GetMaxLights()
{
    return MaxLights;
}

int CClientRenderer::GetMaxTextureStages()
{
    return MaxTextureStages;
}

int CClientRenderer::GetShaderModelMajor()
{
    return ShaderModelMajor;
}

int CClientRenderer::GetShaderModelMinor()
{
    return ShaderModelMinor;
}

bool CClientRenderer::GetFlipPolygonOffset()
{
    return FlipPolygonOffset;
}

// [SECTION] View and transforms

void CClientRenderer::SetClientView(CClientView* view)
{
    // Stored even when null. With no view FlushMatrices returns at once and leaves its dirty flags
    // raised for the next view.
    ClientView = view;
    ClientViewDirty = true;
    if (view == nullptr)
        return;
    // The rectangle is left, top, right, bottom, while SetScissorBox takes a position and a size,
    // hence the subtractions.
    const float* rect = view->GetViewportRect();
    SetScissorBox(static_cast<int>(rect[0]), static_cast<int>(rect[1]), static_cast<int>(rect[2] - rect[0]),
                  static_cast<int>(rect[3] - rect[1]));
    // Written directly, since SetScissorBox has already raised ScissorDirty and the next flush
    // will send both box and switch.
    ScissorEnabled = true;
}

CClientView* CClientRenderer::GetClientView()
{
    return ClientView;
}

void CClientRenderer::SetTransformBasis(ETransformBasis basis)
{
    // The basis changes how FlushMatrices builds the view matrix, and raising the view flag makes
    // it rebuild that matrix.
    TransformBasis = basis;
    ClientViewDirty = true;
}

ETransformBasis CClientRenderer::GetTransformBasis()
{
    return TransformBasis;
}

void CClientRenderer::SetScreenRotation(int degrees)
{
    ViewRot = degrees;
}

int CClientRenderer::GetScreenRotation()
{
    return ViewRot;
}

void CClientRenderer::SetWorldMatrix(const CMatrix4& matrix)
{
    WorldMatrix = matrix;
    WorldMatrixDirty = true;
}

// Gives the matrix out for writing in place. The dirty flag is raised when the reference is handed
// out, not when it is written, so finish writing before the next flush and do not keep the
// reference for later changes.
CMatrix4& CClientRenderer::SetWorldMatrix()
{
    WorldMatrixDirty = true;
    return WorldMatrix;
}

const CMatrix4& CClientRenderer::GetWorldMatrix()
{
    return WorldMatrix;
}

// Goes through the overload below, so the range check and dirty bit apply here too; the matrix for
// a bad index lands in ScratchBoneMatrix.
void CClientRenderer::SetBoneMatrix(const CMatrix4& matrix, unsigned char bone)
{
    SetBoneMatrix(bone) = matrix;
}

CMatrix4& CClientRenderer::SetBoneMatrix(unsigned char bone)
{
    if (!RENDER_CHECK(bone < MaxBones, "bone < MaxBones"))
        return ScratchBoneMatrix;
    // The flags have 64 bits, and shifting by 64 or more is undefined in C++. Higher bones are
    // still stored, but without a dirty bit.
    if (bone < 64)
        BoneMatrixDirtyFlags |= 1ull << bone;
    return BoneMatrix[bone];
}

const CMatrix4& CClientRenderer::GetBoneMatrix(unsigned char bone)
{
    // A bad index returns the scratch matrix, which holds whatever the last out-of-range write
    // left there, not an identity.
    if (!RENDER_CHECK(bone < MaxBones, "bone < MaxBones"))
        return ScratchBoneMatrix;
    return BoneMatrix[bone];
}

// Read this before anything that runs FlushMatrices, GetViewMatrix and GetWorldViewMatrix
// included, because that clears the bits.
unsigned long long CClientRenderer::GetBoneMatrixDirtyFlags()
{
    return BoneMatrixDirtyFlags;
}

void CClientRenderer::SetSkinningMode(ESkinningMode mode)
{
    SkinningMode = mode;
}

ESkinningMode CClientRenderer::GetSkinningMode()
{
    return SkinningMode;
}

bool CClientRenderer::IsClientViewDirty()
{
    return ClientViewDirty;
}

bool CClientRenderer::IsWorldMatrixDirty()
{
    return WorldMatrixDirty;
}

bool CClientRenderer::IsScissorDirty()
{
    return ScissorDirty;
}

// [SECTION] Lights

int CClientRenderer::AddLight()
{
    // Takes the first free slot and returns its index. Only the in-use mark and diffuse colour are
    // reset; the other fields keep what the previous user left. The black diffuse makes
    // FlushLights skip the light until a setter gives it a colour.
    for (size_t i = 0; i < ActiveLights.size(); ++i)
    {
        if (ActiveLights[i].InUse)
            continue;
        ActiveLights[i].InUse = true;
        ActiveLights[i].Diffuse = CColor(0.0f, 0.0f, 0.0f, 1.0f);
        return static_cast<int>(i);
    }
    // Every slot is taken, or start-up has not created any. The setters accept this value and do
    // nothing.
    return -1;
}

// Frees the slot for the next AddLight. The handle must not be used afterwards, since the setters
// do not check InUse and would change the slot's next owner.
void CClientRenderer::RemoveLight(int slot)
{
    if (LightInfo* light = GetSlot(slot))
        light->InUse = false;
}

void CClientRenderer::SetDirectionalLight(int slot, const C3DVector& direction, const CColor& diffuse,
                                          const CColor& specular)
{
    LightInfo* light = GetSlot(slot);
    if (light == nullptr)
        return;
    // The type number picks the branch in FlushLights: 1 directional, 2 point, 3 spot.
    light->Type = 1;
    light->Direction = direction;
    // A directional light has no falloff here, but FlushLights skips lights whose attenuation is
    // near zero, so a slot reused from a dark light needs a real value.
    light->Attenuation = 1.0f;
    light->Diffuse = diffuse;
    light->Specular = specular;
}

void CClientRenderer::SetPointLight(int slot, const C3DVector& position, float range, float attenuation,
                                    const CColor& diffuse, const CColor& specular)
{
    LightInfo* light = GetSlot(slot);
    if (light == nullptr)
        return;
    // Range must not be zero when the attenuation mode is linear or quadratic, because FlushLights
    // divides by it.
    light->Type = 2;
    light->Position = position;
    light->Range = range;
    light->Attenuation = attenuation;
    light->Diffuse = diffuse;
    light->Specular = specular;
}

void CClientRenderer::SetSpotLight(int slot, const C3DVector& position, const C3DVector& direction, float range,
                                   float attenuation, float coneAngle, float coneExponent, const CColor& diffuse,
                                   const CColor& specular)
{
    LightInfo* light = GetSlot(slot);
    if (light == nullptr)
        return;
    light->Type = 3;
    light->Position = position;
    light->Direction = direction;
    light->Range = range;
    light->Attenuation = attenuation;
    light->ConeAngle = coneAngle;
    light->ConeExponent = coneExponent;
    light->Diffuse = diffuse;
    light->Specular = specular;
}

// The mode survives RemoveLight and AddLight, so a reused slot keeps the former one until it is
// set again. FlushLights sends the resulting coefficients for point lights.
void CClientRenderer::SetLightAttenuationMode(int slot, EAttenuationMode mode)
{
    if (LightInfo* light = GetSlot(slot))
        light->AttenuationMode = mode;
}

// Setting InUse makes this colour replace the default grey, even when the colour is black.
void CClientRenderer::SetAmbientLight(const CColor& color)
{
    AmbientLight.InUse = true;
    AmbientLight.Diffuse = color;
}

// Goes back to the default grey of FlushLights, which is not the same as setting black.
void CClientRenderer::ClearAmbientLight()
{
    AmbientLight = MakeAmbientLight();
}

const std::vector<LightInfo>& CClientRenderer::GetLights()
{
    return ActiveLights;
}

const LightInfo& CClientRenderer::GetAmbientLight()
{
    return AmbientLight;
}

// [SECTION] Scissor and clip planes

void CClientRenderer::SetScissorBox(int x, int y, int width, int height)
{
    // Marks the box dirty even when the values are unchanged. Nothing is sent to GL before the
    // next FlushMatrices.
    ScissorBox[0] = x;
    ScissorBox[1] = y;
    ScissorBox[2] = width;
    ScissorBox[3] = height;
    ScissorDirty = true;
}

void CClientRenderer::EnableScissor(bool enable)
{
    if (enable == ScissorEnabled)
        return;
    ScissorEnabled = enable;
    ScissorDirty = true;
    // Switching the scissor off also overwrites the stored box with a single pixel, so after
    // switching it on again the caller has to set the box it wants.
    if (!enable)
        SetScissorBox(0, 0, 1, 1);
}

bool CClientRenderer::IsScissorEnabled()
{
    return ScissorEnabled;
}

const int* CClientRenderer::GetScissorBox()
{
    return ScissorBox;
}

void CClientRenderer::SetUserClipPlane(unsigned int index, const CPlane& plane)
{
    if (index >= static_cast<unsigned int>(MaxUserClipPlanes))
        return;
    CUserClipPlane& stored = UserClipPlanes[index];
    // An exact comparison, so the smallest difference counts as a change and only an identical
    // plane leaves Changed alone.
    if (stored.Plane.Normal.X == plane.Normal.X && stored.Plane.Normal.Y == plane.Normal.Y &&
        stored.Plane.Normal.Z == plane.Normal.Z && stored.Plane.Distance == plane.Distance)
        return;
    stored.Plane = plane;
    stored.Changed = true;
}

void CClientRenderer::EnableUserClipPlane(unsigned int index, bool enable)
{
    // An index out of range is ignored and so is a repeated value, which keeps Changed for real
    // switches.
    if (index >= static_cast<unsigned int>(MaxUserClipPlanes) || UserClipPlanes[index].Enabled == enable)
        return;
    UserClipPlanes[index].Enabled = enable;
    UserClipPlanes[index].Changed = true;
}

const CUserClipPlane* CClientRenderer::GetUserClipPlane(unsigned int index)
{
    return index < static_cast<unsigned int>(MaxUserClipPlanes) ? &UserClipPlanes[index] : nullptr;
}

// [SECTION] Shader variables, id rendering, statistics

void CClientRenderer::EnableIDRendering(bool enable)
{
    IDRenderingEnabled = enable;
}

bool CClientRenderer::IsIDRendering()
{
    return IDRenderingEnabled;
}

void CClientRenderer::SetRenderID(unsigned int id)
{
    ActiveRenderID = id;
}

unsigned int CClientRenderer::GetRenderID()
{
    return ActiveRenderID;
}

void CClientRenderer::SetShaderLOD(unsigned int lod)
{
    // Used as a technique slot index by ChooseTechnique. A value with no technique behind it falls
    // back to a base slot.
    ShaderLOD = lod;
}

unsigned int CClientRenderer::GetShaderLOD()
{
    return ShaderLOD;
}

void CClientRenderer::SetShaderVariable(CIndexedString name, const C4DVector& value)
{
    // Replaces the value of a known name and appends an unknown one, so each name occurs once.
    // FlushMaterial later hands the list to the shader it activates.
    for (CShaderVariableData& variable : ShaderVariables)
    {
        if (variable.Name == name)
        {
            variable.Value = value;
            return;
        }
    }
    ShaderVariables.push_back({name, value});
}

void CClientRenderer::ClearShaderVariables()
{
    // Cleared every viewport and filled again: the memory stays.
    ShaderVariables.clear();
}

const std::vector<CShaderVariableData>& CClientRenderer::GetShaderVariables()
{
    return ShaderVariables;
}

void CClientRenderer::SetRenderWireframe(bool wireframe)
{
    RenderWireframe = wireframe;
}

bool CClientRenderer::GetRenderWireframe()
{
    return RenderWireframe;
}

void CClientRenderer::SetActiveTexture(unsigned int unit, CTexture* texture)
{
    // Only records which texture a unit holds; nothing is bound in GL. Units out of range are
    // ignored, and GetActiveTexture answers null for them.
    if (unit < static_cast<unsigned int>(MaxActiveTextures))
        ActiveTextures[unit] = texture;
}

CTexture* CClientRenderer::GetActiveTexture(unsigned int unit)
{
    return unit < static_cast<unsigned int>(MaxActiveTextures) ? ActiveTextures[unit] : nullptr;
}

void CClientRenderer::ResetRenderStats()
{
    RenderStats[0] = 0;
    RenderStats[1] = 0;
}

const unsigned int* CClientRenderer::GetRenderStats()
{
    return RenderStats;
}

void CClientRenderer::AddRenderStats(unsigned int drawCalls, unsigned int primitives)
{
    RenderStats[0] += drawCalls;
    RenderStats[1] += primitives;
}

std::vector<unsigned char> CClientRenderer::MakeDefaultTextureImage()
{
    // Rows are 48 bytes, a multiple of four, so they also fit GL's default unpack alignment
    // without padding.
    std::vector<unsigned char> image(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Squares of 4 by 4 texels alternate between two greys. At x=5, y=2 the sum is 1 + 0 =
            // 1, odd, giving 64; at x=5, y=6 it is 1 + 1 = 2, even, giving 200.
            const unsigned char grey = ((x / 4 + y / 4) % 2) == 0 ? 200 : 64;
            unsigned char* texel = &image[static_cast<size_t>((y * 16 + x) * 3)];
            texel[0] = texel[1] = texel[2] = grey;
        }
    return image;
}

// [SECTION] Matrix, clip-plane and light flush

namespace ClientRendererState
{
// Forwarded to the current program; nothing while there is none.
void SetTextureTransform(unsigned int stage, const CMatrix4& matrix)
{
    if (CurrentClientShader != nullptr)
        CurrentClientShader->SetTextureTransform(stage, matrix);
}
// Does nothing without a current shader, so the request is not remembered for a shader activated
// later.
void EnableLights(bool enable)
{
    if (CurrentClientShader != nullptr)
        CurrentClientShader->EnableLighting(enable);
}

bool IsQuarterTurn()
{
    return ViewRot == 90 || ViewRot == 270;
}

// The GL rectangle (x, y, width, height) of the view rectangle (right and bottom inclusive): on its side at a quarter
// turn.
void ViewRectToGL(const float* rect, int* out)
{
    // The +1 turns inclusive edges into sizes: a rectangle of 0, 0, 639, 479 gives 640 by 480. At
    // a quarter turn x and y change places as well as the sizes, giving 480 by 640.
    const float l = rect[0], t = rect[1], r = rect[2], b = rect[3];
    if (IsQuarterTurn())
    {
        out[0] = static_cast<int>(t);
        out[1] = static_cast<int>(l);
        out[2] = static_cast<int>(b - t) + 1;
        out[3] = static_cast<int>(r - l) + 1;
    }
    else
    {
        out[0] = static_cast<int>(l);
        out[1] = static_cast<int>(t);
        out[2] = static_cast<int>(r - l) + 1;
        out[3] = static_cast<int>(b - t) + 1;
    }
}

// The scissor box turned with the screen inside the view rectangle.
void SendRotatedScissor(const float* rect)
{
    // Take a view 320 wide and 480 high and a box at 10, 20 of size 100 by 50. At 90 degrees the
    // box goes to x = 480 - 20 - 50 = 410, y = 10, size 50 by 100; at 270 to x = 20, y = 320 - 10
    // - 100 = 210 with the same size; at 180 to 210, 410 with its size unchanged.
    const float x = static_cast<float>(ScissorBox[0]), y = static_cast<float>(ScissorBox[1]);
    const float w = static_cast<float>(ScissorBox[2]), h = static_cast<float>(ScissorBox[3]);
    const float width = rect[2] - rect[0], height = rect[3] - rect[1];
    float box[4] = {x, y, w, h};
    if (ViewRot == 180)
    {
        box[0] = width - x - w;
        box[1] = height - y - h;
    }
    else if (ViewRot == 270)
    {
        box[0] = y;
        box[1] = width - x - w;
        box[2] = h;
        box[3] = w;
    }
    else if (ViewRot == 90)
    {
        box[0] = height - y - h;
        box[1] = x;
        box[2] = h;
        box[3] = w;
    }
    GHostGL.Scissor(static_cast<GLint>(box[0]), static_cast<GLint>(box[1]), static_cast<GLsizei>(box[2]),
                    static_cast<GLsizei>(box[3]));
}

// The screen turned by that many degrees about Z, from the quaternion of half that angle.
CMatrix4 ScreenRotation(int degrees)
{
    // The double-angle formulas give the whole angle back from the half. For 90 degrees z and w
    // are both about 0.7071, so c is 0 and s is 1, apart from rounding.
    const float half = static_cast<float>(degrees) / 180.0f * 3.1415927f * 0.5f;
    const float z = std::sin(half), w = std::cos(half);
    const float c = 1.0f - 2.0f * z * z; // cos of the whole angle
    const float s = 2.0f * z * w;        // sin of the whole angle
    return CMatrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

const CMatrix4& ZUpBasis = CClientView::GetZUpEyeBasis();

void FlushMatrices()
{
    // Returns before any flag is cleared, so changes made while there is no view are sent once one
    // is set.
    if (ClientView == nullptr)
        return;
    // Both are asked here and kept in locals, so that a short-circuited condition below cannot
    // skip one of the calls.
    const bool viewportChanged = ClientView->CheckAndResetViewportDirtyFlag(true);
    const bool matricesChanged = ClientView->CheckAndResetMatricesDirtyFlag(true);
    const float* rect = ClientView->GetViewportRect();

    if (ClientViewDirty || viewportChanged)
    {
        int viewport[4];
        ViewRectToGL(rect, viewport);
        GHostGL.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }

    // Separate from the viewport, because the scissor can change without the view. The box is sent
    // only while the test is on.
    if (ScissorDirty)
    {
        if (!ScissorEnabled)
            GHostGL.Disable(GL_SCISSOR_TEST);
        else
        {
            GHostGL.Enable(GL_SCISSOR_TEST);
            SendRotatedScissor(rect);
        }
        ScissorDirty = false;
    }

    if (ClientViewDirty || matricesChanged || WorldMatrixDirty)
    {
        // The uniforms go to the current program only; the matrices are kept for later readers either way.
        CClientShader* shader = CurrentClientShader;
        // A copy, so the screen rotation is not written back into the view. Vectors multiply from
        // the left here, so the rotation on the right acts after the projection.
        CMatrix4 projection = ClientView->GetProjectionMatrix();
        if (ViewRot == 90 || ViewRot == 180 || ViewRot == 270)
            projection = projection * ScreenRotation(ViewRot);
        // A change of the world matrix alone reuses the stored ViewMatrix and only repeats the
        // products below.
        if (ClientViewDirty || matricesChanged)
        {
            const bool zUp = ClientView->GetWorldBasis() == Z_Up;
            ViewMatrix = ClientView->GetViewMatrix();
            if (zUp)
                ViewMatrix = ViewMatrix * ZUpBasis;
            // Camera space drops the camera altogether: coordinates are already relative to it,
            // and only the Z-up conversion remains where the world uses it.
            if (TransformBasis == TRANSFORMBASIS_CameraSpace)
                ViewMatrix = zUp ? ZUpBasis : CMatrix4();
            else if (TransformBasis == TRANSFORMBASIS_RotationOnly)
            {
                // Row 3 holds the translation. Clearing it keeps the camera's rotation but leaves
                // objects at the same distance wherever the camera moves.
                ViewMatrix.M[3][0] = ViewMatrix.M[3][1] = ViewMatrix.M[3][2] = 0.0f;
                ViewMatrix.M[3][3] = 1.0f;
            }
            if (shader != nullptr)
            {
                shader->SetProjectionTransform(projection);
                shader->SetViewTransform(ViewMatrix);
            }
        }
        // The order is world, then view, then projection, and swapping factors would change the
        // result. ViewMatrix must be final by this point.
        WorldViewMatrix = WorldMatrix * ViewMatrix;
        WorldViewProjectionMatrix = WorldViewMatrix * projection;
        if (shader != nullptr)
        {
            shader->SetWorldTransform(WorldMatrix);
            shader->SetWorldViewTransform(WorldViewMatrix);
            shader->SetWorldViewProjectionTransform(WorldViewProjectionMatrix);
        }
    }

    // Cleared even if no shader was current. A shader that becomes current later gets the matrices
    // from this function only after a flag is raised again.
    ClientViewDirty = false;
    WorldMatrixDirty = false;
    // The bones themselves are not sent here; only their change marks end with the flush.
    BoneMatrixDirtyFlags = 0;

    // Enabled planes are sent on each flush, without looking at Changed, so a shader that has just
    // become current receives them too. A disabled plane keeps its Changed mark.
    for (unsigned int i = 0; i < static_cast<unsigned int>(CClientRenderer::MaxUserClipPlanes); ++i)
    {
        CUserClipPlane& plane = UserClipPlanes[i];
        if (!plane.Enabled)
            continue;
        if (CurrentClientShader != nullptr)
            CurrentClientShader->SetUserClipPlane(i, plane.Plane);
        plane.Changed = false;
    }
}

// Sends the ambient light and the lights in use; whether any light took part.
bool FlushLights()
{
    if (CurrentClientShader == nullptr)
        return false;
    // Lights count only in the normal and lighting-only modes. In the others the ambient light is
    // full white and the lights are skipped, so surfaces are not darkened by lighting.
    const EViewMode mode = ClientView != nullptr ? ClientView->GetViewMode() : VIEWMODE_Normal;
    const bool allowed = mode == VIEWMODE_Normal || mode == VIEWMODE_LightingOnly;
    CColor ambient(1.0f, 1.0f, 1.0f, 1.0f);
    if (allowed)
        ambient = AmbientLight.InUse ? AmbientLight.Diffuse : CColor(0.8f, 0.8f, 0.8f, 1.0f);
    CurrentClientShader->SetAmbientLight(ambient);

    // Numbers the shader's lights without gaps, independently of the slots. With slots 0 and 2
    // lit, the shader gets them as lights 0 and 1.
    unsigned int next = 0;
    bool lit = false;
    for (const LightInfo& light : ActiveLights)
    {
        // Leaves out black lights, among them those fresh from AddLight, and lights without
        // strength, so they do not use up one of the shader's lights.
        if (!allowed || !light.InUse || light.Diffuse.r + light.Diffuse.g + light.Diffuse.b <= 1e-8f ||
            light.Attenuation <= 1e-8f)
            continue;
        // Constant, linear and quadratic factors of the falloff. At range 10 the linear mode gives
        // 0, 0.1, 0 and the quadratic mode 0, 0, 0.01. An unlisted mode keeps 1, 0, 0, which means
        // no falloff.
        C3DVector coefficients(1.0f, 0.0f, 0.0f);
        if (light.AttenuationMode == ATTENUATION_Constant)
            coefficients = C3DVector(light.Attenuation, 0.0f, 0.0f);
        else if (light.AttenuationMode == ATTENUATION_Linear)
            coefficients = C3DVector(0.0f, 1.0f / light.Range, 0.0f);
        else if (light.AttenuationMode == ATTENUATION_Quadratic)
            coefficients = C3DVector(0.0f, 0.0f, 1.0f / (light.Range * light.Range));

        // Point positions and directional directions are brought into view space with ViewMatrix,
        // so FlushMatrices has to run first or the light follows an older camera.
        if (light.Type == 3)
            CurrentClientShader->SetLightData(next++, 3, light.Position, light.Direction, light.Diffuse);
        else if (light.Type == 2)
            CurrentClientShader->SetLightData(next++, 2, ViewMatrix.TransformPoint(light.Position), coefficients,
                                              light.Diffuse);
        else if (light.Type == 1)
            CurrentClientShader->SetLightData(next++, 1, light.Position, ViewMatrix.TransformVector(light.Direction),
                                              light.Diffuse);
        lit = true;
    }
    // Switches off the rest of the first four shader lights, which would otherwise keep the values
    // of an earlier draw.
    for (unsigned int k = next; k < 4; ++k)
        CurrentClientShader->DisableLight(k);
    return lit;
}
} // namespace ClientRendererState

const CMatrix4& CClientRenderer::GetViewMatrix()
{
    // Flushing first makes the result include pending changes, but it also issues GL calls and
    // clears the dirty flags. Without a view the last computed matrix is returned.
    FlushMatrices();
    return ViewMatrix;
}

const CMatrix4& CClientRenderer::GetWorldViewMatrix()
{
    FlushMatrices();
    return WorldViewMatrix;
}

// [SECTION] Material flush

namespace ClientRendererState
{
// The programmable technique in that slot; null for an empty slot or another kind of technique.
CPixelShaderTechnique_Programmable* ProgrammableIn(const CResourceObject_Shader& shader, unsigned int slot)
{
    // The slot may come from ShaderLOD, which callers set freely, so it is checked before it
    // becomes an enum value. The cast below turns a null technique into null.
    if (slot >= SHADERTECHNIQUE_Count)
        return nullptr;
    return dynamic_cast<CPixelShaderTechnique_Programmable*>(
        shader.GetTechnique(static_cast<EShaderTechniqueType>(slot)));
}

// The first of the slots that holds a programmable technique.
CPixelShaderTechnique_Programmable* FirstProgrammable(const CResourceObject_Shader& shader,
                                                      std::initializer_list<unsigned int> slots)
{
    // The list is in order of preference. Naming the same slot twice, as happens for LOD 0 with
    // static lighting, only repeats a lookup.
    for (unsigned int slot : slots)
        if (CPixelShaderTechnique_Programmable* technique = ProgrammableIn(shader, slot))
            return technique;
    return nullptr;
}

CPixelShaderTechnique_Programmable* ChooseTechnique(const CResourceObject_Shader& shader, EViewMode mode)
{
    // Falls through step by step. In normal mode, with the dynamic-lighting switch and a colour
    // buffer, LOD 2 tries static lighting slot + 2, the static lighting slot, slot 2 and then the
    // default. The result can still be null, which FlushMaterial handles.
    if (mode == VIEWMODE_LightingOnly)
        if (CPixelShaderTechnique_Programmable* technique = ProgrammableIn(shader, SHADERTECHNIQUE_LightingOnly))
            return technique;
    if (mode == VIEWMODE_Normal && (shader.GetSwitches() & CResourceObject_Shader::Switch_DynamicLighting) != 0 &&
        ActiveColorBuffer != nullptr)
        if (CPixelShaderTechnique_Programmable* technique =
                FirstProgrammable(shader, {SHADERTECHNIQUE_StaticLighting + ShaderLOD, SHADERTECHNIQUE_StaticLighting}))
            return technique;
    return FirstProgrammable(shader, {ShaderLOD, SHADERTECHNIQUE_Default});
}

// The device texture of a stage's texture resource when it can be bound in this context: one never uploaded (a
// canvas without an image, a flip-book instance without a page) or made in a lost context gives null.
CTexture* StageClientTexture(CResourceObject_Texture* texture)
{
    CTexture* client = texture != nullptr ? texture->GetClientTexture() : nullptr;
    return client != nullptr && client->HasGLTexture() ? client : nullptr;
}

// One stage without a technique: identity UV transform from the first coordinate set; blending off.
void SetFixedPassState()
{
    // One and Zero with Add replace the target colour by the source, so blending left over from an
    // earlier translucent material has no effect.
    CClientRenderStateManager::SetRenderState(RS_BlendSrcFactor, RSBLEND_One);
    CClientRenderStateManager::SetRenderState(RS_BlendDestFactor, RSBLEND_Zero);
    CClientRenderStateManager::SetRenderState(RS_BlendOp, RSBLENDOP_Add);
    CClientRenderStateManager::SetRenderState(RS_AlphaTestFunc, 6);
    ClientStateEnabled_NumActiveShaderStages = 1;
    UVTransformMatrix[0] = CMatrix4();
    UVSource[0] = 0;
    UVTransformFrame[0] = 0;
    FlushedShaderTechnique = nullptr;
}

// The texture matrix of a stage by the space its coordinates are generated in.
CMatrix4 StageTextureMatrix(unsigned int frame, const CMatrix4& uv)
{
    // This matrix comes from FlushMatrices, so generated coordinates are only as current as its
    // last run.
    const CMatrix4& w = WorldViewMatrix;
    switch (frame)
    {
    case UVFRAME_World:
        return WorldMatrix * uv;
    case UVFRAME_View:
        return w * uv;
    case UVFRAME_Clip:
        return ClientView != nullptr ? w * ClientView->GetProjectionMatrix() * uv : w * uv;
    // Maps x from -1..1 to 0..1 with 0.5 * x + 0.5, and y to -0.5 * y - 0.5, so 0, 0 lands on 0.5,
    // -0.5. The material's own UV matrix is not applied in this case.
    case UVFRAME_ViewSphereMap:
        return CMatrix4(0.5f * w.M[0][0], -0.5f * w.M[0][1], 0, 0, 0.5f * w.M[1][0], -0.5f * w.M[1][1], 0, 0,
                        0.5f * w.M[2][0], -0.5f * w.M[2][1], 0, 0, 0.5f, -0.5f, 0, 1);
    default:
        return uv;
    }
}

// Reduces a colour to its strongest channel, ignoring alpha, for the material parameters that have
// one number per colour.
float LargestOf(const CColor& color)
{
    return std::max(color.r, std::max(color.g, color.b));
}

void SendFog(CClientShader& shader)
{
    const CColor& fog = CClientRenderStateManager::GetGlobalFogColor();
    shader.SetFogColor(CColor(fog.r, fog.g, fog.b, 1.0f));
    const EFogAttenuationMode mode = CClientRenderStateManager::GetGlobalFogAttenuationMode();
    // Linear fog needs a start and an end distance, the other two a density. Every mode that is
    // neither linear nor squared is sent as plain exponential.
    if (mode == FOG_Linear)
        shader.SetLinearFogParams(CClientRenderStateManager::GetGlobalFogStartDistance(),
                                  CClientRenderStateManager::GetGlobalFogEndDistance());
    else if (mode == FOG_ExponentialSquared)
        shader.SetExp2FogParams(CClientRenderStateManager::GetGlobalFogDensity());
    else
        shader.SetExpFogParams(CClientRenderStateManager::GetGlobalFogDensity());
    const C3DVector camera = ClientView != nullptr ? ClientView->GetPosition() : C3DVector();
    // One factor for the whole object, measured from the camera to the object's origin: an offset
    // of 3, 4, 0 gives distance 5. Without a view the camera counts as being at the origin.
    const C3DVector d = WorldMatrix.GetTranslation() - camera;
    const float distance = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    static const CIndexedString objectFogFactor(CString("ObjectFogFactor"), CIndexedString::NoNumber);
    shader.SetShaderVariable(objectFogFactor,
                             C4DVector(CClientRenderStateManager::GetFogFactorAtDistance(distance), 0, 0, 0));
}

void FlushMaterial(unsigned int pass)
{
    // With no material or a pass past the last one, nothing is changed and the shader of the
    // previous flush stays current.
    const CResourceObject_Material* material = ActiveMaterial;
    if (material == nullptr || pass >= material->GetNumRenderPasses())
        return;
    FlushedMaterial = material;
    FlushedRenderID = ActiveRenderID;
    FlushedMaterialGUID = 0;
    ClientStateEnabled_NumActiveShaderStages = 0;
    // Cleared before a technique is chosen, so the paths that find no shader do not leave the last
    // material's shader to receive uniforms.
    CurrentClientShader = nullptr;
    FlushedMaterialRenderPass = pass;

    const CColor& diffuse = material->GetDiffuseColor(pass);
    const unsigned int numTextures = material->GetNumTextures(pass);
    const EViewMode mode = ClientView != nullptr ? ClientView->GetViewMode() : VIEWMODE_Normal;
    const CResourceObject_Shader* shaderResource = material->GetShaderResource(pass);
    // Units from this index on are forgotten at the end. It stays 1 without a shader and becomes
    // the stage count with one.
    unsigned int firstFreeStage = 1;

    if (shaderResource == nullptr)
    {
        CClientRenderStateManager::SetShadeModel(SHADE_Gouraud);
        CClientRenderStateManager::SetRenderState(RS_CullMode, RSCULL_None);
        CClientRenderStateManager::SetRenderState(RS_ZWrite, RSZWRITE_On);
        CClientRenderStateManager::SetRenderState(RS_ZTestFunc, RSZTEST_LEqual);
        CClientRenderStateManager::SetRenderState(RS_ColorWriteMask, 15);
        SetFixedPassState();
    }
    else
    {
        CPixelShaderTechnique_Programmable* technique = ChooseTechnique(*shaderResource, mode);
        const bool dynamicLighting =
            (shaderResource->GetSwitches() & CResourceObject_Shader::Switch_DynamicLighting) != 0;
        // Attribute 1 is the vertex colour. GL uses this constant for every vertex while the
        // attribute's array is disabled, so the material's diffuse colour stands in for missing
        // vertex colours.
        if (!IDRenderingEnabled)
        {
            // In wireframe and unlit modes a dynamically lit material is drawn white in place of
            // its diffuse colour.
            const bool white = dynamicLighting && (mode == VIEWMODE_Wireframe || mode == VIEWMODE_Unlit);
            const GLfloat colour[4] = {white ? 1.0f : diffuse.r, white ? 1.0f : diffuse.g, white ? 1.0f : diffuse.b,
                                       white ? 1.0f : diffuse.a};
            GHostGL.VertexAttrib4fv(1, colour);
        }
        else
        {
            // The low 24 bits become the colour, lowest byte in red: id 0x030201 gives 1, 2 and 3
            // over 255. Higher bits are dropped, so ids that differ only there look the same.
            const unsigned int id = ActiveRenderID;
            const GLfloat colour[4] = {static_cast<float>(id & 0xFF) / 255.0f,
                                       static_cast<float>((id >> 8) & 0xFF) / 255.0f,
                                       static_cast<float>((id >> 16) & 0xFF) / 255.0f, 1.0f};
            GHostGL.VertexAttrib4fv(1, colour);
            // Replaces the technique chosen above. A shader without an id technique gives null and
            // takes the fixed state below.
            technique = ProgrammableIn(*shaderResource, SHADERTECHNIQUE_RenderID);
        }

        CClientRenderStateManager::SetShadeModel(shaderResource->GetShadeModel());
        const bool fog = CClientRenderStateManager::IsGlobalFogEnabled();
        CClientRenderStateManager::SetRenderState(RS_CullMode,
                                                  material->IsBackfaceCullingEnabled(pass) ? RSCULL_CW : RSCULL_None);
        CClientRenderStateManager::SetRenderState(RS_ZWrite, material->IsDepthWriteEnabled(pass) ? 1u : 0u);
        CClientRenderStateManager::SetRenderState(RS_ZTestFunc, material->GetDepthTestFunction(pass));
        CClientRenderStateManager::SetRenderState(RS_StencilOp, material->GetStencilOp(pass));
        CClientRenderStateManager::SetRenderState(RS_StencilFunc, material->GetStencilTestFunction(pass));
        CClientRenderStateManager::SetRenderState(RS_ColorWriteMask, 15);

        CClientShader* shader = technique != nullptr ? technique->GetClientShader() : nullptr;
        if (shader == nullptr)
            SetFixedPassState();
        else
        {
            // For an opaque material the blend settings stored in it are ignored and the source
            // simply replaces the target.
            const bool translucent = material->IsTranslucent();
            CClientRenderStateManager::SetRenderState(
                RS_BlendSrcFactor, translucent ? material->GetAlphaBlendSrcFactor(pass) : RSBLEND_One);
            CClientRenderStateManager::SetRenderState(
                RS_BlendDestFactor, translucent ? material->GetAlphaBlendDestFactor(pass) : RSBLEND_Zero);
            CClientRenderStateManager::SetRenderState(RS_BlendOp,
                                                      translucent ? material->GetAlphaBlendOp(pass) : RSBLENDOP_Add);

            // The slope factor stays 0, so the bias shifts depth by a constant number of units
            // whatever the angle of the surface. A bias of 2 is sent as 2, or as -2 when
            // FlipPolygonOffset is set. Zero switches the offset off, so none carries over from
            // the last material.
            const int bias = material->GetZBias(pass);
            if (bias == 0)
                GHostGL.Disable(GL_POLYGON_OFFSET_FILL);
            else
            {
                GHostGL.Enable(GL_POLYGON_OFFSET_FILL);
                GHostGL.PolygonOffset(0.0f, static_cast<float>(FlipPolygonOffset ? -bias : bias));
            }

            // The shader is activated and made current before the stages are set up, because
            // SetTextureTransform forwards to CurrentClientShader and would otherwise drop the
            // matrices.
            shader->Activate();
            CurrentClientShader = shader;
            // The shader's lighting follows its dynamic-lighting switch; only a draw with pre-lit colours turns it
            // off again (nothing else ever turned it on).
            // Fog reaches a shader that asks for it; the switch tells it whether the fog values it holds apply.
            const bool fogged = fog && (shaderResource->GetSwitches() & CResourceObject_Shader::Switch_Fog) != 0;
            shader->EnableFogAndLighting(fogged, dynamicLighting);
            // The caller's variables go first, so ObjectFogFactor, when fog applies, and
            // AlphaTest, set further down, win over a caller's variable of the same name.
            for (const CShaderVariableData& variable : ShaderVariables)
                shader->SetShaderVariable(variable.Name, variable.Value);
            if (fogged)
                SendFog(*shader);
            // Four strengths in a fixed order: specular, diffuse, ambient scale and ambient bias.
            shader->SetMaterialParams(C4DVector(LargestOf(material->GetSpecularColor(pass)), LargestOf(diffuse),
                                                LargestOf(material->GetAmbientScale(pass)),
                                                LargestOf(material->GetAmbientBias(pass))));
            ClientStateEnabled_NumActiveShaderStages = 4;
            static const CIndexedString alphaTest(CString("AlphaTest"), CIndexedString::NoNumber);
            shader->SetShaderVariable(alphaTest, C4DVector(material->GetAlphaTestThreshhold(pass), 0, 0, 0));

            // Stage loops never pass the eight texture units, whatever a technique asks.
            const unsigned int stages = static_cast<unsigned int>(
                std::min(std::max(technique->GetNumTextureStages(), 0), static_cast<int>(MaxActiveTextures)));
            for (unsigned int stage = 0; stage < stages; ++stage)
            {
                UVTransformMatrix[stage] = material->GetUVMatrix(stage, pass);
                UVSource[stage] = material->GetUVSource(stage, pass);
                UVTransformFrame[stage] = material->GetUVCoordinateFrame(stage, pass);

                CTexture* texture = nullptr;
                // The technique may use more stages than the pass has textures. Those stages, and
                // ones whose texture cannot be bound, get the default texture, so each stage the
                // shader uses has something bound.
                if (stage < numTextures)
                    texture = StageClientTexture(material->GetTexture(stage, pass));
                if (texture == nullptr)
                    texture = &BindableDefaultTexture();
                ActiveTextures[stage] = texture;
                // Comes before the sampler settings, so that the flush after them finds this
                // texture active on its stage.
                texture->Activate(stage);

                texture->SetSamplerState(SS_AddressU, material->GetAddressModeU(stage, pass));
                texture->SetSamplerState(SS_AddressV, material->GetAddressModeV(stage, pass));
                texture->SetSamplerState(SS_MinFilter, material->GetFilterModeMin(stage, pass));
                texture->SetSamplerState(SS_MipFilter, material->GetFilterModeMip(stage, pass));
                texture->SetSamplerState(SS_MagFilter, material->GetFilterModeMag(stage, pass));
                texture->FlushSamplerStates();

                SetTextureTransform(stage, StageTextureMatrix(UVTransformFrame[stage], UVTransformMatrix[stage]));
            }
            FlushedShaderTechnique = technique;
            // A technique with 3 stages leaves 3 here, and the loop below then forgets units 3 and
            // up.
            firstFreeStage = stages;
        }
    }

    // Keeps GetActiveTexture from reporting textures of an earlier material. Only the records are
    // cleared; GL's bindings stay.
    for (unsigned int stage = firstFreeStage; stage < static_cast<unsigned int>(MaxActiveTextures); ++stage)
        ActiveTextures[stage] = nullptr;
    // The stage loop leaves the last stage's unit selected; later texture work starts from unit 0
    // again.
    CClientRenderStateManager::SetActiveTexture(0);
}
} // namespace ClientRendererState

void CClientRenderer::SetMaterial(const CResourceObject_Material& material)
{
    // Only read through, never written.
    ActiveMaterial = const_cast<CResourceObject_Material*>(&material);
}

const CResourceObject_Material* CClientRenderer::GetMaterial()
{
    return ActiveMaterial;
}

// [SECTION] Clearing

namespace
{
// Sets the clear values of the flags; the GL clear mask.
GLbitfield PrepareClear(const CColor& color, float depth, int stencil, unsigned int flags)
{
    // Stays 0 when no known flag is given, and a clear with that mask touches nothing.
    GLbitfield mask = 0;
    if ((flags & CLEAR_Color) != 0)
    {
        GHostGL.ClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & CLEAR_Depth) != 0)
    {
        // Through the state cache too, so it knows depth writes are on.
        CClientRenderStateManager::SetRenderState(RS_ZWrite, RSZWRITE_On);
        // GL applies the depth mask to clears as well, so a mask left off by an earlier material
        // would keep the old depth. Depth writes remain on afterwards.
        GHostGL.DepthMask(GL_TRUE);
        GHostGL.ClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & CLEAR_Stencil) != 0)
    {
        GHostGL.ClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    return mask;
}
} // namespace

void CClientRenderer::ClearCurrentView(const CColor& color, float depth, int stencil, unsigned int flags)
{
    if (ClientView == nullptr)
        return;
    const GLbitfield mask = PrepareClear(color, depth, stencil, flags);
    const float* rect = ClientView->GetViewportRect();
    int box[4];
    ViewRectToGL(rect, box);
    // A GL clear ignores the viewport but obeys the scissor, so the view's rectangle is set as the
    // scissor box to keep the clear inside the view.
    GHostGL.Enable(GL_SCISSOR_TEST);
    GHostGL.Scissor(box[0], box[1], box[2], box[3]);
    if (mask != 0)
        GHostGL.Clear(mask);
    // Puts the stored box back, since ScissorDirty is not raised here and the next flush might not
    // send it. The test is then switched off again if the caller had it off.
    SendRotatedScissor(rect);
    if (!ScissorEnabled)
        GHostGL.Disable(GL_SCISSOR_TEST);
}

void CClientRenderer::ClearRenderTarget(const CColor& color, float depth, int stencil, unsigned int flags)
{
    const GLbitfield mask = PrepareClear(color, depth, stencil, flags);
    // The scissor test would limit the clear to its box, so it is off while the whole target is
    // cleared. The box itself is untouched, and switching the test on again is enough to restore
    // it.
    GHostGL.Disable(GL_SCISSOR_TEST);
    GHostGL.Clear(mask);
    if (ScissorEnabled)
        GHostGL.Enable(GL_SCISSOR_TEST);
}
