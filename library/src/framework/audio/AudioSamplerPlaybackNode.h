#pragma once
// A node of a sample player's playback graph: given a note, a velocity and named properties it sets fields of the
// playback choice or hands the choice on to its inputs. The root node answers for the whole player. Nodes keep no
// state between evaluations and take no lock; they are evaluated on the main thread once read.

#include "framework/audio/ResourceObject_AudioDataBase.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/Property.h"
#include "framework/io/XmlElement.h"

#include <vector>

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

    static const int MaxInputIndex = 255;

protected:
    // For list nodes: read(input, slot) for each "Input" child, in document order, after growing the slots to its
    // "index" + 1. An index outside 0 to MaxInputIndex is logged and its input skipped: the index is a claim of the
    // file, and every slot up to it is made.
    template <class Slot, class Read>
    void ReadInputs(const CXmlElement& element, std::vector<Slot>& slots, Read read) const
    {
        for (const CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
        {
            if (!input->hasTagName("Input"))
                continue;
            const int index = ReadInputIndex(*input);
            if (index < 0)
                continue;
            if (slots.size() < static_cast<size_t>(index) + 1)
                slots.resize(static_cast<size_t>(index) + 1);
            read(*input, slots[static_cast<size_t>(index)]);
        }
    }
    // Each node "object" child of the input replaces the slot's node; without one the slot keeps its node.
    static void ReadInputNode(const CXmlElement& input, CSmartPointer<CAudioSamplerPlaybackNode>& node);
    // A new "Input" child of the element with the slot's "index".
    static CXmlElement& AddInput(CXmlElement& element, size_t index);

private:
    int ReadInputIndex(const CXmlElement& input) const;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode)
