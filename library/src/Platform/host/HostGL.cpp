/*
 * Fills the table of GL entry points and makes sure GL names are deleted on a thread where their
 * own context is current. ReleaseName deletes at once or puts the name in a shared queue, and
 * DeleteQueuedNames later takes the current generation's entries out and deletes them. NamesLock
 * guards the live generations, the queue and the counter; the current generation is kept per
 * thread and needs no lock. SetCurrentGeneration has to follow every change of context, or names
 * are deleted in the wrong one.
 */
#include "Platform/host/HostGL.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace
{
CHostGL MakeDriverTable()
{
    CHostGL table;
#define HOST_GL_FUNCTION(ret, name, params, args) table.name = &gl##name;
#include "Platform/host/HostGLFunctions.inc"
#undef HOST_GL_FUNCTION
    return table;
}

struct CQueuedName
{
    CHostGLContext::ENameKind Kind;
    unsigned int Generation;
    unsigned int Name;
};

std::mutex NamesLock;
std::set<unsigned int> LiveGenerations;
std::vector<CQueuedName> QueuedNames;
// Mirrors QueuedNames.size(), so DeleteQueuedNames can return on an empty queue without taking the
// lock.
std::atomic<unsigned int> QueuedCount{0};
unsigned int LastGeneration = 0;
thread_local unsigned int CurrentGeneration = 0;

void DeleteName(CHostGLContext::ENameKind kind, unsigned int name)
{
    switch (kind)
    {
    case CHostGLContext::Name_Buffer:
        GHostGL.DeleteBuffers(1, &name);
        break;
    case CHostGLContext::Name_Texture:
        GHostGL.DeleteTextures(1, &name);
        break;
    case CHostGLContext::Name_Program:
        GHostGL.DeleteProgram(name);
        break;
    case CHostGLContext::Name_Shader:
        GHostGL.DeleteShader(name);
        break;
    }
}
} // namespace

const CHostGL& CHostGL::Driver()
{
    static const CHostGL table = MakeDriverTable();
    return table;
}

// A copy, so entries replaced here leave Driver() as it was.
CHostGL GHostGL = CHostGL::Driver();

unsigned int CHostGLContext::BeginGeneration()
{
    std::lock_guard<std::mutex> lock(NamesLock);
    LiveGenerations.insert(++LastGeneration);
    return LastGeneration;
}

void CHostGLContext::EndGeneration(unsigned int generation)
{
    std::lock_guard<std::mutex> lock(NamesLock);
    LiveGenerations.erase(generation);
    QueuedNames.erase(std::remove_if(QueuedNames.begin(), QueuedNames.end(),
                                     [generation](const CQueuedName& q) { return q.Generation == generation; }),
                      QueuedNames.end());
    QueuedCount = static_cast<unsigned int>(QueuedNames.size());
    if (CurrentGeneration == generation)
        CurrentGeneration = 0;
}

bool CHostGLContext::IsGenerationAlive(unsigned int generation)
{
    std::lock_guard<std::mutex> lock(NamesLock);
    return LiveGenerations.count(generation) != 0;
}

unsigned int CHostGLContext::GetCurrentGeneration()
{
    return CurrentGeneration;
}

void CHostGLContext::SetCurrentGeneration(unsigned int generation)
{
    CurrentGeneration = generation;
}

void CHostGLContext::ReleaseName(ENameKind kind, unsigned int generation, unsigned int name)
{
    if (name == 0)
        return;
    if (IsCurrent(generation))
    {
        DeleteName(kind, name);
        return;
    }
    std::lock_guard<std::mutex> lock(NamesLock);
    // Checked under the lock EndGeneration takes, so no name can join the queue after its
    // generation's entries were dropped.
    if (LiveGenerations.count(generation) == 0)
        return;
    QueuedNames.push_back({kind, generation, name});
    QueuedCount = static_cast<unsigned int>(QueuedNames.size());
}

void CHostGLContext::DeleteQueuedNames()
{
    if (QueuedCount == 0 || CurrentGeneration == 0)
        return;
    std::vector<CQueuedName> mine;
    {
        std::lock_guard<std::mutex> lock(NamesLock);
        // Moves this thread's names to the back, order kept: generations 1, 2, 1 with 2 current
        // become 1, 1 and then 2.
        auto split = std::stable_partition(QueuedNames.begin(), QueuedNames.end(), [](const CQueuedName& q)
                                           { return q.Generation != CurrentGeneration; });
        mine.assign(split, QueuedNames.end());
        QueuedNames.erase(split, QueuedNames.end());
        QueuedCount = static_cast<unsigned int>(QueuedNames.size());
    }
    // The driver is called after the lock is released, so other threads can queue names meanwhile.
    for (const CQueuedName& q : mine)
        DeleteName(q.Kind, q.Name);
}

unsigned int CHostGLContext::GetQueuedNameCount()
{
    return QueuedCount;
}
