#pragma once
// A sample player as read from its "sfx" file or converted from sound data: the object attributes and the root node
// of its playback graph, which chooses what to play for a note, a velocity and playback properties. It has no
// WriteToFile of its own: callers write it through CFileReader_AudioSamplePlayer::WriteFile.
//
// The file's root is an "object" of this class; its node children are "object" elements whose "class" is a playback
// node class, the last of them the root; list nodes hold theirs in "Input" elements:
//   <object class="CResourceObject_AudioSamplePlayer">
//     <object class="CAudioSamplerPlaybackNode_Sample" resource="sounds/click.ogg"/>
//   </object>

#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_AudioSamplePlayer : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_AudioSamplePlayer(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name and a root Sample node that
    // plays it at pitch 1, volume 1 and priority 1.
    explicit CResourceObject_AudioSamplePlayer(const CResourceObject_AudioData& audioData);

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Elements other than node "object"s, and classes that are not node classes, are passed over silently.
    void ReadFromXML(const CXmlElement& element) override;

    // Null while the player has no playback graph: it then plays nothing.
    CAudioSamplerPlaybackNode* GetRootNode() const { return RootNode.Get(); }
    void SetRootNode(CAudioSamplerPlaybackNode* node) { RootNode = node; }
    // The sound a Sample root plays; null for any other root.
    CResourceObject_AudioData* GetSample() const;

private:
    CSmartPointer<CAudioSamplerPlaybackNode> RootNode;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer)
