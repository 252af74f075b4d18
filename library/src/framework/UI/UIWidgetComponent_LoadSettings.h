#pragma once
// Reads a settings file into the game property tree every time its widget is shown.

#include "framework/UI/UIWidgetComponent.h"
#include "framework/io/File.h"

class CUIWidgetComponent_LoadSettings : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_LoadSettings();

    // "filename" (macros expanded now), "user_directory", "encrypt". An empty name keeps the file.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Nothing without a file name; otherwise the two log lines around the read.
    void OnShow() override;

    CFile File;
    CString FileName;
    bool UserDirectory = true;
    bool Encrypt = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_LoadSettings)

// Whether the file is the stand-in for no file (compared ignoring letter case).
bool IsNonExistentFile(const CFile& file);
