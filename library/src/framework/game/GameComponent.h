#pragma once
// Base of every game component: a service object of the game framework rather than of a level. The framework calls
// it at fixed points of the program's life; every call has an empty default here. It keeps the resources its element
// lists as "CachedResource" children loaded for as long as it lives, or until shut-down is requested.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/ObjectBase.h"

#include <vector>

class CGameFramework;
class CResourceObject;
class CScript;
class CWorld;

class CGameComponent : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    enum eScope
    {
        eScopeGame = 0,
        eScopeLevel = 1
    };

    explicit CGameComponent(const CIndexedString& name);
    ~CGameComponent() override;

    // Reads the "CachedResource" children; an entry whose resource cannot be had is kept as null.
    void ReadFromXML(const CXmlElement& element) override;
    // One "CachedResource" child per entry.
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Called once per frame for enabled components (while paused only when UpdateWhenPaused says so).
    virtual void Update(float dt);
    // Called once per frame after the current world's update, under the same conditions.
    virtual void PostWorldUpdate(float dt);
    virtual void SetOwner(CGameFramework* owner);
    virtual CGameFramework* GetOwner();
    // Called after the game description has been read and applied.
    virtual void PostGmlSerialize();
    virtual void PreWorldActivate(CWorld& world);
    virtual void PostWorldActivate(CWorld& world);
    virtual void OnBeginPlay();
    virtual void OnWorldDestroy(CWorld& world);
    // Drops the cached resources; an override calls this one.
    virtual void OnAppShutdownRequested();
    // Keeps the resource loaded; null does nothing. Any thread may call it.
    virtual void AddCachedResource(CResourceObject* resource);
    // Whether Update runs while the game is paused.
    virtual bool UpdateWhenPaused() const;
    virtual void RegisterScriptFunctions(void* instance, CScript* script) const;
    virtual void RegisterScriptGlobals(void* instance, CScript* script) const;

    const std::vector<CSmartPointer<CResourceObject> >& GetCachedResources() const { return CachedResources; }

    CGameFramework* Owner = nullptr;
    eScope Scope = eScopeLevel;
    bool Enabled = true;

private:
    std::vector<CSmartPointer<CResourceObject> > CachedResources;
    CThreadCriticalSection CachedResourcesLock;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent)
