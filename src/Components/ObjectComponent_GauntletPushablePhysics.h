#pragma once
// A simple-physics mover that gauntlet characters can shove, drag and throw: crates, barrels and other props. Its
// push strength decides who moves whom on contact; a script can make it unpushable for a while.

#include "framework/components/ObjectComponent_SimplePhysics.h"

class CScript;

class CObjectComponent_GauntletPushablePhysics : public CObjectComponent_SimplePhysics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GauntletPushablePhysics(const CIndexedString& name);

    // "push_strength" of any "Properties" child; absent keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;
    // Into the "Properties" child the simple mover writes.
    void WriteToXML(CXmlElement& element, bool full) const override;

    virtual float GetPushStrength() const { return PushStrength; }
    void SetPushStrength(float strength) { PushStrength = strength; }
    // Unpushable objects are never pushed, dragged or thrown.
    bool IsPushable() const { return Pushable; }
    void SetPushable(bool pushable) { Pushable = pushable; }

    // Script object method "SetPushable"(object, pushable = true): the object's first pushable component (characters
    // included) takes the flag. Returns nothing.
    static int ScriptSetPushable(CScript* script);

protected:
    // The "Properties" child the simple mover wrote, or a new one.
    static CXmlElement& PropertiesChild(CXmlElement& element);

private:
    float PushStrength = 0.0f;
    bool Pushable = true;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GauntletPushablePhysics)
