#pragma once
// Queues a download of its web address, property macros expanded, into the user's game folder (the folder's full path
// followed directly by the output path).

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_DownloadFile : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_DownloadFile() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString Url;
    CString OutputPath;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_DownloadFile)
