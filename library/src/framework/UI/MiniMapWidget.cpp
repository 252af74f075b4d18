/*
 * Draws a map's picture with icons placed by world position. An update looks the map up by name
 * while none is held, takes its picture as the widget's own material and marks the render data
 * stale. The rebuild lets the base draw first, then appends one quad for each object that still
 * has an owner and a textured material. Objects are read live from the map, so no icon state is
 * stored here. The map name, flips and fallback icon material go to and from XML.
 */
#include "framework/UI/MiniMapWidget.h"

#include "framework/UI/UIResourceXml.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/XmlElement.h"

#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CMiniMapWidget, &Class_CUIWidget, return new CMiniMapWidget(CString("unnamed"));)

void CMiniMapWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("map", MapName);
    element.setAttribute("flip_x", FlipX);
    element.setAttribute("flip_y", FlipY);
    WriteUIResource(element, "DefaultIconMaterial", DefaultIconMaterial.Get());
}

void CMiniMapWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    // The current value is the default, so an absent attribute leaves the member as it was.
    MapName = element.getStringAttribute("map", MapName);
    FlipX = element.getBoolAttribute("flip_x", FlipX);
    FlipY = element.getBoolAttribute("flip_y", FlipY);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("DefaultIconMaterial"))
            ReadUIResource(DefaultIconMaterial, *child, Class_CResourceObject_Material);
}

void CMiniMapWidget::Update(float dt)
{
    // A component's update may free the widget.
    CWeakPointer<CUIWidget> self(MayBeFreedByUpdate() ? this : nullptr);
    // Remembered apart, because the weak pointer is null both when nothing was watched and when
    // the widget has been freed; only the second must stop the update before it touches a member.
    const bool watched = self;
    CUIWidget::Update(dt);
    if (watched && !self)
        return;
    // Looked up only while no map is held: a removed map nulls the pointer, and a later one of the
    // same name is then picked up.
    if (!Map && !MapName.empty())
    {
        CMiniMapManager* manager = CMiniMapManager::Get();
        Map = manager ? manager->GetMiniMap(MapName) : nullptr;
        if (CMiniMap* map = Map.Get())
        {
            if (CResourceObject_Material* picture = map->Material.Get())
            {
                // Taken as it is: the picture keeps its own depth settings.
                AssignMaterial(picture);
                ImageFit = EImageFitMode_Stretch;
                SetImageFitMode(EImageFitMode_Stretch);
            }
        }
    }
    // The icons follow their objects.
    RenderDirty = true;
}

void CMiniMapWidget::BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                                     const CWidgetRenderSettings& parent)
{
    CUIWidget::BuildRenderData(list, settings, parent);
    const CMiniMap* map = Map.Get();
    const CUIScreen* screen = GetScreen();
    if (!map || !screen)
        return;
    const C3DBox& bounds = map->Bounds;
    // A box of no size in X or Y places every icon nowhere.
    if (!(bounds.Size.X != 0.0f && bounds.Size.Y != 0.0f && std::isfinite(bounds.Size.X) &&
          std::isfinite(bounds.Size.Y)))
        return;
    const C3DBox placed = screen->TransformBoundsForRendering(settings.Box);
    const float w = placed.Size.X, h = placed.Size.Y;
    const C2DVector& pixels = screen->GetRenderResolution();
    const float pixelW = pixels.X > 0.0f ? 1.0f / pixels.X : 0.0f;
    const float pixelH = pixels.Y > 0.0f ? 1.0f / pixels.Y : 0.0f;
    bool drewIcon = false;
    // By index, the length read afresh each time.
    for (size_t i = 0; i < map->Objects.size(); ++i)
    {
        const CObjectComponent_MiniMapObject* object = map->Objects[i].Get();
        const CWorldObjectBase* owner = object ? object->GetOwner() : nullptr;
        if (!owner)
            continue;
        CResourceObject_Material* material = object->Material ? object->Material.Get() : DefaultIconMaterial.Get();
        const CResourceObject_Texture* texture = material ? material->GetTexture(0, 0) : nullptr;
        // The icon's size comes from its texture.
        if (!texture)
            continue;
        // Texture pixels over screen pixels: a texture 32 wide on a screen 1280 wide gives 0.025
        // at scale 1 and 0.05 at scale 2. A resolution of zero gives an icon of no size.
        const float iw = float(texture->GetWidth()) * pixelW * object->Scale;
        const float ih = float(texture->GetHeight()) * pixelH * object->Scale;
        const C3DVector& p = owner->GetPosition();
        // X runs against the picture: with Max.X 100 and Size.X 200, an object at X 50 gets u
        // 0.25, or 0.75 with FlipX. An object outside the box gets a value outside 0 to 1 and is
        // not clipped here.
        float u = (bounds.Max.X - p.X) / bounds.Size.X;
        float v = (p.Y - bounds.Min.Y) / bounds.Size.Y;
        if (FlipX)
            u = 1.0f - u;
        if (FlipY)
            v = 1.0f - v;
        const float left = u * w - iw / 2.0f, top = v * h - ih / 2.0f;
        // A higher priority moves the icon further negative: priority 0 gives -0.1, priority 3
        // gives -0.25.
        const float z = -0.1f - 0.05f * float(object->Priority);
        const CColor& colour = material->GetDiffuseColor(0);
        const CQuadPrimitive quad(C3DVector(left, top, z), C3DVector(left, top + ih, z),
                                  C3DVector(left + iw, top + ih, z), C3DVector(left + iw, top, z), colour, colour,
                                  colour, colour, C2DVector(0.0f, 0.0f), C2DVector(0.0f, 1.0f), C2DVector(1.0f, 1.0f),
                                  C2DVector(1.0f, 0.0f));
        list.AddQuadPrimitive(quad, *material);
        drewIcon = true;
    }
    // The base hides a list without a picture; icons still show.
    if (drewIcon)
        list.Visible = IsVisible();
}
