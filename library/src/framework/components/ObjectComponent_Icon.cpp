/*
 * Shows a textured square at its owner's position, either turned to the camera or laid flat. The
 * billboard is made when the shape asks for its default drawable, and that step also fills in a
 * placeholder image and a material if none were set. Until then, setters and XML reading can only
 * store values in the fields, so code touching the billboard tests for it first. When lighting is
 * on, updates periodically tint the material by the light at the owner.
 */
#include "framework/components/ObjectComponent_Icon.h"

#include "framework/components/ObjectComponent_Billboard.h"
#include "framework/components/ObjectComponent_LightSource.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Icon, &Class_CObjectComponent_GraphicShape)

namespace
{
CResourceObject_Texture* LoadTexture(const CString& path)
{
    // An empty path means no image and is not passed to the resource manager.
    if (path.empty())
        return nullptr;
    return dynamic_cast<CResourceObject_Texture*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Texture, true));
}

CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    // The parent holds the child from here on; the pointer is returned only so that the caller can
    // set attributes on it.
    return child;
}
} // namespace

CObjectComponent_Icon::CObjectComponent_Icon(const CIndexedString& name) : CObjectComponent_GraphicShape(name)
{
    // The icon brings its own material at first activation.
    SetMaterial(0, nullptr, 0);
}

CObjectComponent_Icon::~CObjectComponent_Icon() = default;

CGraphicsObjectBase* CObjectComponent_Icon::CreateDefaultGraphicsObject(unsigned int)
{
    Billboard = CObjectComponent_Billboard::MakeSquare(SizeX, SizeY);
    if (!Image)
        Image = LoadTexture(CString("resources/Editor/textures/editoricon.bmp"));
    CResourceObject_Material* material = GetMaterial(0, 0);
    if (!material)
    {
        // Held by a smart pointer while it is being set up. After SetMaterial the component's slot
        // holds it as well, which keeps the plain pointer used below valid once this block ends.
        CSmartPointer<CResourceObject_Material> made(
            new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName()));
        made->SetAddressMode(ADDRESS_Clamp, ADDRESS_Clamp, 0, 0);
        made->SetShaderResource(dynamic_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                    CFile(CString("resources/Shaders/Default_Unlit_FogOff.shd")),
                                    Class_CResourceObject_Shader, true)),
                                0);
        made->SetAlphaTestThreshhold(0.5f, 0);
        made->EnableAlphaBlend(true, 0);
        // A blended icon that wrote depth would hide things drawn after it and behind it, even
        // through its see-through parts.
        made->EnableDepthWrite(false, 0);
        SetMaterial(0, made.Get(), 0);
        material = made.Get();
    }
    // Done for a material that was already there too, so its texture in this slot is replaced by
    // the icon's image.
    material->SetTexture(Image.Get(), 0, 0);
    return Billboard.Get();
}

void CObjectComponent_Icon::SetIconImage(CResourceObject_Texture* texture)
{
    // Kept even without a billboard: CreateDefaultGraphicsObject puts it into the material later.
    Image = texture;
    if (!Billboard)
        return;
    if (CResourceObject_Material* material = Billboard->GetMaterial(0))
        material->SetTexture(texture, 0, 0);
}

void CObjectComponent_Icon::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    // A size may be negative, which would put the box's minimum above its maximum. With SizeX = -2
    // the box still runs from -2 to 2 in x.
    const float x = std::fabs(SizeX);
    const float y = std::fabs(SizeY);
    Bounds = C3DBox(C3DVector(-x, -y, 0.0f), C3DVector(x, y, 0.0f));
    // The base activation has to come first, since the billboard may not exist before it.
    if (!CameraFacing && Billboard)
    {
        CObjectComponent_Billboard::LayFlat(*Billboard);
        Billboard->SetCenterOffset(CenterOffset);
    }
}

void CObjectComponent_Icon::OnOwnerMove()
{
    if (Billboard)
        PlaceAtOwnerPosition(*Billboard);
}

void CObjectComponent_Icon::OnBeginPlay()
{
    // A random starting point within the interval spreads the light lookups of icons that begin
    // together over different frames.
    if (DoLighting)
        LightingTimer = ::RandomFraction() * LightingInterval;
}

void CObjectComponent_Icon::Update(float dt)
{
    CResourceObject_Material* material = GetMaterial(0, 0);
    const CWorldObjectBase* owner = GetOwner();
    // A dt that is not finite is refused because it would stay in the timer: after a NaN the
    // comparison below would fail on every later frame and the lighting would stop.
    if (!DoLighting || !material || !owner || !std::isfinite(dt))
        return;
    LightingTimer += dt;
    // Once past the interval, the timer is cut back at the end by whole intervals. With an
    // interval of 1 and a timer of 3.5, ceil(2.5) = 3 intervals come off and 0.5 is left, so a
    // long frame causes one relighting and not several in a row.
    if (!(LightingTimer > LightingInterval))
        return;
    const CColor light = CObjectComponent_LightSource::GetGlobalLightingAtWorldPosition(owner->GetPosition());
    // Computed from the stored Color and not from the material's current diffuse colour, so
    // repeated relighting does not darken it step by step. Light above 1 is capped: 1.6 on a red
    // of 0.5 gives 0.5, while 0.4 gives 0.2. Alpha is not capped.
    material->SetDiffuseColor(CColor(std::min(light.r, 1.0f) * Color.r, std::min(light.g, 1.0f) * Color.g,
                                     std::min(light.b, 1.0f) * Color.b, light.a * Color.a),
                              0);
    // Down to at most one interval in one step, however long the frame was.
    LightingTimer -= std::ceil((LightingTimer - LightingInterval) / LightingInterval) * LightingInterval;
}

void CObjectComponent_Icon::SetColor(const CColor& color)
{
    if (Billboard)
        Billboard->SetColor(color);
    Color = color;
}

void CObjectComponent_Icon::ReadFromXML(const CXmlElement& element)
{
    // Goes straight to the object base and past the shape's own reader, so the shape's settings
    // the icon needs are handled in the loop below. WriteToXML skips the shape in the same way.
    CObjectBase::ReadFromXML(element);
    CameraFacing = element.getBoolAttribute("CameraFacing", CameraFacing);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Image"))
        {
            SetIconImage(LoadTexture(child->getStringAttribute("resource", CString::EmptyString)));
        }
        else if (child->hasTagName("Size"))
        {
            // The billboard is null when the XML is read before activation; the sizes then take
            // effect when CreateDefaultGraphicsObject makes the square.
            CObjectComponent_Billboard::ReadSize(*child, SizeX, SizeY, Billboard.Get());
        }
        else if (child->hasTagName("RelativeTranslation"))
        {
            C3DVector translation;
            CXmlUtil::ReadXML3DVector(translation, *child);
            CObjectComponent_GraphicShape::SetPosition(translation);
        }
        else if (child->hasTagName("Flags"))
        {
            // An empty name keeps the group: drawables of a group without a name are not drawn.
            const CString& group = child->getStringAttribute("PriorityGroup", CString::EmptyString);
            if (!group.empty())
                SetPriorityGroup(group);
            // The present values serve as defaults, so a Flags element that leaves an attribute
            // out does not reset it.
            DoLighting = child->getBoolAttribute("DoLighting", DoLighting);
            SetIgnoreOwnerRotation(child->getBoolAttribute("IgnoreOwnerRotation", IgnoresOwnerRotation()));
        }
        else if (child->hasTagName("CenterOffset"))
        {
            CXmlUtil::ReadXML3DVector(CenterOffset, *child);
        }
        else if (child->hasTagName("Color"))
        {
            CXmlUtil::ReadXMLColor(Color, *child);
        }
    }
}

void CObjectComponent_Icon::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    element.setAttribute(CString("CameraFacing"), CameraFacing);
    // A flip-book's playing copy (an animated billboard's current pose) has no file of its own: its flip-book's file
    // is written, so a saved world reads an image back rather than falling back to the editor's placeholder.
    CString image = Image ? Image->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
    // Tried only when the image has no path of its own. If it is not a flip-book instance, or has
    // no flip-book, the attribute is written empty.
    if (image.empty())
        if (const auto* instance = dynamic_cast<const CResourceObject_FlipbookTextureInstance*>(Image.Get()))
            if (const CResourceObject_FlipbookTexture* flipbook = instance->GetFlipbook())
                image = flipbook->GetFileSource().GetRelativePathName(false);
    AddChild(element, "Image")->setAttribute(CString("Resource"), image);
    CObjectComponent_Billboard::WriteSize(element, SizeX, SizeY);
    CXmlUtil::WriteXML3DVector(element, GetPosition(), true, CString("RelativeTranslation"));
    CXmlUtil::WriteXML3DVector(element, CenterOffset, true, CString("CenterOffset"));
    CXmlElement* flags = AddChild(element, "Flags");
    flags->setAttribute(CString("PriorityGroup"), GetPriorityGroup());
    flags->setAttribute(CString("DoLighting"), DoLighting);
    flags->setAttribute(CString("IgnoreOwnerRotation"), IgnoresOwnerRotation());
    CXmlUtil::WriteXMLColor(element, Color, true, CString("Color"));
}
