/*
 * Checks a converter that turns one resource class into another, first on its own and then inside
 * a resource manager. Small test classes play the source, a subclass of the source and the
 * product, and the product copies name and width so that both can be followed through a
 * conversion. In the manager test a picture is registered, the same file is asked for as paint,
 * and the manager converts the picture and keeps both under one name.
 */
#include "framework/core/ObjectConverterBase.h"

#include "framework/core/ResourceObject.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>

// A source and a product of the tests' own, standing in for a texture and the material made from it.
class CTestPicture : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestPicture(const CString& name) : CResourceObject(name) {}
    // Carried over by the CTestPaint constructor, which shows that a paint was made from this very
    // picture.
    int Width = 0;
};
DECLARE_OBJECT_CLASS_RECORD(CTestPicture)
IMPLEMENT_OBJECT_CLASS_RECORD(CTestPicture, &Class_CResourceObject, return new CTestPicture("");)

class CTestPictureDetail : public CTestPicture
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestPictureDetail(const CString& name) : CTestPicture(name) {}
};
DECLARE_OBJECT_CLASS_RECORD(CTestPictureDetail)
IMPLEMENT_OBJECT_CLASS_RECORD(CTestPictureDetail, &Class_CTestPicture, return new CTestPictureDetail("");)

class CTestPaint : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestPaint(const CTestPicture& picture) : CResourceObject(picture.GetResourceName()), Width(picture.Width) {}
    int Width;
};
// A paint cannot be built without a picture, so the factory in its record returns null instead of
// a new object.
DECLARE_OBJECT_CLASS_RECORD(CTestPaint)
IMPLEMENT_OBJECT_CLASS_RECORD(CTestPaint, &Class_CResourceObject, return nullptr;)

namespace
{
using CPictureToPaint = CObjectConverter_Simple<CTestPicture, CTestPaint>;

// Counts its own deletion, so the manager's ownership shows.
class CCountedConverter : public CPictureToPaint
{
public:
    explicit CCountedConverter(int& deleted) : CPictureToPaint(Class_CTestPicture, Class_CTestPaint), Deleted(deleted) {}
    ~CCountedConverter() override { ++Deleted; }
    // A reference, so the count can be read after the converter is gone; the int it refers to has
    // to outlive the converter.
    int& Deleted;
};
} // namespace

TEST(ObjectConverter, InputClassMustMatchExactlyAndOutputMayBeAnyAncestorOfTheWanted)
{
    const CPictureToPaint converter(Class_CTestPicture, Class_CTestPaint);
    struct Case
    {
        const CClass& Input;
        const CClass& Wanted;
        bool Expected;
    };
    // The two sides follow different rules. Picture to CObjectBase passes because the product, a
    // paint, is also a CObjectBase; picture to picture fails because a paint is not a picture.
    const Case cases[] = {
        {Class_CTestPicture, Class_CTestPaint, true},
        {Class_CTestPicture, Class_CResourceObject, true},
        {Class_CTestPicture, Class_CObjectBase, true},
        {Class_CTestPaint, Class_CTestPicture, false},
        {Class_CTestPictureDetail, Class_CTestPaint, false}, // derived from the input class
        {Class_CResourceObject, Class_CTestPaint, false},
        {Class_CTestPicture, Class_CTestPicture, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converter.CanConvert(c.Input, c.Wanted), c.Expected)
            << c.Input.GetName().c_str() << " -> " << c.Wanted.GetName().c_str();

    CTestPicture picture("textures/rock.tga");
    picture.Width = 64;
    // Convert returns a new object that the caller has to delete.
    std::unique_ptr<CObjectBase> made(converter.Convert(picture));
    auto* paint = dynamic_cast<CTestPaint*>(made.get());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->Width, 64);
    EXPECT_EQ(paint->GetResourceName(), "textures/rock.tga");

    CTestPictureDetail detail("textures/detail.tga");
    // Judged by the object's own class: the detail is refused although C++ would accept it as a
    // CTestPicture.
    EXPECT_FALSE(converter.CanConvert(detail, Class_CTestPaint));
    // An input that does not fit gives null, so callers have to check the result.
    EXPECT_EQ(converter.Convert(detail), nullptr);
    CTestPaint other(picture);
    EXPECT_EQ(converter.Convert(other), nullptr);
}

TEST(ObjectConverter, ResourceManagerConvertsRegisteredResourcesAndOwnsItsConverters)
{
    CTempWorkingFolder folder;
    // Lives outside the inner block because the converter's destructor writes to it when the
    // manager is destroyed.
    int deleted = 0;
    {
        CResourceManager manager;
        auto* converter = new CCountedConverter(deleted);
        manager.RegisterResourceConverter(*converter);
        // A second entry for the same pointer would risk a second delete when the manager goes;
        // the final count of 1 guards against that.
        manager.RegisterResourceConverter(*converter); // once only
        EXPECT_EQ(manager.GetResourceConverter(Class_CTestPicture, Class_CResourceObject), converter);
        EXPECT_EQ(manager.GetResourceConverter(Class_CTestPaint, Class_CTestPicture), nullptr);

        // Declared after the manager, so this pointer and the paint below release their objects
        // before the manager is destroyed.
        CSmartPointer<CTestPicture> picture(new CTestPicture("textures/rock.tga"));
        picture->Width = 32;
        manager.RegisterResource(*picture);

        // Asked for as paint, the registered picture is converted, and the paint registered under the same name.
        CSmartPointer<CResourceObject> paint(
            manager.GetResource(CFile("resources/textures/rock.tga"), Class_CTestPaint, true));
        ASSERT_NE(dynamic_cast<CTestPaint*>(paint.Get()), nullptr);
        EXPECT_EQ(static_cast<CTestPaint*>(paint.Get())->Width, 32);
        // The name is matched ignoring case, and the class takes part in the lookup, which lets
        // picture and paint share a name.
        EXPECT_EQ(manager.GetRegisteredResource("TEXTURES/ROCK.TGA", Class_CTestPaint), paint.Get());
        EXPECT_EQ(manager.GetResource(CFile("resources/textures/rock.tga"), Class_CTestPicture, true), picture.Get());
    }
    EXPECT_EQ(deleted, 1);
}
