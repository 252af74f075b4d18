#pragma once
// The two-state form of the multi-state button (0 off, 1 on), bound to a boolean property of the game property tree
// both ways.

#include "framework/UI/UIMultiStateButton.h"

class CProperty_Bool;

class CUIToggleButton : public CUIMultiStateButton
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIToggleButton(const CIndexedString& name) : CUIMultiStateButton(name) {}

    CUIWidget* CloneWidget() const override;

    // The multi-state keys; the boolean property at the path is made (false) when there is none.
    void ReadFromXML(const CXmlElement& element) override;
    // Binds the boolean property at the path when there is one and follows its value.
    void Update(float dt) override;
    // A fired press flips the state (any state but 0 and 1 becomes 0) and writes the bound flag.
    void OnPressed();
    // Applies the state, then tells each button listener (OnButtonToggle), in list order.
    void OnToggle();

    CProperty_Bool* GetBoundFlag() const { return BoundFlag; }

private:
    void Flip() { State = State == 0 || State == 1 ? 1 - State : 0; }

    // Not owned: the property tree keeps its properties for its whole life.
    CProperty_Bool* BoundFlag = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CUIToggleButton)
