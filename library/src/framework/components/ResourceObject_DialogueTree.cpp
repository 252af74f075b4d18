#include "framework/components/ResourceObject_DialogueTree.h"

#include "framework/io/FileReaders/FileReader_DialogueTree.h"

void CResourceObject_DialogueTree::SetNode(unsigned int id, std::unique_ptr<CDialogueTreeNode> node)
{
    if (Nodes.size() <= id)
        Nodes.resize(static_cast<size_t>(id) + 1);
    if (StartNode && StartNode == Nodes[id].get())
        StartNode = nullptr;
    // Responses elsewhere that led to the node being replaced would dangle.
    if (CDialogueTreeNode* old = Nodes[id].get())
        for (const std::unique_ptr<CDialogueTreeNode>& other : Nodes)
            if (other)
                for (const std::unique_ptr<CDialogueTreeConnection>& response : other->Responses)
                    if (response->Target == old)
                        response->Target = nullptr;
    Nodes[id] = std::move(node);
}

void CResourceObject_DialogueTree::SetScriptResource(CResourceObject_Script* script)
{
    if (Script.Get() != script)
        Script = script;
}

bool CResourceObject_DialogueTree::WriteToFile(const CFile& file) const
{
    return CFileReader_DialogueTree::WriteFile(file, *this);
}
