#pragma once
// A sample player as read from its "sfx" file or converted from sound data: the object attributes and the root node
// of its playback graph, which chooses what to play for a note. It has no WriteToFile of its own: callers write it through
// CFileReader_AudioSamplePlayer::WriteFile.

#include "framework/audio/AudioSamplePlaybackNode.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_AudioSamplePlayer : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_AudioSamplePlayer(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name.
    explicit CResourceObject_AudioSamplePlayer(const CResourceObject_AudioData& audioData) : CResourceObject(audioData.GetResourceName()) {}

    // Null while the player has no playback graph: it then plays nothing.
    CAudioSamplePlaybackNode* GetRootNode() const { return RootNode.Get(); }
    void SetRootNode(CAudioSamplePlaybackNode* node) { RootNode = node; }

private:
    CSmartPointer<CAudioSamplePlaybackNode> RootNode;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer)
