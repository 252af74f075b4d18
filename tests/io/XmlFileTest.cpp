/*
 * Writes and parses XML documents against real files in a temporary working folder, covering plain
 * files, scrambled files and files pulled in by a DOCTYPE entity. A small tree is written with
 * writeToFile, its bytes are read back raw, and a CXmlDocument over the same CFile then parses it
 * into a tree to compare. Failures show up in up to three places: a null root, the text from
 * getLastParseError and a line on stdout. The tests pin down which of these occur in each
 * situation, so a change to the messages or to where they go breaks them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/io/Crypto.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/CStringText.h"

namespace
{
// The values hold a lone byte E9, quotes and a '<', so a round trip succeeds only if the writer
// escapes and encodes them and the parser undoes it. The caller owns the returned root.
CXmlElement* SampleTree()
{
    CXmlElement* root = new CXmlElement(CString("settings"));
    root->setAttribute(CString("version"), 3);
    CXmlElement* item = new CXmlElement(CString("item"));
    item->setAttribute(CString("name"), "caf\xe9 \"quoted\"");
    item->addTextElement(CString("a < b"));
    root->addChildElement(item);
    return root;
}

// One encoder serves for both writing and reading, since XOR with the same key undoes itself.
CCryptoEncoder Scrambler()
{
    return CCryptoEncoder(CString("secret"), &CCrypto::XORDecode);
}
} // namespace

TEST(XmlFile, MissingFileGivesNullWithoutALogLine)
{
    CTempWorkingFolder folder;
    CXmlDocument document(CFile(CString("nothing/here.xml")), CCryptoEncoder());
    // A non-null start value proves that the null checked below came from the call.
    CXmlElement* root = reinterpret_cast<CXmlElement*>(1);
    std::string log = CaptureStdoutOf([&] { root = document.getDocumentElement(false); });
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(Str(document.getLastParseError()), "Non-existent file");
    EXPECT_EQ(log, "");
}

TEST(XmlFile, WrittenFileReadsBackPlainAndScrambled)
{
    CTempWorkingFolder folder;
    std::unique_ptr<CXmlElement> tree(SampleTree());

    CFile plain(CString("plain.xml"));
    ASSERT_TRUE(tree->writeToFile(plain, CString(), CCryptoEncoder(), CString("UTF-8")));
    // The same arguments go to writeToString, so the file must match the in-memory text byte for
    // byte, whatever the exact layout is.
    CString expected;
    tree->writeToString(expected, CString(), CCryptoEncoder(), CString("UTF-8"));
    std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/plain.xml");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Str(expected));
    CXmlDocument plainDocument(plain, CCryptoEncoder());
    // getDocumentElement hands over a tree that the caller must delete.
    std::unique_ptr<CXmlElement> plainBack(plainDocument.getDocumentElement(false));
    ASSERT_NE(plainBack, nullptr);
    EXPECT_TRUE(plainBack->isEquivalentTo(tree.get(), false));

    CFile scrambled(CString("Scrambled.xml")); // relative paths are lower-cased
    ASSERT_TRUE(tree->writeToFile(scrambled, CString(), Scrambler(), CString("UTF-8")));
    bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/scrambled.xml");
    // Stops here on an empty file, as the next check reads bytes[0].
    ASSERT_FALSE(bytes.empty());
    // Plain output begins with '<', so another first byte shows that the encoder was applied.
    EXPECT_NE(bytes[0], '<');
    CXmlDocument document(scrambled, Scrambler());
    std::unique_ptr<CXmlElement> first(document.getDocumentElement(false));
    ASSERT_NE(first, nullptr) << Str(document.getLastParseError());
    EXPECT_TRUE(first->isEquivalentTo(tree.get(), false));

    // The text is kept: a second parse neither reads nor decodes the file again.
    std::remove((folder.Path() + "/scrambled.xml").c_str());
    // This must be a separate tree from the first, because both unique_ptrs delete what they hold.
    std::unique_ptr<CXmlElement> second(document.getDocumentElement(false));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isEquivalentTo(tree.get(), false));
}

TEST(XmlFile, WritingWhereNoFileCanBeMadeFails)
{
    CTempWorkingFolder folder;
    std::unique_ptr<CXmlElement> tree(SampleTree());
    // writeToFile does not create the folders on the path; it reports the failure through its
    // result.
    EXPECT_FALSE(tree->writeToFile(CFile(CString("no/such/folder/x.xml")), CString(), CCryptoEncoder(),
                                   CString("UTF-8")));
}

TEST(XmlFile, PlainFileAskedToBeDecodedIsParsedAsItIs)
{
    CTempWorkingFolder folder;
    folder.WriteFile("declared.xml", "<?xml version=\"1.0\"?>\n<a b=\"c\"/>");
    // The encoder is given although the text on disk is readable XML. The document must notice
    // this, log it and parse the bytes unchanged instead of scrambling them.
    CXmlDocument document(CFile(CString("declared.xml")), Scrambler());
    std::unique_ptr<CXmlElement> root;
    std::string log = CaptureStdoutOf([&] { root.reset(document.getDocumentElement(false)); });
    EXPECT_EQ(log, "xml: file decoding was requested but file is not encoded\n");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->compareAttribute(CString("b"), CString("c"), false));
}

TEST(XmlFile, EmptyFileIsNotEnoughInput)
{
    CTempWorkingFolder folder;
    folder.WriteFile("empty.xml", "");
    CXmlDocument document(CFile(CString("empty.xml")), CCryptoEncoder());
    CXmlElement* root = nullptr;
    std::string log = CaptureStdoutOf([&] { root = document.getDocumentElement(false); });
    EXPECT_EQ(root, nullptr);
    // Unlike a missing file, an empty one does reach the parser and so prints an error line.
    EXPECT_EQ(log, "XML Error: not enough input\n");
}

TEST(XmlFile, SystemParameterEntityReadsDeclarationsFromAFile)
{
    CTempWorkingFolder folder;
    folder.WriteFile("decl.ent", "<!ENTITY q \"from file\"> <!ENTITY r again>");
    // Expanding %ext; inside the DOCTYPE declares q and r before the body uses them, r in an
    // attribute and q in text. The unquoted value of r is accepted too, and "Decl.ent" finds the
    // lower-case file.
    CXmlDocument document(CString("<!DOCTYPE r [<!ENTITY % ext SYSTEM \"Decl.ent\"> %ext;]><r v=\"&r;\">&q;</r>"),
                          CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    ASSERT_NE(root, nullptr) << Str(document.getLastParseError());
    EXPECT_EQ(Str(root->getFirstSubText()), "from file");
    EXPECT_EQ(Str(root->getStringAttribute("v", CString())), "again");
}

TEST(XmlFile, SystemEntityNeverFetchesAWebAddress)
{
    CTempWorkingFolder folder;
    CXmlDocument document(
        CString("<!DOCTYPE r [<!ENTITY % ext SYSTEM \"http://127.0.0.1:9/x.ent\"> %ext;]><r>&q;</r>"),
        CCryptoEncoder());
    std::unique_ptr<CXmlElement> root;
    std::string log = CaptureStdoutOf([&] { root.reset(document.getDocumentElement(false)); });
    EXPECT_EQ(log, "xml: entity file not read from the web: http://127.0.0.1:9/x.ent\n");
    ASSERT_NE(root, nullptr);
    // The refused file leaves q undeclared. Parsing still goes on: the reference turns into its
    // bare name as text, and the error is kept beside a non-null root.
    EXPECT_EQ(Str(root->getFirstSubText()), "q");
    EXPECT_EQ(Str(document.getLastParseError()), "unknown entity");
}

TEST(XmlFile, FileAttributeIsTheRelativePath)
{
    CTempWorkingFolder folder;
    CXmlElement e(CString("e"));
    // The CFile overload stores the path as CFile holds it, relative and in lower case.
    e.setAttribute(CString("file"), CFile(CString("Levels/One.xml")));
    EXPECT_EQ(Str(e.getStringAttribute("file", CString())), "levels/one.xml");
}
