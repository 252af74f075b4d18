#pragma once
// Told by a skeletal tree that its stack of animation sets changed, so that sequences found by name are looked up
// again.

class CAnimationSetStackListener
{
public:
    virtual void OnAnimationSetStackChanged() = 0;

protected:
    ~CAnimationSetStackListener() = default;
};
