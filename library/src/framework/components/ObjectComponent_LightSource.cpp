/*
 * Ties a light record used by the scene graph to a world object, and answers how strongly places
 * are lit. The settings are held twice, in the component and in the record: the XML reader updates
 * both, and OnActivate copies them across again when it adds the light to the graph. Position and
 * direction come from the owner and are refreshed by OnOwnerMove, which also recalculates the
 * bounds. Nearly all methods allow for a missing record, owner or scene graph.
 */
#include "framework/components/ObjectComponent_LightSource.h"

#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/core/EnumText.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

namespace
{
// The order matters: a name's position is the AttenuationMode number, from 0, that the intensity
// switch uses.
const char* const AttenuationModeNames[] = {"Constant", "Linear", "Quadratic"};
// Light types count from 1, so readers add 1 to the position and writers subtract it. Reordering
// the names would change what saved files mean.
const char* const LightTypeNames[] = {"Directional", "Point", "Spot", "Ambient"};

// The position of the name in the table plus first, or fallback for none.
template <unsigned int N> int FindName(const char* const (&names)[N], const CString& text, int first, int fallback)
{
    // With first at 1, "spot" is found at position 2 and gives 3; a name not in the table gives
    // the fallback.
    const int found = FindNameIgnoringCase(names, text);
    return found >= 0 ? first + found : fallback;
}

const CQuaternion IdentityRotation(0.0f, 0.0f, 0.0f, 1.0f);
const C3DVector UnitScale(1.0f, 1.0f, 1.0f);
} // namespace

// The record is made together with the component, so settings read from XML can be stored in it
// before activation.
CObjectComponent_LightSource::CObjectComponent_LightSource(const CIndexedString& name)
    : CObjectComponentBase(name),
      Light(new CGraphicsObject_Light(Class_CGraphicsObject_Light.GetUniqueObjectName()))
{
}

CObjectComponent_LightSource::~CObjectComponent_LightSource()
{
    // Every pointer to the record, a scene graph's list entry included, becomes null.
    delete Light.Get();
}

// A fixed identity, whatever the owner's rotation; the owner's turn reaches the light through
// Direction in OnOwnerMove.
const CQuaternion& CObjectComponent_LightSource::GetRotation() const
{
    return IdentityRotation;
}

const C3DVector& CObjectComponent_LightSource::GetScale() const
{
    return UnitScale;
}

CSceneGraph* CObjectComponent_LightSource::GetSceneGraph() const
{
    return CObjectComponent_GraphicShapeBase::GetSceneGraphOf(*this);
}

// The record given here becomes the one the destructor deletes, so nobody else may delete it as
// their own. It takes over the component's settings at the next OnActivate, not in this call.
void CObjectComponent_LightSource::SetGraphicsObject(CGraphicsObject_Light* light)
{
    Light = light;
}

void CObjectComponent_LightSource::SetColor(const CColor& color)
{
    LightColor = color;
    if (CGraphicsObject_Light* light = Light.Get())
        light->LightColor = color;
}

void CObjectComponent_LightSource::OnActivate()
{
    CSceneGraph* sceneGraph = GetSceneGraph();
    CGraphicsObject_Light* light = Light.Get();
    if (!sceneGraph || !light)
        return;
    CalculateBounds();
    // The record joins the graph first and is then filled from the component's fields, which
    // brings in values that were set on the component alone.
    sceneGraph->AddLight(*light);
    light->AttenuationMode = static_cast<EAttenuationMode>(AttenuationMode);
    light->LightType = LightType;
    light->LightColor = LightColor;
    light->SpecularColor = SpecularColor;
    light->Range = Range;
    light->Attenuation = Attenuation;
    light->AngleMax = AngleMax;
    light->AngleExponent = AngleExponent;
    // Sets the position and direction, which are taken from the owner and not from the fields
    // copied above.
    OnOwnerMove();
}

void CObjectComponent_LightSource::OnDeactivate()
{
    CSceneGraph* sceneGraph = GetSceneGraph();
    if (sceneGraph && Light)
        sceneGraph->RemoveLight(*Light);
}

void CObjectComponent_LightSource::OnOwnerMove()
{
    const CWorldObjectBase* owner = GetOwner();
    CGraphicsObject_Light* light = Light.Get();
    if (!owner || !light)
        return;
    // The offset is added along the world axes and does not turn with the owner. An owner at (10,
    // 0, 0) with an offset of (0, 2, 0) puts the light at (10, 2, 0) for any rotation.
    light->Position = owner->GetPosition() + RelativeTranslation;
    light->Direction = owner->GetRotation().ForwardVector();
    CalculateBounds();
}

void CObjectComponent_LightSource::CalculateBounds()
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (LightType == CGraphicsObject_Light::LightType_Point)
    {
        // The absolute value keeps the box's minimum corner below its maximum when Range is
        // negative. The box is centred on the origin; no position is added.
        const float r = std::fabs(Range);
        Bounds = C3DBox(C3DVector(-r, -r, -r), C3DVector(r, r, r));
    }
    else if (LightType == CGraphicsObject_Light::LightType_Spot)
    {
        const CQuaternion& q = owner->GetRotation();
        const C3DVector forward = q.ForwardVector();
        const C3DVector up = q.RotateVector(C3DVector(0.0f, 1.0f, 0.0f));
        const C3DVector side = q.RotateVector(C3DVector(0.0f, 0.0f, 1.0f));
        const C3DVector tip = forward * Range;
        // The cone angle is in degrees, as the 45 degree cut-off says.
        const float spread = AngleMax < 45.0f ? Range * std::tan(AngleMax * 3.14159265f / 180.0f) : Range;
        Bounds = C3DBox(C3DVector::ZeroVector);
        Bounds += tip;
        Bounds += tip + up * spread;
        Bounds += tip + side * spread;
    }
    else
    {
        // Directional and ambient lights get a fixed box that does not depend on Range.
        Bounds = C3DBox(C3DVector(-100.0f, -100.0f, -100.0f), C3DVector(100.0f, 100.0f, 100.0f));
    }
    // Comes last because each branch assigns a whole new box, which would overwrite a value set
    // earlier.
    Bounds.BoundingRadius = -1.0f;
}

// Directional and ambient lights count in full everywhere. A point light is judged by its
// distance, and other types give 0, as does a component without an owner. Colour plays no part in
// the result.
float CObjectComponent_LightSource::GetLightIntensityAtWorldPosition(const C3DVector& position) const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return 0.0f;
    if (LightType == CGraphicsObject_Light::LightType_Directional || LightType == CGraphicsObject_Light::LightType_Ambient)
        return 1.0f;
    if (LightType != CGraphicsObject_Light::LightType_Point)
        return 0.0f;
    const C3DVector light = owner->GetPosition() + RelativeTranslation;
    const double dx = static_cast<double>(light.X) - position.X;
    const double dy = static_cast<double>(light.Y) - position.Y;
    const double dz = static_cast<double>(light.Z) - position.Z;
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    // A position exactly at Range is still lit.
    if (Range < distance)
        return 0.0f;
    // At distance 0 the divisions below give infinity, or NaN when Range is 0 as well; infinity is
    // cut to 1 and NaN is turned into 1.
    auto clamped = [](float value) { return std::isnan(value) ? 1.0f : std::min(1.0f, std::max(0.0f, value)); };
    switch (AttenuationMode)
    {
    case 0:
    {
        // Not clamped, but a zero attenuation is unbounded like the other forms at distance 0, and counts as 1.
        const float value = 1.0f / Attenuation;
        return std::isfinite(value) ? value : 1.0f;
    }
    case 1:
        // Full strength up to a tenth of Range, then falling with distance. Range 50 gives 1 up to
        // distance 5, 0.5 at 10 and 0.1 at 50, where the cut-off above takes over.
        return clamped(Range / (10.0f * distance));
    case 2:
        return clamped(Range * Range / (10.0f * distance));
    default:
        return 0.0f;
    }
}

// Adds up the colours of the lights that reach the position, without fading them by distance and
// without a limit: two lights with red 0.8 give 1.6. Alpha stays 1. With no game or scene graph
// the result is black.
CColor CObjectComponent_LightSource::GetGlobalLightingAtWorldPosition(const C3DVector& position)
{
    CColor sum(0.0f, 0.0f, 0.0f, 1.0f);
    const CSceneGraph* sceneGraph = CGameFramework::Game ? CGameFramework::Game->GameWorldSceneGraph : nullptr;
    if (!sceneGraph)
        return sum;
    for (unsigned int i = 0; i < sceneGraph->GetNumActiveLights(); ++i)
    {
        const CGraphicsObject_Light* light = sceneGraph->GetLight(static_cast<int>(i));
        // Entries can be null, since deleting a light record clears the pointers to it.
        if (!light)
            continue;
        // Comparing squares avoids a square root. The test is strict, so a light exactly Range
        // away is left out, and lights other than ambient ones, directional included, must pass
        // it.
        if (light->LightType != CGraphicsObject_Light::LightType_Ambient &&
            !(light->Range * light->Range > (light->Position - position).GetMagnitudeSquared()))
            continue;
        sum.r += light->LightColor.r;
        sum.g += light->LightColor.g;
        sum.b += light->LightColor.b;
    }
    return sum;
}

// Settings whose element is absent keep their value. Each one that is read goes to the record at
// once, so a light already in the scene changes without a new activation.
void CObjectComponent_LightSource::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    CGraphicsObject_Light* light = Light.Get();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("AttenuationMode"))
        {
            const CString mode = child->getStringAttribute("mode", CString("Linear"));
            // An absent attribute means "Linear", while a name not in the table keeps the current
            // mode.
            AttenuationMode = FindName(AttenuationModeNames, mode, 0, AttenuationMode);
            if (light)
                light->AttenuationMode = static_cast<EAttenuationMode>(AttenuationMode);
        }
        else if (child->hasTagName("LightType"))
        {
            const CString type = child->getStringAttribute("type", CString("Directional"));
            // Types start at 1, so "Point" at position 1 becomes 2; an unknown name keeps the
            // current type.
            LightType = FindName(LightTypeNames, type, 1, LightType);
            if (light)
                light->LightType = LightType;
        }
        else if (child->hasTagName("LightColor"))
        {
            CColor color;
            CXmlUtil::ReadXMLColor(color, *child);
            SetColor(color);
        }
        else if (child->hasTagName("SpecularColor"))
        {
            CXmlUtil::ReadXMLColor(SpecularColor, *child);
            if (light)
                light->SpecularColor = SpecularColor;
        }
        else if (child->hasTagName("Range"))
        {
            // An element without its value sets 0 rather than keeping the old range. The numeric
            // settings below work the same way, with 1 as the default for Attenuation.
            Range = child->getFloatAttribute("value", 0.0f);
            if (light)
                light->Range = Range;
        }
        else if (child->hasTagName("Attenuation"))
        {
            Attenuation = child->getFloatAttribute("value", 1.0f);
            if (light)
                light->Attenuation = Attenuation;
        }
        else if (child->hasTagName("AngleMax"))
        {
            AngleMax = child->getFloatAttribute("value", 0.0f);
            if (light)
                light->AngleMax = AngleMax;
        }
        else if (child->hasTagName("AngleExponent"))
        {
            AngleExponent = child->getFloatAttribute("value", 0.0f);
            if (light)
                light->AngleExponent = AngleExponent;
        }
        else if (child->hasTagName("Flags"))
        {
            CastsShadows = child->getBoolAttribute("CastsShadows", false);
        }
        else if (child->hasTagName("RelativeTranslation"))
        {
            CXmlUtil::ReadXML3DVector(RelativeTranslation, *child);
            // Moves the light by the new offset straight away; without an owner it does nothing,
            // and the offset is applied on activation or the next move.
            OnOwnerMove();
        }
    }
}

void CObjectComponent_LightSource::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    // Attaches a new child element and returns it, so the caller can set its attribute in the same
    // statement.
    auto add = [&element](const char* tag) {
        auto* child = new CXmlElement(CString(tag));
        element.addChildElement(child);
        return child;
    };
    // Guards the table lookup, as the mode is a plain number: a value outside 0 to 2 is saved as
    // "Linear".
    const bool knownMode = AttenuationMode >= 0 && AttenuationMode <= 2;
    add("AttenuationMode")->setAttribute(CString("mode"), AttenuationModeNames[knownMode ? AttenuationMode : 1]);
    // Type 3 reads position 2, "Spot"; a number outside 1 to 4 is saved as "Directional".
    const bool knownType = LightType >= 1 && LightType <= 4;
    add("LightType")->setAttribute(CString("type"), LightTypeNames[knownType ? LightType - 1 : 0]);
    CXmlUtil::WriteXMLColor(element, LightColor, true, CString("LightColor"));
    CXmlUtil::WriteXMLColor(element, SpecularColor, true, CString("SpecularColor"));
    add("Range")->setAttribute(CString("value"), Range);
    add("Attenuation")->setAttribute(CString("value"), Attenuation);
    add("AngleMax")->setAttribute(CString("value"), AngleMax);
    add("AngleExponent")->setAttribute(CString("value"), AngleExponent);
    add("Flags")->setAttribute(CString("CastsShadows"), CastsShadows);
    CXmlUtil::WriteXML3DVector(element, RelativeTranslation, true, CString("RelativeTranslation"));
}

void CObjectComponent_LightSource::GetDebugText(std::vector<CString>& lines) const
{
    // The same range check as in WriteToXML, but an unknown type is shown as such instead of being
    // given a default name.
    const bool known = LightType >= 1 && LightType <= 4;
    lines.push_back(CString("Light: ") + (known ? LightTypeNames[LightType - 1] : "<unknowntype>"));
}
