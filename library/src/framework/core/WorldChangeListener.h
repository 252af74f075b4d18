#pragma once
// Told when objects join or leave a world and when a world is activated or destroyed. Every operation defaults to
// nothing.

class CWorld;
class CWorldObjectBase;

class CWorldChangeListener
{
public:
    virtual ~CWorldChangeListener() = default;
    virtual void OnObjectAddedToWorld(CWorld&, CWorldObjectBase&) {}
    virtual void OnObjectRemovedFromWorld(CWorld&, CWorldObjectBase&) {}
    virtual void OnWorldDestroy(CWorld&) {}
    virtual void OnWorldPreActivate(CWorld&) {}
    virtual void OnWorldPostActivate(CWorld&) {}
};
