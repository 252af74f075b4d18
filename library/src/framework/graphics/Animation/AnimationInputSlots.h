#pragma once
// What the blend lists, skeletal and 2D, do alike with their input slots: a slot holds a node or nothing, the list
// hands its tree on to every connected node and advances them in slot order, and the slots are stored as "Input"
// children ("Index") each holding the node as an "object" element.

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"
#include "framework/io/XmlElement.h"

#include <vector>

class CAnimationInputSlots
{
public:
    // Slot numbers come from data and grow the list; a byte's worth keeps a bad file from sizing a huge one.
    static constexpr int MaxInputIndex = 255;

    template <class Node> using Slots = std::vector<CSmartPointer<Node>>;

    // Puts the node into the slot and hands it the list's tree; with grow the list adds slots up to the index,
    // without it an index beyond the slots does nothing.
    template <class List, class Node>
    static void SetInputNode(List& list, Slots<Node>& inputs, unsigned int index, Node* node, bool grow)
    {
        if (grow)
            while (index >= inputs.size())
                list.AddInput();
        if (index >= inputs.size())
            return;
        inputs[index] = node;
        if (node)
            node->SetOwner(list.GetOwner());
    }

    // The node in the slot; reported against the list's source file and null for an index beyond the slots.
    template <class Node> static Node* GetConnected(const Slots<Node>& inputs, unsigned int index, const char* file)
    {
        if (index >= inputs.size())
        {
            RQAssert(false, "input<Inputs.size()", file, __LINE__, "Assert!");
            return nullptr;
        }
        return inputs[index].Get();
    }

    // SetOwner of every connected node, in slot order.
    template <class Node, class Tree> static void SetOwner(const Slots<Node>& inputs, Tree* tree)
    {
        // By index over held inputs: a node may change the list while it joins.
        for (size_t i = 0; i < inputs.size(); ++i)
            if (const CSmartPointer<Node> input = inputs[i])
                input->SetOwner(tree);
    }

    // Update of every connected node, in slot order; false when the list went away meanwhile (an input's listener
    // may reach back into the tree and drop it).
    template <class Node> static bool Update(const Slots<Node>& inputs, const CObjectBase& list, float dt)
    {
        const CWeakPointer<const CObjectBase> self(&list);
        for (size_t i = 0; i < inputs.size(); ++i)
            if (const CSmartPointer<Node> input = inputs[i])
            {
                input->Update(dt);
                if (!self.Get())
                    return false;
            }
        return true;
    }

    // For each node of the "Input" children: connect(index, input element, node), then the node reads its element.
    // An index outside 0..MaxInputIndex is logged and its input skipped; objects that are no Node are reported.
    template <class Node, class Connect>
    static void ReadFromXML(const CXmlElement& element, const CObjectBase& list, const Connect& connect)
    {
        for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        {
            if (child->isTextElement() || !child->hasTagName("Input"))
                continue;
            const int index = child->getIntAttribute("Index", 0);
            if (index < 0 || index > MaxInputIndex)
            {
                CLogOutput::Printf("WARNING: blend list %s: input index %d is outside 0..%d, ignored\n",
                                   list.GetName().GetString().c_str(), index, MaxInputIndex);
                continue;
            }
            for (const CXmlElement* object = child->getFirstChild(); object; object = object->getNextElement())
            {
                if (object->isTextElement() || !object->hasTagName("object"))
                    continue;
                Node* node = CreateAnimationNodeOfClass<Node>(*object);
                if (!node)
                    continue;
                // Held here until the slot holds it.
                const CSmartPointer<Node> held(node);
                connect(static_cast<unsigned int>(index), *child, node);
                ReadAnimationNodeFromXML(*node, *object);
            }
        }
    }

    // One "Input" child per connected slot, its node inside; describe(index, input element) adds the list's own.
    template <class Node, class Describe>
    static void WriteToXML(CXmlElement& element, const Slots<Node>& inputs, bool full, const Describe& describe)
    {
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            if (!inputs[i])
                continue;
            auto* input = new CXmlElement(CString("Input"));
            element.addChildElement(input);
            input->setAttribute(CString("Index"), static_cast<int>(i));
            describe(static_cast<unsigned int>(i), *input);
            WriteAnimationNodeToXML(*input, *inputs[i], full);
        }
    }
};
