#pragma once
// The static facade of the rendering device. Callers set the current state (view, world and bone matrices, lights,
// scissor, clip planes, shader variables) here; it reaches GL only when a draw flushes it.
//
// [SECTION] Types
// [SECTION] CClientRenderer

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/graphics/ImageData.h"
#include "framework/math/Color.h"
#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"
#include "framework/math/Vector.h"

#include <vector>

class CClientView;
class CTexture;
class CVertexBuffer;
class CIndexBuffer;
class CResourceObject_Material;

// [SECTION] Types

enum ETransformBasis
{
    TRANSFORMBASIS_World = 0,
    TRANSFORMBASIS_CameraSpace = 1,
    TRANSFORMBASIS_RotationOnly = 2,
};

// How skinned vertices are placed on the CPU: the Hard modes follow the first influence's bone only, the Soft modes
// blend every influence.
enum ESkinningMode
{
    SKINNING_None = 0,
    SKINNING_SoftCPU = 0,
    SKINNING_HardCPU = 1,
    SKINNING_SoftGPU = 2,
    SKINNING_HardGPU = 3,
};

enum EPrimitiveType
{
    PRIMITIVE_LineList = 0,
    PRIMITIVE_TriangleList = 1,
    PRIMITIVE_TriangleStrip = 2,
    PRIMITIVE_TriangleFan = 3,
};

// Clear flags of ClearCurrentView and ClearRenderTarget.
enum EClearFlags
{
    CLEAR_Color = 1,
    CLEAR_Depth = 2,
    CLEAR_Stencil = 4,
};

enum EAttenuationMode
{
    ATTENUATION_Constant = 0,
    ATTENUATION_Linear = 1,
    ATTENUATION_Quadratic = 2,
};

// One light slot.
struct LightInfo
{
    bool InUse = false;
    int Type = 1; // 1 directional, 2 point, 3 spot
    EAttenuationMode AttenuationMode = ATTENUATION_Constant;
    C3DVector Position;
    C3DVector Direction;
    float Range = 0.0f;
    float Attenuation = 0.0f;
    float ConeAngle = 0.0f;
    float ConeExponent = 0.0f;
    CColor Diffuse = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CColor Specular = CColor(0.0f, 0.0f, 0.0f, 0.0f);
};

struct CUserClipPlane
{
    CPlane Plane = CPlane(0.0f, 0.0f, 0.0f, 0.0f);
    bool Enabled = false;
    bool Changed = false;
};

struct CShaderVariableData
{
    CIndexedString Name;
    C4DVector Value;
};

// [SECTION] CClientRenderer

class CClientRenderer
{
public:
    static const int MaxLightSlots = 4;
    static const int MaxBones = 128;
    static const int MaxUserClipPlanes = 4;

    // Starts the device on the current context; a second call does nothing.
    static void CreateClientRenderer();
    // Releases the device objects before the window goes. Safe to call with no context, and more than once.
    static void ReleaseClientRenderer();
    static bool IsClientRendererInitialized();
    // Forgets the GL bindings the draw path caches. Nothing before start-up.
    static void ResetRenderer();
    // The caches describe one context's GL state: when another context is current now, they are forgotten and the
    // attribute arrays and buffer bindings it may hold from earlier draws cleared. The material and buffers set stay.
    static void FollowCurrentContext();
    // The window made a GL context current: everything the old one held is made again on next use.
    static void NotifyContextCreated();
    // Called by a dying texture: no texture unit refers to it any more.
    static void NotifyTextureDestroyed(CTexture& texture);

    static const CString& GetGPUVendorName();
    static const CString& GetGPURendererName();
    static const CString& GetGPUVersionName();
    // "opengl": the platform name shader files tag their techniques with.
    static const CString& GetShaderPlatform();
    static int GetMaxLights();
    // The checker texture for stages without a texture, and its image list.
    static CTexture& GetDefaultTexture();
    static const std::vector<CImageData>& GetDefaultTextureImage();
    static int GetMaxTextureStages();
    static int GetShaderModelMajor();
    static int GetShaderModelMinor();
    // True on a PowerVR GPU, whose depth bias runs the other way.
    static bool GetFlipPolygonOffset();

    // View and transforms.
    static void SetClientView(CClientView* view);
    static CClientView* GetClientView();
    static void SetTransformBasis(ETransformBasis basis);
    static ETransformBasis GetTransformBasis();
    static void SetScreenRotation(int degrees);
    static int GetScreenRotation();
    static void SetWorldMatrix(const CMatrix4& matrix);
    // For writing the world matrix in place.
    static CMatrix4& SetWorldMatrix();
    static const CMatrix4& GetWorldMatrix();
    // Bones past the table are reported and ignored; the in-place forms then hand out a scratch matrix.
    static void SetBoneMatrix(const CMatrix4& matrix, unsigned char bone);
    static CMatrix4& SetBoneMatrix(unsigned char bone);
    static const CMatrix4& GetBoneMatrix(unsigned char bone);
    static unsigned long long GetBoneMatrixDirtyFlags();
    static void SetSkinningMode(ESkinningMode mode);
    static ESkinningMode GetSkinningMode();
    // What the next matrix flush must send.
    static bool IsClientViewDirty();
    static bool IsWorldMatrixDirty();
    static bool IsScissorDirty();

    // Lights.
    static int AddLight();
    static void RemoveLight(int slot);
    static void SetDirectionalLight(int slot, const C3DVector& direction, const CColor& diffuse, const CColor& specular);
    static void SetPointLight(int slot, const C3DVector& position, float range, float attenuation,
                              const CColor& diffuse, const CColor& specular);
    static void SetSpotLight(int slot, const C3DVector& position, const C3DVector& direction, float range,
                             float attenuation, float coneAngle, float coneExponent, const CColor& diffuse,
                             const CColor& specular);
    static void SetLightAttenuationMode(int slot, EAttenuationMode mode);
    static void SetAmbientLight(const CColor& color);
    // Back to no ambient light (the default grey): each scene graph sends its own, or none.
    static void ClearAmbientLight();
    static const std::vector<LightInfo>& GetLights();
    static const LightInfo& GetAmbientLight();

    // Scissor (GL window coordinates) and clip planes.
    static void SetScissorBox(int x, int y, int width, int height);
    static void EnableScissor(bool enable);
    static bool IsScissorEnabled();
    // x, y, width, height.
    static const int* GetScissorBox();
    static void SetUserClipPlane(unsigned int index, const CPlane& plane);
    static void EnableUserClipPlane(unsigned int index, bool enable);
    static const CUserClipPlane* GetUserClipPlane(unsigned int index);

    // Object-id rendering, shader variables, statistics.
    static void EnableIDRendering(bool enable);
    static bool IsIDRendering();
    static void SetRenderID(unsigned int id);
    static unsigned int GetRenderID();
    static void SetShaderLOD(unsigned int lod);
    static unsigned int GetShaderLOD();
    static void SetShaderVariable(CIndexedString name, const C4DVector& value);
    static void ClearShaderVariables();
    static const std::vector<CShaderVariableData>& GetShaderVariables();
    static void SetRenderWireframe(bool wireframe);
    static bool GetRenderWireframe();

    // The texture each unit has bound for the next draw.
    static void SetActiveTexture(unsigned int unit, CTexture* texture);
    static CTexture* GetActiveTexture(unsigned int unit);

    // Zeroes the per-frame counters.
    static void ResetRenderStats();
    // The counters since the last reset: [0] draw calls, [1] primitives.
    static const unsigned int* GetRenderStats();
    // Called by the draw calls.
    static void AddRenderStats(unsigned int drawCalls, unsigned int primitives);

    // The default texture's image: 16 x 16 RGB, a checker of 4 x 4 squares of grey 200 and 64.
    static std::vector<unsigned char> MakeDefaultTextureImage();

    // What the next draw uses; nothing is owned.
    static void SetMaterial(const CResourceObject_Material& material);
    static const CResourceObject_Material* GetMaterial();
    // Only stream 0 exists. A stride of -1 means the format's vertex size.
    static void SetVertexBuffer(CVertexBuffer* buffer, unsigned int stream, unsigned int byteOffset, int stride);
    static void SetIndexBuffer(CIndexBuffer* buffer);
    // A second buffer supplying per-vertex colours to a format without them.
    static void SetColorBuffer(CVertexBuffer* buffer);

    // count is the number of primitives. Flushes material, render states, matrices and lights, then draws once per
    // pass of the material.
    static void DrawPrimitive(EPrimitiveType type, unsigned int startVertex, unsigned int count);
    static void DrawIndexedPrimitive(EPrimitiveType type, unsigned int startIndex, unsigned int count);

    // While on, draws flush matrices and lights but draw nothing; the finish visits collected triangles far to near.
    static void BeginTriangleDepthSorting();
    static void FinishTriangleDepthSorting();
    static bool IsTriangleDepthSorting();
    // Nothing in the engine collects triangles yet: tests add them here (nine floats, three world positions) and
    // watch the finish visit them through the callback, which receives each triangle's squared distance.
    static void AddDepthSortedTriangle(const float* positions, const CResourceObject_Material* material);
    static void SetDepthSortVisitor(void (*visitor)(float squaredDistance));

    // Clears the current view's rectangle only (flags of EClearFlags); nothing without a view.
    static void ClearCurrentView(const CColor& color, float depth, int stencil, unsigned int flags);
    // Clears the whole target.
    static void ClearRenderTarget(const CColor& color, float depth, int stencil, unsigned int flags);

    // Flush the matrices first.
    static const CMatrix4& GetViewMatrix();
    static const CMatrix4& GetWorldViewMatrix();
};

// The buffer to draw: the source itself without bone data, else the destination (made empty by the caller) filled
// with the vertices skinned on the CPU by the bone matrices and the skinning mode.
CVertexBuffer& ProcessVertexBuffer(CVertexBuffer& source, CVertexBuffer& destination, bool lit);
