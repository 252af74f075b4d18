#include "Platform/opengles/ClientRenderer.h"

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
// [SECTION] Vertex processing
// [SECTION] Vertex attributes
// [SECTION] Draw calls
// [SECTION] Triangle depth sorting
// [SECTION] Clearing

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

// The draw path's state and the GL bindings it caches.
struct VertexStreamInfo
{
    CVertexBuffer* Buffer = nullptr;
    unsigned int ByteOffset = 0;
    unsigned int Stride = 0;
};
const unsigned int NumSupportedVertexStreams = 1;
VertexStreamInfo ActiveVertexStreams[16];
// Weak: a material that goes while it is active is never read afterwards.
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

const CResourceObject_Material* FlushedMaterial = nullptr;
unsigned int FlushedMaterialRenderPass = 0;
unsigned int FlushedMaterialGUID = 0;
const void* FlushedShaderTechnique = nullptr;
unsigned int FlushedRenderID = 0;
// Weak: a technique may go, and its program with it, while it is still the current one.
CWeakPointer<CClientShader> CurrentClientShader;
CMatrix4 UVTransformMatrix[MaxActiveTextures];
unsigned int UVSource[MaxActiveTextures] = {};
unsigned int UVTransformFrame[MaxActiveTextures] = {};

CMatrix4 ViewMatrix;
CMatrix4 WorldViewMatrix;
CMatrix4 WorldViewProjectionMatrix;
bool DepthSortingOn = false;

void ResetDrawPathCaches()
{
    ActiveMaterial = nullptr;
    ActiveIndexBuffer = nullptr;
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
    ResetDrawPathCaches();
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

// [SECTION] Matrix, clip-plane and light flush

namespace
{
// Forwarded to the current program; nothing while there is none.
void SetTextureTransform(unsigned int stage, const CMatrix4& matrix)
{
    if (CurrentClientShader != nullptr)
        CurrentClientShader->SetTextureTransform(stage, matrix);
}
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
    const float half = static_cast<float>(degrees) / 180.0f * 3.1415927f * 0.5f;
    const float z = std::sin(half), w = std::cos(half);
    const float c = 1.0f - 2.0f * z * z; // cos of the whole angle
    const float s = 2.0f * z * w;        // sin of the whole angle
    return CMatrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

const CMatrix4& ZUpBasis = CClientView::GetZUpEyeBasis();

void FlushMatrices()
{
    if (ClientView == nullptr)
        return;
    const bool viewportChanged = ClientView->CheckAndResetViewportDirtyFlag(true);
    const bool matricesChanged = ClientView->CheckAndResetMatricesDirtyFlag(true);
    const float* rect = ClientView->GetViewportRect();

    if (ClientViewDirty || viewportChanged)
    {
        int viewport[4];
        ViewRectToGL(rect, viewport);
        GHostGL.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }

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
        CMatrix4 projection = ClientView->GetProjectionMatrix();
        if (ViewRot == 90 || ViewRot == 180 || ViewRot == 270)
            projection = projection * ScreenRotation(ViewRot);
        if (ClientViewDirty || matricesChanged)
        {
            const bool zUp = ClientView->GetWorldBasis() == Z_Up;
            ViewMatrix = ClientView->GetViewMatrix();
            if (zUp)
                ViewMatrix = ViewMatrix * ZUpBasis;
            if (TransformBasis == TRANSFORMBASIS_CameraSpace)
                ViewMatrix = zUp ? ZUpBasis : CMatrix4();
            else if (TransformBasis == TRANSFORMBASIS_RotationOnly)
            {
                ViewMatrix.M[3][0] = ViewMatrix.M[3][1] = ViewMatrix.M[3][2] = 0.0f;
                ViewMatrix.M[3][3] = 1.0f;
            }
            if (shader != nullptr)
            {
                shader->SetProjectionTransform(projection);
                shader->SetViewTransform(ViewMatrix);
            }
        }
        WorldViewMatrix = WorldMatrix * ViewMatrix;
        WorldViewProjectionMatrix = WorldViewMatrix * projection;
        if (shader != nullptr)
        {
            shader->SetWorldTransform(WorldMatrix);
            shader->SetWorldViewTransform(WorldViewMatrix);
            shader->SetWorldViewProjectionTransform(WorldViewProjectionMatrix);
        }
    }

    ClientViewDirty = false;
    WorldMatrixDirty = false;
    BoneMatrixDirtyFlags = 0;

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
    const EViewMode mode = ClientView != nullptr ? ClientView->GetViewMode() : VIEWMODE_Normal;
    const bool allowed = mode == VIEWMODE_Normal || mode == VIEWMODE_LightingOnly;
    CColor ambient(1.0f, 1.0f, 1.0f, 1.0f);
    if (allowed)
        ambient = AmbientLight.InUse ? AmbientLight.Diffuse : CColor(0.8f, 0.8f, 0.8f, 1.0f);
    CurrentClientShader->SetAmbientLight(ambient);

    unsigned int next = 0;
    bool lit = false;
    for (const LightInfo& light : ActiveLights)
    {
        if (!allowed || !light.InUse || light.Diffuse.r + light.Diffuse.g + light.Diffuse.b <= 1e-8f ||
            light.Attenuation <= 1e-8f)
            continue;
        C3DVector coefficients(1.0f, 0.0f, 0.0f);
        if (light.AttenuationMode == ATTENUATION_Constant)
            coefficients = C3DVector(light.Attenuation, 0.0f, 0.0f);
        else if (light.AttenuationMode == ATTENUATION_Linear)
            coefficients = C3DVector(0.0f, 1.0f / light.Range, 0.0f);
        else if (light.AttenuationMode == ATTENUATION_Quadratic)
            coefficients = C3DVector(0.0f, 0.0f, 1.0f / (light.Range * light.Range));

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
    for (unsigned int k = next; k < 4; ++k)
        CurrentClientShader->DisableLight(k);
    return lit;
}
} // namespace

const CMatrix4& CClientRenderer::GetViewMatrix()
{
    FlushMatrices();
    return ViewMatrix;
}

const CMatrix4& CClientRenderer::GetWorldViewMatrix()
{
    FlushMatrices();
    return WorldViewMatrix;
}

// [SECTION] Material flush

namespace
{
// The programmable technique in that slot; null for an empty slot or another kind of technique.
CPixelShaderTechnique_Programmable* ProgrammableIn(const CResourceObject_Shader& shader, unsigned int slot)
{
    if (slot >= SHADERTECHNIQUE_Count)
        return nullptr;
    return dynamic_cast<CPixelShaderTechnique_Programmable*>(
        shader.GetTechnique(static_cast<EShaderTechniqueType>(slot)));
}

// The first of the slots that holds a programmable technique.
CPixelShaderTechnique_Programmable* FirstProgrammable(const CResourceObject_Shader& shader,
                                                      std::initializer_list<unsigned int> slots)
{
    for (unsigned int slot : slots)
        if (CPixelShaderTechnique_Programmable* technique = ProgrammableIn(shader, slot))
            return technique;
    return nullptr;
}

CPixelShaderTechnique_Programmable* ChooseTechnique(const CResourceObject_Shader& shader, EViewMode mode)
{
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
    const CMatrix4& w = WorldViewMatrix;
    switch (frame)
    {
    case UVFRAME_World:
        return WorldMatrix * uv;
    case UVFRAME_View:
        return w * uv;
    case UVFRAME_Clip:
        return ClientView != nullptr ? w * ClientView->GetProjectionMatrix() * uv : w * uv;
    case UVFRAME_ViewSphereMap:
        return CMatrix4(0.5f * w.M[0][0], -0.5f * w.M[0][1], 0, 0, 0.5f * w.M[1][0], -0.5f * w.M[1][1], 0, 0,
                        0.5f * w.M[2][0], -0.5f * w.M[2][1], 0, 0, 0.5f, -0.5f, 0, 1);
    default:
        return uv;
    }
}

float LargestOf(const CColor& color)
{
    return std::max(color.r, std::max(color.g, color.b));
}

void SendFog(CClientShader& shader)
{
    const CColor& fog = CClientRenderStateManager::GetGlobalFogColor();
    shader.SetFogColor(CColor(fog.r, fog.g, fog.b, 1.0f));
    const EFogAttenuationMode mode = CClientRenderStateManager::GetGlobalFogAttenuationMode();
    if (mode == FOG_Linear)
        shader.SetLinearFogParams(CClientRenderStateManager::GetGlobalFogStartDistance(),
                                  CClientRenderStateManager::GetGlobalFogEndDistance());
    else if (mode == FOG_ExponentialSquared)
        shader.SetExp2FogParams(CClientRenderStateManager::GetGlobalFogDensity());
    else
        shader.SetExpFogParams(CClientRenderStateManager::GetGlobalFogDensity());
    const C3DVector camera = ClientView != nullptr ? ClientView->GetCameraPosition() : C3DVector();
    const C3DVector d = WorldMatrix.GetTranslation() - camera;
    const float distance = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    static const CIndexedString objectFogFactor(CString("ObjectFogFactor"), CIndexedString::NoNumber);
    shader.SetShaderVariable(objectFogFactor,
                             C4DVector(CClientRenderStateManager::GetFogFactorAtDistance(distance), 0, 0, 0));
}

void FlushMaterial(unsigned int pass)
{
    const CResourceObject_Material* material = ActiveMaterial;
    if (material == nullptr || pass >= material->GetNumRenderPasses())
        return;
    FlushedMaterial = material;
    FlushedRenderID = ActiveRenderID;
    FlushedMaterialGUID = 0;
    ClientStateEnabled_NumActiveShaderStages = 0;
    CurrentClientShader = nullptr;
    FlushedMaterialRenderPass = pass;

    const CColor& diffuse = material->GetDiffuseColor(pass);
    const unsigned int numTextures = material->GetNumTextures(pass);
    const EViewMode mode = ClientView != nullptr ? ClientView->GetViewMode() : VIEWMODE_Normal;
    const CResourceObject_Shader* shaderResource = material->GetShaderResource(pass);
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
        if (!IDRenderingEnabled)
        {
            const bool white = dynamicLighting && (mode == VIEWMODE_Wireframe || mode == VIEWMODE_Unlit);
            const GLfloat colour[4] = {white ? 1.0f : diffuse.r, white ? 1.0f : diffuse.g, white ? 1.0f : diffuse.b,
                                       white ? 1.0f : diffuse.a};
            GHostGL.VertexAttrib4fv(1, colour);
        }
        else
        {
            const unsigned int id = ActiveRenderID;
            const GLfloat colour[4] = {static_cast<float>(id & 0xFF) / 255.0f,
                                       static_cast<float>((id >> 8) & 0xFF) / 255.0f,
                                       static_cast<float>((id >> 16) & 0xFF) / 255.0f, 1.0f};
            GHostGL.VertexAttrib4fv(1, colour);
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
            const bool translucent = material->IsTranslucent();
            CClientRenderStateManager::SetRenderState(
                RS_BlendSrcFactor, translucent ? material->GetAlphaBlendSrcFactor(pass) : RSBLEND_One);
            CClientRenderStateManager::SetRenderState(
                RS_BlendDestFactor, translucent ? material->GetAlphaBlendDestFactor(pass) : RSBLEND_Zero);
            CClientRenderStateManager::SetRenderState(RS_BlendOp,
                                                      translucent ? material->GetAlphaBlendOp(pass) : RSBLENDOP_Add);

            const int bias = material->GetZBias(pass);
            if (bias == 0)
                GHostGL.Disable(GL_POLYGON_OFFSET_FILL);
            else
            {
                GHostGL.Enable(GL_POLYGON_OFFSET_FILL);
                GHostGL.PolygonOffset(0.0f, static_cast<float>(FlipPolygonOffset ? -bias : bias));
            }

            shader->Activate();
            CurrentClientShader = shader;
            // The shader's lighting follows its dynamic-lighting switch; only a draw with pre-lit colours turns it
            // off again (nothing else ever turned it on).
            shader->EnableLighting(dynamicLighting);
            for (const CShaderVariableData& variable : ShaderVariables)
                shader->SetShaderVariable(variable.Name, variable.Value);
            if (fog && (shaderResource->GetSwitches() & CResourceObject_Shader::Switch_Fog) != 0)
                SendFog(*shader);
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
                if (stage < numTextures)
                    texture = StageClientTexture(material->GetTexture(stage, pass));
                if (texture == nullptr)
                    texture = &DefaultTexture();
                ActiveTextures[stage] = texture;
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
            firstFreeStage = stages;
        }
    }

    for (unsigned int stage = firstFreeStage; stage < static_cast<unsigned int>(MaxActiveTextures); ++stage)
        ActiveTextures[stage] = nullptr;
    CClientRenderStateManager::SetActiveTexture(0);
}
} // namespace

void CClientRenderer::SetMaterial(const CResourceObject_Material& material)
{
    // Only read through, never written.
    ActiveMaterial = const_cast<CResourceObject_Material*>(&material);
}

const CResourceObject_Material* CClientRenderer::GetMaterial()
{
    return ActiveMaterial;
}

// [SECTION] Vertex processing

namespace
{
// Reports misuse with a message of its own and goes on.
bool DrawCheck(bool condition, const char* expression, const char* message)
{
    if (!condition)
    {
        RQWarning(false, expression, __FILE__, __LINE__, "%s", message);
        RQDebugBreak();
    }
    return condition;
}

const unsigned int BoneDataMask = 0x7Fu << VFF_InfluenceCountShift; // bits 18-24

C3DVector ReadVector(const unsigned char* at)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    return C3DVector(v[0], v[1], v[2]);
}

void WriteVector(unsigned char* at, const C3DVector& value)
{
    const float v[3] = {value.X, value.Y, value.Z};
    std::memcpy(at, v, sizeof(v));
}

float ReadFloat(const unsigned char* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// (x, y, z, 1) times the matrix, and the direction times its upper 3 x 3.
C3DVector TransformPosition(const C3DVector& p, const CMatrix4& m)
{
    return m.TransformPoint(p);
}

// One vertex blended from its influences; false (vertex left as copied) when it cannot be skinned soundly.
bool BlendVertex(const CVertexFormat& format, const unsigned char* source, unsigned char* destination)
{
    const bool hasNormal = format.HasNormal();
    if (hasNormal && !RENDER_CHECK(format.GetNormalType() == VFT_Float,
                                   "Format.HasNormal() && ( Format.GetNormalType() == VFT_Float )"))
        return false;
    if (!RENDER_CHECK(format.GetBoneWeightType() == VFT_Float,
                      "Format.HasBoneInfluence( influence_index ) && ( Format.GetBoneWeightType() == VFT_Float )"))
        return false;
    const unsigned int influences = format.GetNumBoneInfluences();
    for (unsigned int i = 0; i < influences; ++i)
        if (ReadFloat(source + format.GetBoneWeightOffset(i)) > 0.0f &&
            !RENDER_CHECK(source[format.GetBoneIndexOffset(i)] < CClientRenderer::MaxBones, "bone < MaxBones"))
            return false;

    const C3DVector position = ReadVector(source + format.GetPositionOffset());
    const C3DVector normal = hasNormal ? ReadVector(source + format.GetNormalOffset()) : C3DVector();
    C3DVector blendedPosition, blendedNormal;
    for (unsigned int i = 0; i < influences; ++i)
    {
        const float weight = ReadFloat(source + format.GetBoneWeightOffset(i));
        if (!(weight > 0.0f))
            continue;
        const CMatrix4& bone = BoneMatrix[source[format.GetBoneIndexOffset(i)]];
        blendedPosition = blendedPosition + TransformPosition(position, bone) * weight;
        if (hasNormal)
            blendedNormal = blendedNormal + bone.TransformVector(normal) * weight;
    }
    WriteVector(destination + format.GetPositionOffset(), blendedPosition);
    if (hasNormal)
        WriteVector(destination + format.GetNormalOffset(), blendedNormal);
    return true;
}
} // namespace

CVertexBuffer& ProcessVertexBuffer(CVertexBuffer& source, CVertexBuffer& destination, bool lit)
{
    (void)lit; // the normal-rescale step it would drive stays off
    const CVertexFormat& format = source.GetFormat();
    if ((format.GetFormatFlags() & BoneDataMask) == 0)
        return source;

    destination.Lock();
    RENDER_CHECK(source.IsLocklessReadAllowed(), "src_buffer.IsLocklessReadAllowed()");
    destination.Reallocate(0);
    destination.SetFormat(format);
    destination.SetType(VBOTYPE_Stream);
    const unsigned char* from = source.GetRawVertexPtr();
    const int vertexSize = format.GetVertexSize();
    if (from == nullptr || vertexSize <= 0 || !RENDER_CHECK(format.HasPosition(), "Format.HasPosition()") ||
        !RENDER_CHECK(format.HasBoneInfluence(0), "Format.HasBoneInfluence( influence_index )"))
    {
        destination.Unlock();
        return destination; // nothing readable to skin: an empty buffer, which the draw reports as too small
    }
    const unsigned int count = source.GetSize();
    destination.Reallocate(count);
    unsigned char* to = destination.GetRawVertexPtr();
    const bool rigid = SkinningMode == SKINNING_HardCPU || SkinningMode == SKINNING_HardGPU;
    const size_t stride = static_cast<size_t>(vertexSize);
    for (unsigned int v = 0; v < count; ++v)
    {
        const unsigned char* in = from + v * stride;
        unsigned char* out = to + v * stride;
        std::memcpy(out, in, stride);
        if (!rigid)
        {
            BlendVertex(format, in, out);
            continue;
        }
        const unsigned char bone = in[format.GetBoneIndexOffset(0)];
        if (!RENDER_CHECK(bone < CClientRenderer::MaxBones, "bone < MaxBones"))
            continue;
        WriteVector(out + format.GetPositionOffset(),
                    TransformPosition(ReadVector(in + format.GetPositionOffset()), BoneMatrix[bone]));
    }
    destination.Unlock();
    return destination;
}

// [SECTION] Vertex attributes

namespace
{
// Where an attribute starts: in client memory, or as an offset into the bound GL buffer when data is null.
const void* AttributeAt(const unsigned char* data, int offset)
{
    if (data == nullptr)
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    return data + offset;
}

void EnableAttribute(GLuint index, bool& enabled, bool enable)
{
    if (enabled == enable)
        return;
    enabled = enable;
    if (enable)
        GHostGL.EnableVertexAttribArray(index);
    else
        GHostGL.DisableVertexAttribArray(index);
}

void EnableVertexData(bool enable)
{
    EnableAttribute(0, ClientStateEnabled_VertexArray, enable);
}
void EnableNormalData(bool enable)
{
    EnableAttribute(2, ClientStateEnabled_NormalArray, enable);
}
void EnableColorData(bool enable)
{
    EnableAttribute(1, ClientStateEnabled_ColorArray, enable);
}
void EnableTexCoordData(unsigned int stage, bool enable)
{
    if (enable)
        GHostGL.EnableVertexAttribArray(3 + stage);
    else
        GHostGL.DisableVertexAttribArray(3 + stage);
}

GLenum SignedVectorType(unsigned int type)
{
    return type == VFT_Byte ? GL_BYTE : type == VFT_Short ? GL_SHORT : GL_FLOAT;
}

void SetVertexData(const CVertexFormat& format, const unsigned char* data)
{
    GHostGL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, format.GetVertexSize(),
                                AttributeAt(data, format.GetPositionOffset()));
}

void SetNormalData(const CVertexFormat& format, const unsigned char* data)
{
    const GLenum type = SignedVectorType(format.GetNormalType());
    GHostGL.VertexAttribPointer(2, 3, type, type != GL_FLOAT ? GL_TRUE : GL_FALSE, format.GetVertexSize(),
                                AttributeAt(data, format.GetNormalOffset()));
}

GLenum ColorType(unsigned int type)
{
    return type == VFT_UByte ? GL_UNSIGNED_BYTE : type == VFT_UShort ? GL_UNSIGNED_SHORT : GL_FLOAT;
}

void SetColorData(const CVertexFormat& format, const unsigned char* data)
{
    const GLenum type = ColorType(format.GetColorType());
    GHostGL.VertexAttribPointer(1, 4, type, type != GL_FLOAT ? GL_TRUE : GL_FALSE, format.GetVertexSize(),
                                AttributeAt(data, format.GetColorOffset()));
}

void SetTexCoordData(unsigned int stage, const CVertexFormat& format, const void* pointer, int components,
                     GLenum type, GLboolean normalised = GL_FALSE)
{
    GHostGL.VertexAttribPointer(3 + stage, components, type, normalised, format.GetVertexSize(), pointer);
}

void SetRenderData(const CVertexFormat& format, const unsigned char* data, bool lit)
{
    EnableVertexData(true);
    SetVertexData(format, data);

    if (lit && format.HasNormal())
    {
        EnableNormalData(true);
        SetNormalData(format, data);
    }
    else
        EnableNormalData(false);

    if (!IDRenderingEnabled)
    {
        if (format.HasColor())
        {
            EnableColorData(true);
            SetColorData(format, data);
            return;
        }
        if (ActiveColorBuffer != nullptr && ActiveColorBuffer->GetFormat().HasColor())
        {
            ActiveColorBuffer->Activate();
            const unsigned char* colors = nullptr;
            if (ActiveColorBuffer->GetType() == VBOTYPE_Stream)
            {
                GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
                colors = ActiveColorBuffer->GetRawVertexPtr();
            }
            else
                GHostGL.BindBuffer(GL_ARRAY_BUFFER, ActiveColorBuffer->GetRenderHandle());
            EnableColorData(true);
            SetColorData(ActiveColorBuffer->GetFormat(), colors);
            GHostGL.BindBuffer(GL_ARRAY_BUFFER, BoundVertexVBO);
            return;
        }
    }
    // No colour source: the constant colour of the material flush applies.
    EnableColorData(false);
}

void ActivateTexCoordSet(const CVertexFormat& format, const unsigned char* data, GLenum type, unsigned int stage,
                         unsigned int set)
{
    const unsigned int sets = format.GetNumTexCoordSets();
    if (sets == 0)
    {
        EnableTexCoordData(stage, false);
        return;
    }
    EnableTexCoordData(stage, true);
    const unsigned int used = format.HasTexCoord(set) ? set : sets - 1;
    SetTexCoordData(stage, format, AttributeAt(data, format.GetTexCoordOffset(used)), 2, type);
}

void ActivateTexCoordSets(const CVertexFormat& format, const unsigned char* data)
{
    const unsigned int texType = format.GetTexCoordType();
    const GLenum type = texType == VFT_Byte     ? GL_BYTE
                        : texType == VFT_UByte  ? GL_UNSIGNED_BYTE
                        : texType == VFT_Short  ? GL_SHORT
                        : texType == VFT_UShort ? GL_UNSIGNED_SHORT
                                                : GL_FLOAT;
    const int stages = std::min(MaxTextureStages, ClientStateEnabled_NumActiveShaderStages);
    for (int i = 0; i < stages; ++i)
    {
        const unsigned int stage = static_cast<unsigned int>(i);
        const unsigned int source = UVSource[stage];
        if (source >= 1 && source <= 4)
            ActivateTexCoordSet(format, data, type, stage, source - 1);
        else if (source == 5 && format.HasNormal())
        {
            EnableTexCoordData(stage, true);
            const GLenum normalType = SignedVectorType(format.GetNormalType());
            SetTexCoordData(stage, format, AttributeAt(data, format.GetNormalOffset()), 3, normalType);
        }
        else if (source == 6 && format.HasPosition())
        {
            EnableTexCoordData(stage, true);
            SetTexCoordData(stage, format, AttributeAt(data, format.GetPositionOffset()), 3, GL_FLOAT);
        }
        else if (source == 7 && format.HasColor())
        {
            // Unsigned colours are read as the 0-1 values they stand for.
            EnableTexCoordData(stage, true);
            const unsigned int colorType = format.GetColorType();
            const bool isUnsigned = colorType == VFT_UByte || colorType == VFT_UShort;
            const GLenum glType = isUnsigned ? ColorType(colorType) : SignedVectorType(colorType);
            SetTexCoordData(stage, format, AttributeAt(data, format.GetColorOffset()), 3, glType,
                            isUnsigned ? GL_TRUE : GL_FALSE);
        }
        else
            ActivateTexCoordSet(format, data, type, stage, stage);
    }
    for (int stage = ClientStateEnabled_NumTexCoords - 1; stage >= stages; --stage)
        EnableTexCoordData(static_cast<unsigned int>(stage), false);
    ClientStateEnabled_NumTexCoords = stages;
}

// The GL mode and element count of count primitives.
void GetNumGLElementsAndType(EPrimitiveType type, unsigned int count, GLenum& mode, unsigned int& elements)
{
    switch (type)
    {
    case PRIMITIVE_TriangleList:
        mode = GL_TRIANGLES;
        elements = 3 * count;
        break;
    case PRIMITIVE_TriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        elements = count + 2;
        break;
    case PRIMITIVE_TriangleFan:
        mode = GL_TRIANGLE_FAN;
        elements = count + 2;
        break;
    default:
        mode = GL_LINES;
        elements = 2 * count;
        break;
    }
}

bool IsValidVertexStream(unsigned int stream)
{
    const VertexStreamInfo& info = ActiveVertexStreams[stream];
    if (info.Buffer == nullptr)
    {
        CLogOutput::Printf("NULL buffer\n");
        return false;
    }
    const CVertexFormat& format = info.Buffer->GetFormat();
    const int vertexSize = format.GetVertexSize();
    const long long bytes = static_cast<long long>(info.Buffer->GetSize()) * vertexSize;
    const bool hasUser = (format.GetFormatFlags() & VFF_User) != 0;
    const bool hasPosition = (format.GetFormatFlags() & VFF_Position) != 0;
    if (info.ByteOffset < bytes && info.Stride < bytes && !hasUser && hasPosition)
        return true;
    CLogOutput::Printf(" BufferSize %d Stride %d streamByteOffset %d streamStride %d  has VFF_User flag %s has "
                       "VFF_Position: %s\n",
                       static_cast<int>(info.Buffer->GetSize()), vertexSize, static_cast<int>(info.ByteOffset),
                       static_cast<int>(info.Stride), hasUser ? "true" : "false", hasPosition ? "true" : "false");
    return false;
}

// The per-vertex colours of the colour buffer cover every vertex the draw reads.
bool ColorBufferCovers(unsigned int vertexCount)
{
    if (IDRenderingEnabled || ActiveColorBuffer == nullptr || !ActiveColorBuffer->GetFormat().HasColor())
        return true;
    return DrawCheck(ActiveColorBuffer->GetSize() >= vertexCount, "ActiveColorBuffer->GetSize() >= num_vertices",
                     "ColorBuffer too small for draw request.");
}

void CountDraw(unsigned int count)
{
    CClientRenderer::AddRenderStats(1, count);
}

// The number of passes of the active material.
unsigned int ActivePassCount();

// Flushes the further passes, each followed by the same GL draw.
template <typename DrawFunction>
void DrawFurtherPasses(const CVertexFormat& format, const unsigned char* data, unsigned int count, DrawFunction draw)
{
    const unsigned int passes = ActivePassCount();
    for (unsigned int pass = 1; pass < passes; ++pass)
    {
        FlushMaterial(pass);
        ActivateTexCoordSets(format, data);
        CClientRenderStateManager::FlushRenderStates(false);
        CountDraw(count);
        draw();
    }
}

// Brings a buffer's GL copy up to date. An upload leaves its target unbound, so the cached name no longer holds.
void ActivateForDraw(CVertexBuffer& buffer)
{
    buffer.Activate();
    if (buffer.GetType() != VBOTYPE_Stream)
        BoundVertexVBO = 0;
}
void ActivateForDraw(CIndexBuffer& buffer)
{
    buffer.Activate();
    if (buffer.GetType() != VBOTYPE_Stream)
        BoundIndexVBO = 0;
}

// Stream 0's buffer when the draw goes on; null (after any report) when it stops.
CVertexBuffer* DrawableStream(unsigned int count, bool indexed)
{
    if (count == 0 || ClientView == nullptr)
        return nullptr;
    RENDER_CHECK(IsValidVertexStream(0), "IsValidVertexStream( 0 )");
    CVertexBuffer* stream = ActiveVertexStreams[0].Buffer;
    if (stream == nullptr)
        return nullptr;
    if (indexed &&
        !DrawCheck(ActiveIndexBuffer != nullptr, "ActiveIndexBuffer", "IndexBuffer not set for indexed draw request."))
        return nullptr;
    return (stream->GetFormat().GetFormatFlags() & VFF_User) != 0 ? nullptr : stream;
}

// The flushes every draw starts with; whether any light is in use.
bool FlushForDraw()
{
    if (!DepthSortingOn)
    {
        FlushMaterial(0);
        CClientRenderStateManager::FlushRenderStates(false);
    }
    FlushMatrices();
    return FlushLights();
}
} // namespace

// [SECTION] Draw calls

void CClientRenderer::SetVertexBuffer(CVertexBuffer* buffer, unsigned int stream, unsigned int byteOffset, int stride)
{
    if (!RENDER_CHECK(stream < NumSupportedVertexStreams, "stream_number < NumSupportedVertexStreams"))
        return;
    VertexStreamInfo& info = ActiveVertexStreams[stream];
    if (buffer == nullptr)
    {
        info = VertexStreamInfo();
        return;
    }
    info.Buffer = buffer;
    info.ByteOffset = byteOffset;
    if (stride == -1)
        info.Stride = static_cast<unsigned int>(buffer->GetFormat().GetVertexSize());
    else
        info.Stride = static_cast<unsigned int>(stride < 0 ? -static_cast<long long>(stride) : stride);
}

void CClientRenderer::SetIndexBuffer(CIndexBuffer* buffer)
{
    ActiveIndexBuffer = buffer;
}

void CClientRenderer::SetColorBuffer(CVertexBuffer* buffer)
{
    ActiveColorBuffer = buffer;
}

void CClientRenderer::DrawPrimitive(EPrimitiveType type, unsigned int startVertex, unsigned int count)
{
    CVertexBuffer* stream = DrawableStream(count, false);
    if (stream == nullptr)
        return;
    const CVertexFormat format = stream->GetFormat();
    const bool lit = FlushForDraw();
    CVertexBuffer temporary(format, VBOTYPE_Stream);
    CVertexBuffer& vertices = ProcessVertexBuffer(*stream, temporary, lit);
    if (DepthSortingOn)
        return;

    ActivateForDraw(vertices);
    const unsigned char* data = nullptr;
    if (vertices.GetType() == VBOTYPE_Stream)
    {
        RENDER_CHECK(vertices.IsLocklessReadAllowed(), "vertex_buffer->IsLocklessReadAllowed()");
        if (BoundVertexVBO != 0)
        {
            GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
            BoundVertexVBO = 0;
        }
        data = vertices.GetRawVertexPtr();
    }
    else
    {
        const unsigned int handle = vertices.GetRenderHandle();
        if (handle != BoundVertexVBO)
        {
            GHostGL.BindBuffer(GL_ARRAY_BUFFER, handle);
            BoundVertexVBO = handle;
        }
    }

    GLenum mode = GL_LINES;
    unsigned int elements = 0;
    GetNumGLElementsAndType(type, count, mode, elements);
    const unsigned int size = vertices.GetSize();
    // A draw that would read past the vertices (or a format without positions) is skipped after its report.
    if (!DrawCheck(startVertex <= size && elements <= size - startVertex,
                   "num_elements <= ( vertex_buffer->GetSize() - start_vertex )",
                   "VertexBuffer too small for draw request.") ||
        !format.HasPosition() || (data == nullptr && vertices.GetType() == VBOTYPE_Stream) ||
        !ColorBufferCovers(startVertex + elements))
        return;

    SetRenderData(format, data, lit);
    ActivateTexCoordSets(format, data);
    if (!IDRenderingEnabled && ActiveColorBuffer != nullptr)
        EnableLights(false); // the colours are lit already

    auto draw = [&] {
        GHostGL.DrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(elements));
    };
    CountDraw(count);
    draw();
    DrawFurtherPasses(format, data, count, draw);
}

void CClientRenderer::DrawIndexedPrimitive(EPrimitiveType type, unsigned int startIndex, unsigned int count)
{
    CVertexBuffer* stream = DrawableStream(count, true);
    if (stream == nullptr)
        return;
    const CVertexFormat format = stream->GetFormat();
    const bool lit = FlushForDraw();
    CVertexBuffer temporary(format, VBOTYPE_Stream);
    CVertexBuffer& vertices = ProcessVertexBuffer(*stream, temporary, lit);
    if (DepthSortingOn)
        return;

    CIndexBuffer& indices = *ActiveIndexBuffer;
    ActivateForDraw(vertices);
    ActivateForDraw(indices);
    const unsigned int start = startIndex & 0xFFFF;
    bool fromClient = vertices.GetType() == VBOTYPE_Stream || indices.GetType() == VBOTYPE_Stream;
    if (fromClient || vertices.GetType() != indices.GetType())
        DrawCheck(vertices.GetType() == indices.GetType(), "vertex_buffer->GetType() == ActiveIndexBuffer->GetType()",
                  "For stream rendering, both vertex and index buffers must be of 'Stream' type");
    fromClient = fromClient || vertices.GetType() != indices.GetType();

    const unsigned char* data = nullptr;
    const void* indexPointer = nullptr;
    if (fromClient)
    {
        RENDER_CHECK(vertices.IsLocklessReadAllowed() && indices.IsLocklessReadAllowed(),
                     "vertex_buffer->IsLocklessReadAllowed() && ActiveIndexBuffer->IsLocklessReadAllowed()");
        if (BoundVertexVBO != 0)
        {
            GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
            BoundVertexVBO = 0;
        }
        if (BoundIndexVBO != 0)
        {
            GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            BoundIndexVBO = 0;
        }
        data = vertices.GetRawVertexPtr();
        indexPointer = indices.GetClientMemory() != nullptr ? indices.GetIndexPtr(start) : nullptr;
    }
    else
    {
        const unsigned int vertexHandle = vertices.GetRenderHandle();
        if (vertexHandle != BoundVertexVBO)
        {
            GHostGL.BindBuffer(GL_ARRAY_BUFFER, vertexHandle);
            BoundVertexVBO = vertexHandle;
        }
        const unsigned int indexHandle = indices.GetRenderHandle();
        if (indexHandle != BoundIndexVBO)
        {
            GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexHandle);
            BoundIndexVBO = indexHandle;
        }
        indexPointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(2u * start));
    }

    GLenum mode = GL_LINES;
    unsigned int elements = 0;
    GetNumGLElementsAndType(type, count, mode, elements);
    const unsigned int indexCount = indices.GetSize();
    const bool indicesFit = DrawCheck(start <= indexCount && elements <= indexCount - start,
                                      "num_elements <= ( ActiveIndexBuffer->GetSize() - start_index )",
                                      "IndexBuffer too small for draw request.");
    RENDER_CHECK(startIndex < 0xFFFF, "start_index < 0xFFFF");
    if (!indicesFit || !format.HasPosition())
        return;

    // Every index drawn must name a vertex: the driver (or client memory) is never read past the vertices.
    unsigned int highest = 0;
    if (const uint16_t* first = static_cast<const uint16_t*>(indices.GetClientMemory()))
        for (unsigned int i = start; i < start + elements; ++i)
            highest = std::max<unsigned int>(highest, first[i]);
    if (!DrawCheck(elements == 0 || highest < vertices.GetSize(), "max_index < vertex_buffer->GetSize()",
                   "VertexBuffer too small for draw request.") ||
        (fromClient && (data == nullptr || indexPointer == nullptr)) || !ColorBufferCovers(highest + 1))
        return;

    SetRenderData(format, data, lit);
    ActivateTexCoordSets(format, data);
    if (!IDRenderingEnabled && ActiveColorBuffer != nullptr)
        EnableLights(false);

    auto draw = [&] {
        GHostGL.DrawElements(mode, static_cast<GLsizei>(elements), GL_UNSIGNED_SHORT, indexPointer);
    };
    CountDraw(count);
    draw();
    DrawFurtherPasses(format, data, count, draw);
}

// [SECTION] Triangle depth sorting

namespace
{
struct SortedTriangle
{
    // Three vertices of 11 floats, each starting with its world position.
    float Vertices[3][11] = {};
    float SortKey = 0.0f;
    int RenderInfo = 0;
};

struct TriSortRenderInfo
{
    const CResourceObject_Material* Material = nullptr;
    std::vector<LightInfo> Lights;
};

std::vector<SortedTriangle> UnsortedTriangles;
std::vector<TriSortRenderInfo> TriSortRenderInfos;
void (*DepthSortVisitor)(float) = nullptr;
} // namespace

void CClientRenderer::BeginTriangleDepthSorting()
{
    if (!RENDER_CHECK(!DepthSortingOn, "!IsTriangleDepthSorting"))
        return;
    DepthSortingOn = true;
}

void CClientRenderer::FinishTriangleDepthSorting()
{
    if (!RENDER_CHECK(DepthSortingOn, "IsTriangleDepthSorting"))
        return;
    if (!UnsortedTriangles.empty())
    {
        SetWorldMatrix(CMatrix4());
        WorldViewMatrix = WorldMatrix * ViewMatrix;
        if (CurrentClientShader != nullptr)
            CurrentClientShader->SetWorldViewTransform(WorldViewMatrix);
        WorldMatrixDirty = false;

        const C3DVector camera = ClientView != nullptr ? ClientView->GetCameraPosition() : C3DVector();
        std::vector<const SortedTriangle*> order;
        order.reserve(UnsortedTriangles.size());
        for (SortedTriangle& triangle : UnsortedTriangles)
        {
            const float* a = triangle.Vertices[0];
            const float* b = triangle.Vertices[1];
            const float* c = triangle.Vertices[2];
            const C3DVector centroid((a[0] + b[0] + c[0]) / 3.0f, (a[1] + b[1] + c[1]) / 3.0f,
                                     (a[2] + b[2] + c[2]) / 3.0f);
            const C3DVector d = centroid - camera;
            triangle.SortKey = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
            order.push_back(&triangle);
        }
        // Far to near; triangles at the same distance keep their order and none is dropped.
        std::stable_sort(order.begin(), order.end(),
                         [](const SortedTriangle* a, const SortedTriangle* b) { return a->SortKey > b->SortKey; });
        for (const SortedTriangle* triangle : order)
        {
            const TriSortRenderInfo& info = TriSortRenderInfos[static_cast<size_t>(triangle->RenderInfo)];
            ActiveMaterial = const_cast<CResourceObject_Material*>(info.Material);
            for (size_t i = 0; i < info.Lights.size() && i < ActiveLights.size(); ++i)
                ActiveLights[i] = info.Lights[i];
            FlushLights();
            FlushMaterial(0);
            CClientRenderStateManager::FlushRenderStates(false);
            if (DepthSortVisitor != nullptr)
                DepthSortVisitor(triangle->SortKey);
        }
    }
    std::vector<SortedTriangle>().swap(UnsortedTriangles);
    std::vector<TriSortRenderInfo>().swap(TriSortRenderInfos);
    DepthSortingOn = false;
}

bool CClientRenderer::IsTriangleDepthSorting()
{
    return DepthSortingOn;
}

void CClientRenderer::AddDepthSortedTriangle(const float* positions, const CResourceObject_Material* material)
{
    TriSortRenderInfo info;
    info.Material = material;
    info.Lights = ActiveLights;
    TriSortRenderInfos.push_back(std::move(info));
    SortedTriangle triangle;
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
            triangle.Vertices[v][k] = positions[v * 3 + k];
    triangle.RenderInfo = static_cast<int>(TriSortRenderInfos.size() - 1);
    UnsortedTriangles.push_back(triangle);
}

void CClientRenderer::SetDepthSortVisitor(void (*visitor)(float squaredDistance))
{
    DepthSortVisitor = visitor;
}

// [SECTION] Clearing

namespace
{
// Sets the clear values of the flags; the GL clear mask.
GLbitfield PrepareClear(const CColor& color, float depth, int stencil, unsigned int flags)
{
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
    GHostGL.Enable(GL_SCISSOR_TEST);
    GHostGL.Scissor(box[0], box[1], box[2], box[3]);
    if (mask != 0)
        GHostGL.Clear(mask);
    SendRotatedScissor(rect);
    if (!ScissorEnabled)
        GHostGL.Disable(GL_SCISSOR_TEST);
}

void CClientRenderer::ClearRenderTarget(const CColor& color, float depth, int stencil, unsigned int flags)
{
    const GLbitfield mask = PrepareClear(color, depth, stencil, flags);
    GHostGL.Disable(GL_SCISSOR_TEST);
    GHostGL.Clear(mask);
    if (ScissorEnabled)
        GHostGL.Enable(GL_SCISSOR_TEST);
}

namespace
{
unsigned int ActivePassCount()
{
    return ActiveMaterial != nullptr ? ActiveMaterial->GetNumRenderPasses() : 0u;
}
} // namespace
