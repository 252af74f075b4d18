#pragma once
// The event action that stores a typed value at a path of the game property tree. The value text may hold property
// macros, expanded when the action runs. Paths that begin "readonly" are refused.

#include "framework/UI/UIWidgetComponent_EventAction.h"

#include <memory>

class CProperty;

class CUIWidgetComponent_SetProperty : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SetProperty();
    ~CUIWidgetComponent_SetProperty() override;

    // "property", "value" and "type"; a type that names none leaves no typed value, and the action does nothing.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    const CString& GetPropertyPath() const { return PropertyPath; }
    const CProperty* GetTypedValue() const { return Value.get(); }

private:
    CString PropertyPath;
    CString ValueText;
    std::unique_ptr<CProperty> Value;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetProperty)
