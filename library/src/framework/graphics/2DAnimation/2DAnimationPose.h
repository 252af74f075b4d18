#pragma once
// What a 2D animation tree builds each frame: the flip-book page of the current frame, the frame number and the
// page's rectangle for that frame (texture coordinates, minimum and maximum corner).

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Vector.h"

class C2DAnimationPose
{
public:
    CSmartPointer<CResourceObject_Texture> Texture;
    int Frame = 0;
    C2DVector UVMin = C2DVector(0.0f, 0.0f);
    C2DVector UVMax = C2DVector(1.0f, 1.0f);
};
