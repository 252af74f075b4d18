/*
 * Builds one GL shader program per CClientShader and feeds it uniforms. Init sorts sources by
 * stage, fills a missing stage with a built-in one, compiles, links, then records where each known
 * uniform lives; the setters turn a variable number into that location and send the value. GL
 * names, locations and the cache of sent vectors all sit in the CClientShaderHandle the shader
 * owns. Uniform calls act on whichever program is in use, so Activate must come before the
 * setters; Init leaves its own new program in use. Names carry the context generation they were
 * made in, so they are released or activated against the right context.
 */
#include "Platform/opengles/ClientShader.h"

#include "Platform/host/HostGL.h"
#include "framework/core/LogOutput.h"

#include <cmath>
#include <string>

// [SECTION] Fixed names and the built-in shaders

const char* const GDefaultVertexAttribNames[11] = {
    "InputPosition",  "InputColor",     "InputNormal",    "InputTexCoord0", "InputTexCoord1", "InputTexCoord2",
    "InputTexCoord3", "InputTexCoord4", "InputTexCoord5", "InputTexCoord6", "InputTexCoord7",
};

// The position in this table is also the texture unit: BindTextureNames points texture3 at unit 3.
const char* const GDefaultTextureNames[8] = {
    "texture0", "texture1", "texture2", "texture3", "texture4", "texture5", "texture6", "texture7",
};

// Indexed by the SV_ numbers, so entries must stay in the order of that enum. The groups of four
// must also stay contiguous, because setters reach them by adding an index to the first number,
// such as SV_LightType0 + 2 for Lights[2].Type.
const char* const GShaderVariableNames[SV_NumShaderVariables] = {
    "WorldViewMatrix",    "ProjectionMatrix",   "WorldViewProjectionMatrix",
    "WorldMatrix",        "ViewMatrix",         "NormalMatrix",
    "FogColor",           "FogParams",          "MaterialParams",
    "TextureMatrix[0]",   "TextureMatrix[1]",   "TextureMatrix[2]",
    "TextureMatrix[3]",   "LightingFogEnabled", "AmbientLight",
    "Lights[0].Position", "Lights[1].Position", "Lights[2].Position",
    "Lights[3].Position", "Lights[0].Direction", "Lights[1].Direction",
    "Lights[2].Direction", "Lights[3].Direction", "Lights[0].Color",
    "Lights[1].Color",    "Lights[2].Color",    "Lights[3].Color",
    "Lights[0].Type",     "Lights[1].Type",     "Lights[2].Type",
    "Lights[3].Type",     "ClipPlanes[0]",      "ClipPlanes[1]",
    "ClipPlanes[2]",      "ClipPlanes[3]",
};

namespace
{
// The texture coordinate is widened with 1.0 in both z and w, so the third and the fourth column
// of TextureMatrix[0] both add an offset to it.
const char DefaultVertexShaderText[] = "precision mediump float;\n"
                                       "attribute vec3 InputPosition;\n"
                                       "attribute vec3 InputNormal;\n"
                                       "attribute vec4 InputColor;\n"
                                       "attribute vec2 InputTexCoord0;\n"
                                       "attribute vec2 InputTexCoord1;\n"
                                       "uniform mat4 TextureMatrix[4];\n"
                                       "uniform mat4 WorldViewMatrix;\n"
                                       "uniform mat4 ProjectionMatrix;\n"
                                       "uniform mat4 WorldViewProjectionMatrix;\n"
                                       "varying vec4 Color;\n"
                                       "varying vec4 TexCoord0;\n"
                                       "varying vec4 TexCoord1;\n"
                                       "void main()\n"
                                       "{\n"
                                       "    gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);\n"
                                       "    TexCoord0 = TextureMatrix[0] * vec4(InputTexCoord0, 1.0, 1.0);\n"
                                       "    Color = InputColor;\n"
                                       "}\n";

// Color and TexCoord0 are the link to the vertex stage. A custom vertex shader paired with this
// default has to declare both with the same types, or the link fails.
const char DefaultFragmentShaderText[] = "precision mediump float;\n"
                                         "uniform sampler2D texture0;\n"
                                         "uniform sampler2D texture1;\n"
                                         "varying vec4 Color;\n"
                                         "varying vec4 TexCoord0;\n"
                                         "void main()\n"
                                         "{\n"
                                         "    gl_FragColor = Color * texture2D(texture0, TexCoord0.xy);\n"
                                         "}\n";

// An info log of a program, empty when it has none.
std::string ProgramInfoLog(GLuint program)
{
    // GL's reported length counts the terminating zero, and the buffer has one spare zeroed byte
    // besides, so building the string from a plain char pointer always finds an end.
    GLint length = 0;
    GHostGL.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, 0);
    GHostGL.GetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

void LogProgramInfo(GLuint program)
{
    const std::string text = ProgramInfoLog(program);
    if (!text.empty())
        CLogOutput::OutputString(CString(text.c_str()));
}
} // namespace

// The length leaves out the literal's terminating zero, since CompileGLShader copies exactly
// Length characters.
const CShaderSource GDefaultVertexShaderSource = {DefaultVertexShaderText, sizeof(DefaultVertexShaderText) - 1,
                                                  CShaderSource::VertexShader};
const CShaderSource GDefaultFragmentShaderSource = {DefaultFragmentShaderText, sizeof(DefaultFragmentShaderText) - 1,
                                                    CShaderSource::FragmentShader};

// [SECTION] GL helpers

bool CompileGLShader(CClientShaderHandle& handle, std::vector<CShaderSource> sources)
{
    // The sources are joined by GL into a single shader, so they must all be of one stage; the
    // first one alone decides which. Init sees to this by splitting them beforehand.
    if (sources.empty())
        return false;
    const GLenum kind = sources[0].Type == CShaderSource::FragmentShader ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER;
    const GLuint shader = GHostGL.CreateShader(kind);

    // Passing no length array to ShaderSource makes GL read each text up to a zero. The source
    // texts come with a length instead, so each is copied into a std::string that guarantees the
    // terminator. A null text becomes an empty string.
    std::vector<std::string> texts;
    texts.reserve(sources.size());
    for (const CShaderSource& source : sources)
        texts.emplace_back(source.Text != nullptr ? std::string(source.Text, source.Length) : std::string());
    // Pointers are gathered only once texts is complete, and texts must outlive the ShaderSource
    // call. GL keeps its own copy after that.
    std::vector<const GLchar*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    GHostGL.ShaderSource(shader, static_cast<GLsizei>(pointers.size()), pointers.data(), nullptr);

    CLogOutput::OutputString(CString("compiling shader ") + CString(shader) + "\n");
    GHostGL.CompileShader(shader);
    GLint compiled = GL_FALSE;
    GHostGL.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_FALSE)
    {
        // A log longer than the buffer is cut by GL to 4095 characters plus the terminator.
        char log[4096] = {};
        GHostGL.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        CLogOutput::OutputString("Shader compile failed:\n");
        CLogOutput::OutputString(CString(log));
        // A stage that failed is of no further use: it goes at once rather than living on unlisted.
        CHostGLContext::ReleaseName(CHostGLContext::Name_Shader, CHostGLContext::GetCurrentGeneration(), shader);
        return false;
    }
    // From here the handle owns the name, and ReleaseGLObjects gives it back.
    handle.Shaders.push_back(shader);
    return true;
}

// Ties names[i] to attribute location i, for example InputTexCoord0 to 3. GL applies these
// bindings only at the next link, so this has to run before LinkProgram. Names the shader doesn't
// declare do no harm.
void BindVertexAttributeNames(unsigned int program, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        GHostGL.BindAttribLocation(program, static_cast<GLuint>(i), names[i]);
}

// Needs the program to be in use already, as Uniform1i writes to the current one. A sampler the
// shader lacks gives location -1, which GL silently ignores.
void BindTextureNames(unsigned int program, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        GHostGL.Uniform1i(GHostGL.GetUniformLocation(program, names[i]), i);
}

// [SECTION] CClientShaderHandle

int CClientShaderHandle::GetShaderUserVariableIndex(const CString& name)
{
    // Misses are remembered too: a name the program doesn't have is stored as -1, so GL is asked
    // just once per name until Init clears the map.
    auto found = UserUniforms.find(name);
    if (found != UserUniforms.end())
        return found->second;
    const int location = Program != 0 ? GHostGL.GetUniformLocation(Program, name.c_str()) : -1;
    UserUniforms[name] = location;
    return location;
}

// Sends a vector only when some component moved by 0.00001 or more, and returns true only if it
// was sent. The comparison is with the last value sent, not the last one asked for, so slow drift
// still gets through: after 0 was sent, 0.000006 is skipped, but 0.000012 goes out. Without an
// earlier value, a default-constructed vector stands in for it.
bool CClientShaderHandle::SetShaderVariable(int location, const C4DVector& value)
{
    if (location < 0)
        return false;
    auto cached = UniformCache.find(location);
    const C4DVector last = cached != UniformCache.end() ? cached->second : C4DVector();
    if (std::fabs(value.X - last.X) < 0.00001f && std::fabs(value.Y - last.Y) < 0.00001f &&
        std::fabs(value.Z - last.Z) < 0.00001f && std::fabs(value.W - last.W) < 0.00001f)
        return false;
    const GLfloat values[4] = {value.X, value.Y, value.Z, value.W};
    GHostGL.Uniform4fv(location, 1, values);
    UniformCache[location] = value;
    return true;
}

// Generation must still be the one the names were created under, so Init calls this before it
// stores the new generation. Zeroing Program and emptying Shaders keeps a second call from
// releasing the same names again.
void CClientShaderHandle::ReleaseGLObjects()
{
    CHostGLContext::ReleaseName(CHostGLContext::Name_Program, Generation, Program);
    for (unsigned int shader : Shaders)
        CHostGLContext::ReleaseName(CHostGLContext::Name_Shader, Generation, shader);
    Program = 0;
    Shaders.clear();
}

// [SECTION] CClientShader

CClientShader::CClientShader() : Handle(new CClientShaderHandle())
{
}

CClientShader::~CClientShader()
{
    // Under the context rule: deleted where their context is current, forgotten when it is gone.
    Handle->ReleaseGLObjects();
    // The handle was allocated in the constructor and belongs to this shader alone, and its GL
    // names must be released before the memory holding them goes.
    delete Handle;
}

void CClientShader::Init(const CString& name, const std::vector<CShaderSource>& sources)
{
    CClientShaderHandle& handle = *Handle;
    // A failed build is final for this object: later calls return at once instead of compiling and
    // logging the same errors again.
    if (handle.BuildFailed)
        return;

    // A rebuild lets go of the old objects first.
    handle.ReleaseGLObjects();
    // Locations and sent values belong to the old program. A newly linked one may number its
    // uniforms differently and starts them at zero, so a stale cache entry could suppress a value
    // it still needs.
    handle.UserUniforms.clear();
    handle.UniformLocations.clear();
    handle.UniformCache.clear();
    handle.Initialised = true;
    handle.Generation = CHostGLContext::GetCurrentGeneration();

    std::vector<CShaderSource> fragment;
    std::vector<CShaderSource> vertex;
    for (const CShaderSource& source : sources)
    {
        if (source.Type == CShaderSource::FragmentShader)
            fragment.push_back(source);
        else if (source.Type == CShaderSource::VertexShader)
            vertex.push_back(source);
    }
    // Either stage may be left out. A lone custom fragment shader is paired with the default
    // vertex shader and can then read only the varyings declared there, with matching types.
    if (fragment.empty())
        fragment.push_back(GDefaultFragmentShaderSource);
    if (vertex.empty())
        vertex.push_back(GDefaultVertexShaderSource);

    // The fragment stage goes first, and if it fails the vertex stage is not compiled at all. On
    // this path UniformLocations stays empty, which makes Location answer -1 for every variable.
    if (!CompileGLShader(handle, fragment) || !CompileGLShader(handle, vertex))
    {
        handle.BuildFailed = true;
        CLogOutput::OutputString(CString("Shader compilation failed: ") + name + "\n");
        return;
    }

    const GLuint program = GHostGL.CreateProgram();
    for (unsigned int shader : handle.Shaders)
        GHostGL.AttachShader(program, shader);
    BindVertexAttributeNames(program, GDefaultVertexAttribNames, 11);
    CLogOutput::OutputString(CString("linking shader program ") + CString(program) + " (" + name + ")\n");

    GHostGL.LinkProgram(program);
    GLint linked = GL_FALSE;
    GHostGL.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE)
    {
        LogProgramInfo(program);
        handle.BuildFailed = true;
        // Never used: it goes at once.
        CHostGLContext::ReleaseName(CHostGLContext::Name_Program, handle.Generation, program);
    }
    else
    {
        handle.Program = program;
        CLogOutput::OutputString("compile success!\n");
    }

    // Filled before the early return, so after a failed link each variable has an entry of -1.
    handle.UniformLocations.assign(SV_NumShaderVariables, -1);
    // Program 0 has no state to validate or look up; calling GL with it would only leave an error behind.
    if (handle.Program == 0)
        return;
    // A failed validation is only logged; the program stays in place and is used anyway.
    GHostGL.ValidateProgram(handle.Program);
    GLint valid = GL_FALSE;
    GHostGL.GetProgramiv(handle.Program, GL_VALIDATE_STATUS, &valid);
    if (valid == GL_FALSE)
        LogProgramInfo(handle.Program);
    // Has to precede BindTextureNames, whose sampler values would otherwise land in another
    // program.
    GHostGL.UseProgram(handle.Program);
    BindTextureNames(handle.Program, GDefaultTextureNames, 8);
    for (int i = 0; i < SV_NumShaderVariables; ++i)
        handle.UniformLocations[static_cast<size_t>(i)] =
            GHostGL.GetUniformLocation(handle.Program, GShaderVariableNames[i]);
}

// Does nothing when there is no program or when it was made in a context generation that is no
// longer current, leaving the previously used program in force.
void CClientShader::Activate()
{
    if (Handle->Program != 0 && CHostGLContext::IsCurrent(Handle->Generation))
        GHostGL.UseProgram(Handle->Program);
}

// With the locations cleared, the setters for known variables find -1 and send nothing.
// BuildFailed is not touched, so a shader that had built can be built again through Init.
void CClientShader::Destroy()
{
    if (Handle->Program == 0)
        return;
    Handle->ReleaseGLObjects();
    Handle->UniformLocations.clear();
}

// The cast turns a negative number into a huge one, so a single comparison rejects both ends of
// the range as well as an empty table.
int CClientShader::Location(int variable) const
{
    const std::vector<int>& locations = Handle->UniformLocations;
    return static_cast<size_t>(variable) < locations.size() ? locations[static_cast<size_t>(variable)] : -1;
}

// Matrices bypass the cache and are sent on every call. GL_FALSE means no transposing: the 16
// floats go out in memory order, so each row of M becomes a column in GLSL.
void CClientShader::SetMatrix(int variable, const CMatrix4& matrix)
{
    const int location = Location(variable);
    if (location != -1)
        GHostGL.UniformMatrix4fv(location, 1, GL_FALSE, &matrix.M[0][0]);
}

// Also derives NormalMatrix from the upper left 3x3 of the same matrix. The nine values are picked
// out one by one because M has rows of four, while GL expects a mat3 tightly packed.
void CClientShader::SetWorldViewTransform(const CMatrix4& matrix)
{
    SetMatrix(SV_WorldViewMatrix, matrix);
    const int normal = Location(SV_NormalMatrix);
    if (normal == -1)
        return;
    const GLfloat upper[9] = {matrix.M[0][0], matrix.M[0][1], matrix.M[0][2], matrix.M[1][0], matrix.M[1][1],
                              matrix.M[1][2], matrix.M[2][0], matrix.M[2][1], matrix.M[2][2]};
    GHostGL.UniformMatrix3fv(normal, 1, GL_FALSE, upper);
}

void CClientShader::SetProjectionTransform(const CMatrix4& matrix)
{
    SetMatrix(SV_ProjectionMatrix, matrix);
}

void CClientShader::SetWorldViewProjectionTransform(const CMatrix4& matrix)
{
    SetMatrix(SV_WorldViewProjectionMatrix, matrix);
}

void CClientShader::SetWorldTransform(const CMatrix4& matrix)
{
    SetMatrix(SV_WorldMatrix, matrix);
}

void CClientShader::SetViewTransform(const CMatrix4& matrix)
{
    SetMatrix(SV_ViewMatrix, matrix);
}

void CClientShader::SetTextureTransform(unsigned int stage, const CMatrix4& matrix)
{
    // Without the limit, stage 4 would step past TextureMatrix[3] onto LightingFogEnabled, the
    // next name in the table.
    if (stage < 4)
        SetMatrix(SV_TextureMatrix0 + static_cast<int>(stage), matrix);
}

void CClientShader::SetAmbientLight(const CColor& color)
{
    Handle->SetShaderVariable(Location(SV_AmbientLight), C4DVector(color.r, color.g, color.b, color.a));
}

void CClientShader::SetFogColor(const CColor& color)
{
    Handle->SetShaderVariable(Location(SV_FogColor), C4DVector(color.r, color.g, color.b, color.a));
}

void CClientShader::SetMaterialParams(const C4DVector& params)
{
    Handle->SetShaderVariable(Location(SV_MaterialParams), params);
}

// Packs the plane as normal in xyz and distance in w. An index above 3 is ignored.
void CClientShader::SetUserClipPlane(unsigned int index, const CPlane& plane)
{
    if (index < 4)
        Handle->SetShaderVariable(Location(SV_ClipPlane0 + static_cast<int>(index)),
                                  C4DVector(plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.Distance));
}

// The x component tells the shader which fog formula applies: 0 linear, 1 exponential, 2 squared
// exponential. The range is sent precomputed in w, so start 100 and end 500 give (0, 100, 500,
// 400).
void CClientShader::SetLinearFogParams(float start, float end)
{
    Handle->SetShaderVariable(Location(SV_FogParams), C4DVector(0.0f, start, end, end - start));
}

void CClientShader::SetExpFogParams(float density)
{
    Handle->SetShaderVariable(Location(SV_FogParams), C4DVector(1.0f, density, 0.0f, 0.0f));
}

void CClientShader::SetExp2FogParams(float density)
{
    Handle->SetShaderVariable(Location(SV_FogParams), C4DVector(2.0f, density, 0.0f, 0.0f));
}

// Sends all four switches together, x for lighting and y for fog, which is why the handle keeps
// them: changing one must resend the other unchanged.
void CClientShader::SendSwitches()
{
    GHostGL.Uniform4fv(Location(SV_LightingFogEnabled), 1, Handle->LightingFogSwitches);
}

void CClientShader::EnableLighting(bool enable)
{
    if (Location(SV_LightingFogEnabled) == -1)
        return;
    Handle->LightingFogSwitches[0] = enable ? 1.0f : 0.0f;
    SendSwitches();
}

// The parameters come fog first, but lighting takes slot 0 and fog slot 1.
void CClientShader::EnableFogAndLighting(bool fog, bool lighting)
{
    if (Location(SV_LightingFogEnabled) == -1)
        return;
    Handle->LightingFogSwitches[0] = lighting ? 1.0f : 0.0f;
    Handle->LightingFogSwitches[1] = fog ? 1.0f : 0.0f;
    SendSwitches();
}

// Nothing here is cached, so each call sends all four uniforms. Only the red, green and blue of
// the color are passed, and fields the shader lacks resolve to -1, which GL ignores.
void CClientShader::SetLightData(unsigned int index, unsigned int type, const C3DVector& position,
                                 const C3DVector& direction, const CColor& color)
{
    if (index > 3)
        return;
    const int slot = static_cast<int>(index);
    const GLfloat positionValues[3] = {position.X, position.Y, position.Z};
    const GLfloat directionValues[3] = {direction.X, direction.Y, direction.Z};
    const GLfloat colorValues[3] = {color.r, color.g, color.b};
    GHostGL.Uniform3fv(Location(SV_LightPosition0 + slot), 1, positionValues);
    GHostGL.Uniform3fv(Location(SV_LightDirection0 + slot), 1, directionValues);
    GHostGL.Uniform3fv(Location(SV_LightColor0 + slot), 1, colorValues);
    GHostGL.Uniform1i(Location(SV_LightType0 + slot), static_cast<GLint>(type));
}

// Type 0 marks the light as off; its position, direction and color stay as last sent.
void CClientShader::DisableLight(unsigned int index)
{
    if (index >= 4)
        return;
    const int location = Location(SV_LightType0 + static_cast<int>(index));
    if (location != -1)
        GHostGL.Uniform1i(location, 0);
}

// Path for uniforms outside the fixed table: the location is looked up by name, then goes through
// the same change check as the built-in vectors.
void CClientShader::SetShaderVariable(CIndexedString name, const C4DVector& value)
{
    Handle->SetShaderVariable(Handle->GetShaderUserVariableIndex(name.GetBaseString()), value);
}
