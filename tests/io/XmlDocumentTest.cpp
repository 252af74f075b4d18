/*
 * Runs the XML reader over small documents and checks the tree, the last recorded message and the
 * text logged to standard output. Table-driven tests pass rows of input and expected results to
 * CheckCases, which parses each through ParseDocument and flattens the tree with Dump so it can be
 * compared as one string. The other tests build their input in code to cover runaway entity
 * expansion, deep nesting, repeated parses, a write and read round trip, damaged input and heap
 * use. Standard output is captured around parses whose messages are checked or would flood the
 * test log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <random>
#include <string>

#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/AllocationCounter.h"
#include "support/CStringText.h"

namespace
{
// A compact picture of a tree: tag[name=value;...](child child), text nodes in double quotes, a text node without
// text as "".
std::string Dump(CXmlElement const* e)
{
    // A missing tree gets a printable form too, so rows that expect failure use the same
    // comparison as rows that expect a tree.
    if (!e)
        return "null";
    if (e->isTextElement())
        return "\"" + Str(e->getText()) + "\"";
    std::string out = Str(e->getTagName());
    if (e->getFirstAttribute())
    {
        out += "[";
        // Follows the attribute chain in its stored order and keeps repeats, so x="1" x="2" shows
        // as [x=1;x=2] and a reader that merged or reordered them would fail.
        for (CXmlElement::CXmlAttributeNode const* a = e->getFirstAttribute(); a; a = a->Next)
            out += Str(a->Name) + "=" + Str(a->Value) + (a->Next ? ";" : "");
        out += "]";
    }
    if (e->getFirstChild())
    {
        out += "(";
        for (CXmlElement const* c = e->getFirstChild(); c; c = c->getNextElement())
            out += Dump(c) + (c->getNextElement() ? " " : "");
        out += ")";
    }
    return out;
}

// Outcome of one parse. Root and LastError are independent: a tree can come with a message, as
// after an unknown entity, and a null root can come without one, as for input with no markup.
struct ParseResult
{
    // Owns the tree, which is still used after the document that produced it has been destroyed at
    // the end of ParseDocument.
    std::unique_ptr<CXmlElement> Root;
    std::string LastError;
    std::string Log;
};

// The text is passed with its length, so the reader gets exactly the bytes of the string.
ParseResult ParseDocument(std::string const& text, bool startTagOnly = false)
{
    CXmlDocument document(CString(text.data(), unsigned(text.size())), CCryptoEncoder());
    // Capture has to start before the parse and end before returning: googletest allows one
    // standard output capture at a time, and the next call opens its own.
    testing::internal::CaptureStdout();
    ParseResult result;
    result.Root.reset(document.getDocumentElement(startTagOnly));
    result.Log = testing::internal::GetCapturedStdout();
    result.LastError = Str(document.getLastParseError());
    return result;
}

// One table row. An empty LastError means that nothing was recorded, whether or not a tree came
// back.
struct Case
{
    char const* Text;
    char const* Tree;      // Dump of the root, "null" for none
    char const* LastError; // the last message recorded
};

void CheckCases(Case const* cases, size_t count)
{
    // The checks are EXPECT, not ASSERT, so one bad row does not hide the rest, and each prints
    // its input to identify the row.
    for (size_t i = 0; i < count; ++i)
    {
        Case const& c = cases[i];
        ParseResult r = ParseDocument(c.Text);
        EXPECT_EQ(Dump(r.Root.get()), c.Tree) << "input: " << c.Text;
        EXPECT_EQ(r.LastError, c.LastError) << "input: " << c.Text;
        // A failure is logged with the message; a tree or a quiet null logs nothing.
        std::string expectedLog = (!r.Root && *c.LastError) ? "XML Error: " + std::string(c.LastError) + "\n" : "";
        EXPECT_EQ(r.Log, expectedLog) << "input: " << c.Text;
    }
}
} // namespace

// Pins down how tolerant the reader is. An end tag with another name still closes the element, an
// attribute without a value is dropped, and a document cut inside its root's start tag still
// yields the root.
TEST(XmlDocument, ReadsStructureAsTheEngineExpects)
{
    // Numeric references produce a single byte: 321 is 256 + 65, so it reads as 'A', and 195
    // becomes the lone byte C3. For 1234567890123 the expected byte 14 hex is the low byte of
    // 123456789012, the first twelve digits; the thirteenth is dropped and the semicolon stays as
    // text. Predefined names match in any case, as in &AMP;. Blanks around text are trimmed, but
    // CDATA keeps them. The literal after \xC3 is split because the following A would otherwise be
    // read as part of the hex escape.
    Case const cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>", "a", ""},
        {" junk <a/>", "a", ""},
        {"<a/> junk <b/>", "a", ""},
        {"\xEF\xBB\xBF<a/>", "a", ""},
        {"< a/>", "a", ""},
        {"<1a/>", "1a", ""},
        {"<a x=\"1\" y='2' z = \"3\"/>", "a[x=1;y=2;z=3]", ""},
        {"<a x=\"1\" x=\"2\"/>", "a[x=1;x=2]", ""},
        {"<a v=\"t\tl\nq'<\"/>", "a[v=t\tl\nq'<]", ""},
        {"<a>  hi  </a>", "a(\"hi\")", ""},
        {"<a>line one\r\n  line two</a>", "a(\"line one\r\n  line two\")", ""},
        {"<a></b>", "a", ""},
        {"<a b></a>", "a", ""},
        {"<a> x <b/> y </a>", "a(\"x\" b \"y\")", ""},
        {"<a>x<!-- c -->y<?pi ?>z</a>", "a(\"x\" \"y\" \"z\")", ""},
        {"<!-- first --><?pi?><a><!-->x</a>", "a(\"x\")", ""},
        {"<a><![CDATA[ <x> & ]]></a>", "a(\" <x> & \")", ""},
        {"<a><![CDATA[]]></a>", "a(\"\")", ""},
        {"<a>&#195;&#x41;&AMP;&lt;&Gt;&quot;&apos;</a>", "a(\"\xC3" "A&<>\"'\")", ""},
        {"<a>&#321;&#x141;</a>", "a(\"AA\")", ""},
        {"<a v=\"&lt;&#65;&#x42;\"/>", "a[v=<AB]", ""},
        {"<a>&#a;</a>", "a(\"&a;\")", "illegal escape sequence"},
        {"<a>&#x4G;</a>", "a(\"\x04;\")", "illegal escape sequence"},
        {"<a>&#1234567890123;</a>", "a(\"\x14;\")", "illegal escape sequence"},
        {"<a>x &foo; y</a>", "a(\"x foo y\")", "unknown entity"},
        {"<a v='&foo;'/>", "a[v=foo]", "unknown entity"},
        {"no markup at all", "null", ""},
        {"<a x=\"1\"><b/></a>", "a[x=1](b)", ""},
        // Inside a start tag: blanks of every kind, values run together, comments and instructions between
        // attributes, references in a value, and a tag that stops early.
        {"<a\tx\r\n=\n'1'y=\"2\"\t/>", "a[x=1;y=2]", ""},
        {"<a <!-- c --> x=\"1\"<?p?>y=\"2\">t</a>", "a[x=1;y=2](\"t\")", ""},
        {"<a x=\"a&amp;b\" y='&#65;z'/>", "a[x=a&b;y=Az]", ""},
        {"<a x = 'v' y>", "a[x=v]", ""},
        {"<a x", "a", ""},
        {"<a x=", "a", ""},
        // A declaration or document type inside the document is content, not prolog.
        {"<r><![CDATA[<?xml version='1.0'?><!DOCTYPE x>]]></r>", "r(\"<?xml version='1.0'?><!DOCTYPE x>\")", ""},
    };
    // The row count is taken here, where the array type is still known; inside CheckCases the
    // table is just a pointer.
    CheckCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// These failures give no tree at all, even when the root or some children had already been read.
TEST(XmlDocument, ReportsErrorsAndReturnsNull)
{
    // A bare ampersand is fatal here, while the unknown &foo; in the structure table keeps its
    // tree and merely records a message. The slash of an empty tag must be followed directly by
    // '>', so "<a/ >" is rejected at the slash.
    Case const cases[] = {
        {"", "null", "not enough input"},
        {"<?xml version=\"1.0\"", "null", "incorrect xml header"},
        {"<a>", "null", "unmatched tags"},
        {"<a>text", "null", "unmatched tags"},
        {"<a>a & b</a>", "null", "unmatched tags"},
        {"<a b='x", "null", "unmatched quotes"},
        {"<r><a b=\"x", "null", "unmatched quotes"},
        {"<a><![CDATA[ abc", "null", "unterminated CDATA section"},
        {"<a></a", "null", "unmatched tags"},
        {"<a>&#12", "null", "unmatched tags"},
        {"<a v='&#x4", "null", "unmatched quotes"},
        {"<>", "null", "tag name missing"},
        {"<a $/>", "null", "illegal character found in a: '$'"},
        {"<a/ >", "null", "illegal character found in a: '/'"},
        {"<a x=\"1\" <!-- never closed", "null", "illegal character found in a: '<'"},
        // An error is not undone by a later warning, and its own message is the one reported.
        {"<r><a $/>&foo;</r>", "null", "illegal character found in a: '$'"},
    };
    CheckCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Covers entities declared in the document type, both general ones and the parameter kind written
// with a percent sign.
TEST(XmlDocument, ExpandsDeclaredEntities)
{
    // Declared names are case sensitive, unlike the predefined ones, so &Who; does not find who. A
    // value holding markup adds elements after the surrounding text, which stays joined: x&e;y
    // gives "xy" b c. An illegal escape inside an entity's value loses the tree, though the same
    // mistake written directly in content does not. Recursion is caught directly, through a second
    // entity and through an element, while a parameter entity that names itself is tolerated.
    Case const cases[] = {
        {"<!DOCTYPE r [<!ENTITY who world>]><r>hello &who;</r>", "r(\"hello world\")", ""},
        {"<!DOCTYPE r [<!ENTITY who \"big world\">]>\r\n<r v=\"&who;\">&who;</r>", "r[v=big world](\"big world\")",
         ""},
        {"<!DOCTYPE r [<!ENTITY lt2 &lt;&lt;>]><r v=\"&lt2;\"/>", "r[v=<<]", ""},
        {"<!DOCTYPE r [<!ENTITY c &#x0x41;&#66;&#x43;>]><r v=\"&c;\"/>", "r[v=ABC]", ""},
        {"<!DOCTYPE r [<!ENTITY % p \"<!ENTITY q yes>\"> %p;]><r>&q;</r>", "r(\"yes\")", ""},
        {"<!DOCTYPE r [<!ENTITY who world>]><r>&Who;</r>", "r(\"Who\")", "unknown entity"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r>&who;</r>", "r(\"who\")", "unknown entity"},
        {"<!DOCTYPE [<!ENTITY who world>]><r>&who;</r>", "r(\"who\")", "unknown entity"},
        {"<!DOCTYPE r [<!ENTITY>]><r>&who;</r>", "r(\"who\")", "unknown entity"},
        {"<!DOCTYPE r [<!ENTITY who ]>><r>[&who;]</r>", "r(\"[]\")", ""},
        {"<!DOCTYPE r [<!ENTITY e \"<b/><c x='1'/>\">]><r>x&e;y</r>", "r(\"xy\" b c[x=1])", ""},
        {"<!DOCTYPE r [<!ENTITY bad a&b>]><r>&bad;</r>", "null", "entity without terminating semi-colon"},
        {"<!DOCTYPE r [<!ENTITY bad &#q;>]><r>&bad;</r>", "null", "illegal escape sequence"},
        {"<!DOCTYPE r [<!ENTITY e &e;>]><r>&e;</r>", "null", "recursive entity reference"},
        {"<!DOCTYPE r [<!ENTITY a &b;> <!ENTITY b &a;>]><r v=\"&a;\"/>", "null", "recursive entity reference"},
        {"<!DOCTYPE r [<!ENTITY e \"<x>&e;</x>\">]><r>&e;</r>", "null", "recursive entity reference"},
        {"<!DOCTYPE r [<!ENTITY % p \"%p;\"> %p;]><r/>", "r", ""},
        {"<!DOCTYPE r [<!ENTITY % p", "null", ""},
    };
    CheckCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Each level refers ten times to the one below, so l12 stands for 10^12 copies of "lol", about 3 *
// 10^12 characters, from a document of a few hundred bytes per level at most. The test can finish
// only if the reader stops expanding early.
TEST(XmlDocument, StopsExponentialEntityExpansion)
{
    std::string doc = "<!DOCTYPE r [<!ENTITY l0 \"lol\"> ";
    for (int level = 1; level <= 12; ++level)
    {
        doc += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            doc += "&l" + std::to_string(level - 1) + ";";
        doc += "\"> ";
    }
    doc += "]><r>&l12;</r>";
    ParseResult r = ParseDocument(doc);
    EXPECT_EQ(r.Root, nullptr);
    EXPECT_EQ(r.LastError, "entity expansion too large");
    EXPECT_EQ(r.Log, "XML Error: entity expansion too large\n");

    // The same guard holds when every expansion is markup.
    std::string markup = "<!DOCTYPE r [<!ENTITY m0 \"<x/>\"> ";
    // The <y> wrappers add one level of nesting per entity, about fourteen in all with r and x.
    // That is far below the 500 levels accepted by the nesting test, so the expansion guard must
    // be what stops this.
    for (int level = 1; level <= 12; ++level)
    {
        markup += "<!ENTITY m" + std::to_string(level) + " \"<y>";
        for (int i = 0; i < 10; ++i)
            markup += "&m" + std::to_string(level - 1) + ";";
        markup += "</y>\"> ";
    }
    markup += "]><r>&m12;</r>";
    r = ParseDocument(markup);
    EXPECT_EQ(r.Root, nullptr);
    EXPECT_EQ(r.LastError, "entity expansion too large");
}

TEST(XmlDocument, StartTagOnlyAndRepeatedParses)
{
    // With the start tag flag set, the root keeps its attributes but its children and text are
    // left out.
    ParseResult r = ParseDocument("<a x=\"1\"><b/>text</a>", true);
    EXPECT_EQ(Dump(r.Root.get()), "a[x=1]");

    // One document can be parsed repeatedly. Each call returns a separate tree that the caller
    // must delete, equal in content but sharing no root, with parent links that stay within its
    // own tree.
    CXmlDocument document(CString("<a><b c='d'/>t</a>"), CCryptoEncoder());
    std::unique_ptr<CXmlElement> first(document.getDocumentElement(false));
    std::unique_ptr<CXmlElement> second(document.getDocumentElement(false));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->isEquivalentTo(second.get(), false));
    EXPECT_EQ(first->getChildElement(0)->getParent(), first.get());
}

TEST(XmlDocument, DeepNestingFailsCleanly)
{
    // None of these tags is closed, so without a depth limit the message would be "unmatched tags"
    // at best, or the stack could run out first. Expecting the nesting message shows the limit
    // acts before the end of the input.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    ParseResult r = ParseDocument(deep);
    EXPECT_EQ(r.Root, nullptr);
    EXPECT_EQ(r.LastError, "elements nested too deeply");

    // The lower bound for the limit: 500 properly closed levels must still parse.
    std::string fine;
    for (int i = 0; i < 500; ++i)
        fine += "<a>";
    for (int i = 0; i < 500; ++i)
        fine += "</a>";
    EXPECT_NE(ParseDocument(fine).Root, nullptr);
}

// Builds a tree in memory, writes it out, reads it back and compares the two, so the writer's
// escaping and the reader's decoding must agree.
TEST(XmlDocument, ReadsBackWhatTheWriterWrote)
{
    CXmlElement root(CString("Level"));
    root.setAttribute(CString("name"), "Hollow \"Pine\" <1> & 'two'");
    std::string everyByte;
    // Covers byte values 1 to 255. The blanks all lie in the interior, with 1 first and 255 last,
    // so the reader's trimming of text cannot remove anything when this string is used as content.
    for (int c = 1; c < 256; ++c)
        everyByte += char(c);
    root.setAttribute(CString("bytes"), CString(everyByte.data(), unsigned(everyByte.size())));
    CXmlElement* object = new CXmlElement(CString("object"));
    object->setAttribute(CString("class"), "CWorldObject");
    object->setAttribute(CString("pos"), 1.5f);
    object->addTextElement(CString(everyByte.data(), unsigned(everyByte.size())));
    root.addChildElement(object);
    // Text on both sides of a child checks that the order of mixed content survives, and the inner
    // tab and line break must come back unchanged.
    CXmlElement* mixed = new CXmlElement(CString("mixed"));
    mixed->addTextElement(CString("before"));
    mixed->addChildElement(new CXmlElement(CString("inner")));
    mixed->addTextElement(CString("after\tthe\r\nend"));
    root.addChildElement(mixed);
    root.addChildElement(new CXmlElement(CString("empty")));

    CString text;
    root.writeToString(text, CString(), CCryptoEncoder(), CString("UTF-8"));
    CXmlDocument document(text, CCryptoEncoder());
    std::unique_ptr<CXmlElement> back(document.getDocumentElement(false));
    // Stops here on failure because the next check dereferences the tree; the parse message is
    // printed as the reason.
    ASSERT_NE(back, nullptr) << Str(document.getLastParseError());
    EXPECT_TRUE(back->isEquivalentTo(&root, false)) << Dump(back.get());
    // A tree alone does not prove a clean read, since some problems record a message and still
    // return one.
    EXPECT_EQ(Str(document.getLastParseError()), "");
}

// Every prefix of a document that uses every construct, and random corruptions of it, must parse without reading
// outside the text (the sanitizers watch) and without leaking a partial tree.
TEST(XmlDocument, SurvivesTruncatedAndCorruptedInput)
{
    // The root ends up with five children, text nodes included: object, the run of text, the p
    // element that &m; expands to, the CDATA text and deep.
    std::string const fixture =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
        "<!DOCTYPE level [<!ENTITY who \"big world\"> <!ENTITY m \"<p q='1'/>\"> <!ENTITY % pe \"<!ENTITY z zz>\"> "
        "%pe;]>\r\n"
        "<!-- comment --><?pi data?>\r\n"
        "<level name=\"a&amp;b\" v='&#x41;&#66;&who;'>\r\n"
        "  <object class=\"C\" pos=\"1,2,3\"/>\r\n"
        "  text &lt; &#233; &#xe9; &who; &m; &z; &unknown; tail\r\n"
        "  <![CDATA[ raw <x> & ]]>\r\n"
        "  <deep><deeper><deepest a=\"1\">x</deepest></deeper></deep>\r\n"
        "</level>\r\n";

    // A single capture spans the whole test to swallow the messages of thousands of failing
    // parses. ParseDocument cannot be used inside it, as it would open a second one.
    testing::internal::CaptureStdout();
    {
        CXmlDocument whole(CString(fixture.data(), unsigned(fixture.size())), CCryptoEncoder());
        std::unique_ptr<CXmlElement> root(whole.getDocumentElement(false));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getNumChildElements(), 5);
    }
    // Every cut in a buffer of exactly its length, so that a read past the end is a sanitizer finding.
    auto parseExact = [](const char* text, size_t length) {
        // Declared before the document so that it is destroyed after it, keeping the bytes valid
        // for the whole parse. The empty prefix still gets a one-byte allocation.
        std::unique_ptr<char[]> exact(new char[length ? length : 1]);
        std::copy(text, text + length, exact.get());
        CXmlDocument document(CString(exact.get(), unsigned(length)), CCryptoEncoder());
        // Either outcome is accepted: a tree is freed at once, and deleting null does nothing.
        delete document.getDocumentElement(false);
    };
    // Runs from the empty text up to and including the complete fixture.
    for (size_t length = 0; length <= fixture.size(); ++length)
        parseExact(fixture.data(), length);
    // The fixed seed gives the same sequence on every run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round)
    {
        std::string corrupted = fixture;
        // One to four bytes are overwritten. Positions may repeat and a new byte may equal the old
        // one, so some rounds change fewer.
        int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i)
            corrupted[random() % corrupted.size()] = char(random() % 256);
        // The damaged text is also cut at a random length, from zero to its full size, to combine
        // both kinds of damage.
        parseExact(corrupted.data(), random() % (corrupted.size() + 1));
    }
    testing::internal::GetCapturedStdout();
}

namespace
{
// Heap blocks one parse of the text takes, tree included, after a first parse has warmed the reader's node pool.
size_t BlocksOfAWarmParse(CString const& text)
{
    // The warm-up tree is freed before counting starts, so its nodes can be reused by the measured
    // parse.
    delete CXmlDocument(text, CCryptoEncoder()).getDocumentElement(false);
    const size_t before = AllocationCounter::Count();
    CXmlDocument document(text, CCryptoEncoder());
    std::unique_ptr<CXmlElement> tree(document.getDocumentElement(false));
    // Read before the check below, so that anything the check allocates stays out of the count.
    const size_t taken = AllocationCounter::Count() - before;
    EXPECT_TRUE(tree);
    return taken;
}
} // namespace

// Compares two counts instead of expecting a fixed number, so blocks the reader needs for any
// document cancel out.
TEST(XmlDocument, AParseReadsTheTextWhereItIsWithoutCopyingIt)
{
    // Both texts make the same one-element tree; only a copy of the long one would take a block of its own (the
    // short one fits a string's inline buffer).
    const CString shortText("<root/>");
    // The 65536 blanks between the tags are trimmed away and leave no text node, so the trees
    // match while the inputs differ greatly in size.
    const std::string padding = "<root>" + std::string(64 * 1024, ' ') + "</root>";
    const CString longText(padding.data(), unsigned(padding.size()));
    EXPECT_EQ(BlocksOfAWarmParse(longText), BlocksOfAWarmParse(shortText));
}
