#pragma once
// Carries its owner along a path object at a set speed on the path's smooth curve, placing it on the curve plus an
// offset in the curve's frame; with a physics component on the owner it banks into bends and hands the heading over
// to turn toward. At the end of the path it loops, stops or deletes the owner. Rebuilds the curve when the path
// changes.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Spline.h"
#include "framework/math/Vector.h"
#include "framework/worldobjects/WorldObject_Path.h"

#include <memory>

class CObjectComponent_SplineFollower : public CObjectComponentBase, public CPathObjectListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SplineFollower(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_SplineFollower() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    // Clears Finished and rebuilds the curve; the place along it is kept.
    void OnActivate() override;
    void OnPathChange(CWorldObject_Path& path) override;

    // Follows path from now on (joining its listeners) and rebuilds the curve from its node positions; the place
    // along the curve and Finished are kept.
    void SetPathObject(CWorldObject_Path* path, bool force);
    CWorldObjectBase* GetPathObject() const { return PathObject.Get(); }
    const CQuadraticSpline<C3DVector>* GetSpline() const { return Spline.get(); }

    unsigned int GetSegmentIndex() const { return SegmentIndex; }
    float GetSegmentParameter() const { return SegmentParameter; }
    void SetPlace(unsigned int segment, float parameter)
    {
        SegmentIndex = segment;
        SegmentParameter = parameter;
    }
    float GetParameterStep() const { return ParameterStep; }
    float GetBankAmount() const { return BankAmount; }
    float GetElapsedTime() const { return ElapsedTime; }
    bool IsFinished() const { return Finished; }

    float GetMoveSpeed() const { return MoveSpeed; }
    void SetMoveSpeed(float speed) { MoveSpeed = speed; }
    bool GetLooping() const { return Looping; }
    void SetLooping(bool looping) { Looping = looping; }
    float GetStartDelay() const { return StartDelay; }
    void SetStartDelay(float delay) { StartDelay = delay; }
    bool GetDestroyOwnerOnFinish() const { return DestroyOwnerOnFinish; }
    void SetDestroyOwnerOnFinish(bool destroy) { DestroyOwnerOnFinish = destroy; }
    const C3DVector& GetPathOffset() const { return PathOffset; }
    void SetPathOffset(const C3DVector& offset) { PathOffset = offset; }

private:
    // The distance between the ends of a piece: the length its speed is measured on.
    float ChordOf(unsigned int segment) const;
    // At the end of the curve: loops, stops, or marks the owner for deletion.
    void Finish();

    CSerializableSmartPointer<CWorldObjectBase> PathObject;
    // The path whose listeners hold this follower; a reference fixed up after reading is not yet among them.
    CWeakPointer<CWorldObject_Path> ListenedPath;
    std::unique_ptr<CQuadraticSpline<C3DVector>> Spline;
    unsigned int SegmentIndex = 0;
    float SegmentParameter = 0.0f;
    float ParameterStep = 0.01f;
    float BankAmount = 0.0f;
    bool DestroyOwnerOnFinish = false;
    float StartDelay = 0.0f;
    float ElapsedTime = 0.0f;
    C3DVector PathOffset;
    float MoveSpeed = 3000.0f;
    bool Looping = true;
    bool Finished = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SplineFollower)
