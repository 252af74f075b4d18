#pragma once
// Told when an action ends (finished, cancelled or replaced).

class CWorldObjectAction;

class CWorldObjectActionEventListener
{
public:
    virtual void OnActionEnd(CWorldObjectAction& action) = 0;

protected:
    ~CWorldObjectActionEventListener() = default;
};
