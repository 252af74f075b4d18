#pragma once
// Base of every game component: a service object of the game framework rather than of a level. It keeps the
// resources its element lists as "CachedResource" children loaded for as long as it lives.

#include "framework/core/ObjectBase.h"

#include <vector>

class CResourceObject;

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

    // Called once per frame for enabled components.
    virtual void Update(float dt);
    // Called after the game description has been read and applied.
    virtual void PostGmlSerialize();
    // Whether Update runs while the game is paused.
    virtual bool UpdateWhenPaused() const;

    const std::vector<CSmartPointer<CResourceObject> >& GetCachedResources() const { return CachedResources; }

    eScope Scope = eScopeLevel;
    bool Enabled = true;

private:
    std::vector<CSmartPointer<CResourceObject> > CachedResources;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent)
