/*
 * Converts between dialogue XML and a dialogue tree resource. ReadFile gives ReadTree to the
 * shared XML loader, which fills the tree in two steps: nodes go into the tree's table while the
 * children are walked, then the collected responses and the start node are resolved against the
 * finished table. WriteFile goes the other way, walking the table by id and turning pointers back
 * into ids. The script is either named by an attribute or carried as text in a child element, and
 * both directions handle both forms.
 */
#include "framework/io/FileReaders/FileReader_DialogueTree.h"

#include "framework/components/ResourceObject_DialogueTree.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

#include <memory>
#include <vector>

namespace
{
// A response waits here until every node of the file exists, so it may lead to a node further down.
struct CNodeConnection
{
    // Ids are held rather than node pointers. If two elements share an id, the responses of both
    // end up on whichever node the table holds after the walk.
    CString ScriptFunction;
    CString Text;
    int TargetId = -1;
    int OwnerId = -1;
};

void ReadTree(CResourceObject& resource, const CXmlElement& root)
{
    // The cast is unchecked. It relies on ReadFile passing this function only together with the
    // CResourceObject_DialogueTree form of ReadXmlResource.
    auto& tree = static_cast<CResourceObject_DialogueTree&>(resource);
    const CString& scriptPath = root.getStringAttribute("Script", CString::EmptyString);
    if (!scriptPath.empty())
    {
        // Kept so that writing the tree names its script again.
        tree.SetScriptFile(CFile(scriptPath));
        tree.SetScriptResource(static_cast<CResourceObject_Script*>(
            CResourceObject::ResourceManager.GetResource(CFile(scriptPath), Class_CResourceObject_Script, true)));
    }
    tree.SetDescription(root.getStringAttribute("description", CString("Dialogue")));
    // Only the number is taken here, since the node it names has not been created yet; the lookup
    // is the last step of this function.
    const int rootNode = root.getIntAttribute("root_node", 0);

    std::vector<CNodeConnection> pending;
    for (const CXmlElement* child = root.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("DialogueNode"))
        {
            const int id = child->getIntAttribute("id", -1);
            // A missing id reads as -1, so such a node is dropped without a report, and its
            // responses with it. The check also makes the later casts to unsigned valid.
            if (id < 0)
                continue;
            // Id 1048575 is still accepted and 1048576 is not. The responses of a refused node are
            // skipped too, because the jump comes before they are collected.
            if (id > CFileReader_DialogueTree::MaxNodeId)
            {
                CLogOutput::OutputString(
                    CString::Printf("WARNING: dialogue tree %s skips node %d, beyond the largest node id %d\n",
                                    tree.GetResourceName().c_str(), id, CFileReader_DialogueTree::MaxNodeId));
                continue;
            }
            tree.SetNode(static_cast<unsigned int>(id),
                         std::make_unique<CDialogueTreeNode>(
                             id, child->getStringAttribute("name", CString::EmptyString),
                             child->getStringAttribute("ScriptFunction", CString::EmptyString), child->getAllSubText(),
                             child->getIntAttribute("EditorPosX", -1), child->getIntAttribute("EditorPosY", -1)));
            for (const CXmlElement* response = child->getFirstChild(); response; response = response->getNextElement())
            {
                if (!response->hasTagName("Response"))
                    continue;
                CNodeConnection connection;
                connection.ScriptFunction = response->getStringAttribute("ScriptFunction", CString::EmptyString);
                connection.Text = response->getStringAttribute("text", CString("Default response"));
                // A response without a target is still a valid one: -1 is kept and becomes a null
                // target below.
                connection.TargetId = response->getIntAttribute("ConnectTo", -1);
                connection.OwnerId = id;
                pending.push_back(connection);
            }
        }
        else if (child->hasTagName("Script"))
        {
            const CString& text = child->getFirstSubText();
            // An empty element leaves the script from the root's attribute in place. One with text
            // is set after it, because the attribute is handled before the children.
            if (text.empty())
                continue;
            auto* script = new CResourceObject_Script(CFile(tree.GetResourceName()).GetFileName() + "_dialog_script");
            // Copied under the script's own lock.
            script->SetText(const_cast<char*>(text.c_str()), text.length(), false);
            tree.SetScriptResource(script);
        }
    }
    // Runs after the walk, in file order, so each node keeps its responses in the order they were
    // written.
    for (const CNodeConnection& connection : pending)
    {
        CDialogueTreeNode* owner = tree.GetNode(static_cast<unsigned int>(connection.OwnerId));
        if (!owner)
            continue;
        // The sign is tested before the cast, as -1 would turn into index 4294967295. The response
        // is added even when its target is null, so its text and function are not lost.
        CDialogueTreeNode* target =
            connection.TargetId >= 0 ? tree.GetNode(static_cast<unsigned int>(connection.TargetId)) : nullptr;
        owner->Responses.push_back(
            std::make_unique<CDialogueTreeConnection>(connection.Text, connection.ScriptFunction, target));
    }
    tree.SetStartNode(rootNode >= 0 ? tree.GetNode(static_cast<unsigned int>(rootNode)) : nullptr);
}

// Tells a script that has no file of its own from one loaded from disk. The lengths are compared
// as well, so a path that only shares its beginning with the placeholder does not match.
bool IsNonExistant(const CFile& file)
{
    const CString& path = file.GetFullPathName();
    const CString& none = CFile::NonExistant.GetFullPathName();
    return path.length() == none.length() && path.compare(none, true) == 0;
}
} // namespace

CFileReader_DialogueTree::CFileReader_DialogueTree()
{
    AddSupportedReadFormat("dlx");
    AddOutputClass(Class_CResourceObject_DialogueTree);
}

CResourceObject* CFileReader_DialogueTree::ReadFile(const CFile& file) const
{
    static const SXmlResourceFormat format = {"Warning: CFileReader_DialogueTree attempting to read '",
                                              "', which is not a valid dialogue tree file\n", nullptr, false};
    return ReadXmlResource<CResourceObject_DialogueTree>(file, format, ReadTree);
}

bool CFileReader_DialogueTree::WriteFile(const CFile& file, const CResourceObject_DialogueTree& tree)
{
    CXmlElement root(CString("object"));
    root.setAttribute("class", tree.GetClass().GetName());
    root.setAttribute("Script", tree.GetScriptFile().GetRelativePathName(false));
    root.setAttribute("description", tree.GetDescription());
    // Without a start node 0 is written, the same value the reader assumes when the attribute is
    // absent.
    root.setAttribute("root_node", tree.GetStartNode() ? tree.GetStartNode()->Id : 0);
    for (unsigned int id = 0; id < tree.GetNodeTableSize(); ++id)
    {
        const CDialogueTreeNode* node = tree.GetNode(id);
        // Ids may have gaps, and an empty slot writes nothing. With nodes 0 and 5 only two
        // elements come out, each with its own id, so the table is rebuilt with the same gaps.
        if (!node)
            continue;
        auto* element = new CXmlElement(CString("DialogueNode"));
        element->setAttribute("id", node->Id);
        if (!node->Name.empty())
            element->setAttribute("name", node->Name);
        if (!node->ScriptFunction.empty())
            element->setAttribute("ScriptFunction", node->ScriptFunction);
        // One set coordinate is enough to write both: X 40 with Y -1 stores the pair. When both
        // are negative they are left out, and the reader's defaults restore them as -1.
        if (node->EditorPosX >= 0 || node->EditorPosY >= 0)
        {
            element->setAttribute("EditorPosX", node->EditorPosX);
            element->setAttribute("EditorPosY", node->EditorPosY);
        }
        element->addTextElement(node->Text);
        for (const std::unique_ptr<CDialogueTreeConnection>& response : node->Responses)
        {
            auto* child = new CXmlElement(CString("Response"));
            if (!response->ScriptFunction.empty())
                child->setAttribute("ScriptFunction", response->ScriptFunction);
            child->setAttribute("Text", response->Text);
            // The counterpart of the reader's null target: -1 stands for a response that leads
            // nowhere.
            child->setAttribute("ConnectTo", response->Target ? response->Target->Id : -1);
            element->addChildElement(child);
        }
        root.addChildElement(element);
    }
    const CResourceObject_Script* script = tree.GetScriptResource();
    // A script with a file is already named by the root's "Script" attribute. Only one without a
    // file needs its text embedded, or it would be lost.
    if (script && IsNonExistant(script->GetFileSource()))
    {
        auto* element = new CXmlElement(CString("Script"));
        {
            // The inner block limits the lock to copying the text, so it is released before the
            // document is written to disk.
            CThreadCriticalSection::CScopedLock hold(script->GetLock());
            // The text and its size are read together; a size below 0 stands for a terminated text.
            const char* text = script->GetText();
            const int size = static_cast<int>(script->GetSize());
            element->addTextElement(!text ? CString() : size < 0 ? CString(text) : CString(text, size));
        }
        root.addChildElement(element);
    }
    return WriteXmlFile(file, root);
}
