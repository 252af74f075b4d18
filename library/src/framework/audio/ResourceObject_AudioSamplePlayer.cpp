#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer, &Class_CResourceObject, return new CResourceObject_AudioSamplePlayer(CString::EmptyString);)

namespace
{
// Plays one sound for every note; pitch and volume stay as the request set them.
class CSampleNode : public CAudioSamplePlaybackNode
{
public:
    explicit CSampleNode(CResourceObject_AudioData& sample) : Sample(&sample) {}

    void Process(CAudioSamplePlaybackData& data, int, int, const CManagedPropertyMap<CIndexedString>&) override
    {
        data.AudioData = Sample.Get();
    }

    CSmartPointer<CResourceObject_AudioData> Sample;
};
} // namespace

CResourceObject_AudioSamplePlayer::CResourceObject_AudioSamplePlayer(const CResourceObject_AudioData& audioData)
    : CResourceObject(audioData.GetResourceName()),
      // The converter hands its source over to the new resource, which keeps it alive.
      RootNode(new CSampleNode(const_cast<CResourceObject_AudioData&>(audioData)))
{
}

CResourceObject_AudioData* CResourceObject_AudioSamplePlayer::GetSample() const
{
    const auto* sample = dynamic_cast<const CSampleNode*>(RootNode.Get());
    return sample ? sample->Sample.Get() : nullptr;
}

void CResourceObject_AudioSamplePlayer::WriteToXML(CXmlElement& element, bool full) const
{
    CResourceObject::WriteToXML(element, full);
    if (const CResourceObject_AudioData* sample = GetSample())
    {
        auto* child = new CXmlElement(CString("Sample"));
        child->setAttribute(CString("resource"), sample->GetFileSource().GetRelativePathName(false));
        element.addChildElement(child);
    }
}

void CResourceObject_AudioSamplePlayer::ReadFromXML(const CXmlElement& element)
{
    CResourceObject::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Sample"))
            continue;
        const CString path = child->getStringAttribute("resource", CString::EmptyString);
        CResourceObject* found = path.empty() ? nullptr
                                              : CResourceObject::ResourceManager.GetResource(
                                                    CFile(path), Class_CResourceObject_AudioData, true);
        auto* sample = dynamic_cast<CResourceObject_AudioData*>(found);
        if (!sample)
        {
            CLogOutput::Printf("WARNING: sample player %s: no sound in '%s'\n", GetResourceName().c_str(),
                               path.c_str());
            RootNode = nullptr;
            continue;
        }
        RootNode = new CSampleNode(*sample);
    }
}
