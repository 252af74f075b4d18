#pragma once
// Told by a 2D animation tree that its stack of animation sets changed, so that a node looks its sequence up again.

class C2DAnimationSetStackListener
{
public:
    virtual void OnAnimationSetStackChanged() = 0;

protected:
    ~C2DAnimationSetStackListener() = default;
};
