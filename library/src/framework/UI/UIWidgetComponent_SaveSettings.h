#pragma once
// The event action that writes a branch of the game property tree (the whole tree without a filter) to a settings
// file in the user's game folder, optionally scrambled, and by default also uploads it to the online services as the
// user data record "velotrix." followed by the filter.

#include "framework/UI/UIWidgetComponent_EventAction.h"
#include "framework/io/File.h"

#include <vector>

class CUIWidgetComponent_SaveSettings : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SaveSettings();

    // "filter", "filename" (joined to the user game folder), "encrypt", "backup_online".
    void ReadFromXML(const CXmlElement& element) override;
    // The file as its name with extension only.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Nothing without a file name.
    void DoAction() override;

    CFile File;
    CString Filter;
    bool Encrypt = false;
    bool BackupOnline = true;

private:
    // The filter split once, when it is read (again only if Filter is changed later): a save takes no block for it.
    const std::vector<CString>& FilterPath();
    std::vector<CString> SplitFilter;
    CString SplitFrom;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SaveSettings)
