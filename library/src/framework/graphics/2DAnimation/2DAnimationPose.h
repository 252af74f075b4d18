#pragma once
// What a 2D animation tree builds each frame: the flip-book instance to draw, its frame and that frame's rectangle on
// the page (texture coordinates, the frame's corner and the opposite one). A pose no node wrote keeps its defaults.

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/math/Vector.h"

class C2DAnimationPose
{
public:
    // Held: the pose keeps the instance alive while it is applied.
    CSmartPointer<CResourceObject_FlipbookTextureInstance> FlipbookTexture;
    unsigned int Frame = 0;
    C2DVector UVMin = C2DVector(0.0f, 0.0f);
    C2DVector UVMax = C2DVector(0.0f, 0.0f);
};
