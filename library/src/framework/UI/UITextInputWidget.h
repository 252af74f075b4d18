#pragma once
// A text button the user types into: while it holds the input focus its label shows a blinking cursor, typed
// characters are appended to the label's text (filtered by the permitted characters, capped by a maximum length),
// delete keys remove the last one, and a line feed or the controller's back button ends the input. A password widget
// shows a mask character for each typed one.

#include "framework/UI/UIEnumClass.h"
#include "framework/UI/UITextButton.h"

class CUITextProcessor_AddCursor;
class CUITextProcessor_PasswordText;

enum EUITextInputType
{
    EUITextInputType_PlainText = 0,
    EUITextInputType_Password = 1
};

// Any name but "PlainText" reads as "Password".
DECLARE_UI_ENUM_CLASS(EUITextInputType, 2)

class CUITextInputWidget : public CUITextButton
{
public:
    DECLARE_OBJECT_CLASS()

    // The typed text must stay shorter than this unless told otherwise: 254 characters fit.
    static const int DefaultMaxLength = 255;

    CUITextInputWidget(const CString& name, const CString& text);
    // The copy has its own cursor, and its own mask once shown.
    CUITextInputWidget(const CUITextInputWidget& other);
    ~CUITextInputWidget() override;

    CUIWidget* CloneWidget() const override { return new CUITextInputWidget(*this); }

    // The text button's keys, then "InputSettings"; the permitted characters are expanded as they are read.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Typing; takes every event, so none travels further.
    bool OnUIInput(const CInputEvent& event) override;
    // Clears a text that was never edited (a placeholder) and starts the cursor.
    void OnGainedFocus() override;
    void OnLostFocus() override;
    // Puts the mask of a password widget into the label's chain, once however often it is shown. Nothing else of
    // the text button's showing happens.
    void OnShow() override;

    void SetPermitted(const CString& permitted);
    const CString& GetPermitted() const { return Permitted; }
    bool IsEdited() const { return Edited; }
    CUITextProcessor_AddCursor* GetCursor() const;
    CUITextProcessor_PasswordText* GetMask() const;

    int MaxLength = DefaultMaxLength;
    bool ClearOnFocus = true;
    EUITextInputType InputType = EUITextInputType_PlainText;

private:
    // As written in XML, macros unexpanded.
    CString PermittedAsWritten;
    // Empty: every character.
    CString Permitted;
    bool Edited = false;
    CSmartPointer<CUITextProcessor_AddCursor> Cursor;
    CSmartPointer<CUITextProcessor_PasswordText> Mask;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextInputWidget)
