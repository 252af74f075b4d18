/*
 * Resolves a settings file from XML and, at each show of the widget, reads it into the game
 * property tree. ReadFromXML builds File once, with macros expanded at that moment, while FileName
 * keeps the unexpanded text so that WriteToXML gives back the macros and not their result. OnShow
 * uses File alone, so a later change to FileName or UserDirectory has no effect until the XML is
 * read again.
 */
#include "framework/UI/UIWidgetComponent_LoadSettings.h"

#include "framework/core/LogOutput.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_LoadSettings, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_LoadSettings();)

bool IsNonExistentFile(const CFile& file)
{
    const CString& path = file.GetFullPathName();
    const CString& none = CFile::NonExistant.GetFullPathName();
    return path.length() == none.length() && path.compare(none, true) == 0;
}

CUIWidgetComponent_LoadSettings::CUIWidgetComponent_LoadSettings() : File(CFile::NonExistant) {}

void CUIWidgetComponent_LoadSettings::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    const CString name = CPropertyUtil::ProcessMacros(element.getStringAttribute("filename", CString::EmptyString));
    UserDirectory = element.getBoolAttribute("user_directory", UserDirectory);
    Encrypt = element.getBoolAttribute("encrypt", Encrypt);
    // An empty name leaves File and FileName as they were, though both flags above have already
    // been read.
    if (name.empty())
        return;
    FileName = element.getStringAttribute("filename", CString::EmptyString);
    File = UserDirectory ? CFile::GetUserGameDirectory() + name : CFile(name);
}

void CUIWidgetComponent_LoadSettings::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("filename"), FileName);
    element.setAttribute(CString("user_directory"), UserDirectory);
    element.setAttribute(CString("encrypt"), Encrypt);
}

void CUIWidgetComponent_LoadSettings::OnShow()
{
    CUIWidgetComponent::OnShow();
    // File holds the no-file value from the constructor until a name has been read.
    if (IsNonExistentFile(File) || !CGameFramework::Game)
        return;
    CLogOutput::OutputString(CString("loading settings from: ") + File.GetFullPathName());
    CGameFramework::Game->GetGameProperties().ReadFromFile(File, Encrypt);
    CLogOutput::OutputString(CString("...Settings loaded\n"));
}
