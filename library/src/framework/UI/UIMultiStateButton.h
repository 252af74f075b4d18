#pragma once
// A text button that steps through a list of states on each press: every state has its own label text, may have its
// own material and decides whether the button is enabled. The state can be bound to an integer property of the game
// property tree both ways: a press writes the property, and a change of the property moves the button.

#include "framework/UI/UITextButton.h"

#include <vector>

class CProperty_Int;
class CResourceObject_Material;

class CUIMultiStateButton : public CUITextButton
{
public:
    DECLARE_OBJECT_CLASS()

    // The widget name is "text" whatever the name given: XML names widgets through "WidgetName".
    explicit CUIMultiStateButton(const CIndexedString& name);
    ~CUIMultiStateButton() override;

    CUIWidget* CloneWidget() const override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Binds the integer property at the path (made with 0 when there is none) and follows its value.
    void Update(float dt) override;
    // A fired press: the next state when auto increment is on, written to the bound property; then applied.
    void OnPressed();

    // A valid index becomes the state and is applied; any other changes nothing.
    void SetButtonState(int state);
    int GetButtonState() const { return State; }
    // Applies a valid state: its enabled flag, its text and, when it has one, its material.
    void OnToggle();

    unsigned int GetNumStates() const { return static_cast<unsigned int>(StateTexts.size()); }
    const CString& GetPropertyPath() const { return PropertyPath; }
    CProperty_Int* GetBoundProperty() const { return BoundProperty; }

    // "State" elements with a higher index are refused: an index is a claim of the file, not memory to set aside.
    static const int MaxStates = 1024;

    bool AutoIncrement = true;

protected:
    // The property of class T at the path in the game's tree, made when asked for and absent; null without a game,
    // for an empty path, or when the path holds another kind.
    template <class T>
    T* FindProperty(bool create) const;
    // Whether the index names a state.
    bool IsValidState(int state) const { return state >= 0 && state < static_cast<int>(StateTexts.size()); }

    int State = 0;
    CString PropertyPath;

private:
    // Not owned: the property tree keeps its properties for its whole life.
    CProperty_Int* BoundProperty = nullptr;
    std::vector<CString> StateTexts;
    std::vector<CSmartPointer<CResourceObject_Material>> StateMaterials;
    std::vector<bool> StateEnabled;
};

DECLARE_OBJECT_CLASS_RECORD(CUIMultiStateButton)
