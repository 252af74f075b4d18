#pragma once
// The input game component: builds the game's controls, creates the input devices the game description names and
// polls them once per frame, before any other component updates, while the game has focus.
//
// Its state is the static input manager, which outlives every component: a second component finds the controls made
// and the devices there.

#include "framework/game/GameComponent.h"
#include "framework/input/InputManager.h"

class CGameInput : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameInput(const CIndexedString& name);

    // The component's element, then one "InputDevice" child per device: the device of the child's class reads it,
    // created first when none is there. Unknown classes are skipped silently; other tags are ignored.
    void ReadFromXML(const CXmlElement& element) override;
    // The component's element and one "InputDevice" child per device, up to the first empty entry.
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Polling is UpdateInput's; the update does nothing, also while paused.
    void Update(float dt) override;
    bool UpdateWhenPaused() const override { return true; }

    // While the owning framework has focus, polls every input device and offers the frame's input events. Without
    // focus the controls keep their state and the last events stay, not offered again.
    void UpdateInput();

    // Whether a device of the class, or of a class whose registered parent is one, is present.
    bool HasInputDevice(const CClass& type) const;

    // Adds every control the map lacks, each named after its number's enumerator. The controls live as long as the
    // static input manager: a second component finds them made.
    static void AddControls(CControlMap& map);

    // The input manager listeners register with.
    static CInputManager InputManager;
};

DECLARE_OBJECT_CLASS_RECORD(CGameInput)
