#pragma once
// Makes its owner a door: opened by an interaction (a use or a touch) or by enough activate messages, closed by
// deactivate messages. It moves instantly, by a swing about Z, by a slide, by played animations, or (a path door) not
// at all, tells the owner's script each step and plays a note of its sound effect for it.

#include "framework/UI/UIEnumClass.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/math/Vector.h"
#include "framework/physics/PhysicsEventListener.h"

class CInterface_SimpleAnimationPlayer;

enum EDoorType
{
    DoorType_InstantOpen = 0,
    DoorType_SimpleSwing = 1,
    DoorType_SimpleSlide = 2,
    DoorType_Animated = 3,
    DoorType_FollowPath = 4
};
DECLARE_UI_ENUM_CLASS(EDoorType, 5)

enum EDoorState
{
    DoorState_Open = 0,
    DoorState_Closed = 1,
    DoorState_Opening = 2,
    DoorState_Closing = 3
};
DECLARE_UI_ENUM_CLASS(EDoorState, 4)

class CObjectComponent_Door : public CObjectComponent_PlayerInteraction,
                              public CAnimationSequenceEventListener,
                              public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Door(const CIndexedString& name);
    // Leaves every physics body and the animation player it listens to.
    ~CObjectComponent_Door() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Counts activate and deactivate messages; opens or closes when the count crosses the requirement.
    bool HandleMessage(const CMessageBase& message) override;
    // Moves an opening or closing door.
    void Update(float dt) override;
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    void OnActivate() override;
    // Shows the state read from the level: shapes, blocking flag, resting animation.
    void OnBeginPlay() override;

    // Opens when the rules allow, else refuses; an interaction never closes a door.
    void BeginInteraction(CWorldObjectBase* interactor) override;
    // Only a resting door (Open or Closed) that users may interact with.
    bool IsInteractable(CWorldObjectBase* interactor) const override;
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override;

    void OnPhysicsCollision(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;
    // With interact on touch, the first touch of any body interacts as its owner.
    void OnTouch(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;
    void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) override;
    // "open" ends an opening, "close" a closing.
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override;

    // Each calls the owner's script function of its name, then plays its note (refused 0, opened 1, close 3,
    // closed 4). A refusal acts only on a Closed door; an opening also takes the key when it is to be consumed.
    virtual void OnDoorOpened(CWorldObjectBase* interactor);
    virtual void OnDoorClose(CWorldObjectBase* interactor);
    virtual void OnDoorClosed(CWorldObjectBase* interactor);
    virtual void OnDoorOpenRefused(CWorldObjectBase* interactor);

    // Closed, the game property at the openable path (when set) true, the script's "IsDoorOpenable" (when defined)
    // true, and the key (when set) in the interactor's inventory.
    bool CanBeOpened(CWorldObjectBase* interactor);
    bool CanBeClosed() const { return State == DoorState_Open; }
    void OpenDoor(CWorldObjectBase* interactor);
    void CloseDoor();
    // Shows the state (instant and animated doors), then stores it.
    void SetDoorState(EDoorState state);
    EDoorState GetDoorState() const { return State; }
    // Exact names only; anything else is InstantOpen.
    static EDoorType GetDoorType(const CString& name);

    EDoorType GetType() const { return Type; }
    float GetCurrentSwingAngle() const { return CurrentSwingAngle; }
    const C3DVector& GetCurrentSlideOffset() const { return CurrentSlideOffset; }
    int GetActivationCount() const { return ActivationCount; }
    CResourceObject_AudioSamplePlayer* GetAudioEffect() const { return AudioEffect.Get(); }
    void SetAudioEffect(CResourceObject_AudioSamplePlayer* effect) { AudioEffect = effect; }

private:
    // The script call, then the note; false when the door went during the script call.
    bool RaiseEvent(const char* function, CWorldObjectBase* interactor, int note);
    void PlayNote(int note) const;
    // The owner's action manager's player, listened to once.
    CInterface_SimpleAnimationPlayer* AnimationPlayer() const;
    void ListenToAnimationPlayer(CInterface_SimpleAnimationPlayer& player);
    void SetBlocking(bool blocking) const;
    void ShowShapes(bool open) const;
    bool IsTouched() const;
    // One update of a swing or a slide toward its target (opening) or back to rest (closing).
    void Swing(float dt, bool opening);
    void Slide(float dt, bool opening);

    EDoorType Type = DoorType_SimpleSwing;
    float OpenTime = 1.0f;
    float TargetSwingAngle = 1.5707964f;
    float CurrentSwingAngle = 0.0f;
    C3DVector TargetSlideOffset{0.0f, 0.0f, 400.0f};
    C3DVector CurrentSlideOffset;
    EDoorState State = DoorState_Closed;
    CString Openable;
    bool UserInteractable = true;
    CIndexedString Key;
    bool ConsumeKeyOnOpen = false;
    bool InteractOnTouch = false;
    int ActivationCount = 0;
    int RequiredActivates = 1;
    CSmartPointer<CResourceObject_AudioSamplePlayer> AudioEffect;

    CPhysicsEventRegistrations Listening;
    // The player component this door listens to, if it still lives.
    CWeakPointer<CObjectComponentBase> ListenedPlayer;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Door)
