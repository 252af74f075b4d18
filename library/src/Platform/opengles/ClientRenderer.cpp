#include "Platform/opengles/ClientRenderer.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/RenderReport.h"
#include "Platform/opengles/Texture.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <cstdio>
#include <cstring>

// [SECTION] Facade state
// [SECTION] Start-up, shut-down and context
// [SECTION] View and transforms
// [SECTION] Lights
// [SECTION] Scissor and clip planes
// [SECTION] Shader variables, id rendering, statistics

// [SECTION] Facade state

namespace
{
const int MaxActiveTextures = 8;

bool GLInitialized = false;
int MaxLights = 1;
int MaxTextureStages = 1;
CString VendorName;
CString RendererName;
CString VersionName;
int ShaderModelMajor = 0;
int ShaderModelMinor = 0;
CString ShaderModelString;
bool FlipPolygonOffset = false;
int ViewRot = 0;

CClientView* ClientView = nullptr;
bool ClientViewDirty = true;
bool WorldMatrixDirty = true;
bool ScissorDirty = true;
ETransformBasis TransformBasis = TRANSFORMBASIS_World;
CMatrix4 WorldMatrix;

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
unsigned long long BoneMatrixDirtyFlags = 0;
ESkinningMode SkinningMode = SKINNING_None;

std::vector<LightInfo> ActiveLights;
LightInfo MakeAmbientLight()
{
    LightInfo ambient;
    ambient.Type = 1;
    return ambient;
}
LightInfo AmbientLight = MakeAmbientLight();

int ScissorBox[4] = {0, 0, 0, 0};
bool ScissorEnabled = false;
CUserClipPlane UserClipPlanes[CClientRenderer::MaxUserClipPlanes];

bool IDRenderingEnabled = false;
unsigned int ActiveRenderID = 0;
unsigned int ShaderLOD = 0;
std::vector<CShaderVariableData> ShaderVariables;
bool RenderWireframe = false;
unsigned int RenderStats[2] = {0, 0};
CTexture* ActiveTextures[MaxActiveTextures] = {};

LightInfo* GetSlot(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(ActiveLights.size()))
        return nullptr;
    return &ActiveLights[static_cast<size_t>(slot)];
}

CString ReadGLString(GLenum name)
{
    const GLubyte* text = GHostGL.GetString(name);
    return text != nullptr ? CString(reinterpret_cast<const char*>(text)) : CString();
}

// Never destroyed: textures and buffers may still tell the renderer about themselves during static destruction.
CTexture& DefaultTexture()
{
    static CTexture* texture = new CTexture();
    return *texture;
}
std::vector<CImageData> DefaultTextureImage;

// The bytes the image list points into; a moved inner vector keeps its bytes where they were.
std::vector<std::vector<unsigned char>> DefaultTextureBytes;

void FreeDefaultTextureImage()
{
    DefaultTextureImage.clear();
    DefaultTextureBytes.clear();
}

// Appends one checker image and makes the texture from every image in the list.
void InitDefaultTexture()
{
    DefaultTextureBytes.push_back(CClientRenderer::MakeDefaultTextureImage());
    std::vector<unsigned char>& bytes = DefaultTextureBytes.back();
    DefaultTextureImage.push_back(CImageData(static_cast<unsigned int>(bytes.size()), bytes.data()));
    DefaultTexture().InitTexture(16, 16, PF_RGB888, DefaultTextureImage, 0);
}
} // namespace

// [SECTION] Start-up, shut-down and context

void CClientRenderer::CreateClientRenderer()
{
    if (GLInitialized)
        return;
    GLInitialized = true;

    GLint units = 0;
    GHostGL.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    MaxTextureStages = units < MaxActiveTextures ? units : MaxActiveTextures;
    MaxLights = MaxLightSlots;

    GHostGL.GetIntegerv(GL_SCISSOR_BOX, ScissorBox);
    ScissorEnabled = false;

    CClientRenderStateManager::Initialize();

    ActiveLights.assign(static_cast<size_t>(MaxLights), LightInfo());

    VendorName = ReadGLString(GL_VENDOR);
    RendererName = ReadGLString(GL_RENDERER);
    VersionName = ReadGLString(GL_VERSION);
    CLogOutput::OutputString(CString("OpenGL Info:\nVendor:") + VendorName + "\nRenderer:" + RendererName +
                             "\nVersion:" + VersionName + "\n");

    if (const GLubyte* version = GHostGL.GetString(GL_VERSION))
    {
        const char* text = reinterpret_cast<const char*>(version);
        int major = ShaderModelMajor;
        int minor = ShaderModelMinor;
        const int read = std::sscanf(text, "%d.%d", &major, &minor);
        if (read >= 1)
            ShaderModelMajor = major;
        if (read >= 2)
            ShaderModelMinor = minor;
        if (ShaderModelMinor > 10)
            ShaderModelMinor /= 10;
        CLogOutput::OutputString(CString("GLSL ShaderModel: Version: ") + CString(ShaderModelMajor) + "." +
                                 CString(ShaderModelMinor) + " <- " + CString(text) + "\n");
        ShaderModelString = CString(text);
    }

    // Set from this renderer's name only: a later start on another GPU must not inherit the flip.
    FlipPolygonOffset = std::strstr(RendererName.c_str(), "PowerVR") != nullptr;

    InitDefaultTexture();
    ResetRenderer();
}

void CClientRenderer::ReleaseClientRenderer()
{
    DefaultTexture().DestroyTexture();
    FreeDefaultTextureImage();
    // The slots came with start-up and go with it: a released device has none, as before its first start.
    ActiveLights.clear();
    GLInitialized = false;
}

bool CClientRenderer::IsClientRendererInitialized()
{
    return GLInitialized;
}

void CClientRenderer::ResetRenderer()
{
    if (!GLInitialized)
        return;
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Position, normal, colour.
    GHostGL.DisableVertexAttribArray(0);
    GHostGL.DisableVertexAttribArray(2);
    GHostGL.DisableVertexAttribArray(1);
    ScissorDirty = true;
    for (int stage = MaxTextureStages - 1; stage >= 0; --stage)
        GHostGL.DisableVertexAttribArray(static_cast<GLuint>(3 + stage));
    GHostGL.DepthRangef(0.0f, 1.0f);
}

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

CTexture& CClientRenderer::GetDefaultTexture()
{
    return DefaultTexture();
}

const std::vector<CImageData>& CClientRenderer::GetDefaultTextureImage()
{
    return DefaultTextureImage;
}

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
    ClientView = view;
    ClientViewDirty = true;
    if (view == nullptr)
        return;
    const float* rect = view->GetViewportRect();
    SetScissorBox(static_cast<int>(rect[0]), static_cast<int>(rect[1]), static_cast<int>(rect[2] - rect[0]),
                  static_cast<int>(rect[3] - rect[1]));
    ScissorEnabled = true;
}

CClientView* CClientRenderer::GetClientView()
{
    return ClientView;
}

void CClientRenderer::SetTransformBasis(ETransformBasis basis)
{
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

CMatrix4& CClientRenderer::SetWorldMatrix()
{
    WorldMatrixDirty = true;
    return WorldMatrix;
}

const CMatrix4& CClientRenderer::GetWorldMatrix()
{
    return WorldMatrix;
}

void CClientRenderer::SetBoneMatrix(const CMatrix4& matrix, unsigned char bone)
{
    SetBoneMatrix(bone) = matrix;
}

CMatrix4& CClientRenderer::SetBoneMatrix(unsigned char bone)
{
    if (!RENDER_CHECK(bone < MaxBones, "bone < MaxBones"))
        return ScratchBoneMatrix;
    if (bone < 64)
        BoneMatrixDirtyFlags |= 1ull << bone;
    return BoneMatrix[bone];
}

const CMatrix4& CClientRenderer::GetBoneMatrix(unsigned char bone)
{
    if (!RENDER_CHECK(bone < MaxBones, "bone < MaxBones"))
        return ScratchBoneMatrix;
    return BoneMatrix[bone];
}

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
    for (size_t i = 0; i < ActiveLights.size(); ++i)
    {
        if (ActiveLights[i].InUse)
            continue;
        ActiveLights[i].InUse = true;
        ActiveLights[i].Diffuse = CColor(0.0f, 0.0f, 0.0f, 1.0f);
        return static_cast<int>(i);
    }
    return -1;
}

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
    light->Type = 1;
    light->Direction = direction;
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

void CClientRenderer::SetLightAttenuationMode(int slot, EAttenuationMode mode)
{
    if (LightInfo* light = GetSlot(slot))
        light->AttenuationMode = mode;
}

void CClientRenderer::SetAmbientLight(const CColor& color)
{
    AmbientLight.InUse = true;
    AmbientLight.Diffuse = color;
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
    if (stored.Plane.Normal.X == plane.Normal.X && stored.Plane.Normal.Y == plane.Normal.Y &&
        stored.Plane.Normal.Z == plane.Normal.Z && stored.Plane.Distance == plane.Distance)
        return;
    stored.Plane = plane;
    stored.Changed = true;
}

void CClientRenderer::EnableUserClipPlane(unsigned int index, bool enable)
{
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
    ShaderLOD = lod;
}

unsigned int CClientRenderer::GetShaderLOD()
{
    return ShaderLOD;
}

void CClientRenderer::SetShaderVariable(CIndexedString name, const C4DVector& value)
{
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
    std::vector<CShaderVariableData>().swap(ShaderVariables);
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
    std::vector<unsigned char> image(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const unsigned char grey = ((x / 4 + y / 4) % 2) == 0 ? 200 : 64;
            unsigned char* texel = &image[static_cast<size_t>((y * 16 + x) * 3)];
            texel[0] = texel[1] = texel[2] = grey;
        }
    return image;
}
