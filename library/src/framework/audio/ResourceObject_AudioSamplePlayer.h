#pragma once
// A sample player as read from its "sfx" file or converted from sound data: the object attributes and the root node
// of its playback graph, which chooses what to play for a note. It has no WriteToFile of its own: callers write it through
// CFileReader_AudioSamplePlayer::WriteFile.
//
// The file's root is an "object" of this class; a child "Sample" whose "resource" names a sound file (read as
// CResourceObject_AudioData) makes the root a node that plays that sound for every note:
//   <object class="CResourceObject_AudioSamplePlayer"><Sample resource="sounds/click.ogg"/></object>

#include "framework/audio/AudioSamplePlaybackNode.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_AudioSamplePlayer : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_AudioSamplePlayer(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name and plays its data.
    explicit CResourceObject_AudioSamplePlayer(const CResourceObject_AudioData& audioData);

    void WriteToXML(CXmlElement& element, bool full) const override;
    // A "Sample" whose sound cannot be read is logged and leaves the player without a playback graph.
    void ReadFromXML(const CXmlElement& element) override;

    // Null while the player has no playback graph: it then plays nothing.
    CAudioSamplePlaybackNode* GetRootNode() const { return RootNode.Get(); }
    void SetRootNode(CAudioSamplePlaybackNode* node) { RootNode = node; }
    // The sound a "Sample" root plays; null for any other root.
    CResourceObject_AudioData* GetSample() const;

private:
    CSmartPointer<CAudioSamplePlaybackNode> RootNode;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer)
