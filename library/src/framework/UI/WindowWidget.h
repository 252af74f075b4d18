#pragma once
// A window frame: a title text above a content widget that the window holds as its child.

#include "framework/UI/UIWidget.h"
#include "framework/core/SharedObject.h"

class CUITextWidget;

class CWindowWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Takes over the content, which may be null.
    CWindowWidget(const CString& name, const CString& title, CUIWidget* content);
    CWindowWidget(const CWindowWidget& other);

    CUIWidget* CloneWidget() const override { return new CWindowWidget(*this); }

    CUITextWidget* GetTitle() const { return Title.Get(); }
    CUIWidget* GetContent() const { return Content.Get(); }

private:
    CWeakPointer<CUITextWidget> Title;
    CWeakPointer<CUIWidget> Content;
};

DECLARE_OBJECT_CLASS_RECORD(CWindowWidget)
