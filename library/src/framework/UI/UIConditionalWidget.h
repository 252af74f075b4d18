#pragma once
// A widget shown only while a condition holds: a boolean of the game property tree or the answer of a function of
// its script, decided each time it is shown.

#include "framework/UI/UIWidget.h"
#include "framework/core/SharedObject.h"

class CProperty;
#include "framework/UI/UIWidgetComponent_Script.h"

class CUIConditionalWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIConditionalWidget(const CString& widgetName) : CUIWidget(widgetName) {}
    explicit CUIConditionalWidget(const CIndexedString& name) : CUIWidget(name) {}

    CUIWidget* CloneWidget() const override { return new CUIConditionalWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Shown (and enabled) when the condition differs from inverse; otherwise disabled and hidden, its subtree not
    // shown. A property path decides alone when set; a condition that cannot be evaluated is false.
    void Show(CSceneGraph* sceneGraph) override;

    // Property macros allowed; expanded at each show.
    CString PropertyPath;
    bool Inverse = false;
    CString ScriptFunction;

private:
    bool EvaluateCondition();

    // Owned by the property tree; the one found at the last show.
    CProperty* Property = nullptr;
    CWeakPointer<CUIWidgetComponent_Script> ScriptComponent;
};

DECLARE_OBJECT_CLASS_RECORD(CUIConditionalWidget)
