#pragma once
// The GL side of the host layer.
//
// [SECTION] CHostGL: the one table of OpenGL ES 2.0 entry points
// [SECTION] CHostGLContext: context generations and the release of GL names

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// [SECTION] CHostGL

// Every GL call of the renderer backend goes through GHostGL, so tests can record the calls (still reaching the
// driver) or answer some of them themselves (GL_RENDERER and the like).
struct CHostGL
{
#define HOST_GL_FUNCTION(ret, name, params, args) ret(GL_APIENTRY* name) params;
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION

    // The driver's own entry points.
    static const CHostGL& Driver();
};

extern CHostGL GHostGL;

// [SECTION] CHostGLContext

// Each GL context the host makes gets a generation number. A GL name remembers the generation it was made in and is
// deleted only while that context is current; a name of a context that is gone is forgotten, since the same number
// may already name another object in the new context.
class CHostGLContext
{
public:
    enum ENameKind
    {
        Name_Buffer,
        Name_Texture,
        Name_Program,
        Name_Shader,
    };

    // A new generation for a context just made; never 0.
    static unsigned int BeginGeneration();
    // The context of that generation is gone: its queued names are dropped.
    static void EndGeneration(unsigned int generation);
    static bool IsGenerationAlive(unsigned int generation);

    // The generation of the context current on the calling thread; 0 when none is.
    static unsigned int GetCurrentGeneration();
    static void SetCurrentGeneration(unsigned int generation);
    // True when a name made in that generation may be used or deleted on this thread now.
    static bool IsCurrent(unsigned int generation) { return generation != 0 && generation == GetCurrentGeneration(); }

    // Lets go of a name made in that generation: deleted at once where its context is current, queued while the
    // context lives elsewhere (a loader thread dropping a resource), forgotten when the context is gone.
    static void ReleaseName(ENameKind kind, unsigned int generation, unsigned int name);
    // Deletes the queued names of the context current on this thread.
    static void DeleteQueuedNames();
    // Names waiting for their context (for tests).
    static unsigned int GetQueuedNameCount();
};
