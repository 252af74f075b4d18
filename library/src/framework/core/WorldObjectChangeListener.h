#pragma once
// Hears about components attached to or removed from any world object. Not owned by the list it is in; it takes
// itself out before it dies.

class CObjectComponentBase;
class CWorldObjectBase;

class CWorldObjectChangeListener
{
public:
    virtual void OnObjectComponentAdded(CWorldObjectBase& object, CObjectComponentBase& component) = 0;
    virtual void OnObjectComponentRemoved(CWorldObjectBase& object, CObjectComponentBase& component) = 0;

protected:
    ~CWorldObjectChangeListener() = default;
};
