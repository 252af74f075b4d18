/*
 * Checks how a path node component stores its link to a path and finds it again. One node is
 * written out on its own and its link is read from the XML by name; then a two-object level is
 * built as XML and loaded into a world, where the links go by id and the helper fetches the nodes
 * to compare.
 */
#include "framework/components/ObjectComponent_PathNode.h"

#include "framework/core/World.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_Path.h"

#include <gtest/gtest.h>

namespace
{
// Gives the first path node component of the object, or null when it has none, so callers assert
// on it before using it.
CObjectComponent_PathNode* PathNodeOf(const CWorldObjectBase& node)
{
    std::vector<CObjectComponent_PathNode*> found;
    node.GetComponentsOfType(found);
    return found.empty() ? nullptr : found[0];
}
} // namespace

TEST(ObjectComponentPathNode, PathObjectElementRoundTripsAndOnlyAPathCounts)
{
    CWorldObject_Path path(CIndexedString(CString("Route"), 3));
    CObjectComponent_PathNode written(CIndexedString(CString("Node"), CIndexedString::NoNumber));
    written.SetPathObject(&path);
    CXmlElement element(CString("object"));
    written.WriteToXML(element, true);
    const CXmlElement* reference = element.getChildByName(CString("PathObject"));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->getStringAttribute("reference_name", CString()), CString("Route_3"));

    // In a level the reference goes by id; one naming an object that is no path links the node to nothing.
    CXmlElement level(CString("world"));
    auto addObject = [&level](const char* className, int id, int pathId) {
        auto* object = new CXmlElement(CString("object"));
        object->setAttribute(CString("class"), CString(className));
        object->setAttribute(CString("id"), id);
        auto* component = new CXmlElement(CString("object"));
        component->setAttribute(CString("class"), CString("CObjectComponent_PathNode"));
        auto* pathReference = new CXmlElement(CString("PathObject"));
        pathReference->setAttribute(CString("reference_id"), pathId);
        component->addChildElement(pathReference);
        object->addChildElement(component);
        level.addChildElement(object);
    };
    // The two objects refer to each other: the path with id 0 names the plain object 1, so its
    // node must end with null, while object 1 names id 0 and must end with the path.
    addObject("CWorldObject_Path", 0, 1);
    addObject("CWorldObject", 1, 0);
    CWorld world;
    ASSERT_TRUE(world.InitFromXml(level));
    const CWorldObjectBase* readPath = world.GetObjects()[0].Get();
    const CWorldObjectBase* node = world.GetObjects()[1].Get();
    ASSERT_NE(PathNodeOf(*node), nullptr);
    EXPECT_EQ(PathNodeOf(*node)->GetPathObject(), readPath);
    ASSERT_NE(PathNodeOf(*readPath), nullptr);
    EXPECT_EQ(PathNodeOf(*readPath)->GetPathObject(), nullptr);
}
