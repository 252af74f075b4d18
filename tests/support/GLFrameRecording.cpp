/*
 * Records the GL calls made through the GHostGL table, copies the client memory they read, and can
 * issue a frame's calls again later. Start swaps each table entry for a recording wrapper; the
 * wrapper notes its arguments, lets Capture copy the data behind them, then forwards to the saved
 * table. EndFrame marks where a frame ends, and Stop restores the table and turns stored offsets
 * into addresses, so Replay works only after Stop. Unfaithful counts what a replay might not
 * reproduce. The wrappers, names and replay cases are generated from one function list, so their
 * numbering agrees.
 */
#include "support/GLFrameRecording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

// [SECTION] Entry points and argument slots
// [SECTION] Recording
// [SECTION] Replay

// [SECTION] Entry points and argument slots

namespace
{
// One number per entry of the function list, in list order. Names, Tally and Replay index by it,
// and the size computation for the glVertexAttrib*fv calls depends on that order too.
enum EFunction : uint16_t
{
#define HOST_GL_FUNCTION(ret, name, params, args) Fn_##name,
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
    Fn_Count
};

// GL entry points carry no context argument, so the wrappers find their recording here. It is
// non-null from Start to Stop, which limits the process to one recording at a time. Nothing is
// locked: recorded calls must come from one thread at a time.
CGLFrameRecording* Active = nullptr;
// Size of the one block that replayed queries write their results to. They share it and overwrite
// each other's results, so it has to hold the largest single result, not the sum.
const size_t ScratchBytes = 64 * 1024;

// Widens an argument to a 64-bit slot that FromSlot can turn back into the same value. Floats keep
// their bit pattern instead of being converted, so 1.0f is stored as 0x3F800000, not as 1.
// Negative integers are sign-extended, which Capture relies on to recognise them.
template <typename T>
uint64_t ToSlot(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    else if constexpr (std::is_floating_point_v<T>)
    {
        uint32_t bits = 0;
        static_assert(sizeof(T) == sizeof(bits), "GL passes single floats");
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    else
        return static_cast<uint64_t>(value);
}

template <typename T>
T FromSlot(uint64_t slot)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(static_cast<uintptr_t>(slot));
    else if constexpr (std::is_floating_point_v<T>)
    {
        const uint32_t bits = static_cast<uint32_t>(slot);
        T value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    else
        return static_cast<T>(slot);
}

// Sorts pointers by constness: GL reads through a pointer to const, so its data is pending until
// Capture copies it; GL writes through any other, so it will be aimed at scratch memory. A null
// pointer gets neither bit and is replayed as null. The masks have 16 bits, one per argument
// position.
template <typename T>
void PackArg(CGLFrameRecording::CCall& call, int index, T value)
{
    call.Args[index] = ToSlot(value);
    if constexpr (std::is_pointer_v<T>)
    {
        if (value == nullptr)
            return;
        if constexpr (std::is_const_v<std::remove_pointer_t<T>>)
            call.PendingArgs |= static_cast<uint16_t>(1u << index);
        else
            call.ScratchArgs |= static_cast<uint16_t>(1u << index);
    }
}

// Called with a function's argument list: CPack{call}(target, buffer).
struct CPack
{
    CGLFrameRecording::CCall& Call;
    template <typename... T>
    void operator()(T... values) const
    {
        // The comma fold runs left to right, so each value gets the index of its position. The
        // attribute covers functions without parameters, where index goes unused.
        [[maybe_unused]] int index = 0;
        (PackArg(Call, index++, values), ...);
    }
};

// Defines one wrapper per GL function. Since args is the parenthesised argument list, the CPack
// line expands to a call of its operator(). Capture runs before the forwarded call so that the
// result can be returned directly, whether or not the function returns void.
#define HOST_GL_FUNCTION(ret, name, params, args)                                                                      \
    ret GL_APIENTRY Record##name params                                                                                \
    {                                                                                                                  \
        CGLFrameRecording::CCall& call = Active->Begin(Fn_##name);                                                    \
        CPack{call} args;                                                                                              \
        Active->Capture(call);                                                                                         \
        return Active->Forward.name args;                                                                              \
    }
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION

size_t TypeSize(unsigned int type)
{
    switch (type)
    {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_FLOAT:
    case GL_FIXED:
    case GL_INT:
    case GL_UNSIGNED_INT:
        return 4;
    default:
        return 0;
    }
}

// Bytes of a pixel rectangle as GL reads it; 0 for a format the recorder does not know.
size_t ImageBytes(int width, int height, unsigned int format, unsigned int type, int alignment)
{
    // GL pads each row to the unpack alignment, but the last row is counted without padding, so
    // the copy does not run past the caller's buffer. A 5 x 2 GL_RGB image of bytes at alignment 4
    // has rows of 15 bytes and a stride of 16, hence 16 + 15 = 31 bytes.
    if (width <= 0 || height <= 0)
        return 0;
    size_t pixel = 0;
    if (type == GL_UNSIGNED_BYTE)
        pixel = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2
                : (format == GL_LUMINANCE || format == GL_ALPHA) ? 1 : 0;
    else if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        pixel = 2;
    if (pixel == 0)
        return 0;
    const size_t row = static_cast<size_t>(width) * pixel;
    const size_t a = static_cast<size_t>(std::max(1, alignment));
    const size_t stride = (row + a - 1) / a * a;
    return stride * static_cast<size_t>(height - 1) + row;
}
} // namespace

// [SECTION] Recording

CGLFrameRecording::~CGLFrameRecording()
{
    // Without this the table would keep pointing at wrappers that reach through Active to a
    // destroyed object.
    if (Recording)
        Stop();
}

void CGLFrameRecording::Start()
{
    // A second recording is refused silently: it would save the first one's wrappers as its
    // forward table.
    if (Recording || Active != nullptr)
        return;
    Calls.clear();
    Frames.clear();
    Data.clear();
    Unfaithful = 0;
    // Must be saved before the entries are replaced below; the wrappers forward through this copy,
    // and the state queries that follow use it so that they are not recorded.
    Forward = GHostGL;

    // Where the state the calls depend on stands when recording begins.
    GLint value = 0;
    Forward.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    ArrayBuffer = static_cast<unsigned int>(value);
    Forward.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    ElementBuffer = static_cast<unsigned int>(value);
    Forward.GetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    UnpackAlignment = value;
    GLint attributes = 0;
    Forward.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (int i = 0; i < MaxAttributes; ++i)
    {
        CAttribute& a = Attributes[i];
        a = CAttribute();
        // Asking about an attribute beyond the driver's limit would raise a GL error, so those
        // only get the reset state.
        if (i >= attributes)
            continue;
        GLint enabled = 0, buffer = 0;
        Forward.GetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        Forward.GetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        a.Enabled = enabled != 0;
        a.Client = buffer == 0;
    }

    // Set before the wrappers go in, since each of them dereferences it.
    Active = this;
    Recording = true;
#define HOST_GL_FUNCTION(ret, name, params, args) GHostGL.name = &Record##name;
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
}

void CGLFrameRecording::EndFrame()
{
    if (!Recording)
        return;
    // Stores the end of the frame, one past its last call; a frame begins where the one before it
    // ended. With ends 120 and 250, frame 1 is calls 120 to 249.
    Frames.push_back(Calls.size());
    // Client pointers are set again before each draw; one kept from an earlier frame is not replayed with this one.
    for (CAttribute& a : Attributes)
        a.Call = NoCall;
}

void CGLFrameRecording::Stop()
{
    if (!Recording)
        return;
    GHostGL = Forward;
    Active = nullptr;
    Recording = false;
    // Calls made after the last EndFrame belong to no frame and are dropped; with no frame ended,
    // all of them are.
    Calls.resize(Frames.empty() ? 0 : Frames.back());
    Scratch.assign(ScratchBytes, 0);
    // The data stops moving: offsets become addresses, queries write to scratch memory, and client vertex pointers
    // that no draw read are left null.
    for (CCall& call : Calls)
        for (int i = 0; i < MaxArgs; ++i)
        {
            const uint16_t bit = static_cast<uint16_t>(1u << i);
            if (call.DataArgs & bit)
                call.Args[i] = ToSlot(Data.data() + call.Args[i]);
            else if (call.ScratchArgs & bit)
                call.Args[i] = ToSlot(Scratch.data());
            else if (call.PendingArgs & bit)
                call.Args[i] = 0;
        }
}

CGLFrameRecording::CTally CGLFrameRecording::Tally(size_t frame) const
{
    CTally tally;
    tally.Calls.assign(Fn_Count, 0);
    if (frame >= Frames.size())
        return tally;
    // Bytes counts only what was copied, so an upload with a null pointer, which merely allocates
    // storage, adds to the call tally but not to the bytes. Client vertex data is charged to
    // glVertexAttribPointer and is not part of UploadedBytes.
    for (size_t i = frame == 0 ? 0 : Frames[frame - 1]; i < Frames[frame]; ++i)
    {
        const CCall& call = Calls[i];
        ++tally.Calls[call.Function];
        switch (call.Function)
        {
        case Fn_BufferData:
        case Fn_BufferSubData:
        case Fn_TexImage2D:
        case Fn_TexSubImage2D:
        case Fn_CompressedTexImage2D:
        case Fn_CompressedTexSubImage2D:
            tally.UploadedBytes += call.Bytes;
            break;
        default:
            break;
        }
    }
    return tally;
}

size_t CGLFrameRecording::GetFunctionCount()
{
    return Fn_Count;
}

const char* CGLFrameRecording::GetFunctionName(size_t function)
{
    static const char* const Names[] = {
#define HOST_GL_FUNCTION(ret, name, params, args) "gl" #name,
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
    };
    return function < Fn_Count ? Names[function] : "?";
}

size_t CGLFrameRecording::GetCallCount(size_t frame) const
{
    if (frame >= Frames.size())
        return 0;
    return Frames[frame] - (frame == 0 ? 0 : Frames[frame - 1]);
}

// The reference is valid only until the next Begin, which may reallocate Calls. Anything that must
// outlive the current call keeps an index instead, as CAttribute::Call does.
CGLFrameRecording::CCall& CGLFrameRecording::Begin(uint16_t function)
{
    Calls.emplace_back();
    Calls.back().Function = function;
    return Calls.back();
}

// Returns an offset and not an address, because Data moves as it grows. After 20 bytes the next
// block starts at 32. Null data reserves the space without copying.
uint64_t CGLFrameRecording::Store(const void* data, size_t bytes)
{
    // Every block starts 16-aligned, as uploads and vertex arrays like it.
    const size_t offset = (Data.size() + 15) & ~size_t(15);
    Data.resize(offset + bytes);
    if (data != nullptr && bytes > 0)
        std::memcpy(Data.data() + offset, data, bytes);
    return offset;
}

// Copies what a pending pointer refers to, replaces the pointer by the offset of the copy, and
// moves the argument from PendingArgs to DataArgs, so that Stop knows to make it an address again.
void CGLFrameRecording::StoreArg(CCall& call, int arg, size_t bytes)
{
    const uint16_t bit = static_cast<uint16_t>(1u << arg);
    if (!(call.PendingArgs & bit))
        return; // null: passed on as it is
    call.Args[arg] = Store(FromSlot<const void*>(call.Args[arg]), bytes);
    call.Bytes += static_cast<uint32_t>(bytes);
    call.PendingArgs = static_cast<uint16_t>(call.PendingArgs & ~bit);
    call.DataArgs |= bit;
}

// Gives an output argument a block of its own in Data, for results whose size may exceed the
// shared scratch memory.
void CGLFrameRecording::Reserve(CCall& call, int arg, size_t bytes)
{
    const uint16_t bit = static_cast<uint16_t>(1u << arg);
    if (!(call.ScratchArgs & bit))
        return;
    call.Args[arg] = Store(nullptr, bytes);
    call.ScratchArgs = static_cast<uint16_t>(call.ScratchArgs & ~bit);
    call.DataArgs |= bit;
}

// Client arrays carry no length; only a draw tells how far they are read. Copies each enabled one
// from its start up to the vertex with index highest.
void CGLFrameRecording::CaptureClientVertices(unsigned int highest)
{
    for (CAttribute& a : Attributes)
    {
        if (!a.Enabled || !a.Client)
            continue;
        // The pointer was set before this frame or is null, so the frame has no call to attach the
        // data to.
        if (a.Call == NoCall || a.Pointer == 0)
        {
            ++Unfaithful;
            continue;
        }
        const size_t element = static_cast<size_t>(std::max(a.Size, 0)) * TypeSize(a.Type);
        const size_t stride = a.Stride > 0 ? static_cast<size_t>(a.Stride) : element;
        // The last vertex needs only its own element, not a full stride: three floats at stride 20
        // with highest 3 take 60 + 12 = 72 bytes.
        const size_t bytes = stride * highest + element;
        // The data goes to the earlier glVertexAttribPointer call, which a replay issues before
        // this draw.
        CCall& set = Calls[a.Call];
        if (a.CapturedBytes == 0)
        {
            StoreArg(set, 5, bytes);
            a.CapturedBytes = bytes;
        }
        else if (bytes > a.CapturedBytes ||
                 std::memcmp(Data.data() + set.Args[5], FromSlot<const void*>(a.Pointer), bytes) != 0)
            ++Unfaithful; // a second draw through the same pointer reads more, or other data
    }
}

void CGLFrameRecording::Capture(CCall& call)
{
    const uint64_t* a = call.Args;
    // Reads a count, taking a negative one as 0; its sign extension in ToSlot shows up as a
    // negative 64-bit value.
    const auto n = [&](int i) { return static_cast<size_t>(static_cast<int64_t>(a[i]) < 0 ? 0 : a[i]); };
    const auto i32 = [&](int i) { return static_cast<int>(static_cast<int32_t>(a[i])); };
    switch (call.Function)
    {
    case Fn_BindBuffer:
        if (a[0] == GL_ARRAY_BUFFER)
            ArrayBuffer = static_cast<unsigned int>(a[1]);
        else if (a[0] == GL_ELEMENT_ARRAY_BUFFER)
            ElementBuffer = static_cast<unsigned int>(a[1]);
        break;
    case Fn_PixelStorei:
        if (a[0] == GL_UNPACK_ALIGNMENT)
            UnpackAlignment = i32(1);
        break;
    case Fn_EnableVertexAttribArray:
    case Fn_DisableVertexAttribArray:
        if (a[0] < MaxAttributes)
            Attributes[a[0]].Enabled = call.Function == Fn_EnableVertexAttribArray;
        break;
    case Fn_VertexAttribPointer:
        if (a[0] < MaxAttributes)
        {
            CAttribute& attribute = Attributes[a[0]];
            attribute.Client = ArrayBuffer == 0;
            attribute.Pointer = a[5];
            attribute.Size = i32(1);
            attribute.Type = static_cast<unsigned int>(a[2]);
            attribute.Stride = i32(4);
            // The call being captured is the last one in Calls.
            attribute.Call = attribute.Client ? Calls.size() - 1 : NoCall;
            attribute.CapturedBytes = 0;
        }
        else
            ++Unfaithful;
        // An offset into the bound buffer is a value; a client address stays pending for the draw that reads it.
        if (a[0] >= MaxAttributes || ArrayBuffer != 0)
            call.PendingArgs = 0;
        break;
    case Fn_DrawArrays:
        if (i32(2) > 0)
            CaptureClientVertices(static_cast<unsigned int>(i32(1) + i32(2) - 1));
        break;
    case Fn_DrawElements:
    {
        const size_t count = n(1);
        const size_t size = TypeSize(static_cast<unsigned int>(a[2]));
        if (ElementBuffer != 0)
        {
            call.PendingArgs = 0; // an offset
            for (const CAttribute& attribute : Attributes)
                if (attribute.Enabled && attribute.Client)
                    ++Unfaithful; // the highest index is in the buffer
            break;
        }
        // The highest index decides how many vertices are read, so the client indices are scanned
        // before any vertex data is copied.
        unsigned int highest = 0;
        const void* indices = FromSlot<const void*>(a[3]);
        for (size_t i = 0; indices != nullptr && i < count; ++i)
            highest = std::max(highest, size == 1   ? static_cast<const uint8_t*>(indices)[i]
                                        : size == 2 ? static_cast<const uint16_t*>(indices)[i]
                                                    : static_cast<const uint32_t*>(indices)[i]);
        StoreArg(call, 3, count * size);
        if (count > 0)
            CaptureClientVertices(highest);
        break;
    }
    case Fn_BufferData:
        StoreArg(call, 2, n(1));
        break;
    case Fn_BufferSubData:
        StoreArg(call, 3, n(2));
        break;
    case Fn_TexImage2D:
    case Fn_TexSubImage2D:
    {
        const bool whole = call.Function == Fn_TexImage2D;
        const size_t bytes = ImageBytes(i32(whole ? 3 : 4), i32(whole ? 4 : 5), static_cast<unsigned int>(a[6]),
                                        static_cast<unsigned int>(a[7]), UnpackAlignment);
        if (bytes > 0)
            StoreArg(call, 8, bytes);
        break;
    }
    case Fn_CompressedTexImage2D:
        StoreArg(call, 7, n(6));
        break;
    case Fn_CompressedTexSubImage2D:
        StoreArg(call, 8, n(7));
        break;
    case Fn_ReadPixels:
        // Room for four bytes a pixel, plus eight a row for pack alignment: 10 x 2 pixels reserve
        // 80 + 16 = 96 bytes.
        Reserve(call, 6, static_cast<size_t>(std::max(i32(2), 0)) * 4 * static_cast<size_t>(std::max(i32(3), 0)) +
                             8 * static_cast<size_t>(std::max(i32(3), 0)));
        break;
    case Fn_BindAttribLocation:
        // The terminator is copied too, since GL reads these names as C strings.
        StoreArg(call, 2, std::strlen(FromSlot<const char*>(a[2])) + 1);
        break;
    case Fn_GetAttribLocation:
    case Fn_GetUniformLocation:
        StoreArg(call, 1, std::strlen(FromSlot<const char*>(a[1])) + 1);
        break;
    case Fn_TexParameterfv:
    case Fn_TexParameteriv:
        StoreArg(call, 2, 4);
        break;
    case Fn_VertexAttrib1fv:
    case Fn_VertexAttrib2fv:
    case Fn_VertexAttrib3fv:
    case Fn_VertexAttrib4fv:
        // Relies on the fv forms standing two entries apart in the function list: differences of
        // 0, 2, 4 and 6 give 4, 8, 12 and 16 bytes.
        StoreArg(call, 1, 4 * static_cast<size_t>(call.Function - Fn_VertexAttrib1fv) / 2 + 4);
        break;
    case Fn_Uniform1fv:
    case Fn_Uniform1iv:
        StoreArg(call, 2, 4 * n(1));
        break;
    case Fn_Uniform2fv:
    case Fn_Uniform2iv:
        StoreArg(call, 2, 8 * n(1));
        break;
    case Fn_Uniform3fv:
    case Fn_Uniform3iv:
        StoreArg(call, 2, 12 * n(1));
        break;
    case Fn_Uniform4fv:
    case Fn_Uniform4iv:
        StoreArg(call, 2, 16 * n(1));
        break;
    case Fn_UniformMatrix2fv:
        StoreArg(call, 3, 16 * n(1));
        break;
    case Fn_UniformMatrix3fv:
        StoreArg(call, 3, 36 * n(1));
        break;
    case Fn_UniformMatrix4fv:
        StoreArg(call, 3, 64 * n(1));
        break;
    // Names made or deleted are not the replay's to make again: the replay would get others, or delete the engine's.
    case Fn_GenBuffers:
    case Fn_GenTextures:
    case Fn_GenFramebuffers:
    case Fn_GenRenderbuffers:
    case Fn_CreateProgram:
    case Fn_CreateShader:
    case Fn_DeleteBuffers:
    case Fn_DeleteTextures:
    case Fn_DeleteFramebuffers:
    case Fn_DeleteRenderbuffers:
    case Fn_DeleteProgram:
    case Fn_DeleteShader:
        ++Unfaithful;
        call.PendingArgs = 0;
        break;
    case Fn_GetActiveAttrib:
    case Fn_GetActiveUniform:
        if (n(2) > ScratchBytes)
            ++Unfaithful;
        break;
    case Fn_GetProgramInfoLog:
    case Fn_GetShaderInfoLog:
    case Fn_GetShaderSource:
    case Fn_GetAttachedShaders:
        // Four bytes an entry fits the shader names of glGetAttachedShaders and is more than the
        // text queries need; limits above 16384 entries are counted.
        if (4 * n(1) > ScratchBytes)
            ++Unfaithful;
        break;
    default:
        break;
    }
    // What the call reads that nothing above could size (shader sources and binaries).
    if (call.PendingArgs != 0 && call.Function != Fn_VertexAttribPointer)
    {
        ++Unfaithful;
        call.PendingArgs = 0;
    }
}

// [SECTION] Replay

namespace
{
// Takes the parameter types from the function pointer, so each slot is converted back to the type
// it was packed from. The result is discarded.
template <typename R, typename... P, size_t... I>
void InvokeWith(R(GL_APIENTRY* function)(P...), const uint64_t* slots, std::index_sequence<I...>)
{
    function(FromSlot<P>(slots[I])...);
}

template <typename R, typename... P>
void Invoke(R(GL_APIENTRY* function)(P...), const uint64_t* slots)
{
    InvokeWith(function, slots, std::index_sequence_for<P...>{});
}
} // namespace

void CGLFrameRecording::Replay(size_t frame, const CHostGL& gl) const
{
    // Until Stop has run, the arguments still hold offsets into Data, not addresses.
    if (Recording || frame >= Frames.size())
        return;
    const CCall* call = Calls.data() + (frame == 0 ? 0 : Frames[frame - 1]);
    const CCall* end = Calls.data() + Frames[frame];
    for (; call != end; ++call)
        switch (call->Function)
        {
#define HOST_GL_FUNCTION(ret, name, params, args)                                                                      \
    case Fn_##name:                                                                                                    \
        Invoke(gl.name, call->Args);                                                                                   \
        break;
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
        default:
            break;
        }
}
