// The owner-driven 2D selectors: by horizontal speed, by vertical velocity and by biped physics mode. They choose as
// their skeletal twins do, after their inputs have advanced.

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendBySpeed.h"

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendByZVelocity.h"
#include "framework/graphics/Animation/AnimationInputChoice.h"

// [SECTION] By speed

void C2DAnimationSource_BlendBySpeed::Update(float dt)
{
    if (!UpdateInputs(dt))
        return;
    SetActiveInput(ChooseBySpeed());
}

// [SECTION] By vertical velocity

void C2DAnimationSource_BlendByZVelocity::Update(float dt)
{
    if (!UpdateInputs(dt))
        return;
    SetActiveInput(CAnimationInputChoice::ByZVelocity(GetWorldObject()));
}

// [SECTION] By biped physics mode

void C2DAnimationSource_BlendByBipedPhysicsMode::Update(float dt)
{
    if (!UpdateInputs(dt))
        return;
    SetActiveInput(CAnimationInputChoice::ByBipedPhysicsMode(GetWorldObject(), GetNumInputs()));
}
