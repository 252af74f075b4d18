/*
 * Hands the download manager a web address and a target path when the chosen event happens. Both
 * strings come from the XML and are stored as written; the macros in the address are expanded only
 * in DoAction. A setting changed between two events therefore counts for the second one, and
 * WriteToXML saves the macro text, not its expansion.
 */
#include "framework/UI/UIWidgetComponent_DownloadFile.h"

#include "framework/components/GameComponents/GameComponent_DownloadManager.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_DownloadFile, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_DownloadFile();)

void CUIWidgetComponent_DownloadFile::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // A missing attribute keeps the current string, here and for the output path.
    Url = element.getStringAttribute("url", Url);
    OutputPath = element.getStringAttribute("output_path", OutputPath);
}

void CUIWidgetComponent_DownloadFile::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("url"), Url);
    element.setAttribute(CString("output_path"), OutputPath);
}

void CUIWidgetComponent_DownloadFile::DoAction()
{
    auto* downloads = CGameFramework::StaticGetGameComponent<CGameComponent_DownloadManager>(
        Class_CGameComponent_DownloadManager);
    // Both strings are needed: without an output path the target would be the folder itself. The
    // address is tested before its macros are expanded.
    if (!downloads || Url.empty() || OutputPath.empty())
        return;
    // Joined as a path: the folder's name has no trailing separator. The address may name the web service through
    // its setting ("@(settings.online.webservice)/bonus.wad"), whose port a run chooses.
    downloads->QueueDownload(CPropertyUtil::ProcessMacros(Url),
                             (CFile::GetUserGameDirectory() + OutputPath).GetFullPathName());
}
