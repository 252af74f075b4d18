/*
 * Steers a projectile weapon and its brain's shoot evaluator once per update. The perception list
 * yields a target and an aim; the weapon's trigger state and last shot then decide whether the
 * evaluator is open. PullTime carries the pull from one update to the next, negative meaning that
 * none is being timed, and ending a pull goes through the brain's goal, not the weapon.
 */
#include "Components/ObjectComponent_TurretGun.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_TurretGun, &Class_CObjectComponentBase)

void CObjectComponent_TurretGun::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    // Read as signed so that a negative index can be refused: converted straight to unsigned, -1
    // would become a huge index.
    const int index = element.getIntAttribute("ShootEvaluator", static_cast<int>(ShootEvaluator));
    // A brain holds a handful of evaluators; a negative index names none.
    if (index >= 0)
        ShootEvaluator = static_cast<unsigned int>(index);
    PullLength = element.getFloatAttribute("PullLength", PullLength);
}

void CObjectComponent_TurretGun::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("ShootEvaluator"), static_cast<int>(ShootEvaluator));
    element.setAttribute(CString("PullLength"), PullLength);
}

void CObjectComponent_TurretGun::OnActivate()
{
    CObjectComponentBase::OnActivate();
    PullTime = -1.0;
    CWorldObjectBase* owner = GetOwner();
    if (auto* brain = owner ? dynamic_cast<CObjectComponent_AIBrain*>(owner->GetObjectComponent(Class_CObjectComponent_AIBrain))
                            : nullptr)
        brain->EnableEvaluator(ShootEvaluator, false);
}

void CObjectComponent_TurretGun::Update(float dt)
{
    CObjectComponentBase::Update(dt);
    CWorldObjectBase* owner = GetOwner();
    CWorld* world = owner ? owner->GetWorld() : nullptr;
    CObjectComponent_ProjectileWeapon* weapon =
        world ? CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*owner, 0, CString::EmptyString) : nullptr;
    if (!weapon)
        return;
    // Nearest first; an entry may outlive its object or follow it into another level.
    auto* perception =
        dynamic_cast<CObjectComponent_Perception*>(owner->GetObjectComponent(Class_CObjectComponent_Perception));
    CWorldObjectBase* enemy = nullptr;
    if (perception)
        for (const CObjectComponent_Perception::CPerceivedObject& entry : perception->Enemies)
            if (CWorldObjectBase* object = entry.Object.Get())
                if (object->GetWorld() == world)
                {
                    enemy = object;
                    break;
                }
    // Set even when no enemy was found, so a lost target is forgotten; the weapon then keeps the
    // last aim given to it.
    Target = enemy;
    if (enemy)
    {
        // Level, as the darts fly.
        const float x = enemy->GetPosition().X - owner->GetPosition().X;
        const float y = enemy->GetPosition().Y - owner->GetPosition().Y;
        const float length = std::sqrt(x * x + y * y);
        // An enemy straight above or below has no level direction, and dividing by zero would
        // spoil the aim. Offsets of 3 and 4 have length 5 and give (0.6, 0.8, 0).
        if (length > 0.0f)
        {
            weapon->SetAimDirection(C3DVector(x / length, y / length, 0.0f));
            weapon->SetAimDirectionOverride(true);
        }
    }

    auto* brain = dynamic_cast<CObjectComponent_AIBrain*>(owner->GetObjectComponent(Class_CObjectComponent_AIBrain));
    if (!brain)
        return;
    const double now = world->WorldTime;
    // Only the first update that sees the trigger held stamps the time; later ones keep it, so the
    // pull's length counts from there.
    if (!weapon->IsContinuousFireOn())
        PullTime = -1.0;
    else if (PullTime < 0.0)
        PullTime = now;
    // With a pull stamped at 10.0 and a length of 1/3, the evaluator is open at 10.3 and shut at
    // 10.4. Ammo and fire interval count only between pulls.
    const bool open = PullTime >= 0.0 ? now - PullTime < static_cast<double>(PullLength)
                                      : weapon->HasAmmo() &&
                                            now - weapon->GetLastFireTime() > static_cast<double>(weapon->FireInterval);
    if (brain->IsEvaluatorEnabled(ShootEvaluator) != open)
        brain->EnableEvaluator(ShootEvaluator, open);
    // The pull is over: the brain drops the shoot evaluator's goal, whose start-fire action lets go as it ends.
    const auto& evaluators = brain->GetEvaluators();
    const CAIGoalEvaluatorBase* shoot = ShootEvaluator < evaluators.size() ? evaluators[ShootEvaluator].get() : nullptr;
    // Only a goal that came from the shoot evaluator is dropped; the brain's other goals run on.
    if (open || PullTime < 0.0 || !shoot || !brain->GetCurrentGoal() || brain->GetCurrentEvaluator() != shoot)
        return;
    // The goal's end stops the action's animation, whose listeners may end this turret.
    const CWeakPointer<CObjectComponentBase> self(this);
    const CWeakPointer<CObjectComponentBase> held(weapon);
    brain->SetGoal(nullptr);
    // The turret is checked first because PullTime is its member, and the weapon before it is
    // asked. If the trigger is still held, the stamp stays, so the next update finds the pull
    // still over and does not start a new one.
    if (self.Get() && (!held.Get() || !weapon->IsContinuousFireOn()))
        PullTime = -1.0;
}
