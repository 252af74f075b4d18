#pragma once
// Keeps its widget's enabled flag in step with a bool of the game property tree (inverted with "reverse"). Without a
// path, or while the path names no bool, the widget counts as enabled (disabled with "reverse").

#include "framework/UI/UIWidgetComponent.h"

#include <vector>

class CUIWidgetComponent_EnableFromProperty : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_EnableFromProperty() = default;

    // "property" (empty when absent) and "reverse".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Looks the path up every frame, so a removed node is never read after it went.
    void Update(float dt) override;
    void OnShow() override {}

    const CString& GetPropertyPath() const { return PropertyPath; }
    bool Reverse = false;

private:
    CString PropertyPath;
    // Split once: the frame's look-up allocates nothing.
    std::vector<CString> SplitPropertyPath;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_EnableFromProperty)
