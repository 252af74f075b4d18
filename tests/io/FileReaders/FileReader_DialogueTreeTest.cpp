// Dialogue tree files: the node table by id, links made after every node is read, the start node, the script named
// or given inline, the writer's choices and the refusals.

#include "framework/io/FileReaders/FileReader_DialogueTree.h"

#include "framework/components/ResourceObject_DialogueTree.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "io/FileReaders/ReaderFileTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Feeds XML text to the dialogue tree reader and checks the node table, the targets of the
// responses, the script and the editing calls. ReadText turns a string into a tree under one fixed
// path, from which the resource name and the name of an inline script follow. Written saves a tree
// to a second path and parses that file as bare XML, so the writer's output is checked without
// leaning on the reader. Most targets are compared as node pointers, because a response refers to
// its node directly once the file is read.
class DialogueTreeReaderTest : public ReaderWithResourcesTest<CFileReader_DialogueTree, CResourceObject_DialogueTree>
{
protected:
    DialogueTreeReaderTest() : ReaderWithResourcesTest("resources/dialogue/intro.dlx") {}

    std::unique_ptr<CResourceObject_DialogueTree> ReadText(const std::string& text, std::string* log = nullptr)
    {
        return Read(std::vector<uint8_t>(text.begin(), text.end()), log);
    }
    // The written file parsed again.
    std::unique_ptr<CXmlElement> Written(const CResourceObject_DialogueTree& tree)
    {
        // This path differs from the one in the constructor, so the source and the written file
        // stay apart. Each call replaces what the previous call wrote.
        const CFile target("resources/dialogue/written.dlx");
        EXPECT_TRUE(tree.WriteToFile(target));
        const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(target.GetFullPathName().c_str());
        // The bytes have no terminating zero, so the length is passed along with the pointer.
        CXmlDocument document(CString(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CCryptoEncoder());
        // The document is destroyed on return while the caller goes on using the root, so
        // ownership of the element must pass to the returned pointer.
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }
};

// The ids are out of order and leave 2, 3 and 4 unused, one response names the absent node 7, and
// one node has no id at all. Several tests count on these gaps, so changing the text shifts their
// numbers.
const char* const ThreeNodes = R"(<object class="CResourceObject_DialogueTree" description="Gate" root_node="1">
  <DialogueNode id="5" name="end" ScriptFunction="OnEnd">Farewell.</DialogueNode>
  <DialogueNode id="0" EditorPosX="12">Who goes<b/>there?<Response text="A friend" ConnectTo="5" ScriptFunction="Greet"/></DialogueNode>
  <DialogueNode id="1" EditorPosX="3" EditorPosY="4">Halt!<Response ConnectTo="0"/><Response text="Run" ConnectTo="7"/></DialogueNode>
  <DialogueNode name="ignored"><Response ConnectTo="0"/></DialogueNode>
</object>)";
} // namespace

TEST_F(DialogueTreeReaderTest, NodesFillTheirIdsAndResponsesMayPointForward)
{
    auto tree = ReadText(ThreeNodes);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetResourceName(), CString("dialogue/intro.dlx"));
    EXPECT_EQ(tree->GetDescription(), CString("Gate"));
    // The table reaches up to the highest id: 5 gives six entries, and the unused ids in between
    // are null.
    ASSERT_EQ(tree->GetNodeTableSize(), 6u);
    for (unsigned int empty : {2u, 3u, 4u})
        EXPECT_EQ(tree->GetNode(empty), nullptr);
    const CDialogueTreeNode* greeting = tree->GetNode(0);
    ASSERT_TRUE(greeting);
    // The text before and after the b element is joined without a space between the parts.
    EXPECT_EQ(greeting->Text, CString("Who goesthere?"));
    EXPECT_EQ(greeting->EditorPosX, 12);
    // A position that is not given reads as -1, which is also how the writer recognises one that
    // was not set.
    EXPECT_EQ(greeting->EditorPosY, -1);
    ASSERT_EQ(greeting->Responses.size(), 1u);
    EXPECT_EQ(greeting->Responses[0]->Target, tree->GetNode(5));
    EXPECT_EQ(greeting->Responses[0]->ScriptFunction, CString("Greet"));
    const CDialogueTreeNode* halt = tree->GetNode(1);
    ASSERT_EQ(halt->Responses.size(), 2u);
    EXPECT_EQ(halt->Responses[0]->Text, CString("Default response"));
    EXPECT_EQ(halt->Responses[0]->Target, greeting);
    // Id 7 lies beyond the six entries. The response is kept, but its target is null.
    EXPECT_EQ(halt->Responses[1]->Target, nullptr);
    EXPECT_EQ(tree->GetStartNode(), halt);
    EXPECT_EQ(tree->GetNode(5)->Name, CString("end"));
    EXPECT_EQ(tree->GetScriptResource(), nullptr);
}

TEST_F(DialogueTreeReaderTest, WritingKeepsOnlyTheNodesAndTheAttributesThatAreSet)
{
    auto tree = ReadText(ThreeNodes);
    ASSERT_TRUE(tree);
    auto root = Written(*tree);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getStringAttribute("class", CString()), CString("CResourceObject_DialogueTree"));
    // The fallback of -5 is neither a valid id nor the 0 written for a missing start node, so an
    // absent attribute cannot pass for a real value.
    EXPECT_EQ(root->getIntAttribute("root_node", -5), 1);
    int nodes = 0;
    for (const CXmlElement* node = root->getFirstChild(); node; node = node->getNextElement())
        nodes += node->hasTagName("DialogueNode") ? 1 : 0;
    // The source has four DialogueNode elements, but the one without an id never entered the table
    // and so is not written.
    EXPECT_EQ(nodes, 3);
    // Nodes are written in table order, so the first is id 0 although the source began with id 5.
    const CXmlElement* first = root->getChildByName("DialogueNode");
    ASSERT_TRUE(first);
    // Only EditorPosX was given: both are written.
    EXPECT_EQ(first->getIntAttribute("EditorPosY", 99), -1);
    EXPECT_FALSE(first->hasAttribute("name"));
    const CXmlElement* response = first->getChildByName("Response");
    ASSERT_TRUE(response);
    // The writer spells the attribute with a capital letter while the source above used a small
    // one, so the reader has to accept both.
    EXPECT_TRUE(response->hasAttribute("Text"));
    EXPECT_EQ(response->getIntAttribute("ConnectTo", 0), 5);
    // The last child is id 5, which had no editor position. With both coordinates unset, neither
    // is written.
    const CXmlElement* last = root->getChildElement(root->getNumChildElements() - 1);
    EXPECT_FALSE(last->hasAttribute("EditorPosX"));

    // Read back: the "Text" attribute comes back as the response text.
    const CFile written("resources/dialogue/written.dlx");
    std::unique_ptr<CResourceObject> again(TheReader.ReadFile(written));
    auto* copy = dynamic_cast<CResourceObject_DialogueTree*>(again.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetNode(0)->Responses[0]->Text, CString("A friend"));
    EXPECT_EQ(copy->GetNode(1)->EditorPosY, 4);
}

TEST_F(DialogueTreeReaderTest, ARootNodeOnAnEmptyEntryOrBeyondGivesNoStartNodeWrittenAs0)
{
    // The ids 0 and 4 give a table of five entries: 3 is an empty entry inside it, 9 lies past its
    // end, and -1 lies before its start.
    for (const char* rootNode : {"3", "9", "-1"})
    {
        auto tree = ReadText(std::string("<object class=\"CResourceObject_DialogueTree\" root_node=\"") + rootNode +
                             "\"><DialogueNode id=\"0\"/><DialogueNode id=\"4\"/></object>");
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetStartNode(), nullptr) << rootNode;
        // The 0 is written even though the tree had no start node, so a tree read back from this
        // output would start at node 0.
        EXPECT_EQ(Written(*tree)->getIntAttribute("root_node", -5), 0) << rootNode;
    }
}

TEST_F(DialogueTreeReaderTest, AnInlineScriptIsNamedAfterTheFileWrittenBackAndWinsOverTheAttribute)
{
    // The script named by the attribute really exists, so the inline text wins by precedence and
    // not because the other failed to load.
    Folder.WriteFile("resources/scripts/gate.lua", std::string("function Gate() end\n"));
    auto tree = ReadText("<object class=\"CResourceObject_DialogueTree\" Script=\"resources/scripts/gate.lua\">"
                         "<Script>function Hello() end</Script></object>");
    ASSERT_TRUE(tree);
    CResourceObject_Script* script = tree->GetScriptResource();
    ASSERT_TRUE(script);
    // The name is the tree's file name without folder and extension, intro, followed by
    // _dialog_script.
    EXPECT_EQ(script->GetResourceName(), CString("intro_dialog_script"));
    // The string is built from pointer and size, so the check does not depend on a terminating
    // zero.
    EXPECT_EQ(std::string(script->GetText(), script->GetSize()), "function Hello() end");
    auto root = Written(*tree);
    const CXmlElement* element = root->getChildByName("Script");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->getFirstSubText(), CString("function Hello() end"));
    // The path the file named is written again.
    EXPECT_EQ(root->getStringAttribute("Script", CString()), CString("resources/scripts/gate.lua"));
}

TEST_F(DialogueTreeReaderTest, AScriptAttributeLoadsTheScriptAndAMissingOneLeavesNone)
{
    Folder.WriteFile("resources/scripts/gate.lua", std::string("function Gate() end\n"));
    auto tree = ReadText("<object class=\"CResourceObject_DialogueTree\" Script=\"resources/scripts/gate.lua\"/>");
    ASSERT_TRUE(tree);
    ASSERT_TRUE(tree->GetScriptResource());
    EXPECT_EQ(tree->GetScriptResource()->GetFileSource().GetFileName(), CString("gate"));
    // A script from a file is not copied into the tree's file.
    EXPECT_EQ(Written(*tree)->getChildByName("Script"), nullptr);

    // A script that cannot be found does not make the tree fail: the tree is returned without one.
    tree = ReadText("<object class=\"CResourceObject_DialogueTree\" Script=\"resources/scripts/none.lua\"/>");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetScriptResource(), nullptr);
}

TEST_F(DialogueTreeReaderTest, ALaterNodeWithTheSameIdTakesThePlaceAndTheResponses)
{
    auto tree = ReadText("<object class=\"CResourceObject_DialogueTree\">"
                         "<DialogueNode id=\"0\">old<Response text=\"a\" ConnectTo=\"0\"/></DialogueNode>"
                         "<DialogueNode id=\"0\">new<Response text=\"b\"/></DialogueNode></object>");
    ASSERT_TRUE(tree);
    const CDialogueTreeNode* node = tree->GetNode(0);
    EXPECT_EQ(node->Text, CString("new"));
    // The second node replaces the text of the first but inherits its responses: "a" stays at
    // index 0 and "b" is added after it.
    ASSERT_EQ(node->Responses.size(), 2u);
    // Response "a" was read with the first node, yet it points to the one that took over, because
    // targets are looked up after the nodes are read.
    EXPECT_EQ(node->Responses[0]->Target, node);
    // Without a root_node attribute the start node is the one with id 0.
    EXPECT_EQ(tree->GetStartNode(), node);
}

TEST_F(DialogueTreeReaderTest, WrongClassesRootsAndHugeIdsAreRefused)
{
    std::string log;
    // The root tag is right but the class is wrong, and this case is reported, with the file's
    // bare name in the message.
    EXPECT_FALSE(ReadText("<object class=\"CResourceObject_Terrain\"/>", &log));
    EXPECT_EQ(log, "Warning: CFileReader_DialogueTree attempting to read 'intro', which is not a valid dialogue tree "
                   "file\n");
    EXPECT_FALSE(ReadText("<DialogueTree class=\"CResourceObject_DialogueTree\"/>", &log));
    // A wrong root tag is refused silently. The log is replaced by each read, so the warning from
    // the read before is gone.
    EXPECT_EQ(log, "");
    EXPECT_FALSE(ReadText("<object class=", &log));
    EXPECT_EQ(TheReader.ReadFile(CFile("resources/dialogue/missing.dlx")), nullptr);

    auto tree = ReadText("<object class=\"CResourceObject_DialogueTree\"><DialogueNode id=\"2000000000\"/>"
                         "<DialogueNode id=\"1\"/></object>",
                         &log);
    ASSERT_TRUE(tree);
    // Skipping id 2000000000 also means the table is not grown for it. The other node, id 1, is
    // still read and gives two entries.
    EXPECT_EQ(tree->GetNodeTableSize(), 2u);
    EXPECT_NE(log.find("WARNING: dialogue tree dialogue/intro.dlx skips node 2000000000"), std::string::npos) << log;
}

// [SECTION] Editing operations of the tree

TEST_F(DialogueTreeReaderTest, FreeIdsNamesAndRemovingANodeUnlinksEveryResponseToIt)
{
    auto gapped = ReadText(R"(<object class="CResourceObject_DialogueTree">
  <DialogueNode id="0"/><DialogueNode id="2"/></object>)");
    ASSERT_TRUE(gapped);
    EXPECT_EQ(gapped->GetNodeTableSize(), 3u);
    // The lowest gap is handed out first: with 0 and 2 in use, the answer is 1 and not 3.
    EXPECT_EQ(gapped->GetUnusedID(), 1u);
    auto empty = ReadText(R"(<object class="CResourceObject_DialogueTree"/>)");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetUnusedID(), 0u);

    // Node 2 is the start node and the target of a response in each of the three nodes, its own
    // included, so removing it touches every kind of link.
    auto tree = ReadText(R"(<object class="CResourceObject_DialogueTree" root_node="2">
  <DialogueNode id="0" name="Gate"><Response ConnectTo="2"/><Response ConnectTo="1"/></DialogueNode>
  <DialogueNode id="1" name="gate"><Response ConnectTo="2"/></DialogueNode>
  <DialogueNode id="2" name="Gate"><Response ConnectTo="2"/></DialogueNode>
</object>)");
    ASSERT_TRUE(tree);
    // There is no gap here, so the next id is the size of the table.
    EXPECT_EQ(tree->GetUnusedID(), 3u);
    EXPECT_EQ(tree->FindNodeByName("gate"), tree->GetNode(1));
    // Nodes 0 and 2 share this name and the lower id wins. Names must match whole and in case, so
    // "GATE" and "Gat" find nothing.
    EXPECT_EQ(tree->FindNodeIndexByName("Gate"), 0);
    EXPECT_EQ(tree->FindNodeIndexByName("GATE"), -1);
    EXPECT_EQ(tree->FindNodeByName("Gat"), nullptr);

    tree->RemoveNode(2);
    // The entry is already empty the second time, and 40 is past the end of the table. Both calls
    // must change nothing.
    tree->RemoveNode(2);
    tree->RemoveNode(40);
    // Removing a node empties its entry without shrinking the table, so the ids of the other nodes
    // stay valid and 2 becomes free again.
    EXPECT_EQ(tree->GetNodeTableSize(), 3u);
    EXPECT_EQ(tree->GetNode(2), nullptr);
    EXPECT_EQ(tree->GetUnusedID(), 2u);
    EXPECT_EQ(tree->GetStartNode(), nullptr);
    // The response itself remains and only its target is cleared, so the indices of the responses
    // after it do not move.
    EXPECT_EQ(tree->GetNode(0)->GetResponse(0)->Target, nullptr);
    EXPECT_EQ(tree->GetNode(0)->GetResponse(1)->Target, tree->GetNode(1));
    EXPECT_EQ(tree->GetNode(0)->GetResponse(2), nullptr);
    EXPECT_EQ(tree->GetNode(1)->GetResponse(0)->Target, nullptr);
    EXPECT_EQ(tree->FindNodeIndexByName("Gate"), 0);
}
