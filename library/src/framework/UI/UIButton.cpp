/*
 * Turns touches on a widget into button events for listeners, a sound and at most one press per
 * touch. OnMouseDown starts a touch, Update can fire it while held or cancel it after a drag, and
 * OnMouseUp fires it otherwise. Both ways go through RequestPress, which either fires at once or
 * first asks the player in an OK/cancel box, and end in FirePress. Listeners and OnPressed may
 * destroy the button, so the code holds a weak pointer to itself and touches no member after a
 * callback until that has been checked.
 */
#include "framework/UI/UIButton.h"

#include "Platform/Platform_Blackberry/PlatformAnalytics.h"
#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIResourceXml.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <algorithm>
#include <cstdint>
#include <map>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIButton, &Class_CUIWidget, return new CUIButton(CString("button"));)

namespace
{
// Buttons waiting for an OK/cancel answer, by the handle their box carries: an answer that comes after its button
// died finds nothing.
std::map<std::uintptr_t, CWeakPointer<CUIButton>>& AwaitingAnswer()
{
    // Entries are added by RequestPress and removed by ButtonPressConfirmed when the answer
    // arrives.
    static std::map<std::uintptr_t, CWeakPointer<CUIButton>> buttons;
    return buttons;
}
// Starts at 1, so the first handle is not a null pointer once cast for the box.
std::uintptr_t NextAnswerHandle = 1;
} // namespace

CUIButton::CUIButton(const CString& name) : CUIWidget(name)
{
    ReceivesInput = true;
    WantsFocusFlag = true;
}

// Listeners and the state of a touch are not copied: whoever listens to the original must register
// with the clone as well.
CUIButton::CUIButton(const CUIButton& other)
    : CUIWidget(other), ConfirmationEnabled(other.ConfirmationEnabled), ConfirmationText(other.ConfirmationText),
      PressedColor(other.PressedColor), VirtualInput(other.VirtualInput), Sound(other.Sound),
      PressedMaterial(other.PressedMaterial), DisabledMaterial(other.DisabledMaterial)
{
    ReceivesInput = true;
    WantsFocusFlag = true;
}

CUIButton::~CUIButton()
{
    // Done whether or not a virtual input is set, as a button can be destroyed without having been
    // closed.
    if (CUIInputDevice* device = CUIManager::GetUIInputDevice())
        device->UnregisterButton(this);
}

void CUIButton::SetSound(CResourceObject_AudioSamplePlayer* sound)
{
    Sound = sound;
}

// [SECTION] Listeners

void CUIButton::RegisterButtonListener(CUIButtonListener& listener)
{
    Listeners.push_back(&listener);
}

void CUIButton::UnregisterButtonListener(CUIButtonListener& listener)
{
    // Removes one entry only, so a listener registered twice must be unregistered twice.
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

bool CUIButton::IsButtonListener(const CUIButtonListener& listener) const
{
    return std::find(Listeners.begin(), Listeners.end(), &listener) != Listeners.end();
}

bool CUIButton::Notify(EButtonEvent kind)
{
    CWeakPointer<CUIButton> self(this);
    // Walks by index because a listener may register another one, and the growing vector would
    // invalidate iterators; the newcomer gets this event too. self is tested before Listeners is
    // read, as the previous call may have destroyed the button.
    for (size_t i = 0; self && i < Listeners.size(); ++i)
    {
        CUIButtonListener* listener = Listeners[i];
        if (!listener)
            continue;
        switch (kind)
        {
        case ButtonEvent_Down:
            listener->OnButtonDown(*this);
            break;
        case ButtonEvent_Up:
            listener->OnButtonUp(*this);
            break;
        case ButtonEvent_PressCancel:
            listener->OnButtonPressCancel(*this);
            break;
        case ButtonEvent_Press:
            listener->OnButtonPress(*this);
            break;
        }
    }
    // False tells the caller that the button is gone and that it must return without touching a
    // member.
    return self.Get() != nullptr;
}

// [SECTION] Press state machine

bool CUIButton::OnMouseDown(const CUIMouseEvent& event)
{
    CWeakPointer<CUIButton> self(this);
    CUIWidget::OnMouseDown(event);
    // A second down during a touch is swallowed, so it neither restarts the hold time nor notifies
    // again.
    if (!self || Pressed)
        return true;
    // The state of the new touch is set before the listeners run, so they already see the button
    // as pressed.
    Pressed = true;
    HoldTime = 0.0f;
    Cancelled = false;
    FiredWhileHeld = false;
    if (!Notify(ButtonEvent_Down))
        return true;
    PlayTouchSound(false);
    if (HasPressedLook())
        RenderDirty = true;
    return true;
}

bool CUIButton::OnMouseUp(const CUIMouseEvent& event)
{
    CWeakPointer<CUIButton> self(this);
    if (Pressed)
    {
        // Listeners hear of the release even if the touch was cancelled or has already fired; only
        // the press itself depends on the test below.
        if (!Notify(ButtonEvent_Up))
            return true;
        // With ButtonPressOnTouchDown on, a touch held long enough has fired in Update, and its
        // release must not fire again. A shorter one still fires here.
        if (!(CUIManager::ButtonPressOnTouchDown && FiredWhileHeld) && !Cancelled)
        {
            PlayTouchSound(true);
            RequestPress();
            // The press may have closed the screen and freed the button, so Pressed below must not
            // be written then.
            if (!self)
                return true;
        }
        Pressed = false;
        if (HasPressedLook())
            RenderDirty = true;
    }
    CUIWidget::OnMouseUp(event);
    return true;
}

bool CUIButton::OnMouseExit(const CUIMouseEvent&)
{
    if (!Notify(ButtonEvent_PressCancel))
        return true;
    if (HasPressedLook())
        RenderDirty = true;
    // With Pressed cleared, a later OnMouseUp skips its whole press branch, so leaving the button
    // ends the touch without a press.
    Pressed = false;
    return true;
}

void CUIButton::Update(float dt)
{
    CWeakPointer<CUIButton> self(this);
    CUIWidget::Update(dt);
    if (!self)
        return;
    // Cancelled stays set until the next OnMouseDown, so a touch that was dragged once cannot fire
    // any more.
    if (DraggedSinceDown)
        Cancelled = true;
    if (!CUIManager::ButtonPressOnTouchDown || !Pressed || FiredWhileHeld)
        return;
    HoldTime += dt;
    // The limit must be exceeded: with updates of 0.125 the sum runs 0.125, 0.25, 0.375, and the
    // third update fires.
    if (HoldTime > 0.3f && !Cancelled)
    {
        // Set before the request, because the button may no longer exist after it.
        FiredWhileHeld = true;
        RequestPress();
    }
}

void CUIButton::RequestPress()
{
    if (!ConfirmationEnabled)
    {
        FirePress();
        return;
    }
    CGameComponent_PlayerInformationSystem* information =
        CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
            Class_CGameComponent_PlayerInformationSystem);
    // Without the component there is no way to ask, so the press is dropped rather than fired
    // unconfirmed.
    if (!information)
        return;
    const std::uintptr_t handle = NextAnswerHandle++;
    // Entered before the box is shown, so that even an answer given during the call finds its
    // button. The box gets a number cast to a pointer, which must never be dereferenced.
    AwaitingAnswer()[handle] = this;
    information->ShowPlayerOkCancelBox(ConfirmationText, &CUIButton::ButtonPressConfirmed,
                                       reinterpret_cast<void*>(handle), "OK", "Cancel");
}

void CUIButton::ButtonPressConfirmed(bool confirmed, void* handle)
{
    std::map<std::uintptr_t, CWeakPointer<CUIButton>>& awaiting = AwaitingAnswer();
    auto found = awaiting.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == awaiting.end())
        return;
    // The weak pointer is copied out because erasing destroys the entry. Erasing comes before
    // FirePress, so a handle is answered once, and a handler that asks again works on a map
    // already tidied.
    CWeakPointer<CUIButton> button = found->second;
    awaiting.erase(found);
    if (confirmed && button)
        button->FirePress();
}

void CUIButton::FirePress()
{
    CWeakPointer<CUIButton> self(this);
    if (!Notify(ButtonEvent_Press))
        return;
    // Runs after all listeners and only if the button outlived them. An override may close the
    // screen, as CScreenTransitionButton does, so self is tested again before the widget name is
    // read.
    OnPressed();
    if (self && DoAnalytics)
        CPlatformAnalytics::TrackEvent("Button", "Pressed", GetWidgetName(), 1);
}

void CUIButton::PlayTouchSound(bool released)
{
    CResourceObject_AudioSamplePlayer* player = Sound.Get();
    // The button's own sound wins; the UI manager's default is used only when none is set.
    if (!player)
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            player = ui->GetDefaultButtonSound();
    CAudioSamplerPlaybackNode* root = player ? player->GetRootNode() : nullptr;
    if (!root)
        return;
    CAudioSamplePlaybackData data;
    static const CManagedPropertyMap<CIndexedString> NoProperties;
    // Process fills data from the player's nodes; the second argument tells a release (0) from a
    // touch (1). If no AudioData comes back, nothing is played.
    root->Process(data, released ? 0 : 1, 128, NoProperties);
    CGameComponent_AudioSystem* audio = CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr;
    if (audio && data.AudioData)
        audio->PlaySound(data.AudioData.Get(), C3DVector(), data.Priority, data.PitchScale, 1.0f, CString());
}

// [SECTION] Look and lifecycle

void CUIButton::BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                                const CWidgetRenderSettings& parent)
{
    CWidgetRenderSettings look = settings;
    // Pressed wins over disabled: while pressed, the disabled material is not used even if no
    // pressed one is set.
    if (Pressed)
    {
        if (PressedMaterial)
            look.Material = PressedMaterial.Get();
        // A negative red component means that there is no pressed colour and the normal one stays.
        if (PressedColor.r >= 0.0f)
            look.Color = PressedColor;
    }
    else if (!IsEnabled() && DisabledMaterial)
        look.Material = DisabledMaterial.Get();
    CUIWidget::BuildRenderData(list, look, parent);
}

void CUIButton::OnShow()
{
    CUIWidget::OnShow();
    // A button closed in the middle of a touch may still be marked as pressed, and OnMouseDown
    // would then ignore the first touch after showing it again.
    Pressed = false;
    FiredWhileHeld = false;
    if (VirtualInput == NoVirtualInput)
        return;
    CLogOutput::Printf("Registering virtual  button 0x%llx\n",
                       static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)));
    if (CUIInputDevice* device = CUIManager::GetUIInputDevice())
        device->RegisterButton(this, static_cast<EGameInputControl>(VirtualInput));
}

void CUIButton::OnClose()
{
    CUIWidget::OnClose();
    // Mirrors OnShow, which registers only buttons with a virtual input.
    if (VirtualInput == NoVirtualInput)
        return;
    if (CUIInputDevice* device = CUIManager::GetUIInputDevice())
        device->UnregisterButton(this);
}

// [SECTION] XML

void CUIButton::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    const CString& input = element.getStringAttribute("virtual_input", CString::EmptyString);
    // Looked up only for a non-empty name, so an absent attribute keeps the present input.
    if (!input.empty())
        VirtualInput = CGameInput::InputManager.GetControlMap().GetControlIndex(input);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Sound"))
            ReadUIResource(Sound, *child, Class_CResourceObject_AudioSamplePlayer);
        else if (child->hasTagName("PressedMaterial"))
            ReadUIResource(PressedMaterial, *child, Class_CResourceObject_Material);
        else if (child->hasTagName("DisabledMaterial"))
            ReadUIResource(DisabledMaterial, *child, Class_CResourceObject_Material);
        else if (child->hasTagName("PressedColor"))
            CXmlUtil::ReadXMLColor(PressedColor, *child);
        else if (child->hasTagName("Confirmation"))
        {
            // The present values serve as defaults, so an element may change the text alone or the
            // switch alone.
            ConfirmationEnabled = child->getBoolAttribute("enabled", ConfirmationEnabled);
            ConfirmationText = child->getStringAttribute("text", ConfirmationText);
        }
    }
}

void CUIButton::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    // Neither a negative index nor NoVirtualInput is looked up; both are written as an empty name,
    // which ReadFromXML skips.
    const CInputControlBase* control =
        VirtualInput >= 0 && VirtualInput != NoVirtualInput
            ? CGameInput::InputManager.GetControlMap().GetControl(static_cast<EGameInputControl>(VirtualInput))
            : nullptr;
    element.setAttribute("virtual_input", control ? control->GetName() : CString::EmptyString);
    WriteUIResource(element, "Sound", Sound.Get());
    WriteUIResource(element, "PressedMaterial", PressedMaterial.Get());
    WriteUIResource(element, "DisabledMaterial", DisabledMaterial.Get());
    CXmlUtil::WriteXMLColor(element, PressedColor, true, "PressedColor");
    auto* confirmation = new CXmlElement(CString("Confirmation"));
    confirmation->setAttribute("enabled", ConfirmationEnabled);
    confirmation->setAttribute("text", ConfirmationText);
    element.addChildElement(confirmation);
}
