#pragma once
// Told by a skeletal blend tree that its stack of animation sets changed, so that a node looks its sequence up again.

class CAnimationSetStackListener
{
public:
    virtual void OnAnimationSetStackChanged() = 0;

protected:
    ~CAnimationSetStackListener() = default;
};
