#pragma once
// One linked GLSL program with the engine's fixed attribute, sampler and uniform names, its uniform-location tables
// and a cache of the 4-vectors last sent, plus the built-in vertex and fragment shaders that stand in for a stage a
// technique does not supply.
//
// [SECTION] Sources and fixed names
// [SECTION] CClientShaderHandle
// [SECTION] CClientShader
// [SECTION] GL helpers

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"
#include "framework/math/Vector.h"

#include <map>
#include <vector>

// [SECTION] Sources and fixed names

// One piece of GLSL text; the text is not owned.
struct CShaderSource
{
    enum EShaderType
    {
        FragmentShader = 0,
        VertexShader = 1,
    };

    const char* Text = nullptr;
    unsigned int Length = 0;
    EShaderType Type = FragmentShader;
};

extern const char* const GDefaultVertexAttribNames[11];
extern const char* const GDefaultTextureNames[8];

// The uniforms every build looks up, by index.
enum EShaderVariable
{
    SV_WorldViewMatrix = 0,
    SV_ProjectionMatrix,
    SV_WorldViewProjectionMatrix,
    SV_WorldMatrix,
    SV_ViewMatrix,
    SV_NormalMatrix,
    SV_FogColor,
    SV_FogParams,
    SV_MaterialParams,
    SV_TextureMatrix0,
    SV_LightingFogEnabled = SV_TextureMatrix0 + 4,
    SV_AmbientLight,
    SV_LightPosition0,
    SV_LightDirection0 = SV_LightPosition0 + 4,
    SV_LightColor0 = SV_LightDirection0 + 4,
    SV_LightType0 = SV_LightColor0 + 4,
    SV_ClipPlane0 = SV_LightType0 + 4,
    SV_NumShaderVariables = SV_ClipPlane0 + 4,
};
extern const char* const GShaderVariableNames[SV_NumShaderVariables];

extern const CShaderSource GDefaultVertexShaderSource;
extern const CShaderSource GDefaultFragmentShaderSource;

// [SECTION] CClientShaderHandle

class CClientShaderHandle
{
public:
    // The location of a uniform not in the fixed table; misses are remembered as -1 too.
    int GetShaderUserVariableIndex(const CString& name);
    // Sends the vector unless each component is within 1e-5 of the last one sent there (a location never sent
    // counts as zero). Whether it was sent.
    bool SetShaderVariable(int location, const C4DVector& value);
    // Lets go of the program and shader objects (deleted in their own context only).
    void ReleaseGLObjects();

    std::vector<unsigned int> Shaders;
    unsigned int Program = 0;
    // The context generation the objects were made in.
    unsigned int Generation = 0;
    bool BuildFailed = false;
    std::vector<int> UniformLocations;
    // Lighting, fog, 0, 0.
    float LightingFogSwitches[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool Initialised = false;
    std::map<CString, int> UserUniforms;
    std::map<int, C4DVector> UniformCache;
};

// [SECTION] CClientShader

class CClientShader : public CSharedObject
{
public:
    CClientShader();
    ~CClientShader() override;
    CClientShader(const CClientShader&) = delete;
    CClientShader& operator=(const CClientShader&) = delete;

    // Builds the program from the sources; a missing stage gets the built-in one. The name is for the log only.
    // Once a build has failed this does nothing.
    void Init(const CString& name, const std::vector<CShaderSource>& sources);
    bool IsInitialised() const { return Handle->Initialised; }
    // After a new context: the next Init builds again.
    void Invalidate() { Handle->Initialised = false; }
    void Activate();
    void Destroy();

    void SetWorldViewTransform(const CMatrix4& matrix);
    void SetProjectionTransform(const CMatrix4& matrix);
    void SetWorldViewProjectionTransform(const CMatrix4& matrix);
    void SetWorldTransform(const CMatrix4& matrix);
    void SetViewTransform(const CMatrix4& matrix);
    void SetTextureTransform(unsigned int stage, const CMatrix4& matrix);

    void SetAmbientLight(const CColor& color);
    void SetFogColor(const CColor& color);
    void SetMaterialParams(const C4DVector& params);
    void SetUserClipPlane(unsigned int index, const CPlane& plane);
    void SetLinearFogParams(float start, float end);
    void SetExpFogParams(float density);
    void SetExp2FogParams(float density);
    void EnableLighting(bool enable);
    void EnableFogAndLighting(bool fog, bool lighting);
    void SetLightData(unsigned int index, unsigned int type, const C3DVector& position, const C3DVector& direction,
                      const CColor& color);
    void DisableLight(unsigned int index);
    void SetShaderVariable(CIndexedString name, const C4DVector& value);

    CClientShaderHandle& GetHandle() { return *Handle; }
    const CClientShaderHandle& GetHandle() const { return *Handle; }

private:
    int Location(int variable) const;
    void SetMatrix(int variable, const CMatrix4& matrix);
    void SendSwitches();

    CClientShaderHandle* Handle;
};

// [SECTION] GL helpers

// Compiles one stage from sources of one type, joined in order; true when it compiled.
bool CompileGLShader(CClientShaderHandle& handle, std::vector<CShaderSource> sources);
void BindVertexAttributeNames(unsigned int program, const char* const* names, int count);
void BindTextureNames(unsigned int program, const char* const* names, int count);
