/*
 * Fills the shared input manager with controls and devices and drives its polling. The constructor
 * makes the controls from the macro list, ReadFromXML then finds or creates a device for each
 * "InputDevice" child and lets it read that child, and UpdateInput polls the manager while the
 * owner has focus. WriteToXML emits the same child elements, so the two XML methods must agree on
 * tag and attribute.
 */
#include "framework/input/GameInput.h"

#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ClassManager.h"
#include "framework/game/GameFramework.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputDevice.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CInputManager CGameInput::InputManager;

namespace
{
enum EControlKind
{
    Kind_Key,
    Kind_Float,
    Kind_Text
};

struct SControlEntry
{
    EGameInputControl Value;
    const char* Name;
    EControlKind Kind;
};

// A row (EGameInputControl_Key_Space, Key) becomes its number, the text
// "EGameInputControl_Key_Space" and Kind_Key. A new kind in the list therefore needs a matching
// Kind_ enumerator and a case in AddControls.
#define GAME_INPUT_CONTROL_ENTRY(name, kind) {name, #name, Kind_##kind},
const SControlEntry ControlEntries[] = {GAME_INPUT_CONTROLS(GAME_INPUT_CONTROL_ENTRY)};
#undef GAME_INPUT_CONTROL_ENTRY

// The controller cursor starts in the middle of the screen.
float StartValue(EGameInputControl value)
{
    // The range test relies on the cursor's X, Y and Z axes being consecutive numbers.
    return value >= EGameInputControl_Controller_Cursor_XAxis && value <= EGameInputControl_Controller_Cursor_ZAxis
               ? 0.5f
               : 0.0f;
}

// A device stands for the class when it is of it, or when its registered parent is one.
bool DeviceMatches(const CInputDevice& device, const CClass& type)
{
    // The parent test lets a device of a derived class answer for its base class.
    const CClass& own = device.GetClass();
    return &own == &type || (own.GetParent() && own.GetParent()->IsA(type));
}

CInputDevice* FindDevice(const CClass& type)
{
    for (CInputDevice* device : CGameInput::InputManager.GetInputDevices())
        if (device && DeviceMatches(*device, type))
            return device;
    return nullptr;
}
} // namespace

void CGameInput::AddControls(CControlMap& map)
{
    for (const SControlEntry& entry : ControlEntries)
    {
        // Adding over an existing control would delete it and leave earlier pointers to it
        // dangling, so a second component must skip it.
        if (map.GetControl(entry.Value))
            continue;
        CInputControlBase* control = nullptr;
        switch (entry.Kind)
        {
        case Kind_Key: control = new CInputControl_Key(entry.Name); break;
        case Kind_Float: control = new CInputControl_Float(entry.Name, StartValue(entry.Value)); break;
        case Kind_Text: control = new CInputControl_AsciiBuffer(entry.Name); break;
        }
        map.AddControl(entry.Value, control);
    }
}

CGameInput::CGameInput(const CIndexedString& name) : CGameComponent(name)
{
    AddControls(InputManager.GetControlMap());
}

void CGameInput::Update(float)
{
}

void CGameInput::UpdateInput()
{
    SCOPE_TIMER(L"\"GameInput::GetInput\"");
    if (Owner && Owner->HasFocus)
        InputManager.GetInput(false);
}

bool CGameInput::HasInputDevice(const CClass& type) const
{
    return FindDevice(type) != nullptr;
}

void CGameInput::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("InputDevice"))
            continue;
        const CString& className = child->getStringAttribute("class", CString::EmptyString);
        const CClass* type = CClass::GetClassManager()->FindClass(className, nullptr);
        if (!type)
            continue;
        // A present device of a derived class also counts, so a child naming the base class
        // configures that device and no new one is made. Two children of one class likewise
        // configure the same device in turn.
        CInputDevice* device = FindDevice(*type);
        if (!device)
        {
            // Reports a class without a factory.
            CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(className);
            device = dynamic_cast<CInputDevice*>(made);
            if (!device || !InputManager.AddInputDevice(device))
            {
                // Deletes through made, not device: when the object is no CInputDevice, the cast
                // has left device null while the object still exists. Deleting null is harmless.
                delete made;
                continue;
            }
        }
        device->ReadFromXML(*child);
    }
}

void CGameInput::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    const std::vector<CInputDevice*>& devices = InputManager.GetInputDevices();
    // By index: a device writing itself must not invalidate the walk.
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const CInputDevice* device = devices[i];
        if (!device)
            break;
        // The tag ReadFromXML reads, so a description written out and read again keeps its devices.
        CXmlElement* child = new CXmlElement(CString("InputDevice"));
        element.addChildElement(child);
        // ReadFromXML looks the class up by this name.
        child->setAttribute("class", device->GetClass().GetName());
        device->WriteToXML(*child, full);
    }
}
