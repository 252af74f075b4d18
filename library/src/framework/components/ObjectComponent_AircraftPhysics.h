#pragma once
// An arcade flight model: the aircraft always flies at FlightSpeed along its nose, turned, pitched and rolled by three
// shaped control inputs. A roll-levelling state machine brings the wings back level once the pilot lets go, a visual
// bank follows the turn input, and the owner shows a smoothed blend of the last five orientations, so the flight path
// trails the controls a little. Whatever the aircraft sweeps through is reported and flown through; only terrain
// lifts it back above the ground.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/math/EulerRotation.h"

#include <vector>

class CObjectComponent_AircraftPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_AircraftPhysics(const CIndexedString& name);

    void WriteToXML(CXmlElement& element, bool full) const override;
    // The base's reading; the velocity read becomes the commanded one, and the owner's rotation (when there is an
    // owner) the attitude.
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    // Touching terrain from below its surface lifts the aircraft back above the ground.
    void OnCollision(CObjectComponent_Physics& other, const C3DVector& normal) override;
    // Pitch and turn are shaped and given a dead zone of 0.05, roll a dead zone of 0.15; the fourth value is unused.
    virtual void ApplyControlInput(float pitch, float roll, float turn, float unused);

    // One flight step's roll-levelling: levels the attitude's own roll and runs the state machine.
    void UpdateRollState(float h);
    // Appends a record for every element a box of the bounds' size meets from start to target.
    void CheckCollisions(const C3DVector& target, const C3DVector& start, std::vector<CCollisionRecord>& records);

    float GetTurnInput() const { return Inputs.Yaw; }
    float GetPitchInput() const { return Inputs.Pitch; }
    float GetRollInput() const { return Inputs.Roll; }
    const CQuaternion& GetAttitude() const { return Attitude; }
    void SetAttitude(const CQuaternion& attitude) { Attitude = attitude; }
    float GetRollAngle() const { return RollAngle; }
    void SetRollAngle(float roll) { RollAngle = roll; }
    float GetBankAngle() const { return BankAngle; }
    int GetRollState() const { return RollState; }
    void SetRollState(int state) { RollState = state; }
    float GetLevelTimer() const { return LevelTimer; }
    const CQuaternion& GetOrientationHistory(unsigned int i) const { return OrientationHistory[i < 5 ? i : 4]; }

    static constexpr float FlightSpeed = 6500.0f;
    // The longest flight step: 1/45 s.
    static constexpr float MaxStep = 0.022222223f;
    // Steps one update runs at most (ten seconds); the rest of a longer update is dropped.
    static constexpr unsigned int MaxSteps = 450;
    // How far above the ground terrain puts an aircraft that went below it.
    static constexpr float GroundClearance = 10.0f;

private:
    // Turn in the yaw place, pitch in the pitch place, roll in the roll place.
    CEulerRotation Inputs;
    CQuaternion Attitude;
    float RollAngle = 0.0f;
    float BankAngle = 0.0f;
    // Newest first.
    CQuaternion OrientationHistory[5];
    int RollState = 0;
    float LevelStartRoll = 0.0f;
    float LevelTimer = 0.0f;
    std::vector<CCollisionRecord> Collisions;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AircraftPhysics)
