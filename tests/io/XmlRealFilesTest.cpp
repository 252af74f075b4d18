/*
 * Parses an XML file that was not written by this code base and compares the result with a
 * recorded list of facts. The test parameter names a pair of files, base.xml and base.expected.
 * The parsed elements are first grouped by tag name in document order, and then each tab-separated
 * record of the expected file is checked against those groups.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/TestPaths.h"
#include "support/CStringText.h"

// An excerpt of a permissively licensed XML file from a Debian package (xkb-data), checked against what a
// conforming parser read from it (tests/data/xml/record_expected.py).

namespace
{
// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, which the test catches before parsing.
std::string ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// An empty field between two tabs is kept, so "a", tab, tab, "b" gives three fields and later
// positions do not shift.
std::vector<std::string> SplitTabs(std::string const& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// An element is recorded before its children, so index n in a group is the nth element of that tag
// in document order. Text nodes are left out and do not count as elements. The stored pointers
// belong to the tree and are valid while the root lives.
void CollectByTag(CXmlElement const* e, std::map<std::string, std::vector<CXmlElement const*>>& byTag)
{
    if (e->isTextElement())
        return;
    byTag[Str(e->getTagName())].push_back(e);
    for (CXmlElement const* c = e->getFirstChild(); c; c = c->getNextElement())
        CollectByTag(c, byTag);
}

class XmlRealFiles : public testing::TestWithParam<char const*>
{
};
} // namespace

TEST_P(XmlRealFiles, AgreesWithAConformingParser)
{
    std::string base = std::string(TEST_DATA_DIR) + "/xml/" + GetParam();
    std::string text = ReadFile(base + ".xml");
    std::string expected = ReadFile(base + ".expected");
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(expected.empty());

    CXmlDocument document(CString(text.data(), unsigned(text.size())), CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    ASSERT_NE(root, nullptr) << Str(document.getLastParseError());
    // A root can be returned together with a parse error, so the error text needs its own check.
    EXPECT_EQ(Str(document.getLastParseError()), "");

    std::map<std::string, std::vector<CXmlElement const*>> byTag;
    CollectByTag(root.get(), byTag);
    size_t total = 0;
    for (auto const& entry : byTag)
        total += entry.second.size();

    std::stringstream lines(expected);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line))
    {
        std::vector<std::string> f = SplitTabs(line);
        ASSERT_GE(f.size(), 2u) << line;
        // Records are: root, tag; elements, total; count, tag, number; attr, tag, index, name,
        // value; and otherwise a text record of tag, index, text.
        if (f[0] == "root")
            EXPECT_EQ(Str(root->getTagName()), f[1]);
        else if (f[0] == "elements")
            EXPECT_EQ(total, std::stoul(f[1]));
        else if (f[0] == "count")
            EXPECT_EQ(byTag[f[1]].size(), std::stoul(f[2])) << line;
        else
        {
            // For an unknown tag operator[] adds an empty group, so the bounds check below fails
            // cleanly.
            std::vector<CXmlElement const*> const& elements = byTag[f[1]];
            size_t index = std::stoul(f[2]);
            ASSERT_LT(index, elements.size()) << line;
            // The default text tells an absent attribute from one that is present but empty.
            if (f[0] == "attr")
                EXPECT_EQ(Str(elements[index]->getStringAttribute(f[3].c_str(), CString("<missing>"))), f[4]) << line;
            else
                EXPECT_EQ(Str(elements[index]->getAllSubText()), f[3]) << line;
        }
        ++checked;
    }
    // Without this, an expected file with hardly any records would pass unnoticed.
    EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(DebianFiles, XmlRealFiles, testing::Values("xkb-base"));
