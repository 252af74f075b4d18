#pragma once
// A node of a sample player's playback graph: given a note, a velocity and named properties it sets fields of the
// playback choice or hands the choice on to its inputs. The root node answers for the whole player. Nodes keep no
// state between evaluations and take no lock; they are evaluated on the main thread once read.

#include "framework/audio/ResourceObject_AudioDataBase.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/Property.h"

// What a playback graph chose: the data, its pitch scale, volume and priority. Callers start from these values; a
// field no node touches keeps them.
struct CAudioSamplePlaybackData
{
    CSmartPointer<CResourceObject_AudioDataBase> AudioData;
    float PitchScale = 1.0f;
    float Volume = 1.0f;
    int Priority = 1;
};

class CAudioSamplerPlaybackNode : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode(const CIndexedString& name = CIndexedString()) : CObjectBase(name) {}

    virtual void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                         const CManagedPropertyMap<CIndexedString>& properties) = 0;

    // The node an "object" element describes, read from it: null when its "class" is not a registered node class or
    // names the abstract base. The caller owns the node.
    static CAudioSamplerPlaybackNode* CreateFromXML(const CXmlElement& objectElement);
    // Writes the node into a new "object" child of the element.
    static void WriteChildXML(CXmlElement& element, const CAudioSamplerPlaybackNode& node, bool full);
    // The "index" of an "Input" element of a list node, or -1 (logged) when it lies outside 0 to MaxInputIndex: the
    // index is a claim of the file and every slot up to it is made.
    int ReadInputIndex(const CXmlElement& input) const;

    static const int MaxInputIndex = 255;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode)
