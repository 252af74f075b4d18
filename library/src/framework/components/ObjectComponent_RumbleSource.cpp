/*
 * Fades a rumble strength up and down over time and files the owner with a rumble manager while
 * the component is active. Starting or stopping just fixes a rate of change; Update applies it
 * step by step and ends the fade at the full magnitude or at zero. Activation remembers which
 * manager and owner it used, and deactivation works from those two weak pointers.
 */
#include "framework/components/ObjectComponent_RumbleSource.h"

#include "framework/components/GameComponents/GameComponent_RumbleManager.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
C3DBox BoxOfRadius(float radius)
{
    return C3DBox(C3DVector(-radius, -radius, -radius), C3DVector(radius, radius, radius));
}

// A fade over no time (or a time that is not a number) would divide by 0: it then reaches its end at once.
float RateOver(float change, float seconds)
{
    // A change of 10 over 0 seconds gives an infinite rate, so the next positive step overshoots
    // and Update clamps it to the end. No change gives 0, as there is no direction to run in.
    if (!(seconds > 0.0f))
        return change == 0.0f ? 0.0f : (change > 0.0f ? HUGE_VALF : -HUGE_VALF);
    return change / seconds;
}
} // namespace

CObjectComponent_RumbleSource::CObjectComponent_RumbleSource(const CIndexedString& name)
    : CObjectComponentBase(name), Bounds(BoxOfRadius(1000.0f))
{
}

CObjectComponent_RumbleSource::~CObjectComponent_RumbleSource() = default;

void CObjectComponent_RumbleSource::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Settings"))
            continue;
        if (child->hasAttribute("radius"))
        {
            Radius = child->getFloatAttribute("radius", Radius);
            Bounds = BoxOfRadius(Radius);
        }
        Magnitude = child->getFloatAttribute("magnitude", Magnitude);
    }
}

void CObjectComponent_RumbleSource::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlElement* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute(CString("radius"), Radius);
    settings->setAttribute(CString("magnitude"), Magnitude);
    element.addChildElement(settings);
}

void CObjectComponent_RumbleSource::StartRumble()
{
    Fading = true;
    // Measured from the present strength: 0 to 10 in 0.5 s runs at 20 per second, while a restart
    // at 4 runs at 12 and still takes 0.5 s.
    FadeRate = RateOver(Magnitude - CurrentMagnitude, FadeInTime);
}

void CObjectComponent_RumbleSource::StopRumble()
{
    Fading = true;
    FadeRate = RateOver(-CurrentMagnitude, FadeOutTime);
}

void CObjectComponent_RumbleSource::Update(float dt)
{
    // Time never runs backwards here: a negative step would push an instant fade past its end the wrong way.
    if (!Fading || !(dt > 0.0f))
        return;
    CurrentMagnitude += dt * FadeRate;
    // The negated test also catches a value that is not a number. At 9.8 with a rate of 20, a step
    // of 0.1 gives 11.8, which is cut to 10.
    if (FadeRate > 0.0f && !(CurrentMagnitude <= Magnitude))
    {
        CurrentMagnitude = Magnitude;
        Fading = false;
    }
    else if (FadeRate < 0.0f && !(CurrentMagnitude >= 0.0f))
    {
        CurrentMagnitude = 0.0f;
        Fading = false;
    }
}

void CObjectComponent_RumbleSource::OnActivate()
{
    if (CWorldObjectBase* owner = GetOwner())
    {
        CWorld* world = owner->GetWorld();
        // The world's own game comes first; the global one serves an owner without a world.
        CGameFramework* game = world && world->GetGame() ? world->GetGame() : CGameFramework::Game.Get();
        CGameComponent* found = nullptr;
        if (game && game->GetGameComponent(&found, Class_CGameComponent_RumbleManager))
        {
            auto* manager = static_cast<CGameComponent_RumbleManager*>(found);
            manager->AddRumbleSource(*owner);
            Manager = manager;
            RegisteredOwner = owner;
        }
    }
    if (AutoStart)
        StartRumble();
}

void CObjectComponent_RumbleSource::OnDeactivate()
{
    StopRumble();
    CGameComponent_RumbleManager* manager = Manager.Get();
    CWorldObjectBase* owner = RegisteredOwner.Get();
    // Cleared before the manager is called, so a second deactivation finds nothing to remove.
    Manager = nullptr;
    RegisteredOwner = nullptr;
    if (manager && owner)
        manager->RemoveRumbleSource(*owner);
}
