#pragma once
// A group of cameras placed around a level. Every frame it picks the object to track, chooses among its child
// cameras the nearest one that sees it, points that camera at the object, zooms it by the distance and copies its
// view into a camera component of its own, the one the view manager shows: cuts between cameras, no blending.

#include "framework/core/SharedObject.h"
#include "framework/worldobjects/WorldObject_Group.h"

class CObjectComponent_Camera;
class CProperty;

enum ECameraGroupMode
{
    CameraGroupMode_TrackPlayer = 0,
    CameraGroupMode_TrackObject = 1,
    CameraGroupMode_TrackPropertyObject = 2
};

class CEnumClass_ECameraGroupMode
{
public:
    static const unsigned int NumValues = 3;

    // The last name for a value out of range.
    static const CString& GetString(ECameraGroupMode value);
    // "TrackPlayer" and "TrackObject" in any ASCII letter case; any other text is TrackPropertyObject.
    static ECameraGroupMode GetEnumFromString(const CString& text);
    static ECameraGroupMode GetEnumFromString(const CWString& text);
};

class CCameraGroup : public CWorldObject_Group
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCameraGroup(const CIndexedString& name);
    ~CCameraGroup() override;

    // The group's part, then "tracking_mode", "player_index", "target_property" and a "TargetObject" reference.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Tracks and chooses; replaces the world-object update (no components, no lifetime).
    void Update(float dt) override;
    // Starts the choosing; begin-play does not reach the group's components.
    void OnBeginPlay() override;

    ECameraGroupMode GetTrackingMode() const { return TrackingMode; }
    void SetTrackingMode(ECameraGroupMode mode) { TrackingMode = mode; }
    void SetTargetProperty(const CString& path) { TargetProperty = path; }
    void SetTargetObject(CWorldObjectBase* object);
    CWorldObjectBase* GetTrackedObject() const { return TrackedObject.Get(); }
    // Never null; the view manager renders through it.
    CObjectComponent_Camera* GetGroupCamera() const { return GroupCamera.Get(); }
    // The child camera chosen in the last update, or null.
    CWorldObjectBase* GetChosenCamera() const { return ChosenCamera.Get(); }

    // Zoom is the distance over this, limited to [MinZoom, MaxZoom].
    static constexpr float ZoomDistance = 1000.0f;
    static constexpr float MinZoom = 1.0f;
    static constexpr float MaxZoom = 2.0f;

private:
    ECameraGroupMode TrackingMode = CameraGroupMode_TrackPlayer;
    int PlayerIndex = 0;
    CString TargetProperty;
    // Owned by the game's property tree, which keeps it for its whole life.
    CProperty* CachedProperty = nullptr;
    CSerializableSmartPointer<CWorldObjectBase> TargetObject;
    CWeakPointer<CWorldObjectBase> TrackedObject;
    CWeakPointer<CWorldObjectBase> ChosenCamera;
    bool Started = false;
    CSmartPointer<CObjectComponent_Camera> GroupCamera;
};

DECLARE_OBJECT_CLASS_RECORD(CCameraGroup)
