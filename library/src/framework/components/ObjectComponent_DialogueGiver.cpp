/*
 * Opens a dialogue tree when someone interacts with the owner. The XML supplies the description
 * shown for the interaction and the tree resource. BeginInteraction halts the interactor, hands
 * the tree to the dialogue manager and shows it, then lets the base class carry on with the
 * interaction. Without a tree only the base behaviour remains.
 */
#include "framework/components/ObjectComponent_DialogueGiver.h"

#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CObjectComponent_DialogueGiver::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_PlayerInteraction::ReadFromXML(element);
    // The current text is the default, so a missing attribute keeps it.
    TalkDescription = element.getStringAttribute("Description", TalkDescription);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("DialogueTree"))
            continue;
        const CString path = child->getStringAttribute("Resource", CString::EmptyString);
        CResourceObject* tree =
            path.empty() ? nullptr
                         : CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_DialogueTree,
                                                                        true);
        // An empty path or a resource of another type clears the tree set before; with several
        // elements the last one decides.
        DialogueTree = dynamic_cast<CResourceObject_DialogueTree*>(tree);
    }
}

void CObjectComponent_DialogueGiver::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_PlayerInteraction::WriteToXML(element, full);
    element.setAttribute(CString("Description"), TalkDescription);
    auto* tree = new CXmlElement(CString("DialogueTree"));
    tree->setAttribute(CString("Resource"), DialogueTree ? DialogueTree->GetFileSource().GetRelativePathName(false)
                                                         : CString::EmptyString);
    element.addChildElement(tree);
}

void CObjectComponent_DialogueGiver::BeginInteraction(CWorldObjectBase* interactor)
{
    if (DialogueTree)
    {
        // The tree's script runs when the dialogue starts and may remove this giver or the interactor.
        CWeakPointer<CObjectComponentBase> self(this);
        CWeakPointer<CWorldObjectBase> interactorAlive(interactor);
        // Holds the tree while its script runs, even if this giver and its own reference go away.
        const CSmartPointer<CResourceObject_DialogueTree> tree = DialogueTree;
        if (interactor)
            if (CObjectComponent_Physics* physics = interactor->GetPhysicsComponent())
                physics->SetVelocity(C3DVector());
        if (auto* dialogue = CGameFramework::StaticGetGameComponent<CGameComponent_DialogueTreeManager>(
                Class_CGameComponent_DialogueTreeManager))
        {
            // The tree is set first, so that showing the dialogue finds it in place.
            dialogue->SetDialogueTree(tree.Get());
            dialogue->ShowDialogueTree(true);
        }
        // When the giver is gone, the base call below would run on a destroyed object.
        if (!self.Get())
            return;
        // Becomes null if the interactor was removed meanwhile, so the base class is not handed a
        // dangling pointer.
        interactor = interactorAlive.Get();
    }
    CObjectComponent_PlayerInteraction::BeginInteraction(interactor);
}

CString CObjectComponent_DialogueGiver::GetInteractionDescription(CWorldObjectBase*) const
{
    return TalkDescription;
}
