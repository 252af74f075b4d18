#pragma once
// Key frames and the time lines that hold them. A bone track is a time line of transform keys, a sequence's notes a
// time line of named markers.
//
// Keys are placed by one add rule: a key later than every key so far is appended; any other goes directly after the
// key a bisection finds for its time (the last key earlier than it, or the first key). The first key therefore never
// moves, and of keys at equal times the one added later comes first. Lookups use the same bisection.

#include "framework/core/IndexedString.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// One bone's placement relative to its parent.
class C3DTransRotScale
{
public:
    C3DVector Translation;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
    CQuaternion Rotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);

    // Translation and scale move linearly with t held to 0 .. 1; the rotation follows the spherical blend with t as
    // given, so a t below 0 extrapolates it.
    static void Interpolate(C3DTransRotScale& out, const C3DTransRotScale& a, const C3DTransRotScale& b, float t)
    {
        const float held = std::min(std::max(t, 0.0f), 1.0f);
        out.Translation = a.Translation + (b.Translation - a.Translation) * held;
        out.Scale = a.Scale + (b.Scale - a.Scale) * held;
        out.Rotation = CQuaternion::Slerp(a.Rotation, b.Rotation, t);
    }
};

// A key that is interpolated with its neighbours.
template <class T>
class CAnimationKeyFrame
{
public:
    float Time = 0.0f;
    T Value;

    // Called on the earlier key: out is the value at time between this key and next. Two keys at one time have no
    // span to divide; this key's value holds then.
    void Interpolate(float time, const CAnimationKeyFrame& next, CAnimationKeyFrame& out) const
    {
        const float span = next.Time - Time;
        out.Time = time;
        T::Interpolate(out.Value, Value, next.Value, span != 0.0f ? (time - Time) / span : 0.0f);
    }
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
    // In the order of the add rule.
    std::vector<T> KeyFrames;
    // The time of the last key appended at the end.
    float EndTime = 0.0f;
    // For a bone track, the bone it drives.
    CIndexedString TrackName;

    // The add rule.
    void AddKeyFrame(const T& key)
    {
        if (KeyFrames.empty() || key.Time > EndTime)
        {
            KeyFrames.push_back(key);
            EndTime = key.Time;
            return;
        }
        KeyFrames.insert(KeyFrames.begin() + static_cast<std::ptrdiff_t>(FindKeyFrame(key.Time) + 1), key);
    }

    // The same order as AddKeyFrame of each key in turn, without shifting the line once per key: keys read in
    // reverse time order cost n log n, not n squared.
    void AddKeyFrames(const T* keys, size_t count);

    // The bisection: the index of the last key earlier than time, or 0 when none is. For a time not later than the
    // last key's; the line must hold a key.
    size_t FindKeyFrame(float time) const
    {
        size_t lo = 0;
        size_t hi = KeyFrames.size() - 1;
        while (lo != hi && hi - lo != 1)
        {
            const size_t mid = lo + (hi - lo) / 2;
            if (time > KeyFrames[mid].Time)
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }

    // The value at time: the last key whole after it, the found key whole when it is the last, else the found key
    // interpolated towards the next. False, out untouched, without keys. For interpolated keys only.
    bool Sample(float time, T& out) const
    {
        if (KeyFrames.empty())
            return false;
        const size_t last = KeyFrames.size() - 1;
        if (time > KeyFrames[last].Time)
        {
            out = KeyFrames[last];
            return true;
        }
        const size_t found = FindKeyFrame(time);
        if (found == last)
            out = KeyFrames[found];
        else
            KeyFrames[found].Interpolate(time, KeyFrames[found + 1], out);
        return true;
    }

    // The keys passed from start to end: those with start <= time < end (from start on when end lies past the last
    // key), never the first key of the line. They lie together: first is the index of the first, the count is
    // returned. Takes no memory, for callers that walk the keys every frame.
    size_t FindKeyFramesInRange(float start, float end, size_t& first) const
    {
        first = 0;
        if (KeyFrames.empty())
            return 0;
        const size_t last = KeyFrames.size() - 1;
        const size_t from = start > KeyFrames[last].Time ? last : FindKeyFrame(start);
        const size_t to = end > KeyFrames[last].Time ? last : FindKeyFrame(end);
        if (from == last || to < from + 1)
            return 0;
        first = from + 1;
        return to - from;
    }
    // The same keys appended to out, in order; returns how many.
    size_t GetKeyFramesInRange(float start, float end, std::vector<const T*>& out) const
    {
        size_t first;
        const size_t count = FindKeyFramesInRange(start, end, first);
        for (size_t i = first; i < first + count; ++i)
            out.push_back(&KeyFrames[i]);
        return count;
    }
    size_t GetKeyFramesInRange(float start, float end, std::vector<T*>& out)
    {
        size_t first;
        const size_t count = FindKeyFramesInRange(start, end, first);
        for (size_t i = first; i < first + count; ++i)
            out.push_back(&KeyFrames[i]);
        return count;
    }
};

template <class T>
void CAnimationTimeLine<T>::AddKeyFrames(const T* keys, size_t count)
{
    size_t next = 0;
    // The first key never moves and the bisection never looks at the last, so while the keys between them are in
    // time order a key that is not appended goes where a merge by time would put it.
    while (next < count && KeyFrames.size() < 2)
        AddKeyFrame(keys[next++]);
    bool ordered = true;
    for (size_t i = 2; i + 1 < KeyFrames.size() && ordered; ++i)
        ordered = KeyFrames[i - 1].Time <= KeyFrames[i].Time;
    for (size_t i = 1; i < KeyFrames.size() && ordered; ++i)
        ordered = !std::isnan(KeyFrames[i].Time);
    if (next < count && ordered)
    {
        const size_t lineMiddleEnd = KeyFrames.size() - 1;
        float middleLatest = lineMiddleEnd > 1 ? KeyFrames[lineMiddleEnd - 1].Time : -INFINITY;
        // The line's last key, or the block's latest appended key.
        T last = KeyFrames[lineMiddleEnd];
        bool lineLastMoved = false;
        size_t blockLast = count;
        // Block keys that end between the first and the last key, by their place in the block.
        std::vector<size_t> middle;
        for (; next < count; ++next)
        {
            const T& key = keys[next];
            if (std::isnan(key.Time))
                break;
            if (key.Time > EndTime)
            {
                // An append moves the last key into the middle; earlier than a key there, it would leave the middle
                // out of order and the bisection's answers would no longer follow from a merge.
                if (last.Time < middleLatest)
                    break;
                if (blockLast == count)
                    lineLastMoved = true;
                else
                    middle.push_back(blockLast);
                middleLatest = last.Time;
                last = key;
                blockLast = next;
                EndTime = key.Time;
            }
            else
            {
                middle.push_back(next);
                middleLatest = std::max(middleLatest, key.Time);
            }
        }
        // By time, of equal times the later added first; block keys before the line's, which were there already.
        std::sort(middle.begin(), middle.end(), [keys](size_t a, size_t b) {
            return keys[a].Time < keys[b].Time || (keys[a].Time == keys[b].Time && a > b);
        });
        std::vector<T> merged;
        merged.reserve(KeyFrames.size() + middle.size() + 1);
        merged.push_back(KeyFrames.front());
        size_t line = 1;
        const size_t lineMiddleTo = lineMiddleEnd + (lineLastMoved ? 1 : 0);
        for (size_t index : middle)
        {
            while (line < lineMiddleTo && KeyFrames[line].Time < keys[index].Time)
                merged.push_back(KeyFrames[line++]);
            merged.push_back(keys[index]);
        }
        while (line < lineMiddleTo)
            merged.push_back(KeyFrames[line++]);
        merged.push_back(last);
        KeyFrames.swap(merged);
    }
    // Past that point, key by key.
    for (; next < count; ++next)
        AddKeyFrame(keys[next]);
}

typedef CAnimationTimeLine<CAnimationKeyFrame<C3DTransRotScale>> CBoneTimeLine;
typedef CAnimationTimeLine<CNonInterpolatedAnimationKeyFrame<CIndexedString>> CNoteTimeLine;
