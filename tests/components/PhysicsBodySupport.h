#pragma once
// World objects with physics bodies read from XML in a framework whose current world has its collision world, and a
// listener that writes down what it hears.

#include "components/ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsEventListener.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <cstdio>
#include <string>
#include <vector>

class PhysicsBodyTest : public ComponentWorldTest
{
protected:
    // The world is activated as a level is: it gets its game and its collision world.
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        CaptureStdoutOf([&] { Game->ActivateWorld(TheWorld); });
        ASSERT_NE(CollisionWorld(), nullptr);
    }
    CGameComponent_PhysicsSystem* System() const
    {
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
        return static_cast<CGameComponent_PhysicsSystem*>(found);
    }
    CPhysicsWorldBase* CollisionWorld() const { return System()->GetWorld(*TheWorld); }

    // A component of class T read from the XML, on a new object at the position that then enters the world.
    template <class T>
    T* Body(const std::string& xml, const C3DVector& position = C3DVector(), const char* name = "body",
            const CQuaternion& rotation = CQuaternion())
    {
        CWorldObject* object = NewObject(name, false);
        object->SetPositionAndRotation(position, rotation);
        auto* component = new T(CIndexedString(CString("physics"), CIndexedString::NoNumber));
        CaptureStdoutOf([&] { component->ReadFromXML(*Parse(xml)); });
        object->AddObjectComponent(*component, true);
        TheWorld->AddObject(*object, true);
        return component;
    }

    static std::string BoxXml(const C3DVector& size, const std::string& more = "")
    {
        char text[256];
        std::snprintf(text, sizeof(text), "<Primitives><Box><Size x='%g' y='%g' z='%g'/></Box></Primitives>",
                      size.X, size.Y, size.Z);
        return "<c>" + std::string(text) + more + "</c>";
    }
};

// Writes "Touch", "Collision" and "End" lines with the two components' owner names.
class CPhysicsRecordingListener : public CPhysicsEventListener
{
public:
    void OnPhysicsCollision(CObjectComponent_Physics& component, CObjectComponent_Physics& other) override
    {
        Add("Collision", component, other);
    }
    void OnTouch(CObjectComponent_Physics& component, CObjectComponent_Physics& other) override
    {
        Add("Touch", component, other);
    }
    void OnTouchEnd(CObjectComponent_Physics& component, CObjectComponent_Physics& other) override
    {
        Add("End", component, other);
    }

    std::vector<std::string> Heard;

private:
    void Add(const char* what, CObjectComponent_Physics& component, CObjectComponent_Physics& other)
    {
        Heard.push_back(std::string(what) + "(" + NameOf(component) + "," + NameOf(other) + ")");
    }
    static std::string NameOf(CObjectComponent_Physics& component)
    {
        return component.GetOwner() ? std::string(component.GetOwner()->GetName().GetString().c_str()) : "?";
    }
};

// A solid box from min to max on an object of its own.
inline std::string Solid(const C3DVector& min, const C3DVector& max, const char* flags = "")
{
    char text[400];
    std::snprintf(text, sizeof(text),
                  "<c><Primitives><Box><Position x='%g' y='%g' z='%g'/><Size x='%g' y='%g' z='%g'/></Box>"
                  "</Primitives>%s</c>",
                  min.X, min.Y, min.Z, max.X - min.X, max.Y - min.Y, max.Z - min.Z, flags);
    return text;
}
