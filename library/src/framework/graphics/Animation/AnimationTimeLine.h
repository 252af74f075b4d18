#pragma once
// Key frames and the time lines that hold them. A bone track is a time line of transform keys, a sequence's notes a
// time line of named markers.

#include "framework/core/IndexedString.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <vector>

// One bone's placement relative to its parent.
class C3DTransRotScale
{
public:
    C3DVector Translation;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
    CQuaternion Rotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
};

// A key that is interpolated with its neighbours.
template <class T>
class CAnimationKeyFrame
{
public:
    float Time = 0.0f;
    T Value;
};

// A key that holds until the next one.
template <class T>
class CNonInterpolatedAnimationKeyFrame
{
public:
    float Time = 0.0f;
    T Value;
};

template <class T>
class CAnimationTimeLine
{
public:
    // In time order.
    std::vector<T> KeyFrames;
    // The time of the last key appended at the end.
    float EndTime = 0.0f;
    // For a bone track, the bone it drives.
    CIndexedString TrackName;
};

typedef CAnimationTimeLine<CAnimationKeyFrame<C3DTransRotScale>> CBoneTimeLine;
typedef CAnimationTimeLine<CNonInterpolatedAnimationKeyFrame<CIndexedString>> CNoteTimeLine;
