// The owner-driven selectors: by horizontal speed, by vertical velocity and by biped physics mode.

#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"

#include "framework/graphics/Animation/AnimationInputChoice.h"
#include "framework/graphics/Animation/AnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/Animation/AnimationSource_BlendByZVelocity.h"

// [SECTION] By speed

void CAnimationSource_BlendBySpeed::Update(float dt)
{
    CAnimationSource_SingleActiveBlendList::Update(dt);
    SetActiveInput(ChooseBySpeed());
}

// [SECTION] By vertical velocity

void CAnimationSource_BlendByZVelocity::Update(float dt)
{
    CAnimationSource_SingleActiveBlendList::Update(dt);
    SetActiveInput(CAnimationInputChoice::ByZVelocity(GetWorldObject()));
}

// [SECTION] By biped physics mode

void CAnimationSource_BlendByBipedPhysicsMode::Update(float dt)
{
    CAnimationSource_SingleActiveBlendList::Update(dt);
    SetActiveInput(CAnimationInputChoice::ByBipedPhysicsMode(GetWorldObject(), GetNumInputs()));
}
