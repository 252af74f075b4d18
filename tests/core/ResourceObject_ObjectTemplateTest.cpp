// Instances made from object templates, replacing the prototype, reloading and the debug text.

#include "framework/core/ResourceObject_ObjectTemplate.h"

#include "framework/core/MessageBase.h"
#include "framework/core/WorldObject.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
CSmartPointer<CResourceObject_ObjectTemplate> MakeTemplate(const char* objectName)
{
    // NoNumber keeps a name such as Crate_3 as one text, which the debug text then shows
    // unchanged.
    auto* prototype = new CWorldObject(CIndexedString(objectName, CIndexedString::NoNumber));
    return CSmartPointer<CResourceObject_ObjectTemplate>(
        new CResourceObject_ObjectTemplate(CString("templates/crate.obx"), *prototype, nullptr));
}
} // namespace

TEST(ObjectTemplate, InstancesAreDistinctAndHoldTheirTemplate)
{
    CSmartPointer<CResourceObject_ObjectTemplate> crate = MakeTemplate("Crate");
    std::unique_ptr<CObjectBase> a(crate->CreateObjectInstance(nullptr));
    std::unique_ptr<CObjectBase> b(crate->CreateObjectInstance(nullptr));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetTemplate(), crate.Get());
    EXPECT_EQ(b->GetTemplate(), crate.Get());
    EXPECT_EQ(&a->GetClass(), &Class_CWorldObject);

    // The instance keeps the template alive once every other holder has let go.
    CWeakPointer<CResourceObject_ObjectTemplate> watcher(crate.Get());
    crate = nullptr;
    // With b gone as well, a alone keeps the template alive; resetting a must then delete it, so
    // an instance's hold on its template ends with the instance.
    b.reset();
    EXPECT_TRUE(watcher);
    a.reset();
    EXPECT_FALSE(watcher);
}

// A null required class accepts whatever the prototype is. Otherwise CWorldObject itself and its
// ancestors pass, while an unrelated class gives null and no instance.
TEST(ObjectTemplate, RequiredClassMustBeTheClassOrARegisteredAncestor)
{
    CSmartPointer<CResourceObject_ObjectTemplate> crate = MakeTemplate("Crate");
    struct Case
    {
        const CClass* Required;
        bool Made;
    };
    const Case cases[] = {{&Class_CWorldObject, true},
                          {&Class_CWorldObjectBase, true},
                          {&Class_CObjectBase, true},
                          {&Class_CMessageBase, false},
                          {&Class_CResourceObject, false}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CObjectBase> made(crate->CreateObjectInstance(c.Required));
        EXPECT_EQ(made != nullptr, c.Made) << c.Required->GetName().c_str();
    }
    // A template made without a prototype logs an assert but stays usable: asked for an instance
    // it returns null.
    CResourceObject_ObjectTemplate* empty = nullptr;
    const std::string log = CaptureStdoutOf([&] { empty = new CResourceObject_ObjectTemplate(CString("empty")); });
    EXPECT_NE(log.find("Assert!"), std::string::npos) << log;
    EXPECT_EQ(empty->CreateObjectInstance(nullptr), nullptr);
    delete empty;
}

TEST(ObjectTemplate, SetObjectRebuildsTheElementOnlyForAnotherObject)
{
    CSmartPointer<CResourceObject_ObjectTemplate> crate = MakeTemplate("Crate");
    auto* barrel = new CWorldObject(CIndexedString("Barrel", CIndexedString::NoNumber));
    // The name attribute of the element follows the new prototype, so the element made for Crate
    // cannot be kept.
    crate->SetObject(*barrel);
    const CXmlElement* element = crate->TemplateXmlElement;
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->getTagName().c_str(), "TemplateXml");
    EXPECT_STREQ(element->getStringAttribute("name", CString::EmptyString).c_str(), "Barrel");
    // Setting the same object again must leave the element where it is, so pointers to it stay
    // valid. Comparing addresses shows that it was not rebuilt.
    crate->SetObject(*barrel);
    EXPECT_EQ(crate->TemplateXmlElement, element);
}

TEST(ObjectTemplate, DebugTextNamesThePrototype)
{
    CSmartPointer<CResourceObject_ObjectTemplate> crate = MakeTemplate("Crate_3");
    std::vector<CString> lines;
    crate->GetDebugText(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_STREQ(lines[0].c_str(), "Name: templates/crate.obx");
    EXPECT_STREQ(lines[1].c_str(), "Class: CResourceObject_ObjectTemplate");
    EXPECT_STREQ(lines[2].c_str(), "CWorldObject template: Crate_3");
}

TEST(ObjectTemplate, ForceReloadTakesOverTheFileAndKeepsEarlierInstances)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/templates/crate.obx", "<object class=\"CWorldObject\" name=\"Old\"/>");
    CFileReader_ObjectTemplate reader;
    const CFile file("resources/templates/crate.obx");
    CSmartPointer<CResourceObject_ObjectTemplate> crate(
        static_cast<CResourceObject_ObjectTemplate*>(reader.ReadFile(file)));
    ASSERT_TRUE(crate);
    // ForceReload reads from the file source, so it is set here by hand, as ReadFile was called
    // directly and no manager did it.
    crate->SetFileSource(file);
    // Made from the old prototype; it has to outlive the exchange and go on pointing at the same
    // template object.
    std::unique_ptr<CObjectBase> before(crate->CreateObjectInstance(nullptr));

    CObjectBase* prototype = crate->TemplateObject.Get();
    folder.WriteFile("resources/templates/crate.obx", "<object class=\"CWorldObject\" name=\"New\"/>");
    // The reload goes through the global manager, not the local reader, so that manager needs a
    // reader for this file type too.
    CResourceObject::ResourceManager.RegisterFileReader(*new CFileReader_ObjectTemplate());
    CaptureStdoutOf([&] { crate->ForceReload(); });
    ASSERT_TRUE(crate->TemplateObject);
    // The template object stays the same while its content changes: prototype and element now come
    // from the New file, so holders of crate need no update.
    EXPECT_NE(crate->TemplateObject.Get(), prototype);
    ASSERT_NE(crate->TemplateXmlElement, nullptr);
    EXPECT_STREQ(crate->TemplateXmlElement->getStringAttribute("name", CString::EmptyString).c_str(), "New");
    EXPECT_EQ(before->GetTemplate(), crate.Get());

    // A file that no longer holds a template changes nothing.
    folder.WriteFile("resources/templates/crate.obx", "not xml");
    CObjectBase* current = crate->TemplateObject.Get();
    // Reading fails here, and the current prototype must stay in use rather than be replaced by
    // nothing.
    CaptureStdoutOf([&] { crate->ForceReload(); });
    EXPECT_EQ(crate->TemplateObject.Get(), current);
}
