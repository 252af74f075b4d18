/*
 * Checks the property tree, whose named nodes are reached by dotted paths and may each hold a
 * property and children, along with its XML form, its settings files and the text macros that read
 * it. The tests fill a tree with SetProperty, look values up by path and kind, write all or part
 * of it as XML, and read XML back, which merges into what the tree already holds. The macro tests
 * use the tree of a running game set up by the fixture and replace words such as @(player.cash) by
 * the value at that path.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/CStringText.h"

namespace
{
// Builds a path already split into names, the form that filters and node methods take, so a dot
// inside a name has no special meaning here.
std::vector<CString> Path(std::initializer_list<char const*> names)
{
    std::vector<CString> path;
    for (char const* name : names)
        path.push_back(CString(name));
    return path;
}

// An empty filter writes the whole tree. The element returned by CreateObjectXMLElement belongs to
// the caller, so it is deleted once the text is made.
std::string WriteTree(CPropertyTree const& tree, std::vector<CString> const& filter)
{
    CXmlElement* element = tree.CreateObjectXMLElement(filter);
    CString out;
    element->writeToString(out, CString(), CCryptoEncoder(), CString("UTF-8"));
    delete element;
    return Str(out);
}

CXmlElement* ParseRoot(char const* text)
{
    CXmlDocument document{CString(text), CCryptoEncoder()};
    // The document is destroyed on return while the caller goes on to use and delete the element,
    // so the element must not stay owned by the document; false leaves it to the caller.
    return document.getDocumentElement(false);
}

void ReadTree(CPropertyTree& tree, char const* text)
{
    CXmlElement* element = ParseRoot(text);
    // A fatal assertion returns only from this helper, which has to be void for that; the calling
    // test carries on.
    ASSERT_NE(element, nullptr);
    tree.ReadFromXML(*element);
    delete element;
}

// A running game framework, whose property tree the macros read.
class PropertyMacros : public ::testing::Test
{
protected:
    void SetUp() override { NewTestFramework(); }
    // The game pointer is global, so it is cleared after each test; PropertyMacrosWithoutGame
    // depends on finding it null.
    void TearDown() override { CGameFramework::Game = nullptr; }

    // A member is built before SetUp and destroyed after TearDown, so the folder is there for as
    // long as the game is.
    CTempWorkingFolder Folder;

    CPropertyTree& Tree() { return CGameFramework::Game->GetGameProperties(); }
    void Set(char const* path, CProperty const& value) { Tree().SetProperty(CString(path), value); }
    std::string Process(char const* text) { return Str(CPropertyUtil::ProcessMacros(CString(text))); }
};
} // namespace

TEST(PropertyTree, DottedPathsCreateIntermediateNodesAndSkipEmptyNames)
{
    CPropertyTree tree;
    CProperty* c = tree.SetProperty(CString("a.b.c"), CProperty_Int(5));
    ASSERT_NE(c, nullptr);
    // Nodes made on the way to c exist but hold no property, so the property lookup gives null
    // while the node lookup succeeds.
    EXPECT_EQ(tree.GetProperty(CString("a.b"), PropertyType_Null), nullptr);
    CPropertyTreeNode* ab = tree.GetPropertyNode(CString("a.b"));
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->GetParent(), tree.GetPropertyNode(CString("a")));
    // Empty names are skipped and quotes are not part of a name, so all four spellings lead to a,
    // then b.
    for (char const* same : {"a..b", ".a.b", "a.b.", "\"a\".b"})
        EXPECT_EQ(tree.GetPropertyNode(CString(same)), ab) << same;
    EXPECT_EQ(tree.GetProperty(CString("a..b...c"), PropertyType_Int), c);
    // A given kind has to match, while PropertyType_Null accepts whatever kind is there; the null
    // for a.b.C on the next line therefore comes from the capital letter in the name.
    EXPECT_EQ(tree.GetProperty(CString("a.b.c"), PropertyType_Float), nullptr);
    EXPECT_EQ(tree.GetProperty(CString("a.b.C"), PropertyType_Null), nullptr);

    // Another kind never converts: the int stays and is what comes back.
    EXPECT_EQ(tree.SetProperty(CString("a.b.c"), CProperty_Float(1.5f)), c);
    // The call returned a valid pointer although the float was refused, so a caller has to look at
    // the kind or value to learn whether its value was stored.
    EXPECT_EQ(Str(c->ToString()), "5");
    EXPECT_EQ(tree.SetProperty(CString("a.b.c"), CProperty_Int(6)), c);
    EXPECT_EQ(Str(c->ToString()), "6");

    // The empty path is the root's own property, which no path returns.
    CProperty* root = tree.SetProperty(CString(""), CProperty_String(CString("r")));
    EXPECT_EQ(tree.GetRoot().GetProperty(), root);
    EXPECT_EQ(tree.GetProperty(CString(""), PropertyType_Null), nullptr);
    EXPECT_EQ(tree.GetPropertyNode(CString("")), nullptr);

    // A name in double quotes may hold dots.
    tree.SetProperty(CString("\"x.y\".z"), CProperty_Bool(true));
    // The root has one child called x.y, with z beneath it, instead of a node x holding a node y.
    EXPECT_NE(tree.GetRoot().GetChild(CString("x.y")), nullptr);
}

TEST(PropertyTree, TypedLookupNeverHandsOutAnotherKind)
{
    CPropertyTree tree;
    // With true a missing path is created along with its nodes, and the new property starts at its
    // initial value.
    CProperty_Float* speed = tree.GetProperty<CProperty_Float>(CString("car.speed"), true);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetValue(), 0.0f);
    EXPECT_EQ(tree.GetProperty<CProperty_Float>(CString("car.speed"), false), speed);
    // With false a missing path simply gives null.
    EXPECT_EQ(tree.GetProperty<CProperty_Int>(CString("car.gears"), false), nullptr);

    // car.speed holds a float: asking for an int, even with create, gives null rather than the float as an int.
    EXPECT_EQ(tree.GetProperty<CProperty_Int>(CString("car.speed"), true), nullptr);
    EXPECT_EQ(tree.GetProperty(CString("car.speed"), PropertyType_Null), speed);
}

TEST(PropertyTree, NodesKeepTheirChildrenAndPropertyOwnership)
{
    CPropertyTreeNode parent(CString("p"), nullptr);
    CPropertyTreeNode* child = new CPropertyTreeNode(CString("c"), new CProperty_Int(1));
    // The parent takes ownership, so the child has to come from new. The twin below may live on
    // the stack only because the parent refuses it.
    parent.AddChild(*child);
    CPropertyTreeNode twin(CString("c"), nullptr);
    parent.AddChild(twin); // a second child of that name is not adopted
    EXPECT_EQ(twin.GetParent(), nullptr);
    EXPECT_EQ(parent.GetChild(CString("c")), child);

    child->SetProperty(new CProperty_String(CString("replaced"))); // the old int is freed (leak check)
    // The last argument is the index of the first name to use. In this path of one name, 0 reaches
    // c, while 2 here and 1 in the lookup below lie past the end and give null.
    EXPECT_EQ(parent.SetProperty(Path({"c"}), CProperty_String(CString("s")), 0), child->GetProperty());
    EXPECT_EQ(parent.SetProperty(Path({"c"}), CProperty_String(CString("s")), 2), nullptr);
    EXPECT_EQ(parent.GetChild(Path({"c"}), 1), nullptr);

    std::vector<CString> path;
    // The path runs from the topmost node down and includes both that node's name and the child's
    // own.
    child->GetPath(path);
    EXPECT_EQ(path, Path({"p", "c"}));
    // Removal hands the child back to the caller, so the test deletes it; the parent must no
    // longer free it.
    parent.RemoveChild(*child);
    EXPECT_EQ(child->GetParent(), nullptr);
    delete child;

    // True means that the path is left out. A path passes when it and the filter agree over the
    // length they share: with the filter a, b the path a leads there, and a, b, c lies beneath it,
    // but a, x differs at the second name. An empty filter leaves nothing out.
    EXPECT_FALSE(CPropertyTreeNode::IsPathFiltered(Path({"a", "b"}), {}));
    EXPECT_FALSE(CPropertyTreeNode::IsPathFiltered(Path({"a"}), Path({"a", "b"})));
    EXPECT_FALSE(CPropertyTreeNode::IsPathFiltered(Path({"a", "b", "c"}), Path({"a", "b"})));
    EXPECT_TRUE(CPropertyTreeNode::IsPathFiltered(Path({"a", "x"}), Path({"a", "b"})));
}

TEST(PropertyTree, SettingsXmlNestsPropertyElementsWithEachKindsAttributes)
{
    CPropertyTree tree;
    tree.SetProperty(CString("player.cash"), CProperty_Int(1500));
    tree.SetProperty(CString("player.name"), CProperty_String(CString("Ann \"A\"")));
    tree.SetProperty(CString("player.progress.level1"), CProperty_Bool(true));
    tree.SetProperty(CString("player"), CProperty_Float(0.5f));
    tree.SetProperty(CString("settings.camera"), CProperty_Vector(C3DVector(1, 2.5f, -3)));

    // A node with both a property and children, such as player, carries its value on the element
    // that encloses them. Nodes without a property have only a name. Floats are written with six
    // decimals here, against the three that ToString gives.
    EXPECT_EQ(WriteTree(tree, {}), "<Property name=\"root\">\r\n"
                                   "  <Property name=\"player\" type=\"float\" value=\"0.500000\">\r\n"
                                   "    <Property name=\"cash\" type=\"int\" value=\"1500\"/>\r\n"
                                   "    <Property name=\"name\" type=\"string\" value=\"Ann &quot;A&quot;\"/>\r\n"
                                   "    <Property name=\"progress\">\r\n"
                                   "      <Property name=\"level1\" type=\"bool\" value=\"true\"/>\r\n"
                                   "    </Property>\r\n"
                                   "  </Property>\r\n"
                                   "  <Property name=\"settings\">\r\n"
                                   "    <Property name=\"camera\" type=\"vector\" x=\"1.000000\" y=\"2.500000\" "
                                   "z=\"-3.000000\"/>\r\n"
                                   "  </Property>\r\n"
                                   "</Property>\r\n");

    // The filter keeps the chain down to its node and that node's whole subtree.
    EXPECT_EQ(WriteTree(tree, Path({"settings"})),
              "<Property name=\"root\">\r\n"
              "  <Property name=\"settings\">\r\n"
              "    <Property name=\"camera\" type=\"vector\" x=\"1.000000\" y=\"2.500000\" z=\"-3.000000\"/>\r\n"
              "  </Property>\r\n"
              "</Property>\r\n");
    // A node on the way to the filtered one keeps its own property: player still shows 0.5, while
    // its children cash and name are gone.
    EXPECT_EQ(WriteTree(tree, Path({"player", "progress"})),
              "<Property name=\"root\">\r\n"
              "  <Property name=\"player\" type=\"float\" value=\"0.500000\">\r\n"
              "    <Property name=\"progress\">\r\n"
              "      <Property name=\"level1\" type=\"bool\" value=\"true\"/>\r\n"
              "    </Property>\r\n"
              "  </Property>\r\n"
              "</Property>\r\n");
}

TEST(PropertyTree, ReadingMergesKeepingPropertiesOfTheSameType)
{
    CPropertyTree tree;
    CProperty* x = tree.SetProperty(CString("x"), CProperty_Int(9));
    CProperty* kept = tree.SetProperty(CString("kept"), CProperty_String(CString("k")));

    // The name of the document element plays no part, so "anything" merges into the root. Inside
    // it only Property elements count, which is why w never appears.
    ReadTree(tree, "<Property name=\"anything\"><Property name=\"x\" type=\"int\" value=\"3\"/>"
                   "<Property name=\"y\"><Property name=\"z\" type=\"vector\" x=\"1\" y=\"2\" z=\"3\"/></Property>"
                   "<Other name=\"w\" type=\"int\" value=\"1\"/></Property>");
    // The kind is unchanged, so the existing object takes the new value and pointers to it stay
    // valid.
    EXPECT_EQ(tree.GetProperty(CString("x"), PropertyType_Int), x);
    EXPECT_EQ(Str(x->ToString()), "3");
    EXPECT_EQ(tree.GetProperty(CString("kept"), PropertyType_String), kept);
    EXPECT_EQ(tree.GetPropertyNode(CString("w")), nullptr);
    CProperty* z = tree.GetProperty(CString("y.z"), PropertyType_Vector);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(Str(z->ToString()), "( 1.00000, 2.00000, 3.00000 )");

    // The tag is matched ignoring case. Unlike SetProperty, reading replaces a property when the
    // kind differs, so the old pointer x must not be used after this.
    ReadTree(tree, "<property><Property name=\"x\" type=\"float\" value=\"2.5\"/></property>");
    CProperty* replaced = tree.GetProperty(CString("x"), PropertyType_Null);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetType(), PropertyType_Float);
    EXPECT_EQ(Str(replaced->ToString()), "2.500");

    // A document element of another tag is ignored altogether.
    ReadTree(tree, "<Settings><Property name=\"x\" type=\"int\" value=\"1\"/></Settings>");
    EXPECT_EQ(tree.GetProperty(CString("x"), PropertyType_Float), replaced);

    // What is written reads back to the same text.
    std::string written = WriteTree(tree, {});
    CPropertyTree copy;
    ReadTree(copy, written.c_str());
    EXPECT_EQ(WriteTree(copy, {}), written);
}

TEST(PropertyTree, SettingsFileRoundTripsPlainAndScrambled)
{
    CTempWorkingFolder folder;
    CPropertyTree tree;
    tree.SetProperty(CString("settings.volume"), CProperty_Float(0.75f));
    tree.SetProperty(CString("settings.name"), CProperty_String(CString("Ann")));
    tree.SetProperty(CString("player.cash"), CProperty_Int(1500));
    // Children are written in order of name, not of insertion: volume was set first but follows
    // name. The filter leaves player out.
    std::string const expected = "<Property name=\"root\">\r\n"
                                 "  <Property name=\"settings\">\r\n"
                                 "    <Property name=\"name\" type=\"string\" value=\"Ann\"/>\r\n"
                                 "    <Property name=\"volume\" type=\"float\" value=\"0.750000\"/>\r\n"
                                 "  </Property>\r\n"
                                 "</Property>\r\n";

    CFile plain(CString("saves/deep/settings.xml"));
    tree.WriteToFile(plain, Path({"settings"}), false); // the missing folders are made
    std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/saves/deep/settings.xml");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    CFile scrambled(CString("saves/settings.dat"));
    tree.WriteToFile(scrambled, Path({"settings"}), true);
    bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/saves/settings.dat");
    // Has to be fatal, since the loop below uses the file's size to index the expected text.
    ASSERT_EQ(bytes.size(), expected.size());
    std::string const key = "Hp3Zw7Kd1Qs5Xv9Bn2Tm6Ry4Lc8Fg0Ja3E";
    // Each byte is XORed with one character of the key, which starts again from its beginning when
    // used up, so the file is exactly as long as the text. Applying the same XOR again restores
    // the text.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(char(bytes[i] ^ uint8_t(key[i % key.size()])), expected[i]) << i;

    // Reading merges into what the tree holds.
    CPropertyTree back;
    // Set to another value of the same kind beforehand, so the test can show that the object
    // survives and takes 0.75 from the file.
    CProperty* kept = back.SetProperty(CString("settings.volume"), CProperty_Float(0.1f));
    back.SetProperty(CString("other"), CProperty_Bool(true));
    back.ReadFromFile(scrambled, true);
    EXPECT_EQ(back.GetProperty(CString("settings.volume"), PropertyType_Float), kept);
    EXPECT_EQ(WriteTree(back, {}), "<Property name=\"root\">\r\n"
                                   "  <Property name=\"other\" type=\"bool\" value=\"true\"/>\r\n" +
                                       expected.substr(expected.find("  <Property name=\"settings\">")));

    // Read with the other flag, neither file gives anything; nor does a missing one.
    for (auto const& wrong : {std::make_pair(plain, true), std::make_pair(scrambled, false)})
    {
        // A fresh tree for each round, so nothing read in one can hide a failure in the next.
        CPropertyTree none;
        std::string out = CaptureStdoutOf([&] { none.ReadFromFile(wrong.first, wrong.second); });
        EXPECT_NE(out.find("XML Error: "), std::string::npos) << out;
        EXPECT_EQ(none.GetPropertyNode(CString("settings")), nullptr);
    }
    CPropertyTree none;
    none.ReadFromFile(CFile(CString("saves/missing.xml")), false);
    EXPECT_TRUE(none.GetRoot().GetChildren().empty());
}

TEST_F(PropertyMacros, ExpandWordsBeginningWithAnAtSign)
{
    Set("player.cash", CProperty_Int(1500));
    Set("player.index", CProperty_Int(0));
    Set("players.0.name", CProperty_String(CString("Ann")));
    Set("x", CProperty_String(CString("X")));
    Set("v", CProperty_Vector(C3DVector(1, 2, 3)));

    struct Case
    {
        char const* Text;
        char const* Expected;
    };
    // Inner parentheses are resolved first: (player.index) gives 0, the path becomes
    // players.0.name, and that gives Ann. The at sign counts only at the start of a word, or after
    // a quote that starts one, so "a@(x)" stays as it is. It is dropped even where nothing
    // expands, as in "@foo". Blanks split words, so "@( player.cash )" loses only its sign. An
    // unset path and a vector both give empty text.
    Case const cases[] = {
        {"Cash: @(player.cash)!", "Cash: 1500!"},
        {"Cash: @(player.money)!", "Cash: !"},
        {"@(players.(player.index).name) wins", "Ann wins"},
        {"@(x) and @(x)", "X and X"},
        {"@@(x)", "@X"},
        {"@foo", "foo"},
        {"a@(x)", "a@(x)"},
        {"@( player.cash )", "( player.cash )"},
        {"@(v)", ""},
        {"no macro \"here\"\t\xe9", "no macro \"here\"\t\xe9"},
        // Everything around a macro stays as it was: quotes, tabs, line ends and bytes above 127.
        {"He said \"@(player.cash)\"\tok\r\n\xe9@(x)", "He said \"1500\"\tok\r\n\xe9X"},
        {"  @(x)  ", "  X  "},
        {"\"@(x)", "\"X"},
        {"a\"@(x)", "a\"@(x)"},
        // A ")" before the "(" is no macro.
        {"@a)b(c", "a)b(c"},
        {"@(a)b(c", "b(c"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Process(c.Text), c.Expected) << c.Text;
}

TEST_F(PropertyMacros, SelfReferenceStopsWithAWarning)
{
    // The value of x is its own macro, so each expansion yields "(x)" again and would go on
    // forever without a limit.
    Set("x", CProperty_String(CString("(x)")));
    std::string result;
    std::string out = CaptureStdoutOf([&] { result = Process("@(x)"); });
    EXPECT_EQ(result, "(x)");
    EXPECT_NE(out.find("WARNING: property macro '(x)' does not end; expansion stopped\n"), std::string::npos) << out;

    // Here a(x) becomes a(x) again. The direct call gives the same warning but returns empty text,
    // where ProcessMacros kept the last text it reached.
    out = CaptureStdoutOf([&] { result = Str(CPropertyUtil::EvaluatePropertyMacro(CString("a(x)"))); });
    EXPECT_EQ(result, "");
    EXPECT_NE(out.find("WARNING: property macro 'a(x)' does not end"), std::string::npos) << out;
}

TEST(PropertyMacrosWithoutGame, ExpandToNothing)
{
    // Checked first, because a game left behind by another test would make the result below
    // meaningless.
    ASSERT_EQ(CGameFramework::Game.Get(), nullptr);
    // Without a game a macro reads like an unset property: it vanishes and the text around it
    // stays.
    EXPECT_EQ(Str(CPropertyUtil::ProcessMacros(CString("Cash: @(player.cash)!"))), "Cash: !");
}
