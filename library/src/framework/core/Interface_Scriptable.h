#pragma once
// Anything that may own a script: world objects and UI widgets.

class CScript;

class CInterface_Scriptable
{
public:
    virtual CScript* GetScript() const = 0;

protected:
    ~CInterface_Scriptable() = default;
};
