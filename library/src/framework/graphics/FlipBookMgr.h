#pragma once
// Holds every flip-book instance made from a flip-book and advances them by the frame's time step.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CResourceObject_FlipbookTextureInstance;

class CFlipBookMgr
{
public:
    CFlipBookMgr() = default;
    ~CFlipBookMgr();
    CFlipBookMgr(const CFlipBookMgr&) = delete;
    CFlipBookMgr& operator=(const CFlipBookMgr&) = delete;

    // The manager becomes an owner of the instance.
    void Register(CResourceObject_FlipbookTextureInstance* instance);
    // Advances every automatic, playing instance; destroyed instances are dropped.
    void Update(float dt);
    // Advances one instance by dt; false when its step length cannot advance it (reported once).
    static bool Step(CResourceObject_FlipbookTextureInstance& instance, float dt);

    size_t GetNumInstances() const { return Instances.size(); }

private:
    std::vector<CSmartPointer<CResourceObject_FlipbookTextureInstance>> Instances;
    CThreadCriticalSection Lock;
};
