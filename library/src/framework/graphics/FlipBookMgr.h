#pragma once
// Advances every flip-book texture by the frame's time step.

class CFlipBookMgr
{
public:
    void Update(float dt) { Time += dt; }
    // Time advanced since the manager was made.
    double GetTime() const { return Time; }

private:
    double Time = 0.0;
};
