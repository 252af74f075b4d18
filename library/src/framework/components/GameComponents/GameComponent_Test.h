#pragma once
// A small demonstration component: given its framework, it puts "Welcome to the demo" on screen as 2D text in the
// game scene graph, requests a test sound, and slides the text left over the first twenty seconds of updates.

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

class CGraphicsObject_Text2D;

class CGameComponent_Test : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_Test(const CIndexedString& name);
    ~CGameComponent_Test() override;

    // A new owner takes the text out of the old owner's game scene graph; the first owner gets the text. Every call
    // requests the test sound.
    void SetOwner(CGameFramework* owner) override;
    // Until twenty seconds of updates have passed (counted over every test component together): the text moves left
    // by dt / 10 and back by 1 per call.
    void Update(float dt) override;

    // Null before the first owner.
    CGraphicsObject_Text2D* GetText() const { return Text.Get(); }

    // Restarts the shared clock; for tests, which run many games in one process.
    static void ResetTotalTime() { TotalTime = 0.0f; }

private:
    CSmartPointer<CGraphicsObject_Text2D> Text;
    // Seconds of update time of all test components so far.
    static float TotalTime;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Test)
