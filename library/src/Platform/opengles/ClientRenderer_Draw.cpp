// The renderer's draw path: vertex processing (CPU skinning), vertex attributes, draw calls and triangle depth sorting.
//
// [SECTION] Vertex processing
// [SECTION] Vertex attributes
// [SECTION] Draw calls
// [SECTION] Triangle depth sorting

#include "Platform/opengles/ClientRenderer.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRendererState.h"
#include "Platform/opengles/ClientShader.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/RenderReport.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

using namespace ClientRendererState;

// [SECTION] Vertex processing

namespace
{
// Reports misuse with a message of its own and goes on.
bool DrawCheck(bool condition, const char* expression, const char* message)
{
    // The condition is passed straight back, so a caller can report and choose its way out in one
    // expression. A failed check does not stop the draw by itself; the caller's return does.
    if (!condition)
    {
        RQWarning(false, expression, __FILE__, __LINE__, "%s", message);
        RQDebugBreak();
    }
    return condition;
}

// A format with none of these bits set carries no bone data, and ProcessVertexBuffer then hands
// its buffer back unskinned.
const unsigned int BoneDataMask = 0x7Fu << VFF_InfluenceCountShift; // bits 18-24

// Copies the bytes instead of casting the pointer, because an attribute inside a packed vertex
// need not be aligned for a float. The caller guarantees twelve readable bytes.
C3DVector ReadVector(const unsigned char* at)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    return C3DVector(v[0], v[1], v[2]);
}

// The counterpart of ReadVector: goes through a float array so that three packed floats are
// written whatever the alignment of the target.
void WriteVector(unsigned char* at, const C3DVector& value)
{
    const float v[3] = {value.X, value.Y, value.Z};
    std::memcpy(at, v, sizeof(v));
}

// Used for bone weights, which sit at arbitrary byte offsets in the vertex, hence the copy.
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
    // All checks come before the first write, so a rejected vertex keeps the unskinned bytes the
    // caller copied into the destination.
    const bool hasNormal = format.HasNormal();
    if (hasNormal && !RENDER_CHECK(format.GetNormalType() == VFT_Float,
                                   "Format.HasNormal() && ( Format.GetNormalType() == VFT_Float )"))
        return false;
    // The weights are read as raw floats below, so any other storage type would be misread.
    if (!RENDER_CHECK(format.GetBoneWeightType() == VFT_Float,
                      "Format.HasBoneInfluence( influence_index ) && ( Format.GetBoneWeightType() == VFT_Float )"))
        return false;
    const unsigned int influences = format.GetNumBoneInfluences();
    // Only influences that carry weight need a valid bone. An unused influence may hold index 255
    // with weight 0 and passes, while index 128 with weight 0.5 rejects the whole vertex, since
    // the bone table ends at 127.
    for (unsigned int i = 0; i < influences; ++i)
        if (ReadFloat(source + format.GetBoneWeightOffset(i)) > 0.0f &&
            !RENDER_CHECK(source[format.GetBoneIndexOffset(i)] < CClientRenderer::MaxBones, "bone < MaxBones"))
            return false;

    // Both are read from the source, never from the destination, so every bone transforms the
    // original vertex and not a partly blended one.
    const C3DVector position = ReadVector(source + format.GetPositionOffset());
    const C3DVector normal = hasNormal ? ReadVector(source + format.GetNormalOffset()) : C3DVector();
    C3DVector blendedPosition, blendedNormal;
    // Sums each bone's result times its weight. The weights are used as stored and not normalised:
    // 0.75 and 0.25 give three quarters of the first bone's position plus one quarter of the
    // second's, so they should add up to 1.
    for (unsigned int i = 0; i < influences; ++i)
    {
        const float weight = ReadFloat(source + format.GetBoneWeightOffset(i));
        // Written as a negated comparison so that a NaN weight is skipped too, just like zero and
        // negative ones. It matches the test of the bone check above, so no unchecked index
        // reaches the table.
        if (!(weight > 0.0f))
            continue;
        const CMatrix4& bone = BoneMatrix[source[format.GetBoneIndexOffset(i)]];
        blendedPosition = blendedPosition + TransformPosition(position, bone) * weight;
        // A normal is a direction, so it takes the bone's rotation and scale but not its
        // translation.
        if (hasNormal)
            blendedNormal = blendedNormal + bone.TransformVector(normal) * weight;
    }
    WriteVector(destination + format.GetPositionOffset(), blendedPosition);
    if (hasNormal)
        WriteVector(destination + format.GetNormalOffset(), blendedNormal);
    return true;
}
} // namespace

// Decides per buffer whether CPU skinning is needed. The result may be either argument, so callers
// must draw from the returned reference and keep both buffers alive while they do. The two must be
// different buffers, because the destination is emptied before the source is read.
CVertexBuffer& ProcessVertexBuffer(CVertexBuffer& source, CVertexBuffer& destination, bool lit)
{
    (void)lit; // the normal-rescale step it would drive stays off
    const CVertexFormat& format = source.GetFormat();
    // Nothing has touched the destination yet, so a buffer without bones costs only this test and
    // keeps its own type and GL copy.
    if ((format.GetFormatFlags() & BoneDataMask) == 0)
        return source;

    destination.Lock();
    RENDER_CHECK(source.IsLocklessReadAllowed(), "src_buffer.IsLocklessReadAllowed()");
    // Emptied before the format changes, so that no old vertices are ever taken for vertices of
    // the new format. The Stream type makes the draw read the result from client memory instead of
    // uploading it.
    destination.Reallocate(0);
    destination.SetFormat(format);
    destination.SetType(VBOTYPE_Stream);
    // Both pointers are fetched late: the source's here, and the destination's only after it has
    // been given its final size, since a reallocation may move the memory.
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
    // The Hard modes count as rigid and both Soft modes blend, so the GPU modes are skinned here
    // on the CPU as well.
    const bool rigid = SkinningMode == SKINNING_HardCPU || SkinningMode == SKINNING_HardGPU;
    const size_t stride = static_cast<size_t>(vertexSize);
    for (unsigned int v = 0; v < count; ++v)
    {
        const unsigned char* in = from + v * stride;
        unsigned char* out = to + v * stride;
        // The whole vertex is copied first. Colours, texture coordinates and weights thus come
        // through unchanged, and a vertex that fails its checks stays in its unskinned place
        // instead of holding uninitialised bytes.
        std::memcpy(out, in, stride);
        if (!rigid)
        {
            // The result is ignored on purpose: a rejected vertex keeps the copy made above and
            // the others are still skinned.
            BlendVertex(format, in, out);
            continue;
        }
        // Rigid skinning follows influence 0 entirely and reads no weight, so a vertex weighted
        // 0.6 and 0.4 moves fully with its first bone.
        const unsigned char bone = in[format.GetBoneIndexOffset(0)];
        // The index is one byte and can reach 255, while the bone table holds 128 matrices.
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
    // With a GL buffer bound, the pointer argument of glVertexAttribPointer is read as a byte
    // offset: offset 12 becomes the pointer value 12. Callers must therefore rule out a null
    // client pointer before they get here, or it would be taken for an offset.
    if (data == nullptr)
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    return data + offset;
}

// Keeps the cached flag and the GL state in step and skips the call when nothing changes. Enabling
// or disabling these arrays elsewhere without updating the flag would make a later call here do
// nothing.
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

// The attribute locations are fixed: 0 position, 1 colour, 2 normal, and 3 upwards one per texture
// stage. The shader programs must bind their inputs to the same numbers.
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
// Has no flag per stage; ActivateTexCoordSets remembers instead how many stages are on, and uses
// that to turn off the surplus.
void EnableTexCoordData(unsigned int stage, bool enable)
{
    if (enable)
        GHostGL.EnableVertexAttribArray(3 + stage);
    else
        GHostGL.DisableVertexAttribArray(3 + stage);
}

// Any type other than signed byte or short falls through to GL_FLOAT.
GLenum SignedVectorType(unsigned int type)
{
    return type == VFT_Byte ? GL_BYTE : type == VFT_Short ? GL_SHORT : GL_FLOAT;
}

// Positions are taken as three floats whatever the format says elsewhere; the stride is the
// format's vertex size.
void SetVertexData(const CVertexFormat& format, const unsigned char* data)
{
    GHostGL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, format.GetVertexSize(),
                                AttributeAt(data, format.GetPositionOffset()));
}

void SetNormalData(const CVertexFormat& format, const unsigned char* data)
{
    // Integer normals are normalised by GL, so a signed byte of 127 reaches the shader as 1.0;
    // float normals pass unchanged.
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
    // Integer colours are scaled to the 0-1 range, so an unsigned byte of 255 arrives as 1.0.
    // Float colours are passed as they are.
    const GLenum type = ColorType(format.GetColorType());
    GHostGL.VertexAttribPointer(1, 4, type, type != GL_FLOAT ? GL_TRUE : GL_FALSE, format.GetVertexSize(),
                                AttributeAt(data, format.GetColorOffset()));
}

void SetTexCoordData(unsigned int stage, const CVertexFormat& format, const void* pointer, int components,
                     GLenum type, GLboolean normalised = GL_FALSE)
{
    GHostGL.VertexAttribPointer(3 + stage, components, type, normalised, format.GetVertexSize(), pointer);
}

// Points position, normal and colour at their source. Each optional array is switched explicitly
// on or off, because an array left enabled by the previous draw would go on reading that draw's
// memory. The vertex buffer, or 0 for client memory, must already be bound.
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

    // Id rendering bypasses both colour sources, so that vertex colours cannot disturb the ids.
    if (!IDRenderingEnabled)
    {
        // The format's own colours win over the separate colour buffer, which is looked at only
        // when there are none.
        if (format.HasColor())
        {
            EnableColorData(true);
            SetColorData(format, data);
            return;
        }
        if (ActiveColorBuffer != nullptr && ActiveColorBuffer->GetFormat().HasColor())
        {
            // Activate may upload and disturb the array binding, so the colour buffer's own
            // binding is made after it. GL records the bound buffer when the attribute pointer is
            // set, which lets the colours come from a different buffer than the positions.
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
            // Puts the vertex buffer back, since the texture coordinate pointers set next must
            // refer to it. It also keeps the real binding equal to the cached name, on which
            // BindBufferOnce relies.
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
    // Without any set the array is turned off, and the shader reads the constant value of that
    // attribute instead.
    if (sets == 0)
    {
        EnableTexCoordData(stage, false);
        return;
    }
    EnableTexCoordData(stage, true);
    // A stage asking for a set the format lacks gets the last one: with two sets, a request for
    // set 3 uses set 1.
    const unsigned int used = format.HasTexCoord(set) ? set : sets - 1;
    SetTexCoordData(stage, format, AttributeAt(data, format.GetTexCoordOffset(used)), 2, type);
}

// Feeds each texture stage of the current program from the source its UVSource entry names. It
// must run after FlushMaterial, since another pass can change both the stages and their sources.
void ActivateTexCoordSets(const CVertexFormat& format, const unsigned char* data)
{
    const unsigned int texType = format.GetTexCoordType();
    const GLenum type = texType == VFT_Byte     ? GL_BYTE
                        : texType == VFT_UByte  ? GL_UNSIGNED_BYTE
                        : texType == VFT_Short  ? GL_SHORT
                        : texType == VFT_UShort ? GL_UNSIGNED_SHORT
                                                : GL_FLOAT;
    // The smaller of what the device offers and what the program uses, so no array is enabled for
    // a stage that is not drawn.
    const int stages = std::min(MaxTextureStages, ClientStateEnabled_NumActiveShaderStages);
    for (int i = 0; i < stages; ++i)
    {
        const unsigned int stage = static_cast<unsigned int>(i);
        const unsigned int source = UVSource[stage];
        // Sources 1 to 4 name coordinate sets 0 to 3, so source 2 reads set 1. Sources 5, 6 and 7
        // take the normal, position or colour as three-component coordinates. Any other value, or
        // a 5 to 7 whose attribute the format lacks, falls back to the set with the stage's own
        // number.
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
    // Turns off the stages the previous draw used and this one does not: after four stages, a draw
    // with two disables 3 and then 2. When the number grows, the loop does not run.
    for (int stage = ClientStateEnabled_NumTexCoords - 1; stage >= stages; --stage)
        EnableTexCoordData(static_cast<unsigned int>(stage), false);
    ClientStateEnabled_NumTexCoords = stages;
}

// The GL mode and element count of count primitives; false (after its report) when the count is more than one GL
// draw takes. Counted in 64 bits, so a huge count never wraps round to a small draw.
bool GetNumGLElementsAndType(EPrimitiveType type, unsigned int count, GLenum& mode, unsigned int& elements)
{
    // Four triangles need 12 elements as a list but 6 as a strip or fan. In 32 bits, a list of
    // 1431655766 triangles would wrap round to 2 elements and pass the size checks. Types not
    // listed are drawn as lines.
    uint64_t wide = 0;
    switch (type)
    {
    case PRIMITIVE_TriangleList:
        mode = GL_TRIANGLES;
        wide = 3ull * count;
        break;
    case PRIMITIVE_TriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        wide = count + 2ull;
        break;
    case PRIMITIVE_TriangleFan:
        mode = GL_TRIANGLE_FAN;
        wide = count + 2ull;
        break;
    default:
        mode = GL_LINES;
        wide = 2ull * count;
        break;
    }
    // The GL draw calls take the element count as a signed GLsizei, which bounds a triangle list
    // at 715827882 triangles. On failure the elements argument is left as the caller set it.
    if (!DrawCheck(wide <= static_cast<uint64_t>(std::numeric_limits<GLsizei>::max()), "num_elements <= INT_MAX",
                   "Primitive count too large for draw request."))
        return false;
    elements = static_cast<unsigned int>(wide);
    return true;
}

// Checks that the stream's buffer can be drawn and logs the figures when it cannot. The caller
// only reports the result; it decides for itself which faults stop the draw.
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
    // Multiplied in 64 bits so that a large buffer does not overflow. Both comparisons below are
    // strict, so an empty buffer fails.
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
    // Passes at once in the cases where the separate colour buffer supplies nothing: id rendering,
    // no buffer, or a buffer without colours.
    if (IDRenderingEnabled || ActiveColorBuffer == nullptr || !ActiveColorBuffer->GetFormat().HasColor())
        return true;
    return DrawCheck(ActiveColorBuffer->GetSize() >= vertexCount, "ActiveColorBuffer->GetSize() >= num_vertices",
                     "ColorBuffer too small for draw request.");
}

// Called once per GL draw, not per request: ten triangles drawn in three passes count as three
// draw calls and thirty primitives.
void CountDraw(unsigned int count)
{
    CClientRenderer::AddRenderStats(1, count);
}

// The number of passes of the active material.
unsigned int ActivePassCount()
{
    // Zero when no material is set or the weak pointer has lost it; the first draw still happens,
    // only the further passes drop out.
    return ActiveMaterial != nullptr ? ActiveMaterial->GetNumRenderPasses() : 0u;
}

// Flushes the further passes, each followed by the same GL draw.
template <typename DrawFunction>
void DrawFurtherPasses(const CVertexFormat& format, const unsigned char* data, unsigned int count, DrawFunction draw)
{
    // Starts at 1 because DrawAllPasses has already drawn pass 0. Position, normal and colour
    // pointers stay valid between passes; only the texture coordinates are set again, as each pass
    // may use other stages. The render states are flushed after the material, which may have
    // changed them.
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
    // Must come before the buffer's render handle is read for binding. Resetting the cached name
    // to 0 makes BindBufferOnce bind again even if the handle is the same as before. A Stream
    // buffer is drawn from client memory, so the cache is kept for it.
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
    // An empty request or a missing view ends the draw quietly, with no report.
    if (count == 0 || ClientView == nullptr)
        return nullptr;
    // Reports only. The draw goes on after a failed check unless one of the tests below stops it.
    RENDER_CHECK(IsValidVertexStream(0), "IsValidVertexStream( 0 )");
    CVertexBuffer* stream = ActiveVertexStreams[0].Buffer;
    if (stream == nullptr)
        return nullptr;
    // Past this point an indexed draw may dereference ActiveIndexBuffer without testing it again.
    if (indexed &&
        !DrawCheck(ActiveIndexBuffer != nullptr, "ActiveIndexBuffer", "IndexBuffer not set for indexed draw request."))
        return nullptr;
    return (stream->GetFormat().GetFormatFlags() & VFF_User) != 0 ? nullptr : stream;
}

// The flushes every draw starts with; whether any light is in use.
bool FlushForDraw()
{
    // The context comes first, since every flush after it trusts cached GL state that is valid for
    // one context only. The material follows because it selects the program that the matrices and
    // lights are then sent to. During depth sorting the material is left out here, and the finish
    // flushes it for each triangle.
    CClientRenderer::FollowCurrentContext();
    if (!DepthSortingOn)
    {
        FlushMaterial(0);
        CClientRenderStateManager::FlushRenderStates(false);
    }
    FlushMatrices();
    return FlushLights();
}

// The set-up both draws share: stream 0 checked, the flushes (lit: whether any light is in use), and the vertices
// to draw, skinned into temporary when they carry bones. Null when nothing is drawn here, also when depth sorting
// takes the triangles.
CVertexBuffer* VerticesForDraw(unsigned int count, bool indexed, std::optional<CVertexBuffer>& temporary, bool& lit)
{
    CVertexBuffer* stream = DrawableStream(count, indexed);
    if (stream == nullptr)
        return nullptr;
    lit = FlushForDraw();
    // The temporary belongs to the caller because the returned pointer may refer to it: it has to
    // live until the last pass is drawn, as GL reads the skinned vertices straight from its
    // memory.
    CVertexBuffer& vertices = ProcessVertexBuffer(*stream, temporary.emplace(stream->GetFormat(), VBOTYPE_Stream), lit);
    return DepthSortingOn ? nullptr : &vertices;
}

// Binds the GL buffer to the target unless bound already; 0 unbinds it, for a draw from client memory.
void BindBufferOnce(GLenum target, unsigned int handle, unsigned int& bound)
{
    // Relies on the cached name matching the real binding. Code that binds the target directly has
    // to restore the binding or reset the cached name.
    if (handle == bound)
        return;
    GHostGL.BindBuffer(target, handle);
    bound = handle;
}

// Sets the render data and draws every pass of the active material.
template <typename DrawFunction>
void DrawAllPasses(const CVertexFormat& format, const unsigned char* data, bool lit, unsigned int count,
                   DrawFunction draw)
{
    // Pass 0 was flushed by the set-up, so only its attributes and draw remain here. The data
    // pointer is null for a GL buffer, and the buffers must already be bound.
    SetRenderData(format, data, lit);
    ActivateTexCoordSets(format, data);
    if (!IDRenderingEnabled && ActiveColorBuffer != nullptr)
        EnableLights(false); // the colours are lit already
    CountDraw(count);
    draw();
    DrawFurtherPasses(format, data, count, draw);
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
        // Setting null clears offset and stride as well, and later draws then stop in
        // DrawableStream.
        info = VertexStreamInfo();
        return;
    }
    info.Buffer = buffer;
    info.ByteOffset = byteOffset;
    // The vertex size is read now, so a buffer whose format changes afterwards has to be set
    // again.
    if (stride == -1)
        info.Stride = static_cast<unsigned int>(buffer->GetFormat().GetVertexSize());
    else
        info.Stride = static_cast<unsigned int>(stride < 0 ? -static_cast<long long>(stride) : stride);
}

void CClientRenderer::SetIndexBuffer(CIndexBuffer* buffer)
{
    // Stays set for later draws until replaced. Null is accepted, and an indexed draw then reports
    // it and stops.
    ActiveIndexBuffer = buffer;
}

void CClientRenderer::SetColorBuffer(CVertexBuffer* buffer)
{
    // While one is set, draws outside id rendering run with lighting switched off in the program,
    // because its colours count as already lit.
    ActiveColorBuffer = buffer;
}

void CClientRenderer::DrawPrimitive(EPrimitiveType type, unsigned int startVertex, unsigned int count)
{
    // Holds the skinned copy for the length of the call. It must be declared out here so that the
    // memory outlives all passes.
    std::optional<CVertexBuffer> temporary;
    bool lit = false;
    CVertexBuffer* drawn = VerticesForDraw(count, false, temporary, lit);
    if (drawn == nullptr)
        return;
    CVertexBuffer& vertices = *drawn;
    // From here on the format is that of the buffer really drawn, which may be the skinned copy
    // instead of the stream.
    const CVertexFormat format = vertices.GetFormat();

    ActivateForDraw(vertices);
    const unsigned char* data = nullptr;
    if (vertices.GetType() == VBOTYPE_Stream)
    {
        RENDER_CHECK(vertices.IsLocklessReadAllowed(), "vertex_buffer->IsLocklessReadAllowed()");
        // GL treats an attribute pointer as a client address only while buffer 0 is bound, so any
        // earlier buffer has to be unbound first.
        BindBufferOnce(GL_ARRAY_BUFFER, 0, BoundVertexVBO);
        data = vertices.GetRawVertexPtr();
    }
    else
        BindBufferOnce(GL_ARRAY_BUFFER, vertices.GetRenderHandle(), BoundVertexVBO);

    GLenum mode = GL_LINES;
    unsigned int elements = 0;
    if (!GetNumGLElementsAndType(type, count, mode, elements))
        return;
    // The start is compared first so that the unsigned subtraction cannot wrap. With 10 vertices
    // and start 4, six elements fit and seven are reported.
    const unsigned int size = vertices.GetSize();
    // A draw that would read past the vertices (or a format without positions) is skipped after its report.
    if (!DrawCheck(startVertex <= size && elements <= size - startVertex,
                   "num_elements <= ( vertex_buffer->GetSize() - start_vertex )",
                   "VertexBuffer too small for draw request.") ||
        !format.HasPosition() || (data == nullptr && vertices.GetType() == VBOTYPE_Stream) ||
        !ColorBufferCovers(startVertex + elements))
        return;

    // The draw is passed in as a function so that every pass repeats exactly the same vertices
    // while the material around it changes.
    DrawAllPasses(format, data, lit, count, [&] {
        GHostGL.DrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(elements));
    });
}

void CClientRenderer::DrawIndexedPrimitive(EPrimitiveType type, unsigned int startIndex, unsigned int count)
{
    std::optional<CVertexBuffer> temporary;
    bool lit = false;
    CVertexBuffer* drawn = VerticesForDraw(count, true, temporary, lit);
    if (drawn == nullptr)
        return;
    CVertexBuffer& vertices = *drawn;
    const CVertexFormat format = vertices.GetFormat();

    // Not null here: VerticesForDraw has already refused an indexed draw without an index buffer.
    CIndexBuffer& indices = *ActiveIndexBuffer;
    ActivateForDraw(vertices);
    ActivateForDraw(indices);
    const unsigned int start = startIndex & 0xFFFF;
    bool fromClient = vertices.GetType() == VBOTYPE_Stream || indices.GetType() == VBOTYPE_Stream;
    // Two Stream buffers pass without a report. Vertices skinned on the CPU are always Stream, so
    // drawing them with an index buffer of another type is reported and then goes on from client
    // memory.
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
        // Both targets are unbound together. An index buffer left bound would make GL read the
        // index pointer below as an offset into it.
        BindBufferOnce(GL_ARRAY_BUFFER, 0, BoundVertexVBO);
        BindBufferOnce(GL_ELEMENT_ARRAY_BUFFER, 0, BoundIndexVBO);
        data = vertices.GetRawVertexPtr();
        // The memory is tested before the index pointer is asked for; a null result stops the draw
        // further down.
        indexPointer = indices.GetClientMemory() != nullptr ? indices.GetIndexPtr(start) : nullptr;
    }
    else
    {
        BindBufferOnce(GL_ARRAY_BUFFER, vertices.GetRenderHandle(), BoundVertexVBO);
        BindBufferOnce(GL_ELEMENT_ARRAY_BUFFER, indices.GetRenderHandle(), BoundIndexVBO);
        // Indices are 16 bits wide, so the byte offset is twice the start: index 3 begins at byte
        // 6.
        indexPointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(2u * start));
    }

    GLenum mode = GL_LINES;
    unsigned int elements = 0;
    if (!GetNumGLElementsAndType(type, count, mode, elements))
        return;
    // Must be settled before the index scan below, which reads from start to start + elements
    // without checking again.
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
    // The largest index has to be below the vertex count: indices 0, 2 and 5 need six vertices,
    // and a colour buffer in use needs six as well, hence highest + 1.
    if (!DrawCheck(elements == 0 || highest < vertices.GetSize(), "max_index < vertex_buffer->GetSize()",
                   "VertexBuffer too small for draw request.") ||
        (fromClient && (data == nullptr || indexPointer == nullptr)) || !ColorBufferCovers(highest + 1))
        return;

    DrawAllPasses(format, data, lit, count, [&] {
        GHostGL.DrawElements(mode, static_cast<GLsizei>(elements), GL_UNSIGNED_SHORT, indexPointer);
    });
}

// [SECTION] Triangle depth sorting

namespace
{
// One collected triangle. The positions are already in world space, so triangles of different
// objects can be sorted together.
struct SortedTriangle
{
    // Three vertices of 11 floats, each starting with its world position.
    float Vertices[3][11] = {};
    // The squared distance from the camera to the centroid, filled in by the finish and not when
    // the triangle is added.
    float SortKey = 0.0f;
    // Position of this triangle's entry in TriSortRenderInfos. An index stays valid when that
    // vector grows, where a pointer would not.
    int RenderInfo = 0;
};

// What a triangle needs for its flushes once it is visited out of its original order.
struct TriSortRenderInfo
{
    // Not owned: the material must stay alive until the finish has run.
    const CResourceObject_Material* Material = nullptr;
    std::vector<LightInfo> Lights;
};

// Filled together by AddDepthSortedTriangle and emptied together by the finish, since the
// triangles index into the second list.
std::vector<SortedTriangle> UnsortedTriangles;
std::vector<TriSortRenderInfo> TriSortRenderInfos;
void (*DepthSortVisitor)(float) = nullptr;
} // namespace

void CClientRenderer::BeginTriangleDepthSorting()
{
    // Sorting does not nest: a second begin is reported and ignored, and the first finish ends it.
    if (!RENDER_CHECK(!DepthSortingOn, "!IsTriangleDepthSorting"))
        return;
    DepthSortingOn = true;
}

void CClientRenderer::FinishTriangleDepthSorting()
{
    if (!RENDER_CHECK(DepthSortingOn, "IsTriangleDepthSorting"))
        return;
    // With nothing collected the world matrix, material and lights are left alone; otherwise the
    // finish overwrites them and does not put them back, so callers must set their own again
    // before drawing.
    if (!UnsortedTriangles.empty())
    {
        // The triangles hold world positions, so no object's world matrix may apply to them. The
        // loop below never calls FlushMatrices, so the combined matrix is worked out and sent here
        // directly, and the dirty flag is cleared to match.
        SetWorldMatrix(CMatrix4());
        WorldViewMatrix = WorldMatrix * ViewMatrix;
        if (CurrentClientShader != nullptr)
            CurrentClientShader->SetWorldViewTransform(WorldViewMatrix);
        WorldMatrixDirty = false;

        const C3DVector camera = ClientView != nullptr ? ClientView->GetPosition() : C3DVector();
        // Sorts pointers instead of the triangles, which carry 33 floats each. They point into
        // UnsortedTriangles, so nothing may be added to that vector until the loop ends, the
        // visitor's own code included.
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
            // The square root is left out because it would not change the order. With the camera
            // at the origin, a centroid at (0, 3, 4) gets the key 25 and is visited before one at
            // (0, 0, 3) with 9.
            triangle.SortKey = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
            order.push_back(&triangle);
        }
        // Far to near; triangles at the same distance keep their order and none is dropped.
        std::stable_sort(order.begin(), order.end(),
                         [](const SortedTriangle* a, const SortedTriangle* b) { return a->SortKey > b->SortKey; });
        for (const SortedTriangle* triangle : order)
        {
            const TriSortRenderInfo& info = TriSortRenderInfos[static_cast<size_t>(triangle->RenderInfo)];
            // The cast is needed because the weak pointer holds a non-const material while the
            // collected one is const.
            ActiveMaterial = const_cast<CResourceObject_Material*>(info.Material);
            // Bounded by both lists, so a saved list of another length cannot write past the
            // active slots. Copying whole slots also restores which of them were in use.
            for (size_t i = 0; i < info.Lights.size() && i < ActiveLights.size(); ++i)
                ActiveLights[i] = info.Lights[i];
            FlushLights();
            FlushMaterial(0);
            CClientRenderStateManager::FlushRenderStates(false);
            // Receives the squared distance, after this triangle's lights, material and render
            // states have been flushed.
            if (DepthSortVisitor != nullptr)
                DepthSortVisitor(triangle->SortKey);
        }
    }
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity of
    // the largest batch.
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
    // Takes a snapshot per triangle, so lights changed between this call and the finish do not
    // affect it. The positions are copied too, and the caller may reuse its array at once.
    TriSortRenderInfo info;
    info.Material = material;
    info.Lights = ActiveLights;
    TriSortRenderInfos.push_back(std::move(info));
    SortedTriangle triangle;
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
            triangle.Vertices[v][k] = positions[v * 3 + k];
    // The entry was pushed just above, so it is the last one: the third triangle gets index 2.
    triangle.RenderInfo = static_cast<int>(TriSortRenderInfos.size() - 1);
    UnsortedTriangles.push_back(triangle);
}

void CClientRenderer::SetDepthSortVisitor(void (*visitor)(float squaredDistance))
{
    // Kept across finishes until it is replaced; null turns the callback off.
    DepthSortVisitor = visitor;
}
