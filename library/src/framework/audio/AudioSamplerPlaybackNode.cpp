/*
 * Builds playback graph nodes from XML and writes them back, with helpers for nodes that keep a
 * list of inputs. CreateFromXML makes a node from its class name and lets it read its own element;
 * ReadInputNode uses it to fill a slot. AddInput writes the index that ReadInputIndex later
 * checks, so slots keep their positions across a save and load.
 */
#include "framework/audio/AudioSamplerPlaybackNode.h"

#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAudioSamplerPlaybackNode, &Class_CObjectBase)

CAudioSamplerPlaybackNode* CAudioSamplerPlaybackNode::CreateFromXML(const CXmlElement& objectElement)
{
    const CString& className = objectElement.getStringAttribute("class", CString::EmptyString);
    CClassManager* classes = CClass::GetClassManager();
    // The lookup is limited to node classes, so a name from the file cannot create an unrelated
    // object.
    if (!classes || !classes->FindClass(className, &Class_CAudioSamplerPlaybackNode))
        return nullptr;
    CObjectBase* made = classes->CreateClassFromName(className);
    auto* node = dynamic_cast<CAudioSamplerPlaybackNode*>(made);
    // A failed creation or an object of another type ends here; deleting null does nothing.
    if (!node)
    {
        delete made;
        return nullptr;
    }
    node->ReadFromXML(objectElement);
    return node;
}

void CAudioSamplerPlaybackNode::WriteChildXML(CXmlElement& element, const CAudioSamplerPlaybackNode& node, bool full)
{
    auto* child = new CXmlElement(CString("object"));
    element.addChildElement(child);
    // The node writes its own content into the child, including whatever its class adds.
    node.WriteToXML(*child, full);
}

void CAudioSamplerPlaybackNode::ReadInputNode(const CXmlElement& input, CSmartPointer<CAudioSamplerPlaybackNode>& node)
{
    for (const CXmlElement* child = input.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("object"))
            if (CAudioSamplerPlaybackNode* made = CreateFromXML(*child))
                node = made;
}

CXmlElement& CAudioSamplerPlaybackNode::AddInput(CXmlElement& element, size_t index)
{
    auto* input = new CXmlElement(CString("Input"));
    element.addChildElement(input);
    input->setAttribute(CString("index"), static_cast<int>(index));
    return *input;
}

int CAudioSamplerPlaybackNode::ReadInputIndex(const CXmlElement& input) const
{
    // A missing index counts as 0. 255 is accepted, while 256 or -1 is logged and gives -1, which
    // ReadInputs takes as skip, so a file can grow the list to 256 slots at most.
    const int index = input.getIntAttribute("index", 0);
    if (index >= 0 && index <= MaxInputIndex)
        return index;
    CLogOutput::Printf("WARNING: %s '%s': Input index %d is outside 0 to %d, skipped\n", GetClass().GetName().c_str(),
                       GetName().GetString().c_str(), index, MaxInputIndex);
    return -1;
}
