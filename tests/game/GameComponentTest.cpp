/*
 * Tests how a game component keeps its cached resources: read from XML, written back to XML, and
 * let go on a shutdown request. Both tests enter a temporary folder and build the component
 * directly, without a framework. Ownership is shown by dropping the outside reference or by
 * watching through a weak pointer.
 */
#include "framework/game/GameComponent.h"

#include "framework/core/ResourceObject.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

TEST(GameComponent, CachedResourcesAreHeldInOrderAndWrittenBack)
{
    CTempWorkingFolder folder;
    CSmartPointer<CResourceObject> rock(new CResourceObject("textures/rock.tga"));
    rock->SetFileSource(CFile("resources/textures/rock.tga"));
    CResourceObject::ResourceManager.RegisterResource(*rock);

    CXmlElement element(CString("GameComponent"));
    // The second path differs from the first in letter case alone and still finds the registered
    // rock. The empty one makes a child without the attribute, which is held as a null entry.
    for (const char* path : {"resources/textures/rock.tga", "RESOURCES/Textures/Rock.tga", ""})
    {
        auto* cached = new CXmlElement(CString("cachedresource"));
        if (*path)
            cached->setAttribute("resource", path);
        element.addChildElement(cached);
    }
    element.addChildElement(new CXmlElement(CString("Other")));

    CGameComponent component(Class_CGameComponent.GetUniqueObjectName());
    EXPECT_EQ(component.Scope, CGameComponent::eScopeLevel);
    EXPECT_TRUE(component.Enabled);
    EXPECT_FALSE(component.UpdateWhenPaused());
    component.ReadFromXML(element);
    const auto& cached = component.GetCachedResources();
    ASSERT_EQ(cached.size(), 3u);
    EXPECT_EQ(cached[0].Get(), rock.Get());
    EXPECT_EQ(cached[1].Get(), rock.Get());
    EXPECT_EQ(cached[2].Get(), nullptr);

    CXmlElement written(CString("GameComponent"));
    component.WriteToXML(written, false);
    // The null entry is written too, so 3 entries give 3 children and keep their positions.
    ASSERT_EQ(written.getNumChildElements(), 3);
    EXPECT_EQ(written.getChildElement(0)->getStringAttribute("resource", ""), "resources/textures/rock.tga");

    // The component keeps the resource alive on its own.
    CResourceObject* held = rock.Get();
    rock = nullptr;
    EXPECT_EQ(cached[0].Get(), held);
}

TEST(GameComponent, ShutdownRequestReleasesTheCachedResources)
{
    CTempWorkingFolder folder;
    CGameComponent component(Class_CGameComponent.GetUniqueObjectName());
    // A null added through code is dropped, unlike the null entry that reading leaves.
    component.AddCachedResource(nullptr);
    EXPECT_TRUE(component.GetCachedResources().empty());

    // Held only by the component, the resource dies with the request; one held elsewhere survives it.
    CWeakPointer<CResourceObject> alone(new CResourceObject("alone"));
    CSmartPointer<CResourceObject> shared(new CResourceObject("shared"));
    component.AddCachedResource(alone.Get());
    component.AddCachedResource(shared.Get());
    // Duplicates are kept: one of the first and two of this make 3.
    component.AddCachedResource(shared.Get());
    EXPECT_EQ(component.GetCachedResources().size(), 3u);
    ASSERT_NE(alone.Get(), nullptr);

    component.OnAppShutdownRequested();
    EXPECT_TRUE(component.GetCachedResources().empty());
    EXPECT_EQ(alone.Get(), nullptr);
    EXPECT_NE(shared.Get(), nullptr);
}
