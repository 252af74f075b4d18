/*
 * Checks CXmlElement from its written text down to the lifetime of its nodes. Trees are built by
 * hand with new or read through CXmlDocument, then changed, written, copied or taken apart, and
 * the outcome is compared with literal text, counts or pointers. A parent deletes the children
 * still attached to it, so children are heap objects while hand-made roots mostly sit on the
 * stack, and a node must be detached before someone else may own it. The later tests rely largely
 * on a sanitizer build: their expectations show that values survive, while leaks and double frees
 * surface only there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "framework/io/ByteStream.h"
#include "framework/io/Crypto.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/CheckReports.h"
#include "support/CStringText.h"

namespace
{
// Serializes a tree with a default-constructed encoder, which leaves the text readable for literal
// comparison. The result is built from pointer and length, so a zero byte in the output would be
// kept and fail the comparison instead of cutting it short.
std::string Write(CXmlElement const& root)
{
    CString out;
    root.writeToString(out, CString(), CCryptoEncoder(), CString("UTF-8"));
    return std::string(out.c_str(), out.length());
}

} // namespace

TEST(XmlElementWriter, ReproducesTheReferenceDocumentByteForByte)
{
    CXmlElement game(CString("Game"));
    game.setAttribute(CString("name"), "Race 1");
    game.setAttribute(CString("flag"), true);
    // Allocated with new because the parent takes ownership when the child is added; a stack
    // object here would be deleted a second time by game.
    CXmlElement* script = new CXmlElement(CString("Script"));
    script->addTextElement(CString("a < b & \"c\""));
    game.addChildElement(script);
    game.addChildElement(new CXmlElement(CString("Empty")));
    CXmlElement* mixed = new CXmlElement(CString("Mixed"));
    mixed->addTextElement(CString("x"));
    mixed->addChildElement(new CXmlElement(CString("Item")));
    mixed->addTextElement(CString("y"));
    game.addChildElement(mixed);

    // Three layouts are pinned here. An element holding only text stays on one line, one without
    // children collapses to a single tag, and one mixing text with elements puts each piece on its
    // own line, two spaces deeper. Lines end in CR LF, and quotes in content stay unescaped.
    EXPECT_EQ(Write(game), "<Game name=\"Race 1\" flag=\"true\">\r\n"
                           "  <Script>a &lt; b &amp; \"c\"</Script>\r\n"
                           "  <Empty/>\r\n"
                           "  <Mixed>\r\n"
                           "    x\r\n"
                           "    <Item/>\r\n"
                           "    y\r\n"
                           "  </Mixed>\r\n"
                           "</Game>\r\n");
}

TEST(XmlElementWriter, EscapesAttributesAndContentDifferently)
{
    CXmlElement e(CString("e"));
    // Attribute values turn quotes, tabs, line breaks, some punctuation and bytes outside the
    // plain range into entities, numeric ones in decimal: 0x7f becomes &#127; and 0xe9 becomes
    // &#233;. The apostrophe passes through unchanged.
    e.setAttribute(CString("v"), CString("q\"t\tl\nr\r'a&<>$^`|\x7f\x01\xe9\xc3"));
    // The same quote, tab and line breaks as content are written raw, so a reader gets the text
    // back only if it does not normalize them.
    e.addTextElement(CString("q\"t\tl\nr\r'"));
    EXPECT_EQ(Write(e), "<e v=\"q&quot;t&#9;l&#10;r&#13;'a&amp;&lt;&gt;&#36;&#94;&#96;&#124;&#127;&#1;&#233;&#195;\">"
                        "q\"t\tl\nr\r'</e>\r\n");
}

TEST(XmlElementWriter, StopsAtAnEmbeddedNulAndWritesEmptyTextOnOneLine)
{
    CXmlElement e(CString("x"));
    // The explicit length 5 puts the zero byte inside the string. The writer treats it as the end,
    // so only ab is written.
    e.setAttribute(CString("v"), CString("ab\0cd", 5));
    // An empty text is still a child node, so the element gets separate opening and closing tags
    // instead of the short form.
    e.addTextElement(CString());
    EXPECT_EQ(Write(e), "<x v=\"ab\"></x>\r\n");
}

TEST(XmlElementWriter, JoinsAdjacentTextsAndPrependsHeader)
{
    CXmlElement root(CString("r"));
    // The two texts stay separate nodes but are written as one run, ab. The element child that
    // follows forces the multi-line layout, which gives that run its own indented line.
    root.addTextElement(CString("a"));
    root.addTextElement(CString("b"));
    root.addChildElement(new CXmlElement(CString("c")));
    CString out;
    // The header goes out exactly as passed, with no line break added; the one in the result comes
    // from the argument itself.
    root.writeToString(out, CString("<?xml version=\"1.0\"?>\r\n"), CCryptoEncoder(), CString("UTF-8"));
    EXPECT_EQ(Str(out), "<?xml version=\"1.0\"?>\r\n<r>\r\n  ab\r\n  <c/>\r\n</r>\r\n");
}

TEST(XmlElementWriter, StreamAndStringCarryTheSameEncodedBytes)
{
    CXmlElement e(CString("e"));
    e.setAttribute(CString("k"), "v");
    // XOR undoes itself when applied again with the same key, so the one function serves as the
    // encoder here and as the decoder further down.
    CCryptoEncoder scrambler(CString("key"), &CCrypto::XORDecode);

    CString encoded;
    e.writeToString(encoded, CString("<h/>"), scrambler, CString("UTF-8"));
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    stream << static_cast<unsigned char>('#'); // the encoder runs over everything already in the stream
    e.writeToStream(stream, CString("<h/>"), scrambler, CString("UTF-8"));
    // The extra byte is the '#' put in first. The assertion is fatal because the buffers are
    // indexed and decoded below.
    ASSERT_EQ(stream.GetSize(), encoded.length() + 1);

    std::string plain = "#<h/><e k=\"v\"/>\r\n";
    std::string viaStream(reinterpret_cast<char const*>(stream.GetWriteData()), stream.GetSize());
    // Decoding starts at the first byte of the stream, the '#', which shows that the encoder
    // covered that byte as well. The 3 is the length of the key.
    CCrypto::XORDecode(reinterpret_cast<unsigned char*>(&viaStream[0]), unsigned(viaStream.size()), "key", 3);
    EXPECT_EQ(viaStream, plain);
    std::string viaString = Str(encoded);
    CCrypto::XORDecode(reinterpret_cast<unsigned char*>(&viaString[0]), unsigned(viaString.size()), "key", 3);
    // The string form never held the '#', so it is compared with the plain text from its second
    // character on.
    EXPECT_EQ(viaString, plain.substr(1));

    CByteStream escaped(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    // Both calls append to the same stream and use no encoder. With these flags content gets
    // attribute-style escaping, tab and quote included; the element then follows at an indent of
    // two spaces.
    CXmlElement::escapeIllegalXmlChars(escaped, CString("a\tb\"<"), true, false);
    e.writeElementAsText(escaped, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(escaped.GetWriteData()), escaped.GetSize()),
              "a&#9;b&quot;&lt;  <e k=\"v\"/>\r\n");
}

TEST(XmlElement, NameLookupsIgnoreAsciiCaseOnly)
{
    CXmlElement world(CString("world"));
    world.setAttribute(CString("id"), 12);
    // Narrow, wide and CString names go through separate overloads, and each has to fold case in
    // the same way.
    EXPECT_TRUE(world.hasTagName("WORLD"));
    EXPECT_TRUE(world.hasTagName(L"World"));
    EXPECT_TRUE(world.hasTagName(CString("wOrLd")));
    EXPECT_FALSE(world.hasTagName(CString("worl")));
    // Length counts in the comparison: six characters ending in a zero byte do not equal the five
    // of world, although the two look alike as C strings.
    EXPECT_FALSE(world.hasTagName(CString("world\0", 6)));
    EXPECT_EQ(world.getIntAttribute("ID", 0), 12);
    EXPECT_EQ(world.getIntAttribute(L"Id", 0), 12);

    // Bytes above 127 match only themselves, and never a wide name.
    CXmlElement accented(CString("\xc9t\xe9"));
    // Only the ASCII t folds here. The bytes 0xc9 and 0xe9 differ by 0x20, just as ASCII upper and
    // lower case do, so folding by that bit alone would wrongly accept the next name.
    EXPECT_TRUE(accented.hasTagName("\xc9T\xe9"));
    EXPECT_FALSE(accented.hasTagName("\xe9t\xe9"));
    EXPECT_FALSE(accented.hasTagName(L"\u00c9t\u00e9"));
}

TEST(XmlElement, TypedGettersParseAsTheEngineWritesThem)
{
    CXmlElement e(CString("e"));
    // Leading blanks are skipped and the first character after them decides between true and false
    // in these samples. An empty or blank value counts as false, not as missing.
    struct BoolCase
    {
        char const* Value;
        bool Expected;
    } const bools[] = {{"true", true}, {"Yes", true}, {"1", true}, {" y", true}, {"  1", true}, {"false", false},
                       {"no", false},  {"0", false},  {"on", false}, {"", false},   {"   ", false}};
    for (BoolCase const& c : bools)
    {
        e.setAttribute(CString("b"), c.Value);
        // The default passed is the opposite of the expected result, so a getter that fell back to
        // it would fail on that row.
        EXPECT_EQ(e.getBoolAttribute("b", !c.Expected), c.Expected) << "'" << c.Value << "'";
    }
    EXPECT_TRUE(e.getBoolAttribute("missing", true));

    e.setAttribute(CString("d"), "0.1");
    // The text is read at float precision and then widened, so the result equals double(0.1f),
    // about 0.100000001, and not the double 0.1.
    EXPECT_EQ(e.getDoubleAttribute("d", 0.0), double(0.1f));
    e.setAttribute(CString("d"), "x1");
    // A value that is present but unreadable yields 0, not the default of 5. Defaults apply only
    // when the attribute is absent.
    EXPECT_EQ(e.getDoubleAttribute(CString("d"), 5.0), 0.0);
    e.setAttribute(CString("i"), "abc");
    EXPECT_EQ(e.getIntAttribute("i", 9), 0);
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number, giving -42.
    e.setAttribute(CString("i"), "  -42z");
    EXPECT_EQ(e.getIntAttribute("i", 9), -42);
    EXPECT_EQ(e.getFloatAttribute("missing", 2.5f), 2.5f);
    EXPECT_EQ(Str(e.getStringAttribute("missing", CString("def"))), "def");
}

TEST(XmlElement, AStringReadWithATemporaryDefaultOutlivesTheDefault)
{
    CXmlElement e(CString("e"));
    e.setAttribute(CString("kept"), "value");
    CString const fallback("lasting");
    // An lvalue default may be handed back by reference; a temporary one never is.
    static_assert(std::is_same_v<decltype(e.getStringAttribute("kept", fallback)), CString const&>);
    // decltype does not run the call, so these lines check only which overload is chosen.
    // Returning a reference for a temporary default would leave the caller with a dangling one.
    static_assert(std::is_same_v<decltype(e.getStringAttribute("kept", CString("gone"))), CString>);
    static_assert(std::is_same_v<decltype(e.getStringAttribute(L"kept", CString("gone"))), CString>);
    static_assert(std::is_same_v<decltype(e.getStringAttribute(CString("kept"), "gone")), CString>);
    // Comparing addresses proves that the caller's own object came back, not an equal copy.
    EXPECT_EQ(&e.getStringAttribute("missing", fallback), &fallback);

    // Bound the way a reader binds it, then read after the statement that made the default.
    CString const& missing = e.getStringAttribute("missing", CString("temporary default"));
    // These getters return by value, and binding the result to a const reference extends its life
    // to the end of the test. That holds for a stored value as well as for the default.
    CString const& present = e.getStringAttribute(L"kept", CString("unused"));
    CString const& named = e.getStringAttribute(CString("missing"), "from text");
    EXPECT_EQ(Str(missing), "temporary default");
    EXPECT_EQ(Str(present), "value");
    EXPECT_EQ(Str(named), "from text");
}

TEST(XmlElement, TypedSettersFormatAsStored)
{
    CXmlElement e(CString("e"));
    // Floats are stored with six decimals, 1.5f as 1.500000, while the double 2.5 below is stored
    // without padding. Changing either format changes the documents written from such attributes.
    e.setAttribute(CString("f"), 0.1f);
    e.setAttribute(CString("g"), 1.5f);
    e.setAttribute(CString("d"), 2.5);
    e.setAttribute(CString("i"), -7);
    // A null text pointer creates the attribute with an empty value. It therefore exists, and the
    // default x is not used when it is read below.
    e.setAttribute(CString("n"), static_cast<char const*>(nullptr));
    // Wide characters are cut to their low byte: 0x0141 becomes 0x41, which is A, hence AA.
    e.setAttribute(CString("w"), L"A\u0141");
    EXPECT_EQ(Str(e.getStringAttribute("f", CString())), "0.100000");
    EXPECT_EQ(Str(e.getStringAttribute("g", CString())), "1.500000");
    EXPECT_EQ(Str(e.getStringAttribute("d", CString())), "2.5");
    EXPECT_EQ(Str(e.getStringAttribute("i", CString())), "-7");
    EXPECT_TRUE(e.hasAttribute(CString("n")));
    EXPECT_EQ(Str(e.getStringAttribute("n", CString("x"))), "");
    EXPECT_EQ(Str(e.getStringAttribute("w", CString())), "AA");
}

TEST(XmlElement, VectorsWriteWithTheirPrecisionAndReadKeepingDefaults)
{
    CXmlElement e(CString("e"));
    // Components are written with nine significant digits, enough to restore a float exactly. That
    // is why X can be compared for equality with 0.1f after reading back.
    e.setAttribute(CString("v3"), C3DVector(0.1f, 2.0f, -3.0f));
    e.setAttribute(CString("v2"), C2DVector(1.5f, -0.25f));
    e.setAttribute(CString("v4"), C4DVector(1.0f, 2.0f, 3.0f, 4.5f));
    EXPECT_EQ(Str(e.getStringAttribute("v3", CString())), "0.100000001,2,-3");
    EXPECT_EQ(Str(e.getStringAttribute("v2", CString())), "1.5,-0.25");
    EXPECT_EQ(Str(e.getStringAttribute("v4", CString())), "1,2,3,4.5");

    C3DVector back = e.getV3Attribute(CString("v3"), C3DVector(9, 9, 9));
    EXPECT_EQ(back.X, 0.1f);
    EXPECT_EQ(back.Z, -3.0f);

    // Reading stops at the first component that does not parse, and those not reached keep the
    // default 1, 2, 3. In "5 ,6" the blank before the comma ends it after X, so Y stays 2, whereas
    // blanks after a comma are accepted. A fourth number is ignored.
    struct Case
    {
        char const* Text;
        float X, Y, Z;
    } const cases[] = {
        {"4,5", 4, 5, 3},     {"1, 2, 3", 1, 2, 3}, {"5 ,6", 5, 2, 3},
        {"abc", 1, 2, 3},     {"", 1, 2, 3},        {"7,8,9,10", 7, 8, 9},
        {"-1e2,.5,", -100, 0.5f, 3},
    };
    for (Case const& c : cases)
    {
        e.setAttribute(CString("v"), c.Text);
        C3DVector v = e.getV3Attribute(CString("v"), C3DVector(1, 2, 3));
        EXPECT_EQ(v.X, c.X) << c.Text;
        EXPECT_EQ(v.Y, c.Y) << c.Text;
        EXPECT_EQ(v.Z, c.Z) << c.Text;
    }
    EXPECT_EQ(e.getV2Attribute(CString("missing"), C2DVector(3, 4)).Y, 4.0f);
    e.setAttribute(CString("v"), "1");
    C4DVector four = e.getV4Attribute(CString("v"), C4DVector(5, 6, 7, 8));
    EXPECT_EQ(four.X, 1.0f);
    // Only X was in the text, so W keeps its default of 8.
    EXPECT_EQ(four.W, 8.0f);

    // A value far longer than the scan buffer is read from its first characters only.
    std::string longValue = "1,2,3" + std::string(5000, '0');
    // The 5000 zeros all lengthen the third number, so X and Y lie within the part that is read
    // and Y is still 2.
    e.setAttribute(CString("v"), longValue.c_str());
    EXPECT_EQ(e.getV3Attribute(CString("v"), C3DVector(0, 0, 0)).Y, 2.0f);
}

namespace
{
// Two-value enumeration for the tests below, with 0 named One and 1 named Two. The name Huge maps
// to 7, above the maximum of 1, to provoke the range check. Any other name gives 0.
class CTestEnum : public EnumBase
{
public:
    CTestEnum() : EnumBase(0) {}
    CString GetValueName(int value) const override { return CString(value == 1 ? "Two" : "One"); }
    int GetValueFromName(CString const& name) const override
    {
        return name == "Two" ? 1 : name == "Huge" ? 7 : 0;
    }
    int GetMaxValue() const override { return 1; }
};
} // namespace

TEST(XmlElement, EnumerationsReadAndWriteByName)
{
    CXmlElement e(CString("e"));
    CTestEnum value;
    value.Value = 1;
    e.setAttribute(CString("mode"), value);
    EXPECT_EQ(Str(e.getStringAttribute("mode", CString())), "Two");

    CTestEnum read;
    // A missing attribute leaves the object as it was, at the 0 its constructor passed to the
    // base.
    e.getAttribute(CString("missing"), read);
    EXPECT_EQ(read.Value, 0);
    e.getAttribute(CString("MODE"), read);
    EXPECT_EQ(read.Value, 1);

    e.setAttribute(CString("mode"), "Huge");
    // The range report goes to standard output, so capturing has to start before the read that
    // causes it.
    testing::internal::CaptureStdout();
    e.getAttribute(CString("mode"), read);
    EXPECT_EQ(WithoutCheckDetails(testing::internal::GetCapturedStdout()), "Assert!\n");
    // The check only reports: 7 is above the maximum of 1 and is stored all the same.
    EXPECT_EQ(read.Value, 7);
}

TEST(XmlElement, SettingAnExistingAttributeKeepsItsPlace)
{
    CXmlElement e(CString("e"));
    e.setAttribute(CString("a"), "1");
    e.setAttribute(CString("b"), "2");
    // The name matches a without regard to case, so the value is replaced in place. The node keeps
    // its position 0 and its first spelling, a, and no third attribute appears.
    e.setAttribute(CString("A"), "3");
    ASSERT_EQ(e.getNumAttributes(), 2);
    EXPECT_EQ(Str(e.getAttributeName(0)), "a");
    EXPECT_EQ(Str(e.getAttributeValue(0)), "3");
    EXPECT_EQ(Str(e.getAttributeName(1)), "b");
    // An index past the end or below zero gives an empty string and no error.
    EXPECT_EQ(Str(e.getAttributeName(2)), "");
    EXPECT_EQ(Str(e.getAttributeValue(-1)), "");

    // The last argument covers the case of the value only; the name is matched without regard to
    // case either way. A trailing blank makes values differ.
    EXPECT_TRUE(e.compareAttribute(CString("B"), CString("2"), false));
    EXPECT_FALSE(e.compareAttribute(CString("b"), CString("2 "), false));
    e.setAttribute(CString("c"), "AbC");
    EXPECT_TRUE(e.compareAttribute(CString("c"), CString("abc"), true));
    EXPECT_FALSE(e.compareAttribute(CString("c"), CString("abc"), false));
    // A missing attribute does not equal the empty string, although reading it with an empty
    // default would give one.
    EXPECT_FALSE(e.compareAttribute(CString("zz"), CString(""), false));

    e.removeAttribute(CString("a"));
    EXPECT_EQ(e.getNumAttributes(), 2);
    // Removal closes the gap: b moves from index 1 to 0, with c behind it.
    EXPECT_EQ(Str(e.getAttributeName(0)), "b");
    e.removeAllAttributes();
    EXPECT_EQ(e.getNumAttributes(), 0);
}

TEST(XmlElement, ChildListOperations)
{
    CXmlElement root(CString("r"));
    CXmlElement* a = new CXmlElement(CString("a"));
    CXmlElement* b = new CXmlElement(CString("b"));
    CXmlElement* c = new CXmlElement(CString("c"));
    root.addChildElement(a);
    root.addChildElement(b);
    root.addChildElement(c);
    EXPECT_EQ(root.getNumChildElements(), 3);
    EXPECT_EQ(root.getChildElement(2), c);
    EXPECT_EQ(root.getChildElement(3), nullptr);
    EXPECT_EQ(root.getChildByName(CString("B")), b);
    EXPECT_EQ(a->getNextElementWithTagName(CString("c")), c);
    EXPECT_EQ(c->getParent(), &root);

    CXmlElement* d = new CXmlElement(CString("d"));
    // Inserting an element that is already in the list moves it. From a, b, c the order becomes d,
    // a, b, c; index 99 or -1 then puts d last; index 1 gives a, d, b, c. The count stays 4
    // throughout.
    root.insertChildElement(d, 0);
    EXPECT_EQ(root.getChildElement(0), d);
    root.insertChildElement(d, 99);
    EXPECT_EQ(root.getChildElement(3), d);
    root.insertChildElement(d, -1);
    EXPECT_EQ(root.getChildElement(3), d);
    EXPECT_EQ(root.getNumChildElements(), 4);
    root.insertChildElement(d, 1);
    EXPECT_EQ(root.getChildElement(1), d);

    CXmlElement* e = new CXmlElement(CString("e"));
    // The replacement takes over the position of the old child, giving a, e, b, c.
    EXPECT_TRUE(root.replaceChildElement(d, e));
    EXPECT_EQ(root.getChildElement(1), e);
    EXPECT_EQ(root.getChildElement(2), b);
    EXPECT_FALSE(root.replaceChildElement(d, nullptr));
    CXmlElement stranger(CString("s"));
    CXmlElement* spare = new CXmlElement(CString("spare"));
    EXPECT_FALSE(root.replaceChildElement(&stranger, spare));
    // A refused replacement is not adopted, so the caller still owns it and has to delete it.
    delete spare;

    // The caller owns the array but not the elements in it, so only the array is deleted. Swapping
    // its ends and relinking turns a, e, b, c into c, e, b, a.
    CXmlElement** array = root.getChildElementsAsArray(root.getNumChildElements());
    std::swap(array[0], array[3]);
    root.reorderChildElements(array, 4);
    delete[] array;
    EXPECT_EQ(root.getChildElement(0), c);
    EXPECT_EQ(root.getChildElement(3), a);

    CXmlElement* grandchild = new CXmlElement(CString("g"));
    b->addChildElement(grandchild);
    // The parent search goes down through the whole tree, while containsChildElement looks at
    // direct children only. The element searched from has no parent within its own tree.
    EXPECT_EQ(root.findParentElementOf(grandchild), b);
    EXPECT_EQ(root.findParentElementOf(&root), nullptr);
    EXPECT_EQ(root.findParentElementOf(nullptr), nullptr);
    EXPECT_TRUE(root.containsChildElement(b));
    EXPECT_FALSE(root.containsChildElement(grandchild));

    // Passing false detaches without deleting. The link to the next sibling is cleared, so b can
    // be deleted or added elsewhere without dragging a along.
    root.removeChildElement(b, false);
    EXPECT_EQ(b->getNextElement(), nullptr);
    EXPECT_EQ(root.getNumChildElements(), 3);
    delete b;

    root.addTextElement(CString("t1"));
    root.addChildElement(new CXmlElement(CString("c")));
    root.addTextElement(CString("t2"));
    // The list is now c, e, a, t1, c, t2. Dropping the texts leaves c, e, a, c, and the name C
    // then removes both the first and the last node, which leaves e and a.
    root.deleteAllTextElements();
    root.deleteAllChildElementsWithTagName(CString("C"));
    ASSERT_EQ(root.getNumChildElements(), 2);
    EXPECT_TRUE(root.getChildElement(0)->hasTagName("e"));
    EXPECT_TRUE(root.getChildElement(1)->hasTagName("a"));
    root.deleteAllChildElements();
    EXPECT_EQ(root.getFirstChild(), nullptr);
}

TEST(XmlElement, ReorderRefusesAnArrayThatIsNotThePresentChildren)
{
    CXmlElement root(CString("r"));
    CXmlElement* a = new CXmlElement(CString("a"));
    CXmlElement* b = new CXmlElement(CString("b"));
    root.addChildElement(a);
    root.addChildElement(b);
    // The count is right but a appears twice. Relinking from this would lose b and tie a to
    // itself, so the call must leave the list alone.
    CXmlElement* twice[] = {a, a};
    root.reorderChildElements(twice, 2);
    CXmlElement* shortList[] = {b};
    root.reorderChildElements(shortList, 1);
    EXPECT_EQ(root.getChildElement(0), a);
    EXPECT_EQ(root.getChildElement(1), b);
    // Nothing at index 2 shows that the chain still ends after b.
    EXPECT_EQ(root.getChildElement(2), nullptr);

    // A count below the number of children fills only that many entries.
    CXmlElement** one = root.getChildElementsAsArray(1);
    EXPECT_EQ(one[0], a);
    delete[] one;
}

TEST(XmlElement, TextNodesAndSubTexts)
{
    CXmlElement e(CString("e"));
    e.addTextElement(CString("one "));
    e.addChildElement(new CXmlElement(CString("x")));
    e.addTextElement(CString("two"));
    EXPECT_EQ(Str(e.getFirstSubText()), "one ");
    // Texts are joined in document order with nothing between them, so the blank in the middle
    // comes from the first text itself.
    EXPECT_EQ(Str(e.getAllSubText()), "one two");
    EXPECT_TRUE(e.getChildElement(0)->isTextElement());
    EXPECT_EQ(Str(e.getChildElement(0)->getText()), "one ");

    CXmlElement holder(CString("h"));
    // A deep copy is added because e lives on the stack and holder deletes its children.
    holder.addChildElement(new CXmlElement(e));
    EXPECT_EQ(Str(holder.getChildElementAllSubText(CString("E"), CString("d"))), "one two");
    EXPECT_EQ(Str(holder.getChildElementAllSubText(CString("none"), CString("d"))), "d");

    // Constructing from 0 instead of a tag name gives a text node, whose text is empty until it is
    // set.
    CXmlElement text(0);
    EXPECT_EQ(Str(text.getText()), "");
    text.setText(CString("t"));
    EXPECT_EQ(Str(text.getText()), "t");
}

TEST(XmlElement, MisuseWarnsAndGoesOn)
{
    testing::internal::CaptureStdout();
    CXmlElement blank(CString("  "));
    blank.setText(CString("ignored"));
    EXPECT_EQ(blank.getNumAttributes(), 0);
    EXPECT_EQ(Str(blank.getText()), "");

    // Adding an element that still has a next sibling warns and appends all the same.
    CXmlElement holder(CString("h"));
    CXmlElement* a = new CXmlElement(CString("a"));
    holder.addChildElement(a);
    holder.addChildElement(new CXmlElement(CString("b")));
    CXmlElement parent(CString("p"));
    parent.addChildElement(new CXmlElement(CString("first")));
    // a now stands in two lists at once: holder still starts with it, and it still points to b.
    // Adding does not detach a node from its former parent.
    parent.addChildElement(a);
    EXPECT_EQ(parent.getChildElement(1), a);
    EXPECT_EQ(a->getParent(), &parent);
    // Removing a from holder also clears its link to b. That leaves first and a in parent and b in
    // holder; otherwise both destructors would reach the same nodes.
    holder.removeChildElement(a, false); // hand b back to its own list
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(WithoutCheckDetails(output), "Assert!\nAssert!\nAssert!\nAssert!\n");
    EXPECT_EQ(parent.getNumChildElements(), 2);
    EXPECT_EQ(holder.getNumChildElements(), 1);
}

TEST(XmlElement, EquivalenceAndDeepCopies)
{
    CXmlElement a(CString("n"));
    a.setAttribute(CString("x"), "1");
    a.setAttribute(CString("y"), "2");
    a.addTextElement(CString("t"));
    CXmlElement* child = new CXmlElement(CString("c"));
    child->setAttribute(CString("k"), "v");
    a.addChildElement(child);

    CXmlElement b(CString("n"));
    b.setAttribute(CString("y"), "2");
    // The attributes come in the other order and one is spelled X. With the flag set order is
    // ignored, and the case of attribute names does not matter.
    b.setAttribute(CString("X"), "1");
    b.addTextElement(CString("t"));
    // The child is copied because the original already belongs to a.
    b.addChildElement(new CXmlElement(*child));
    EXPECT_TRUE(a.isEquivalentTo(&b, true));
    EXPECT_FALSE(a.isEquivalentTo(&b, false));
    EXPECT_FALSE(a.isEquivalentTo(nullptr, true));
    EXPECT_TRUE(a.isEquivalentTo(&a, false));

    CXmlElement upper(CString("N"));
    // Tag names have to agree in case here, unlike in the name lookups.
    EXPECT_FALSE(CXmlElement(CString("n")).isEquivalentTo(&upper, true));

    CXmlElement copy(a);
    EXPECT_TRUE(copy.isEquivalentTo(&a, false));
    // A copy starts without a parent even if its source had one. Its children are new nodes that
    // point back to the copy, so the trees share no nodes.
    EXPECT_EQ(copy.getParent(), nullptr);
    EXPECT_NE(copy.getChildElement(1), a.getChildElement(1));
    EXPECT_EQ(copy.getChildElement(1)->getParent(), &copy);
    EXPECT_NE(copy.getFirstAttribute(), a.getFirstAttribute());

    CXmlElement assigned(CString("other"));
    assigned.addChildElement(new CXmlElement(CString("gone")));
    assigned = a;
    EXPECT_TRUE(assigned.isEquivalentTo(&a, false));
    // Self-assignment must not free the old contents before they are copied, or the element would
    // end up empty.
    assigned = assigned;
    EXPECT_TRUE(assigned.isEquivalentTo(&a, false));

    // child belongs to a, so the change shows there but not in the copy made earlier.
    child->setAttribute(CString("k"), "changed");
    EXPECT_FALSE(copy.isEquivalentTo(&a, false));
}

TEST(XmlElement, FindsElementsAndBuildsPaths)
{
    CXmlElement world(CString("world"));
    CXmlElement* crate = new CXmlElement(CString("object"));
    crate->setAttribute(CString("name"), "crate");
    CXmlElement* unnamed = new CXmlElement(CString("object"));
    CXmlElement* inner = new CXmlElement(CString("part"));
    inner->setAttribute(CString("id"), "7");
    unnamed->addChildElement(inner);
    world.addChildElement(crate);
    world.addChildElement(unnamed);

    std::map<CString, CString> names;
    // Maps a tag name to the attribute whose value stands for that element in a path. crate is
    // shown by its name; the second object has no such attribute and part has no entry, so both
    // fall back to their tags.
    names[CString("object")] = CString("name");
    EXPECT_EQ(Str(crate->GetElementPath(names)), "world.crate");
    EXPECT_EQ(Str(inner->GetElementPath(names)), "world.object.part");
    EXPECT_EQ(Str(world.GetElementPath(names)), "world");

    // The search reaches deeper levels: inner is a grandchild of world. The attribute name ignores
    // case, but the value must match exactly, so Crate finds nothing.
    EXPECT_EQ(world.FindElementWithAttributeValue(CString("id"), CString("7")), inner);
    EXPECT_EQ(world.FindElementWithAttributeValue(CString("name"), CString("Crate")), nullptr);
    CXmlElement const& constWorld = world;
    EXPECT_EQ(constWorld.FindElementWithAttributeValue(CString("NAME"), CString("crate")), crate);
}

TEST(XmlElement, TeardownFreesEveryShapeAndItsBlocksServeTheNextTree)
{
    // A parsed tree with a deep chain, wide siblings, heap-sized names and values and text, part of it moved to a
    // hand-built tree and a hand-built subtree moved in; both are torn down, and a tree read afterwards from the
    // freed blocks comes out whole. The sanitizer build checks for leaks and double frees.
    std::string const longValue(100, 'v');
    std::string text = "<root a=\"" + longValue + "\" b=\"2\">";
    for (int i = 0; i < 300; ++i)
        text += "<deep level=\"" + std::to_string(i) + "\">";
    text += "text long enough to leave the string's own buffer";
    for (int i = 0; i < 300; ++i)
        text += "</deep>";
    for (int i = 0; i < 2000; ++i)
        text += "<wide_sibling_with_a_long_tag_name i=\"" + std::to_string(i) + "\"/>";
    text += "<kept x=\"1\"><moved y=\"2\">t</moved></kept></root>";

    std::string written;
    for (int round = 0; round < 3; ++round)
    {
        CXmlDocument document(CString(text.data(), unsigned(text.size())), CCryptoEncoder());
        std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
        ASSERT_NE(root, nullptr);
        // The outermost deep element, 2000 wide siblings and kept make 2002 direct children; the
        // other 299 deep elements are nested.
        ASSERT_EQ(root->getNumChildElements(), 2002);
        std::string const now = Write(*root);
        // The first round supplies the reference. Later rounds parse the same text after the
        // earlier trees were freed, so a damaged reused block would show up as different output.
        if (round == 0)
            written = now;
        EXPECT_EQ(now, written);

        CXmlElement* kept = root->getChildByName(CString("kept"));
        ASSERT_NE(kept, nullptr);
        CXmlElement* moved = kept->getChildByName(CString("moved"));
        // Detached without deletion so that adopter can own it; leaving it in both trees would
        // have it deleted twice.
        kept->removeChildElement(moved, false);
        CXmlElement adopter(CString("adopter"));
        adopter.addChildElement(moved);
        CXmlElement* built = new CXmlElement(CString("built"));
        built->setAttribute(CString(longValue.c_str()), CString(longValue.c_str()));
        built->addTextElement(CString(longValue.c_str()));
        kept->addChildElement(built);
        // The copy is made while the arguments are evaluated, before built is replaced, so its
        // source is still alive at that point.
        EXPECT_TRUE(kept->replaceChildElement(built, new CXmlElement(*built)));

        root->deleteAllChildElementsWithTagName(CString("wide_sibling_with_a_long_tag_name"));
        EXPECT_EQ(root->getNumChildElements(), 2);
        root->removeAttribute(CString("a"));
        // moved belongs to adopter by now, so deleting children and attributes in the old tree
        // must not touch it.
        EXPECT_EQ(Str(moved->getFirstSubText()), "t");
        EXPECT_EQ(moved->getIntAttribute("y", 0), 2);
        if (round == 1)
            *kept = adopter; // assignment frees what the target held
    }
}

TEST(ThreadXmlElement, TreesMoveBetweenThreads)
{
    // Elements and attribute nodes come from per-thread pools; a tree built on one thread is freed on another.
    std::unique_ptr<CXmlElement> built;
    std::thread builder([&] {
        built.reset(new CXmlElement(CString("root")));
        for (int i = 0; i < 3000; ++i)
        {
            CXmlElement* child = new CXmlElement(CString("child"));
            child->setAttribute(CString("i"), i);
            built->addChildElement(child);
        }
    });
    // Joining comes before any use of the tree here, since the elements themselves have no locking
    // to order the two threads.
    builder.join();
    EXPECT_EQ(built->getNumChildElements(), 3000);
    // Frees the root and its 3000 children on a thread that allocated none of them, after the
    // thread that did has ended.
    std::thread releaser([&] { built.reset(); });
    releaser.join();
    CXmlElement again(CString("again"));
    for (int i = 0; i < 3000; ++i)
        again.addTextElement(CString("t"));
    // Adjacent texts stay separate nodes and are merged only when written, so the count is 3000.
    // These allocations also exercise the pools after the release on the other thread.
    EXPECT_EQ(again.getNumChildElements(), 3000);
}

namespace
{
// The document is local and gone by the time the caller sees the tree, so the tree has to hold on
// to whatever storage it uses. The caller owns the root and checks it for null.
std::unique_ptr<CXmlElement> ParseSized(std::string const& text)
{
    CXmlDocument document(CString(text.data(), unsigned(text.size())), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

std::string const LongText(60, 'L');
} // namespace

TEST(XmlElementOwnership, ParsedNodesOutliveTheirRootAndDocumentWhereverTheyGo)
{
    // A parsed tree's nodes share the document's blocks. A node taken out keeps them alive after the root is
    // deleted, whether it lives alone, under a hand-built element or under another parse's tree; the sanitizer
    // build checks that nothing is read after it is freed and nothing is left behind.
    std::string const text = "<r><keep n=\"" + LongText + "\">kept " + LongText + "<leaf k=\"1\"/></keep><drop/></r>";
    for (int where = 0; where < 3; ++where)
    {
        SCOPED_TRACE(where);
        std::unique_ptr<CXmlElement> root = ParseSized(text);
        std::unique_ptr<CXmlElement> other = ParseSized("<other><x/></other>");
        CXmlElement hand(CString("hand"));
        ASSERT_TRUE(root && other);
        CXmlElement* keep = root->getChildByName(CString("keep"));
        ASSERT_NE(keep, nullptr);
        root->removeChildElement(keep, false);
        // Declared after root, other and hand, so it is destroyed before them when an iteration
        // ends.
        std::unique_ptr<CXmlElement> alone;
        if (where == 0)
            alone.reset(keep);
        else if (where == 1)
            hand.addChildElement(keep);
        else
            other->insertChildElement(keep, 0);
        // Deletes the first tree, including drop, while keep is still in use. Everything read from
        // keep below has to come from storage that outlives its old root.
        root.reset();

        EXPECT_EQ(Str(keep->getStringAttribute("n", CString::EmptyString)), LongText);
        EXPECT_EQ(Str(keep->getFirstSubText()), "kept " + LongText);
        EXPECT_EQ(keep->getChildByName(CString("leaf"))->getIntAttribute("k", 0), 1);
        keep->setAttribute(CString("added"), CString(LongText.c_str()));
        keep->addChildElement(new CXmlElement(CString("built")));
        // The text, the parsed leaf and the new hand-built child: nodes of both origins live in
        // one list.
        EXPECT_EQ(keep->getNumChildElements(), 3);
        if (where == 2)
        {
            // The other tree lets go of its own blocks first; the adopted node keeps the first parse's.
            other->removeChildElement(keep, false);
            other.reset();
            alone.reset(keep);
        }
    }
}

TEST(XmlElementOwnership, SinglyDeletedAndChangedParsedNodesFreeWhatTheyHeld)
{
    // Parsed nodes deleted one by one, rewritten, given hand-built children and parsed children from elsewhere,
    // and a parsed node put under a hand-built child of its own tree (which must not keep its blocks for ever).
    std::string text = "<r t=\"" + LongText + "\">";
    for (int i = 0; i < 50; ++i)
        text += "<c i=\"" + std::to_string(i) + "\">" + LongText + "<d/></c>";
    text += "</r>";
    std::unique_ptr<CXmlElement> root = ParseSized(text);
    ASSERT_NE(root, nullptr);
    std::unique_ptr<CXmlElement> other = ParseSized("<o><p q=\"" + LongText + "\"/></o>");
    ASSERT_NE(other, nullptr);

    CXmlElement* first = root->getChildElement(0);
    // This one is deleted as well as detached. The remaining children move up, so index 0 below is
    // the element that had i="1".
    root->removeChildElement(first, true);
    root->getChildElement(0)->deleteAllTextElements();
    root->getChildElement(1)->deleteAllChildElements();
    root->getChildElement(2)->removeAllAttributes();
    root->getChildElement(3)->setAttribute(CString("i"), CString(LongText.c_str()));
    root->getChildElement(4)->removeAttribute(CString("i"));
    *root->getChildElement(5) = *other;
    // Taken out after the assignment above, so the copy at index 5 has its own p while this
    // original moves to index 6.
    CXmlElement* p = other->getChildByName(CString("p"));
    other->removeChildElement(p, false);
    root->getChildElement(6)->addChildElement(p);
    EXPECT_TRUE(root->replaceChildElement(root->getChildElement(7), new CXmlElement(CString("replaced"))));

    // A parsed node under a hand-built element under a parsed node of the same tree.
    CXmlElement* hand = new CXmlElement(CString("hand"));
    root->getChildElement(8)->addChildElement(hand);
    CXmlElement* moved = root->getChildElement(9);
    root->removeChildElement(moved, false);
    hand->addChildElement(moved);

    // Of 50 children one was deleted and one moved below hand; the replacement kept its slot,
    // which leaves 48.
    EXPECT_EQ(root->getNumChildElements(), 48);
    EXPECT_EQ(Str(root->getChildElement(3)->getStringAttribute("i", CString::EmptyString)), LongText);
    // Assignment replaces the tag name too, so the former c is now an o.
    EXPECT_EQ(root->getChildElement(5)->getTagName(), CString("o"));
    EXPECT_EQ(root->getChildElement(5)->getChildByName(CString("p"))->getNumAttributes(), 1);
    EXPECT_EQ(Str(p->getStringAttribute("q", CString::EmptyString)), LongText);
    // p was parsed with other but now belongs to root, so it must stay readable after its first
    // tree is gone.
    other.reset();
    EXPECT_EQ(Str(p->getStringAttribute("q", CString::EmptyString)), LongText);
    // Releasing the root here has to free the adopted p and the parsed node under hand, although
    // the latter shares storage with this very tree.
    root.reset();
}
