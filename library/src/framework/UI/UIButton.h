#pragma once
// A widget that can be pressed: it tells its listeners when a pointer goes down on it, comes up again or is released
// elsewhere, plays its touch sound, may ask for a confirmation, and fires a press (listeners' OnButtonPress, then its
// own OnPressed). While pressed or disabled it can draw with another material or colour, and it can stand for a key
// of the game input through the UI input device.

#include "framework/UI/UIWidget.h"
#include "framework/input/ControlMap.h"

#include <vector>

class CResourceObject_AudioSamplePlayer;

class CUIButton : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // One past the last control: the button stands for no key.
    static const int NoVirtualInput = 138;

    // Receives input and wants focus.
    explicit CUIButton(const CString& name);
    explicit CUIButton(const CIndexedString& name) : CUIButton(name.GetString()) {}
    // A copy has no listeners: they listen to the widget they registered with.
    CUIButton(const CUIButton& other);
    // Leaves the UI input device: a button destroyed without closing must not stay registered.
    ~CUIButton() override;

    CUIWidget* CloneWidget() const override { return new CUIButton(*this); }

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Appended, also a second time (then called twice); the listener must outlive the button or unregister first.
    void RegisterButtonListener(CUIButtonListener& listener);
    // Removes the first entry.
    void UnregisterButtonListener(CUIButtonListener& listener);
    bool IsButtonListener(const CUIButtonListener& listener) const;

    void Update(float dt) override;
    bool OnMouseDown(const CUIMouseEvent& event) override;
    bool OnMouseUp(const CUIMouseEvent& event) override;
    // Released away from the button: a cancel, never a press.
    bool OnMouseExit(const CUIMouseEvent& event) override;
    void BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                         const CWidgetRenderSettings& parent) override;
    void OnShow() override;
    void OnClose() override;
    C2DVector DragThreshold() const override { return C2DVector(15.0f, 15.0f); }
    void OnSetEnabled(bool) override { RenderDirty = true; }
    // The button's own reaction to a fired press.
    virtual void OnPressed() {}

    // The OK/cancel box's answer: fires the press when confirmed and the button still lives. The user data is the
    // handle the button gave the box.
    static void ButtonPressConfirmed(bool confirmed, void* handle);
    // Note 1 on touch-down, 0 on release, through the button's sound or the UI manager's default one.
    void PlayTouchSound(bool released);

    void SetPressedMaterial(CResourceObject_Material* material) { PressedMaterial = material; }
    void SetDisabledMaterial(CResourceObject_Material* material) { DisabledMaterial = material; }
    void SetSound(CResourceObject_AudioSamplePlayer* sound);
    bool IsPressed() const { return Pressed; }
    bool IsCancelled() const { return Cancelled; }

    bool ConfirmationEnabled = false;
    CString ConfirmationText;
    CColor PressedColor = CColor(-1.0f, -1.0f, -1.0f, -1.0f);
    // NoVirtualInput for none; -1 for a name that matched no control.
    int VirtualInput = NoVirtualInput;

protected:
    // For subclasses that tell the listeners more: walk by index, re-reading the count, as a listener may
    // unregister.
    size_t GetNumButtonListeners() const { return Listeners.size(); }
    CUIButtonListener* GetButtonListener(size_t index) const
    {
        return index < Listeners.size() ? Listeners[index] : nullptr;
    }

private:
    enum EButtonEvent
    {
        ButtonEvent_Down,
        ButtonEvent_Up,
        ButtonEvent_PressCancel,
        ButtonEvent_Press
    };
    // By index, re-reading the length; stops when a listener's reaction destroyed the button. False then.
    bool Notify(EButtonEvent kind);
    // Through the confirmation box when asked for, else at once.
    void RequestPress();
    void FirePress();
    bool HasPressedLook() const { return PressedMaterial.Get() || PressedColor.r >= 0.0f; }

    CSmartPointer<CResourceObject_AudioSamplePlayer> Sound;
    std::vector<CUIButtonListener*> Listeners;
    bool Pressed = false;
    bool Cancelled = false;
    bool FiredWhileHeld = false;
    float HoldTime = 0.0f;
    CSmartPointer<CResourceObject_Material> PressedMaterial;
    CSmartPointer<CResourceObject_Material> DisabledMaterial;
};

DECLARE_OBJECT_CLASS_RECORD(CUIButton)
