/*
 * Two passes over HostGLFunctions.inc do the work: the first generates one forwarding function per
 * GL entry point, the second, in the recorder's constructor, points GHostGL at them. Each
 * generated function notes its name and arguments in ActiveRecorder, then calls the same entry of
 * that recorder's saved table. They are plain functions with no object to carry, hence the
 * file-level pointer. SetUp puts the driver's table in place before a test body can build a
 * recorder.
 */
#include "support/GLTestContext.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace
{
CHostWindow* SharedWindow = nullptr;
CGLCallRecorder* ActiveRecorder = nullptr;

template <typename T>
double ToArg(T value)
{
    // A pointer cannot be cast straight to double, so it goes through its address: a buffer offset
    // passed as pointer 16 is recorded as 16.0.
    if constexpr (std::is_pointer_v<T>)
        return static_cast<double>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<double>(value);
}

struct CRecordCall
{
    const char* Name;
    template <typename... T>
    void operator()(T... args) const
    {
        ActiveRecorder->Calls.push_back({Name, {ToArg(args)...}});
    }
};

// args brings its own parentheses, so it serves as the argument list of both calls.
#define HOST_GL_FUNCTION(ret, name, params, args)                                                                      \
    ret GL_APIENTRY Record##name params                                                                                \
    {                                                                                                                  \
        CRecordCall{"gl" #name} args;                                                                                  \
        return ActiveRecorder->Forward.name args;                                                                      \
    }
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
} // namespace

CHostWindow* GLTest::GetWindow()
{
    if (SharedWindow == nullptr)
        // Kept to the end of the process on purpose: the context outlives every test of the executable.
        SharedWindow = CHostWindow::Create(64, 64, "test").release();
    if (SharedWindow != nullptr)
        SharedWindow->MakeCurrent();
    return SharedWindow;
}

void GLTest::SetUp()
{
    GHostGL = CHostGL::Driver();
    ASSERT_NE(GetWindow(), nullptr) << "no headless GL context";
}

// Forward has to copy the table before the body overwrites it, or each entry would call itself.
CGLCallRecorder::CGLCallRecorder() : Forward(GHostGL)
{
    ActiveRecorder = this;
#define HOST_GL_FUNCTION(ret, name, params, args) GHostGL.name = &Record##name;
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
}

CGLCallRecorder::~CGLCallRecorder()
{
    GHostGL = Forward;
    ActiveRecorder = nullptr;
}

std::vector<CGLCallRecorder::CCall> CGLCallRecorder::Named(const std::string& name) const
{
    std::vector<CCall> found;
    for (const CCall& call : Calls)
        if (call.Name == name)
            found.push_back(call);
    return found;
}
