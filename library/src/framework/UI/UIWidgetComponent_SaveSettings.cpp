/*
 * Writes the filtered part of the game property tree to a local file, then serializes the same
 * part again in memory for the online backup. The local write comes first and does not depend on
 * the online component. FilterPath supplies the split filter to both steps from a cache that
 * ReadFromXML fills in advance.
 */
#include "framework/UI/UIWidgetComponent_SaveSettings.h"

#include "framework/UI/UIWidgetComponent_LoadSettings.h"

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/ByteStream.h"
#include "framework/io/XmlElement.h"

#include <memory>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SaveSettings, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SaveSettings();)

namespace
{
const CString BackupRecordPrefix("velotrix.");
} // namespace

CUIWidgetComponent_SaveSettings::CUIWidgetComponent_SaveSettings() : File(CFile::NonExistant) {}

void CUIWidgetComponent_SaveSettings::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // Unlike the other attributes, an absent filter resets the field, so the whole tree is saved.
    Filter = element.getStringAttribute("filter", CString::EmptyString);
    if (element.hasAttribute(CString("filename")))
        File = CFile::GetUserGameDirectory() + element.getStringAttribute("filename", CString::EmptyString);
    Encrypt = element.getBoolAttribute("encrypt", Encrypt);
    BackupOnline = element.getBoolAttribute("backup_online", BackupOnline);
    // Called only to fill the cache; the result is not needed here.
    FilterPath();
}

void CUIWidgetComponent_SaveSettings::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    // The folder is left out because ReadFromXML puts the user game directory in front again.
    element.setAttribute(CString("filename"), File.GetFileNameWithExtension());
    element.setAttribute(CString("filter"), Filter);
    element.setAttribute(CString("encrypt"), Encrypt);
    element.setAttribute(CString("backup_online"), BackupOnline);
}

const std::vector<CString>& CUIWidgetComponent_SaveSettings::FilterPath()
{
    // Comparing with the text last split catches a change made directly to the public Filter
    // field.
    if (SplitFrom != Filter)
    {
        SplitFilter = CPropertyTree::SplitPath(Filter);
        SplitFrom = Filter;
    }
    return SplitFilter;
}

void CUIWidgetComponent_SaveSettings::DoAction()
{
    if (IsNonExistentFile(File) || !CGameFramework::Game)
        return;
    const CPropertyTree& tree = CGameFramework::Game->GetGameProperties();
    const std::vector<CString>& filter = FilterPath();
    tree.WriteToFile(File, filter, Encrypt);
    if (!BackupOnline)
        return;
    // The element belongs to this function. Null means there is nothing to upload, but the local
    // file has been handled by then.
    std::unique_ptr<CXmlElement> element(tree.CreateObjectXMLElement(filter));
    if (!element)
        return;
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, nullptr, 0);
    // Encrypt selects the encoder here as well, so one flag governs both file and upload.
    element->writeToStream(stream, CString(), CPropertyTree::SettingsEncoder(Encrypt), CString("UTF-8"));
    auto* online = CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(
        Class_CGameComponent_OnlinePlatform);
    // With the filter "options" the record is named "velotrix.options".
    if (stream.GetSize() > 0 && online)
        online->UploadData(BackupRecordPrefix + Filter, stream.GetWriteData(), stream.GetSize());
}
