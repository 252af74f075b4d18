#pragma once
// How the owner-driven selectors, skeletal and 2D, choose their input from the world object that owns the animated
// thing, and how the speed selector keeps a threshold per input in its "Input" elements. A choice of -1 is none: the
// lists ignore it and keep their input.

#include <vector>

class CWorldObjectBase;
class CXmlElement;

class CAnimationInputChoice
{
public:
    // The number of leading thresholds the owner's horizontal speed reaches, capped at the last input; 0 without an
    // owner, a physics component or thresholds; -1 without inputs.
    static int BySpeed(const CWorldObjectBase* owner, const std::vector<float>& thresholds, unsigned int inputs);
    // 0 while the owner rises or stands, 1 while it falls; -1 without a physics component or for a velocity that is
    // not a number.
    static int ByZVelocity(const CWorldObjectBase* owner);
    // The owner biped's physics mode capped at the last input, once the mode has lasted more than 0.15 s; -1 before
    // that, without a biped, or without inputs.
    static int ByBipedPhysicsMode(const CWorldObjectBase* owner, unsigned int inputs);

    // After the list's own reading: the "speedthreshold" "max" of each "Input", the thresholds grown to its "Index".
    static void ReadSpeedThresholds(const CXmlElement& element, std::vector<float>& thresholds);
    // After the list's own writing: a "speedthreshold" with the input's threshold in each written "Input".
    static void WriteSpeedThresholds(CXmlElement& element, const std::vector<float>& thresholds);
};
