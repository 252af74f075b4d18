/*
 * Edits a table of dialogue nodes in which a node's position is its id and empty entries stay as
 * gaps. The start node and the response targets are plain pointers to nodes in that table, so
 * replacing or removing a node first clears the pointers to it. Lookups scan the table upward from
 * id 0, and saving is handed to the dialogue file reader class.
 */
#include "framework/components/ResourceObject_DialogueTree.h"

#include "framework/io/FileReaders/FileReader_DialogueTree.h"

void CResourceObject_DialogueTree::SetNode(unsigned int id, std::unique_ptr<CDialogueTreeNode> node)
{
    if (Nodes.size() <= id)
        Nodes.resize(static_cast<size_t>(id) + 1);
    // Has to come before the assignment, which frees the old node and would leave the start node
    // or a response pointing at it.
    ForgetLinksTo(Nodes[id].get());
    Nodes[id] = std::move(node);
}

void CResourceObject_DialogueTree::ForgetLinksTo(const CDialogueTreeNode* node)
{
    if (!node)
        return;
    if (StartNode == node)
        StartNode = nullptr;
    // Responses elsewhere that led to the node going away would dangle.
    for (const std::unique_ptr<CDialogueTreeNode>& other : Nodes)
        if (other)
            for (const std::unique_ptr<CDialogueTreeConnection>& response : other->Responses)
                if (response->Target == node)
                    response->Target = nullptr;
}

CDialogueTreeNode* CResourceObject_DialogueTree::FindNodeByName(const CString& name) const
{
    const int index = FindNodeIndexByName(name);
    return index < 0 ? nullptr : Nodes[static_cast<size_t>(index)].get();
}

int CResourceObject_DialogueTree::FindNodeIndexByName(const CString& name) const
{
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i] && Nodes[i]->Name == name)
            return static_cast<int>(i);
    return -1;
}

unsigned int CResourceObject_DialogueTree::GetUnusedID() const
{
    // Nothing is reserved: two calls without a SetNode between them give the same id.
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (!Nodes[i])
            return static_cast<unsigned int>(i);
    return static_cast<unsigned int>(Nodes.size());
}

void CResourceObject_DialogueTree::RemoveNode(unsigned int id)
{
    if (id >= Nodes.size() || !Nodes[id])
        return;
    ForgetLinksTo(Nodes[id].get());
    Nodes[id].reset();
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
