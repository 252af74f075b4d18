/*
 * Builds a player's graph either by wrapping one sound in a Sample node or by reading node
 * elements from XML, and writes it back below the resource's own attributes. Both ways end in
 * RootNode, whose type decides what GetSample answers.
 */
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

#include "framework/audio/AudioSamplerPlaybackNode_Sample.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer, &Class_CResourceObject, return new CResourceObject_AudioSamplePlayer(CString::EmptyString);)

CResourceObject_AudioSamplePlayer::CResourceObject_AudioSamplePlayer(const CResourceObject_AudioData& audioData)
    : CResourceObject(audioData.GetResourceName())
{
    auto* sample = new CAudioSamplerPlaybackNode_Sample(Class_CAudioSamplerPlaybackNode_Sample.GetUniqueObjectName());
    // The converter hands its source over to the new resource, which keeps it alive.
    sample->Resource = const_cast<CResourceObject_AudioData*>(&audioData);
    RootNode = sample;
}

CResourceObject_AudioData* CResourceObject_AudioSamplePlayer::GetSample() const
{
    // The cast gives null for a missing root as well as for another node class.
    const auto* sample = dynamic_cast<const CAudioSamplerPlaybackNode_Sample*>(RootNode.Get());
    return sample ? sample->Resource.Get() : nullptr;
}

void CResourceObject_AudioSamplePlayer::WriteToXML(CXmlElement& element, bool full) const
{
    CResourceObject::WriteToXML(element, full);
    if (RootNode)
        CAudioSamplerPlaybackNode::WriteChildXML(element, *RootNode, full);
}

void CResourceObject_AudioSamplePlayer::ReadFromXML(const CXmlElement& element)
{
    CResourceObject::ReadFromXML(element);
    // Each node that can be created replaces the root before it. If none can, a root set before
    // the read stays.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("object"))
            if (CAudioSamplerPlaybackNode* node = CAudioSamplerPlaybackNode::CreateFromXML(*child))
                RootNode = node;
}
