/*
 * Picks an input index for an animation list from the way its owner moves: horizontal speed
 * against thresholds, the sign of the vertical velocity, or the biped physics mode. The choices
 * keep no state and read the owner's physics component at each call. Without a usable component
 * the speed choice falls back to input 0, while the other two return -1 for no choice. The
 * thresholds live in the caller's list, which is filled from the Input elements of the XML and
 * written back into Input elements that already exist.
 */
#include "framework/graphics/Animation/AnimationInputChoice.h"

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

#include <cmath>

namespace
{
// Threshold slots come from data and grow the list; the inputs' own bound (the lists log the index).
const int MaxThresholdIndex = 255;
// A mode that lasts no longer never reaches the pose, so a short hop does not flicker.
const float MinModeTime = 0.15f;
} // namespace

int CAnimationInputChoice::BySpeed(const CWorldObjectBase* owner, const std::vector<float>& thresholds,
                                   unsigned int inputs)
{
    const auto* physics =
        owner ? dynamic_cast<const CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics))
              : nullptr;
    if (!physics || thresholds.empty())
        return 0;
    const C3DVector& velocity = physics->GetCurrentVelocity();
    // Squaring in double keeps large float velocities from overflowing. Z is left out, so falling
    // does not count as speed.
    const double vx = velocity.X;
    const double vy = velocity.Y;
    const float speed = static_cast<float>(std::sqrt(vx * vx + vy * vy));
    size_t choice = 0;
    // Counts the leading thresholds that the speed has reached. With 1 and 3, a speed of 0.5 gives
    // 0, exactly 1 gives 1 and 5 gives 2. The loop stops at the first larger threshold, so the
    // list has to ascend.
    while (choice < thresholds.size() && thresholds[choice] <= speed)
        ++choice;
    // Must come before the clamp, where inputs - 1 would wrap round to a huge unsigned value.
    if (inputs == 0)
        return -1;
    return static_cast<int>(choice < inputs - 1 ? choice : inputs - 1);
}

int CAnimationInputChoice::ByZVelocity(const CWorldObjectBase* owner)
{
    const CObjectComponent_Physics* physics = owner ? owner->GetPhysicsComponent() : nullptr;
    if (!physics)
        return -1;
    const float vz = physics->GetCurrentVelocity().Z;
    if (vz >= 0.0f)
        return 0;
    // Reached with a negative velocity or with NaN, which fails both comparisons and yields -1.
    return vz < 0.0f ? 1 : -1;
}

int CAnimationInputChoice::ByBipedPhysicsMode(const CWorldObjectBase* owner, unsigned int inputs)
{
    const auto* biped = owner ? dynamic_cast<const CObjectComponent_BipedPhysics*>(owner->GetPhysicsComponent()) : nullptr;
    // Written as a negated comparison so that a NaN time is turned away too; a mode time of
    // exactly MinModeTime is still too short.
    if (!biped || !(biped->GetModeTime() > MinModeTime) || inputs == 0)
        return -1;
    const unsigned int mode = static_cast<unsigned int>(biped->GetPhysicsMode());
    // The unsigned cast turns a negative mode into a very large one, so it ends at the last input
    // like any mode beyond the list. With 3 inputs, mode 7 gives 2.
    return static_cast<int>(mode < inputs - 1 ? mode : inputs - 1);
}

void CAnimationInputChoice::ReadSpeedThresholds(const CXmlElement& element, std::vector<float>& thresholds)
{
    for (const CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
    {
        if (input->isTextElement() || !input->hasTagName("Input"))
            continue;
        const int index = input->getIntAttribute("Index", 0);
        if (index < 0 || index > MaxThresholdIndex)
            continue;
        for (const CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement())
                continue;
            // The list grows for any child element, whatever its tag, and skipped slots become 0.
            // Index 2 with a max of 4 on an empty list gives 0, 0, 4; BySpeed passes over the
            // zeros at any speed.
            if (thresholds.size() < static_cast<size_t>(index) + 1)
                thresholds.resize(static_cast<size_t>(index) + 1, 0.0f);
            if (child->hasTagName("speedthreshold"))
                thresholds[static_cast<size_t>(index)] = child->getFloatAttribute("max", 0.0f);
        }
    }
}

void CAnimationInputChoice::WriteSpeedThresholds(CXmlElement& element, const std::vector<float>& thresholds)
{
    for (CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
    {
        if (input->isTextElement() || !input->hasTagName("Input"))
            continue;
        const int index = input->getIntAttribute("Index", 0);
        // An index outside the list is written as 0, the value reading would give by default.
        const float max =
            index >= 0 && static_cast<size_t>(index) < thresholds.size() ? thresholds[static_cast<size_t>(index)] : 0.0f;
        bool written = false;
        for (CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
            if (!child->isTextElement() && child->hasTagName("speedthreshold"))
            {
                child->setAttribute(CString("max"), max);
                written = true;
            }
        // Existing threshold elements are updated in place and one is added only when there is
        // none, so repeated writes do not pile up duplicates.
        if (!written)
        {
            auto* threshold = new CXmlElement(CString("speedthreshold"));
            input->addChildElement(threshold);
            threshold->setAttribute(CString("max"), max);
        }
    }
}
