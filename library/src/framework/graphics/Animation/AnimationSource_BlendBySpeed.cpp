// The owner-driven selectors: by horizontal speed, by vertical velocity and by biped physics mode.

#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/AnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/Animation/AnimationSource_BlendByZVelocity.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace
{
// Threshold slots come from data and grow the list; the inputs' own bound.
const int MaxThresholdIndex = 255;
} // namespace

// [SECTION] By speed

void CAnimationSource_BlendBySpeed::Update(float dt)
{
    CAnimationSource_SingleActiveBlendList::Update(dt);
    int choice = 0;
    const CWorldObjectBase* owner = GetWorldObject();
    const auto* physics =
        owner ? dynamic_cast<const CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics))
              : nullptr;
    if (physics && !SpeedThresholds.empty())
    {
        const C3DVector& velocity = physics->GetCurrentVelocity();
        const float speed = std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y);
        while (static_cast<size_t>(choice) < SpeedThresholds.size() && SpeedThresholds[choice] <= speed)
            ++choice;
        choice = std::min(choice, static_cast<int>(GetNumInputs()) - 1);
    }
    SetActiveInput(choice);
}

void CAnimationSource_BlendBySpeed::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_SingleActiveBlendList::ReadFromXML(element);
    for (const CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
    {
        if (input->isTextElement() || !input->hasTagName("Input"))
            continue;
        const int index = input->getIntAttribute("Index", 0);
        // The blend list has logged it already.
        if (index < 0 || index > MaxThresholdIndex)
            continue;
        for (const CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement())
                continue;
            if (SpeedThresholds.size() < static_cast<size_t>(index) + 1)
                SpeedThresholds.resize(static_cast<size_t>(index) + 1, 0.0f);
            if (child->hasTagName("speedthreshold"))
                SpeedThresholds[static_cast<size_t>(index)] = child->getFloatAttribute("max", 0.0f);
        }
    }
}

void CAnimationSource_BlendBySpeed::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_SingleActiveBlendList::WriteToXML(element, full);
    for (CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
    {
        if (input->isTextElement() || !input->hasTagName("Input"))
            continue;
        const int index = input->getIntAttribute("Index", 0);
        const float max = index >= 0 && static_cast<size_t>(index) < SpeedThresholds.size()
                              ? SpeedThresholds[static_cast<size_t>(index)]
                              : 0.0f;
        bool written = false;
        for (CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
            if (!child->isTextElement() && child->hasTagName("speedthreshold"))
            {
                child->setAttribute(CString("max"), max);
                written = true;
            }
        if (!written)
        {
            auto* threshold = new CXmlElement(CString("speedthreshold"));
            input->addChildElement(threshold);
            threshold->setAttribute(CString("max"), max);
        }
    }
}

// [SECTION] By vertical velocity

void CAnimationSource_BlendByZVelocity::Update(float dt)
{
    CAnimationSource_SingleActiveBlendList::Update(dt);
    const CWorldObjectBase* owner = GetWorldObject();
    const CObjectComponent_Physics* physics = owner ? owner->GetPhysicsComponent() : nullptr;
    if (!physics)
        return;
    const float vz = physics->GetCurrentVelocity().Z;
    if (vz >= 0.0f)
        SetActiveInput(0);
    else if (vz < 0.0f)
        SetActiveInput(1);
}

// [SECTION] By biped physics mode

void CAnimationSource_BlendByBipedPhysicsMode::Update(float dt)
{
    CAnimationSource_SingleActiveBlendList::Update(dt);
    const CWorldObjectBase* owner = GetWorldObject();
    const auto* biped = owner ? dynamic_cast<const CObjectComponent_BipedPhysics*>(owner->GetPhysicsComponent()) : nullptr;
    if (!biped || !(biped->GetModeTime() > 0.15f))
        return;
    const unsigned int mode = static_cast<unsigned int>(biped->GetPhysicsMode());
    const unsigned int last = GetNumInputs() - 1;
    // Unsigned: with no slots nothing is chosen that the list would take.
    SetActiveInput(static_cast<int>(mode < last ? mode : last));
}
