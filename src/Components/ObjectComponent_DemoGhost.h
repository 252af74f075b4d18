#pragma once
// The clearing's ghost: the owner replays the path player 0 walked on its first visit. The ghost starts player 0's
// recorder when it first finds it, and once that recorder has stopped (its player left the level, taking the file
// whole) it plays the file back with its own playback, wherever it stands. The level's saved state keeps whether the
// recording was made, so the clearing restored on the player's return replays rather than records again.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

class CObjectComponent_DataRecorder;

class CObjectComponent_DemoGhost : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DemoGhost(const CIndexedString& name) : CObjectComponentBase(name) {}

    // "Recorded": whether the first visit's recording was started.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;

private:
    bool Recorded = false;
    CWeakPointer<CObjectComponent_DataRecorder> Recorder;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DemoGhost)
