#pragma once
// Makes its owner someone to talk to: an interaction stops the interacting object and starts the owner's dialogue
// tree through the game's dialogue manager, then runs the usual interaction.

#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ResourceObject_DialogueTree.h"
#include "framework/core/SharedObject.h"

class CObjectComponent_DialogueGiver : public CObjectComponent_PlayerInteraction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DialogueGiver(const CIndexedString& name)
        : CObjectComponent_PlayerInteraction(name), TalkDescription("Talk")
    {
    }

    // The interaction's part, then "Description" and one "DialogueTree" element with its "Resource" path.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Every "DialogueTree" element replaces the tree; an empty or unloadable path leaves none.
    void ReadFromXML(const CXmlElement& element) override;
    // With a tree: stops the interactor, then starts and shows the dialogue when the game has a dialogue manager.
    // The usual interaction follows in every case.
    void BeginInteraction(CWorldObjectBase* interactor) override;
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override;

    CResourceObject_DialogueTree* GetDialogueTree() const { return DialogueTree.Get(); }
    void SetDialogueTree(CResourceObject_DialogueTree* tree) { DialogueTree = tree; }
    const CString& GetTalkDescription() const { return TalkDescription; }
    void SetTalkDescription(const CString& text) { TalkDescription = text; }

private:
    CSmartPointer<CResourceObject_DialogueTree> DialogueTree;
    CString TalkDescription;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DialogueGiver)
