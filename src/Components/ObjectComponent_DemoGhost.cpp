/*
 * Runs a two-stage sequence from Update, with the saved flag Recorded choosing the stage. While it
 * is false, each update looks for the player's recorder and starts it; afterwards, updates wait
 * for that recorder to finish and then start the owner's playback. The weak Recorder pointer links
 * the stages and is not saved.
 */
#include "Components/ObjectComponent_DemoGhost.h"

#include "Components/DemoLookup.h"
#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/components/ObjectComponent_DataRecorder.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_DemoGhost, &Class_CObjectComponentBase)

void CObjectComponent_DemoGhost::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    Recorded = element.getBoolAttribute("Recorded", Recorded);
}

void CObjectComponent_DemoGhost::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("Recorded"), Recorded);
}

void CObjectComponent_DemoGhost::Update(float dt)
{
    CObjectComponentBase::Update(dt);
    if (!Recorded)
    {
        CWorldObjectBase* player = DemoPlayerObject();
        auto* recorder = player ? dynamic_cast<CObjectComponent_DataRecorder*>(
                                      player->GetObjectComponent(Class_CObjectComponent_DataRecorder))
                                : nullptr;
        // Recorded stays false here, so the search repeats on the next update.
        if (!recorder)
            return;
        recorder->SetRecording(true);
        Recorder = recorder;
        // Set when recording starts, not when it ends, so a state saved in between already
        // restores into the replay stage.
        Recorded = true;
        CLogOutput::Printf("demo: recording the player's path to %s\n",
                           recorder->GetRecordingPath().GetFullPathName().c_str());
        return;
    }
    const CObjectComponent_DataRecorder* recorder = Recorder.Get();
    CWorldObjectBase* owner = GetOwner();
    auto* playback = owner ? dynamic_cast<CObjectComponent_DataPlayback*>(
                                 owner->GetObjectComponent(Class_CObjectComponent_DataPlayback))
                           : nullptr;
    // A null recorder, destroyed or never set after a restore, counts as finished. Playback found
    // stopped later is started again.
    if ((recorder && recorder->IsRecording()) || !playback || playback->IsPlaying())
        return;
    playback->SetPlaying(true);
    CLogOutput::Printf("demo: the ghost replays the player's path of the first visit from %s\n",
                       playback->GetFilePath().GetFullPathName().c_str());
}
