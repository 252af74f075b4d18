#pragma once
// A conversation: numbered nodes, each with what is said there and the responses the player can choose, each
// response leading to another node; the node it starts at; and the script whose functions nodes and responses name.
// The tree owns its nodes and each node its responses.

#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/SharedObject.h"
#include "framework/io/File.h"

#include <memory>
#include <vector>

class CDialogueTreeNode;

class CDialogueTreeConnection
{
public:
    CDialogueTreeConnection(const CString& text, const CString& scriptFunction, CDialogueTreeNode* target)
        : Text(text), ScriptFunction(scriptFunction), Target(target)
    {
    }

    CString Text;
    CString ScriptFunction;
    // Owned by the tree; null when the response leads nowhere.
    CDialogueTreeNode* Target = nullptr;
};

class CDialogueTreeNode
{
public:
    CDialogueTreeNode(int id, const CString& name, const CString& scriptFunction, const CString& text, int editorX,
                      int editorY)
        : Id(id), Name(name), ScriptFunction(scriptFunction), Text(text), EditorPosX(editorX), EditorPosY(editorY)
    {
    }

    int Id = -1;
    CString Name;
    CString ScriptFunction;
    CString Text;
    // -1 when not placed in an editor.
    int EditorPosX = -1;
    int EditorPosY = -1;
    std::vector<std::unique_ptr<CDialogueTreeConnection>> Responses;

    // Null when the index is not below the number of responses.
    CDialogueTreeConnection* GetResponse(unsigned int index) const
    {
        return index < Responses.size() ? Responses[index].get() : nullptr;
    }
};

class CResourceObject_DialogueTree : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_DialogueTree(const CString& resourceName) : CResourceObject(resourceName) {}

    // Null for an empty entry or an id beyond the table.
    CDialogueTreeNode* GetNode(unsigned int id) const { return id < Nodes.size() ? Nodes[id].get() : nullptr; }
    unsigned int GetNodeTableSize() const { return static_cast<unsigned int>(Nodes.size()); }
    // Grows the table to id + 1 entries when shorter; a node held at that id before is freed.
    void SetNode(unsigned int id, std::unique_ptr<CDialogueTreeNode> node);

    // The first node in id order whose name is exactly the text (case counts); null, or -1, when none.
    CDialogueTreeNode* FindNodeByName(const CString& name) const;
    int FindNodeIndexByName(const CString& name) const;
    // The lowest empty id; the table length when there is none.
    unsigned int GetUnusedID() const;
    // Responses leading to the node lose their target, then the node is freed; the table keeps its length. An empty
    // or out-of-table id does nothing.
    void RemoveNode(unsigned int id);

    CDialogueTreeNode* GetStartNode() const { return StartNode; }
    // A node of this tree, or null.
    void SetStartNode(CDialogueTreeNode* node) { StartNode = node; }

    const CString& GetDescription() const { return Description; }
    void SetDescription(const CString& description) { Description = description; }

    // The script file the tree names in its file; empty when none.
    const CFile& GetScriptFile() const { return ScriptFile; }
    void SetScriptFile(const CFile& file) { ScriptFile = file; }

    // Kept alive by the tree (an inline script has no other owner); null once the script goes away. The same script
    // again changes nothing.
    void SetScriptResource(CResourceObject_Script* script);
    CResourceObject_Script* GetScriptResource() const { return Script.Get(); }

    bool WriteToFile(const CFile& file) const override;

private:
    // Clears the start node and every response target that is this node.
    void ForgetLinksTo(const CDialogueTreeNode* node);

    std::vector<std::unique_ptr<CDialogueTreeNode>> Nodes;
    CDialogueTreeNode* StartNode = nullptr;
    CString Description = CString("Dialogue");
    CFile ScriptFile;
    CSmartPointer<CResourceObject_Script> Script;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_DialogueTree)
