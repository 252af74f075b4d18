#pragma once
// Registered and creatable by name already; damage, regeneration and death effects come with its subsystem. The
// health value and its rule for dying are here.

#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_Health : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Health(const CIndexedString& name) : CObjectComponentBase(name) {}

    float GetHealth() const { return Health; }
    float GetMaxHealth() const { return MaxHealth; }
    void SetMaxHealth(float maxHealth) { MaxHealth = maxHealth; }
    // A living object set to 0 or less dies with health 0; any other value is capped at the maximum.
    void SetHealth(float health)
    {
        if (Health > 0.0f && health <= 0.0f)
        {
            Health = 0.0f;
            OnDeath();
            return;
        }
        Health = health < MaxHealth ? health : MaxHealth;
    }
    bool IsDead() const { return Dead; }

protected:
    virtual void OnDeath() { Dead = true; }

private:
    float Health = 100.0f;
    float MaxHealth = 100.0f;
    bool Dead = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Health)
