#pragma once
// Sets the global fog of the scene graph that draws its owner's world and keeps it on while active. The fog shows
// only through shaders that ask for it; this component never talks to the renderer.

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Color.h"

class CSceneGraph;

class CObjectComponent_Fog : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Fog(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Switches the fog of the remembered scene graph on with every setting; nothing without one.
    void UpdateFogSettings();
    // Remembers the scene graph of the owner's world (none without owner or world) and pushes the settings.
    void OnActivate() override;
    // Switches the fog of the remembered scene graph off; its values stay there. The scene graph is the one the
    // fog went into, also when the world has already let go of it.
    void OnDeactivate() override;
    // Child elements in document order, then the settings go out at once.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    EFogAttenuationMode GetAttenuationMode() const { return AttenuationMode; }
    const CColor& GetFogColor() const { return FogColor; }
    float GetDensity() const { return Density; }
    float GetStartDistance() const { return StartDistance; }
    float GetEndDistance() const { return EndDistance; }

private:
    EFogAttenuationMode AttenuationMode = FOG_Linear;
    CColor FogColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    float Density = 0.5f;
    float StartDistance = 100.0f;
    float EndDistance = 10000.0f;
    // Not owned: a world's scene graph outlives the objects drawn in it.
    CSceneGraph* SceneGraph = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Fog)
