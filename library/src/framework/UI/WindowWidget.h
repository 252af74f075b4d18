#pragma once
// A draggable frame: a title text above one content widget, sized around the content.

#include "framework/UI/DraggableWidget.h"
#include "framework/core/SharedObject.h"

class CUITextWidget;

class CWindowWidget : public CDraggableWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Takes over the content, which may be null.
    CWindowWidget(const CString& name, const CString& title, CUIWidget* content);
    CWindowWidget(const CWindowWidget& other);

    CUIWidget* CloneWidget() const override { return new CWindowWidget(*this); }

    void OnSceneChanged() override { FitToContent(); }

    // Takes the widget over as the content (a non-null one becomes a child), then fits.
    void SetContentWidget(CUIWidget* content);
    // Places the title and the content and sizes the window around the content; without a screen the sizes are
    // those of a 640 x 480 screen.
    virtual void FitToContent();

    CUITextWidget* GetTitle() const { return Title.Get(); }
    CUIWidget* GetContent() const { return Content.Get(); }

private:
    float Border = 1.0f;
    float TitleHeight = 18.0f;
    CWeakPointer<CUIWidget> Content;
    CWeakPointer<CUITextWidget> Title;
};

DECLARE_OBJECT_CLASS_RECORD(CWindowWidget)
