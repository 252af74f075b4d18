#pragma once
// Puts one scene light into the scene graph of its owner's world while active, and moves it with the owner: the
// light sits at the owner's position plus a relative translation (not turned) and points along the owner's x axis.
// Every setting is kept here and copied into the light record on activation; XML and SetColor write both at once.
// The class is filed under the graphic shapes in the class registry, but is not one in C++: checked casts only.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Interface_Colored.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CGraphicsObject_Light;
class CSceneGraph;

class CObjectComponent_LightSource : public CObjectComponentBase, public CInterface_Colored
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_LightSource(const CIndexedString& name);
    // Destroys the light record at once, also while a scene graph lists it: its entry there becomes null.
    ~CObjectComponent_LightSource() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // "Light: <type>" only.
    void GetDebugText(std::vector<CString>& lines) const override;
    void OnOwnerMove() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The light has no transform of its own to offer.
    const C3DVector& GetPosition() const override { return C3DVector::ZeroVector; }
    void SetPosition(const C3DVector&) override {}
    const CQuaternion& GetRotation() const override;
    void SetRotation(const CQuaternion&) override {}
    const C3DVector& GetScale() const override;
    void SetScale(const C3DVector&) override {}
    const C3DBox& GetBounds() const override { return Bounds; }
    void SetBounds(const C3DBox&) override {}

    void SetColor(const CColor& color) override;
    const CColor& GetColor() const override { return LightColor; }

    CSceneGraph* GetSceneGraph() const;
    // The old record is released, not taken out of any scene graph.
    void SetGraphicsObject(CGraphicsObject_Light* light);
    CGraphicsObject_Light* GetGraphicsObject() const { return Light.Get(); }
    // Relative to the light's position.
    void CalculateBounds();
    // 0 without an owner.
    float GetLightIntensityAtWorldPosition(const C3DVector& position) const;
    // The summed colours of the world scene graph's lights that reach the point; alpha 1.
    static CColor GetGlobalLightingAtWorldPosition(const C3DVector& position);

    // Copied into the record on activation (see CGraphicsObject_Light for their meaning).
    int AttenuationMode = 1;
    int LightType = 1;
    CColor SpecularColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    float Range = 1000.0f;
    float Attenuation = 1.0f;
    float AngleMax = 90.0f;
    float AngleExponent = 1.0f;
    bool CastsShadows = true;
    C3DVector RelativeTranslation;

private:
    CSmartPointer<CGraphicsObject_Light> Light;
    CColor LightColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    C3DBox Bounds;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_LightSource)
