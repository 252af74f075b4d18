/*
 * Fills in sound, pitch scale, volume and priority together from the node's own fields. Because
 * all four are overwritten, nodes that adjust pitch or volume have a lasting effect only when they
 * run after this one. The sound is saved as a file path and looked up again through the resource
 * manager on reading.
 */
#include "framework/audio/AudioSamplerPlaybackNode_Sample.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_Sample, &Class_CAudioSamplerPlaybackNode)

void CAudioSamplerPlaybackNode_Sample::Process(CAudioSamplePlaybackData& data, int, int,
                                               const CManagedPropertyMap<CIndexedString>&)
{
    data.AudioData = Resource.Get();
    data.PitchScale = Pitch;
    data.Volume = Volume;
    data.Priority = Priority;
}

void CAudioSamplerPlaybackNode_Sample::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    // A node without a sound still writes the attribute, with NonExistant in place of a source.
    element.setAttribute(CString("resource"), Resource ? Resource->GetFileSource() : CFile::NonExistant);
    element.setAttribute(CString("pitch"), Pitch);
    element.setAttribute(CString("volume"), Volume);
    element.setAttribute(CString("priority"), Priority);
}

void CAudioSamplerPlaybackNode_Sample::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    // An absent or empty path skips the lookup and, further down, the warning.
    CResourceObject* found =
        path.empty() ? nullptr
                     : CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_AudioData, true);
    // The cast gives null when nothing was found or the object is of another kind, and the earlier
    // sound is replaced either way.
    Resource = dynamic_cast<CResourceObject_AudioData*>(found);
    if (!path.empty() && !Resource)
        CLogOutput::Printf("WARNING: sample node '%s': no sound in '%s'\n", GetName().GetString().c_str(),
                           path.c_str());
    // Absent numbers keep their current values, unlike the sound.
    Pitch = element.getFloatAttribute("pitch", Pitch);
    Volume = element.getFloatAttribute("volume", Volume);
    Priority = element.getIntAttribute("priority", Priority);
}
