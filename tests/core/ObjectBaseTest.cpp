/*
 * Follows objects through the global list, XML, templates and duplication. Reading applies the
 * template an element names first and the element's own values on top, while the reduced form of
 * writing leaves out what the template already supplies. Duplicating normally carries the state
 * over through XML and takes a new name from the class's instance counter, while a class may
 * choose copying instead. ObjectTemplateTest registers a crate template before each of its tests.
 * Instance counters belong to the class and outlast a test, so tests that depend on one set it
 * themselves.
 */
#include "framework/core/ObjectBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Walks the global list and keeps only the wanted objects, in list order, since other objects of
// the process may be listed as well. The lock is held for the whole walk so that the links cannot
// change under it by another thread that takes the same lock.
std::vector<const CObjectBase*> ListedAmong(const std::vector<const CObjectBase*>& wanted)
{
    std::vector<const CObjectBase*> found;
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection);
    for (const CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        for (const CObjectBase* candidate : wanted)
            if (object == candidate)
                found.push_back(object);
    return found;
}
} // namespace

TEST(ObjectBase, EveryLiveObjectIsListedNewestFirst)
{
    CObjectBase first(CIndexedString("first", CIndexedString::NoNumber));
    // Made on the heap so that it can be deleted while its neighbours live. That takes an object
    // out of the middle of the list, and the other two must stay linked in order.
    auto* second = new CObjectBase(CIndexedString("second", CIndexedString::NoNumber));
    CObjectBase third(*second); // a copy is a new object of its own
    EXPECT_EQ(CObjectBase::GlobalObjectList, &third);
    EXPECT_EQ(third.GetName(), second->GetName());
    EXPECT_EQ(third.GetNetworkHandle(), -1);
    EXPECT_EQ(ListedAmong({&first, second, &third}), (std::vector<const CObjectBase*>{&third, second, &first}));
    delete second;
    EXPECT_EQ(ListedAmong({&first, &third}), (std::vector<const CObjectBase*>{&third, &first}));
}

// ---------------------------------------------------------------------------------------------------------------------
// Reading, writing, templates and duplication
// ---------------------------------------------------------------------------------------------------------------------

#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <utility>

// A reflected class of the tests' own: one attribute and an optional "position" child.
class CTestCrate : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestCrate(const CIndexedString& name) : CObjectBase(name) {}

    // The base part has to run first, because it applies the template's values. Each own attribute
    // is then read with the current value as its default, so an absent one keeps what the template
    // or the constructor set, and a present one wins.
    void ReadFromXML(const CXmlElement& element) override
    {
        CObjectBase::ReadFromXML(element);
        Mass = element.getFloatAttribute("mass", Mass);
        Label = element.getStringAttribute("label", Label);
        if (CXmlElement* position = element.getChildByName("position"))
            X = position->getFloatAttribute("x", X);
    }
    // Writes the same content whether or not a full write is asked for. The reduction to
    // differences happens afterwards, in CreateObjectXMLElement.
    void WriteToXML(CXmlElement& element, bool full) const override
    {
        CObjectBase::WriteToXML(element, full);
        element.setAttribute("mass", Mass);
        element.setAttribute("label", Label);
        // Written as "Position" but looked up as "position" when read, which relies on tag names
        // being matched without regard to case. The new element is handed to its parent and not
        // deleted here.
        auto* position = new CXmlElement(CString("Position"));
        position->setAttribute("x", X);
        element.addChildElement(position);
    }
    // Counts its calls, so the duplication test can check that it runs exactly once.
    void PostSerialize() override { ++PostSerializeCalls; }

    // These defaults differ from the template's 5, "heavy" and 2, so a test can tell where a value
    // came from.
    float Mass = 1.0f;
    CString Label = "plain";
    float X = 0.0f;
    int PostSerializeCalls = 0;
};
DECLARE_OBJECT_CLASS_RECORD(CTestCrate)
IMPLEMENT_OBJECT_CLASS(CTestCrate, &Class_CObjectBase)

// Duplicated by copying the base part only.
class CTestCopiedCrate : public CTestCrate
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestCopiedCrate(const CIndexedString& name) : CTestCrate(name) { SetDuplicateByCopying(true); }
};
DECLARE_OBJECT_CLASS_RECORD(CTestCopiedCrate)
IMPLEMENT_OBJECT_CLASS(CTestCopiedCrate, &Class_CTestCrate)

namespace
{
using Attributes = std::vector<std::pair<const char*, const char*> >;

// The children are handed over to the new element, and the caller owns the result. Attributes are
// set in the given order, which matters where tests compare the written text.
CXmlElement* MakeElement(const char* tag, const Attributes& attributes, std::initializer_list<CXmlElement*> children = {})
{
    auto* element = new CXmlElement(CString(tag));
    for (const auto& attribute : attributes)
        element->setAttribute(attribute.first, attribute.second);
    for (CXmlElement* child : children)
        element->addChildElement(child);
    return element;
}

CString AsText(const CXmlElement& element)
{
    CString text;
    element.writeToString(text, CString::EmptyString, CCryptoEncoder(), "UTF-8");
    return text;
}

// A crate template registered as "objects/crate.obx": mass 5, label "heavy", x 2.
class ObjectTemplateTest : public testing::Test
{
protected:
    // The values must be set before CreateObjectXMLElement, because the element records the
    // prototype as it is at that moment. The template is registered without the "resources/"
    // prefix, while the XML of the tests names it with that prefix.
    void SetUp() override
    {
        auto* prototype = new CTestCrate(CIndexedString("TemplateCrate", 4));
        prototype->Mass = 5.0f;
        prototype->Label = "heavy";
        prototype->X = 2.0f;
        Template = new CResourceObject_ObjectTemplate("objects/crate.obx", *prototype,
                                                      prototype->CreateObjectXMLElement("object", true));
        CResourceObject::ResourceManager.RegisterResource(*Template);
    }

    // Declared before Template, so the folder is still there when the template is released.
    CTempWorkingFolder Folder;
    CSmartPointer<CResourceObject_ObjectTemplate> Template;
};
} // namespace

TEST_F(ObjectTemplateTest, ReadFromXML_ReadsTheTemplateFirstThenTheObjectsOwnElement)
{
    // The name differs from the template's "TemplateCrate", so the last check can tell whether the
    // template's name leaked into the object.
    CTestCrate crate(CIndexedString("Before", 1));
    std::unique_ptr<CXmlElement> element(
        MakeElement("object", {{"template", "resources/objects/crate.obx"}, {"label", "light"}}));
    crate.ReadFromXML(*element);

    EXPECT_EQ(crate.Mass, 5.0f);       // from the template
    EXPECT_EQ(crate.X, 2.0f);          // from the template's child
    EXPECT_EQ(crate.Label, "light");   // the object's own element wins
    EXPECT_EQ(crate.GetTemplate(), Template.Get());
    EXPECT_EQ(crate.GetTemplateName(), "objects/crate.obx");
    // No "name": the template's name does not stick.
    EXPECT_EQ(crate.GetName(), CIndexedString("Before", 1));
}

TEST_F(ObjectTemplateTest, ReadFromXML_UnknownTemplateKeepsThePreviousOne)
{
    CTestCrate crate(CIndexedString("Crate", 1));
    // Gives the crate a template to lose. An unknown name must leave it in place and only report
    // the problem. Mass stays at 1 because neither SetTemplate nor the failed read applies any
    // template values.
    crate.SetTemplate(Template.Get());
    std::unique_ptr<CXmlElement> element(MakeElement("object", {{"template", "resources/objects/missing.obx"}}));
    const std::string log = CaptureStdoutOf([&] { crate.ReadFromXML(*element); });
    EXPECT_EQ(crate.GetTemplate(), Template.Get());
    EXPECT_EQ(crate.Mass, 1.0f);
    EXPECT_NE(log.find("doesn't exist"), std::string::npos) << log;
}

TEST_F(ObjectTemplateTest, ReadFromXML_TemplateNamingItselfIsReadOnce)
{
    // Makes the template refer to itself after it was registered. Following that reference would
    // recurse without end, so it is reported and the template's values are applied once.
    Template->TemplateXmlElement->setAttribute("template", "resources/objects/crate.obx");
    CTestCrate crate(CIndexedString("Crate", 1));
    std::unique_ptr<CXmlElement> element(MakeElement("object", {{"template", "resources/objects/crate.obx"}}));
    const std::string log = CaptureStdoutOf([&] { crate.ReadFromXML(*element); });
    EXPECT_EQ(crate.Mass, 5.0f);
    EXPECT_EQ(crate.GetTemplate(), Template.Get());
    EXPECT_NE(log.find("WARNING: object template 'resources/objects/crate.obx' names itself"), std::string::npos)
        << log;
}

TEST(ObjectBaseXml, ReadFromXML_NamesAndInstanceCounters)
{
    struct Case
    {
        const char* Name;
        int CounterBefore;
        CIndexedString Expected;
        int CounterAfter;
    };
    // Reading a name with number 7 while the counter stands at 3 moves the counter to 8, so the
    // next object made by the class cannot get the same name. A counter already at 20 stays. The
    // last row ends in "_fogoff", which is no number, so it splits into "shaders/default_unlit"
    // and 0.
    const Case cases[] = {
        {"CTestCrate_7", 3, CIndexedString("CTestCrate", 7), 8},   // raised past the number
        {"CTestCrate_7", 20, CIndexedString("CTestCrate", 7), 20}, // never lowered
        {"Box", 3, CIndexedString("Box", CIndexedString::NoNumber), 3},
        {"CObjectBase_9", 3, CIndexedString("CObjectBase", 9), 3}, // another class's counter
        // A resource's name whose part before the last "_" names no class: a name, not a missing class.
        {"shaders/default_unlit_fogoff", 3, CIndexedString("shaders/default_unlit", 0), 3},
    };
    for (const Case& c : cases)
    {
        // Set anew for each row, because earlier rows and other tests have moved the class's
        // counter.
        Class_CTestCrate.SetInstanceCounter(c.CounterBefore);
        CTestCrate crate(CIndexedString("Old", 0));
        std::unique_ptr<CXmlElement> element(MakeElement("object", {{"name", c.Name}}));
        // The empty log is part of the check: none of these names may bring up a warning, not even
        // one whose base is no class.
        EXPECT_EQ(CaptureStdoutOf([&] { crate.ReadFromXML(*element); }), "") << c.Name;
        EXPECT_EQ(crate.GetName(), c.Expected) << c.Name;
        EXPECT_EQ(Class_CTestCrate.GetInstanceCounter(), c.CounterAfter) << c.Name;
    }
}

TEST_F(ObjectTemplateTest, WriteToXML_WritesClassNameAndTemplate)
{
    CObjectBase plain(CIndexedString("Crate", 3));
    CXmlElement written(CString("object"));
    plain.WriteToXML(written, false);
    // Compared as text, so the order of the attributes counts too: class first, then name.
    EXPECT_EQ(AsText(written), "<object class=\"CObjectBase\" name=\"Crate_3\"/>\r\n");

    plain.SetTemplate(Template.Get());
    CXmlElement withTemplate(CString("object"));
    plain.WriteToXML(withTemplate, false);
    // The reference is written with the "resources/" prefix, in the form ReadFromXML takes,
    // although GetTemplateName gives it without.
    EXPECT_EQ(withTemplate.getStringAttribute("template", "none"), "resources/objects/crate.obx");
}

TEST_F(ObjectTemplateTest, CreateObjectXMLElement_ReducesToTheDifferencesUnlessFull)
{
    CTestCrate crate(CIndexedString("Crate", 3));
    // The values below are set to the template's by hand, since SetTemplate only stores the link.
    // The crate then differs from its template in its name alone.
    crate.SetTemplate(Template.Get());
    crate.Mass = 5.0f;
    crate.Label = "heavy";
    crate.X = 2.0f;

    std::unique_ptr<CXmlElement> full(crate.CreateObjectXMLElement("object", true));
    // Numbers are written with "%f", so 5 becomes "5.000000". Differences are found by comparing
    // such texts.
    EXPECT_EQ(full->getStringAttribute("mass", ""), CString(CString::Printf("%f", 5.0f)));

    // "name" and "class" are always kept, so the element carries all its attributes; "Position" is always written
    // even though it equals the template's.
    std::unique_ptr<CXmlElement> reduced(crate.CreateObjectXMLElement("object", false));
    EXPECT_EQ(reduced->getNumAttributes(), full->getNumAttributes());
    ASSERT_EQ(reduced->getNumChildElements(), 1);
    EXPECT_EQ(reduced->getFirstChild()->getTagName(), "Position");
    EXPECT_EQ(reduced->getFirstChild()->getNumAttributes(), 1);
}

// Children are matched by position. An element whose attributes differ anywhere is written with
// all of them, and one that equals its counterpart is left out unless it carries an attribute that
// is always kept, such as "index".
TEST(ObjectBaseXml, FindXmlDifferences_KeepsChangedElementsWhole)
{
    // Template: <object a="1"><item a="1"/><item a="2"/></object>
    std::unique_ptr<CXmlElement> templ(
        MakeElement("object", {{"a", "1"}}, {MakeElement("item", {{"a", "1"}}), MakeElement("item", {{"a", "2"}})}));
    struct Case
    {
        const char* What;
        CXmlElement* Full;
        const char* Expected;
    };
    // In the second row the first item equals its counterpart and vanishes. The second has a="3"
    // against a="2", so both its attributes are written. In the fourth row "A" matches "a", so
    // attribute names are compared without case. In the last row "extra" has no counterpart and is
    // copied with everything beneath it.
    const Case cases[] = {
        {"equal elements give nothing",
         MakeElement("object", {{"a", "1"}}, {MakeElement("item", {{"a", "1"}}), MakeElement("item", {{"a", "2"}})}),
         "<object/>\r\n"},
        {"a changed attribute writes all of them",
         MakeElement("object", {{"a", "1"}, {"b", "x"}},
                     {MakeElement("item", {{"a", "1"}}), MakeElement("item", {{"a", "3"}, {"c", "4"}})}),
         "<object a=\"1\" b=\"x\">\r\n  <item a=\"3\" c=\"4\"/>\r\n</object>\r\n"},
        {"an always-kept attribute writes all of them",
         MakeElement("object", {{"a", "1"}, {"index", "0"}},
                     {MakeElement("item", {{"a", "1"}}), MakeElement("item", {{"a", "2"}})}),
         "<object a=\"1\" index=\"0\"/>\r\n"},
        {"values compare with case",
         MakeElement("object", {{"A", "1"}},
                     {MakeElement("item", {{"a", "1"}}), MakeElement("item", {{"a", "2"}})}),
         "<object/>\r\n"},
        {"a child beyond the template's is copied whole",
         MakeElement("object", {{"a", "1"}},
                     {MakeElement("item", {{"a", "1"}}), MakeElement("item", {{"a", "2"}}),
                      MakeElement("extra", {{"e", "1"}}, {MakeElement("deep", {{"d", "1"}})})}),
         "<object>\r\n  <extra e=\"1\">\r\n    <deep d=\"1\"/>\r\n  </extra>\r\n</object>\r\n"},
    };
    for (const Case& c : cases)
    {
        // Takes over the element that the table holds as a plain pointer. All the elements are
        // built before the loop starts, and each is freed at the end of its own round.
        std::unique_ptr<CXmlElement> full(c.Full);
        CXmlElement out(CString("object"));
        CObjectBase::FindXmlDifferences(out, *full, *templ);
        EXPECT_EQ(AsText(out), c.Expected) << c.What;
    }
}

TEST(ObjectBaseXml, FindXmlDifferences_TemplateChildWithoutCounterpartWritesDebugFiles)
{
    CTempWorkingFolder folder;
    CFile::ValidateAppDirectories();
    // The template has two children and the full element only one, so "gone" has nothing to be
    // compared with. A difference element can add or change children but has no way to say that
    // one was removed.
    std::unique_ptr<CXmlElement> templ(
        MakeElement("object", {}, {MakeElement("item", {{"a", "1"}}), MakeElement("gone", {{"g", "1"}})}));
    std::unique_ptr<CXmlElement> full(MakeElement("object", {}, {MakeElement("item", {{"a", "2"}})}));
    CXmlElement out(CString("object"));
    const std::string log = CaptureStdoutOf([&] { CObjectBase::FindXmlDifferences(out, *full, *templ); });

    const CFile editor = CFile::GetUserEditorDirectory();
    EXPECT_EQ(log, std::string("Bad element in FindXmlDifferences() xml_element debug files written to ") +
                       editor.GetFullPathName().c_str() + "\n");
    // Opened as binary so that the "\r\n" line ends reach the comparison unchanged.
    auto read = [&](const char* name) {
        std::ifstream in((editor + name).GetFullPathName().c_str(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // File 1 holds the full element, file 2 the template, and the third the differences.
    EXPECT_EQ(read("xml_element_1_debug.xml"), AsText(*full).c_str());
    EXPECT_EQ(read("xml_element_2_debug.xml"), AsText(*templ).c_str());
    EXPECT_EQ(read("xml_element_out_debug.xml"), "<object>\r\n  <item a=\"2\"/>\r\n</object>\r\n");
    // The difference element is still complete.
    EXPECT_EQ(AsText(out), "<object>\r\n  <item a=\"2\"/>\r\n</object>\r\n");
}

TEST_F(ObjectTemplateTest, Duplicate_KeepsTemplateAndValuesUnderANewName)
{
    CTestCrate source(CIndexedString("Source", 1));
    source.SetTemplate(Template.Get());
    source.Mass = 9.0f;
    source.Label = "odd";
    // Fixes the number of the new name: the object is created with 40, which moves the counter on,
    // and the copy is then named with 41.
    Class_CTestCrate.SetInstanceCounter(40);

    // The duplicate belongs to the caller. It comes back as the base type, so the cast also checks
    // that the real class was kept.
    std::unique_ptr<CObjectBase> copy(source.Duplicate());
    auto* crate = dynamic_cast<CTestCrate*>(copy.get());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetTemplate(), Template.Get());
    EXPECT_EQ(crate->Mass, 9.0f);
    EXPECT_EQ(crate->Label, "odd");
    EXPECT_EQ(crate->X, 0.0f); // its own value written over the template's
    EXPECT_EQ(crate->PostSerializeCalls, 1);
    EXPECT_EQ(crate->GetName(), CIndexedString("CTestCrate", 41)); // the factory took 40

    // The template hands out instances the same way.
    std::unique_ptr<CObjectBase> instance(Template->CreateObjectInstance(&Class_CObjectBase));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetTemplate(), Template.Get());
    // A plain cast is enough, since the template was made from a CTestCrate and creates objects of
    // that class.
    EXPECT_EQ(static_cast<CTestCrate*>(instance.get())->Mass, 5.0f);
    EXPECT_EQ(Template->CreateObjectInstance(&Class_CTestCopiedCrate), nullptr);
}

TEST_F(ObjectTemplateTest, Duplicate_ByCopyingTakesOnlyTheBasePart)
{
    CTestCopiedCrate source(CIndexedString("Source", 1));
    source.SetTemplate(Template.Get());
    source.Mass = 9.0f;
    // GetNetworkHandle returns a reference, so the handle can be set through it. A handle of 12
    // differs from the -1 of a new object and shows that the copy carried it over.
    source.GetNetworkHandle() = 12;
    source.SetFromTemplate(true);

    std::unique_ptr<CObjectBase> copy(source.Duplicate());
    auto* crate = dynamic_cast<CTestCopiedCrate*>(copy.get());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetTemplate(), Template.Get());
    EXPECT_EQ(crate->GetNetworkHandle(), 12);
    EXPECT_TRUE(crate->IsFromTemplate());
    EXPECT_TRUE(crate->IsDuplicatedByCopying());
    // The source had 9. The copy still has the 1 from its constructor, so a class that duplicates
    // by copying loses the state it adds itself.
    EXPECT_EQ(crate->Mass, 1.0f); // nothing of the derived class
    // The name is not copied either: the duplicate gets a new one based on its class.
    EXPECT_EQ(crate->GetName().GetBaseString(), "CTestCopiedCrate");
}

TEST(ObjectBaseXml, Duplicate_WithoutFactoryReportsAndGivesNull)
{
    // Reports the class record it was given, so Duplicate works with a record that the test
    // controls.
    class CNoFactory : public CObjectBase
    {
    public:
        explicit CNoFactory(const CClass& record) : CObjectBase(CIndexedString("NoFactory", 0)), Record(record) {}
        const CClass& GetClass() const override { return Record; }
        // The cast takes away only the const added by the member, as the record passed in by the
        // test is not const itself.
        CClass& GetClass() override { return const_cast<CClass&>(Record); }
        const CClass& Record;
    };
    // Made without a factory, so no new object can be created from it. It is declared before the
    // object, which refers to it and so must be destroyed first.
    CClass record("CTestNoFactory", nullptr, &Class_CObjectBase);
    CNoFactory object(record);
    CObjectBase* copy = nullptr;
    const std::string log = CaptureStdoutOf([&] { copy = object.Duplicate(); });
    EXPECT_EQ(copy, nullptr);
    EXPECT_NE(log.find("Assert!"), std::string::npos) << log;
}

TEST(ObjectBaseXml, EComparisonNames)
{
    // Each value must survive the way to its name and back, which also catches two values sharing
    // a name.
    for (unsigned int i = 0; i < CEnumClass_EComparison::NumValues; ++i)
        EXPECT_EQ(CEnumClass_EComparison::GetEnumFromString(CEnumClass_EComparison::GetString(EComparison(i))),
                  EComparison(i));
    // Names match without case but only as a whole: "Equal" is not taken for "Equals". Unknown and
    // empty texts fall back to LessThanOrEquals instead of reporting an error.
    const std::pair<const char*, EComparison> cases[] = {
        {"lessthan", LessThan},           {"EQUALS", Equals},   {"LessThanOrEquals", LessThanOrEquals},
        {"Bigger", LessThanOrEquals},     {"", LessThanOrEquals}, {"Equal", LessThanOrEquals},
        {"GreaterThanOrEquals", GreaterThanOrEquals},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CEnumClass_EComparison::GetEnumFromString(CString(c.first)), c.second) << c.first;
        // The wide overload has to give the same answers, the fallback included.
        EXPECT_EQ(CEnumClass_EComparison::GetEnumFromString(CWString(c.first)), c.second) << c.first;
    }
    EXPECT_EQ(CEnumClass_EComparison::GetString(NotEquals), "NotEquals");
    EXPECT_EQ(CEnumClass_EComparison::GetEnumFromString(CWString(L"\u014EotEquals")), NotEquals); // low 8 bits: 'N'
}
