/*
 * Holds a list of drawables, with a list of material slots for each, and keeps them in step with
 * the owner and its scene graph. Settings such as the sort bias are stored in the component and
 * passed to the drawables that exist; SetGraphicsObject and OnActivate hand stored values to
 * drawables that arrive later. Activation fills empty slots, places the drawables and adds them to
 * the scene graph, and an owner move computes one transform for the whole list. XML reading
 * applies much of its input through the same setters and handles the materials of drawable 0.
 */
#include "framework/components/ObjectComponent_GraphicShape.h"

#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
// The position in this table is the value of LightingMode, used directly by both reading and
// writing, so the order must stay.
const char* const LightingModeNames[] = {"none", "dynamic", "static"};
const char* const MaterialClassName = "CResourceObject_Material";

bool IsMaterialObjectElement(const CXmlElement& element)
{
    // The class name must match byte for byte.
    return element.hasTagName("object") &&
           element.getStringAttribute("class", CString::EmptyString) == CString(MaterialClassName);
}

CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}
} // namespace

// [SECTION] Drawables and drawable settings

CObjectComponent_GraphicShape::CObjectComponent_GraphicShape(const CIndexedString& name)
    : CObjectComponent_GraphicShapeBase(name), GraphicsObjects(1)
{
    // A copy, so that changing this shape's material does not touch the shared default. Slot 0 has
    // no drawable yet: SetMaterial just stores the material, and SetGraphicsObject passes it on
    // later.
    auto* material = new CResourceObject_Material(*CSceneGraph::GetDefaultMaterial());
    SetMaterial(0, material, 0);
}

CObjectComponent_GraphicShape::~CObjectComponent_GraphicShape()
{
    // Each drawable is asked for its own scene graph, so this also works when the owner's world no
    // longer leads to one.
    for (const CSmartPointer<CGraphicsObjectBase>& object : GraphicsObjects)
        if (object && object->GetSceneGraph())
            object->GetSceneGraph()->RemoveGraphicsObject(*object);
    Materials.clear();
    PriorityGroup = CString::EmptyString;
    NamedTextures.clear();
    GraphicsObjects.clear();
}

CGraphicsObjectBase* CObjectComponent_GraphicShape::GetGraphicsObject(unsigned int index) const
{
    return index < GraphicsObjects.size() ? GraphicsObjects[index].Get() : nullptr;
}

// Called by OnActivate for each empty slot; a subclass overrides it to supply its own kind of
// drawable.
CGraphicsObjectBase* CObjectComponent_GraphicShape::CreateDefaultGraphicsObject(unsigned int /*index*/)
{
    return new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName());
}

void CObjectComponent_GraphicShape::SetGraphicsObject(CGraphicsObjectBase* object, unsigned int index)
{
    // Growing leaves null entries in between: index 2 on a list of one gives three entries, and
    // entry 1 stays null until it is set or OnActivate fills it.
    if (GraphicsObjects.size() < index + 1)
        GraphicsObjects.resize(index + 1);
    // The material list for this index must exist too, since the loop below reads Materials[index]
    // unchecked.
    if (Materials.size() < index + 1)
        Materials.resize(index + 1);
    CSceneGraph* sceneGraph = GetSceneGraph();
    // Held while it leaves: the entry may be the last owner of the old drawable, and the new one may be the same.
    const CSmartPointer<CGraphicsObjectBase> previous = GraphicsObjects[index];
    if (sceneGraph && previous)
        sceneGraph->RemoveGraphicsObject(*previous);
    GraphicsObjects[index] = object;
    // Comes before the null check, so the visible flag is applied again even when the slot is
    // being emptied.
    SetVisible(Visible);
    if (!object)
        return;
    object->TranslucentSortBias = TranslucentSortBias;
    // Materials set before the drawable existed reach it here, slot by slot, empty slots included
    // as null.
    for (unsigned int slot = 0; slot < Materials[index].size(); ++slot)
        object->SetMaterial(GetMaterial(slot, index), slot);
    if (sceneGraph)
    {
        // The group is set before the drawable is added, so it enters the scene graph already in
        // its group.
        if (!PriorityGroup.empty())
            object->SetPriorityGroup(CIndexedString(PriorityGroup, CIndexedString::NoNumber));
        sceneGraph->AddGraphicsObject(*object);
    }
}

// Goes straight to the drawable and is not remembered: one put into the slot later does not get
// the value, and an empty slot ignores the call.
void CObjectComponent_GraphicShape::SetShaderVariable(const CIndexedString& name, const C4DVector& value,
                                                      unsigned int index)
{
    if (CGraphicsObjectBase* object = GetGraphicsObject(index))
        object->SetShaderVariable(name, value);
}

void CObjectComponent_GraphicShape::SetPriorityGroup(const CString& name)
{
    // Without a scene graph the name is just stored; SetGraphicsObject hands it to a drawable that
    // it adds later.
    PriorityGroup = name;
    if (!GetSceneGraph())
        return;
    const CIndexedString group(name, CIndexedString::NoNumber);
    for (const CSmartPointer<CGraphicsObjectBase>& object : GraphicsObjects)
        if (object)
            object->SetPriorityGroup(group);
}

void CObjectComponent_GraphicShape::SetTranslucentSortBias(float bias)
{
    // Stored as well as passed on, because SetGraphicsObject gives the stored bias to each new
    // drawable.
    TranslucentSortBias = bias;
    for (const CSmartPointer<CGraphicsObjectBase>& object : GraphicsObjects)
        if (object)
            object->TranslucentSortBias = bias;
}

void CObjectComponent_GraphicShape::SetCustomCullDistance(float distance)
{
    for (const CSmartPointer<CGraphicsObjectBase>& object : GraphicsObjects)
    {
        if (!object)
            continue;
        object->MinCullDistance = 0.0f;
        object->MaxCullDistance = distance;
    }
    // Kept for OnActivate, which passes it to drawables that were not there when it was set.
    CustomCullDistance = distance;
}

// The order counts: empty slots are filled first, because the cull distance and the placement
// reach existing drawables only, and adding to the scene graph comes after both.
void CObjectComponent_GraphicShape::OnActivate()
{
    // By index: a subclass's drawable may call back into this component.
    for (unsigned int i = 0; i < GraphicsObjects.size(); ++i)
        if (!GraphicsObjects[i])
            SetGraphicsObject(CreateDefaultGraphicsObject(i), i);
    // Not a wasted round trip: the drawables created just above have not received the stored
    // distance yet.
    SetCustomCullDistance(GetCustomCullDistance());
    OnOwnerMove();

    // Quality stays 0 without a game. If the setting is missing or not an integer, it is created
    // as 0, so the game properties hold an entry from then on.
    int quality = 0;
    if (CGameFramework* game = CGameFramework::Game)
    {
        CPropertyTree& properties = game->GetGameProperties();
        static const CString QualityProperty("settings.graphics.quality");
        if (const auto* property = dynamic_cast<const CProperty_Int*>(properties.GetProperty(QualityProperty, PropertyType_Int)))
            quality = property->GetValue();
        else
            properties.SetProperty(QualityProperty, CProperty_Int(0));
    }

    // A world without a registered scene graph shows nothing.
    if (CSceneGraph* sceneGraph = GetSceneGraph())
    {
        for (unsigned int i = 0; i < GraphicsObjects.size(); ++i)
        {
            // The copied pointer keeps the drawable alive through the calls below, even if a
            // callback replaces the slot or grows the list.
            const CSmartPointer<CGraphicsObjectBase> object = GraphicsObjects[i];
            if (!object)
                continue;
            // A drawable created above may already have been added by SetGraphicsObject, so the
            // scene graph can get this call twice for the same one.
            sceneGraph->AddGraphicsObject(*object);
            // A negative quality is clamped first, because -1 cast to unsigned would become the
            // largest level instead of 0.
            object->ShaderLOD = static_cast<unsigned int>(quality < 0 ? 0 : quality);
        }
    }
    SetVisible(Visible);
}

void CObjectComponent_GraphicShape::OnDeactivate()
{
    // With no scene graph to be found through the owner, the drawables are left as they are and
    // the destructor takes them out through their own pointers.
    CSceneGraph* sceneGraph = GetSceneGraph();
    if (!sceneGraph)
        return;
    // The drawables leave the scene graph but keep their slots, so the next activation adds the
    // same objects again.
    for (unsigned int i = 0; i < GraphicsObjects.size(); ++i)
        if (const CSmartPointer<CGraphicsObjectBase> object = GraphicsObjects[i])
            sceneGraph->RemoveGraphicsObject(*object);
}

// [SECTION] Placement

CQuaternion CObjectComponent_GraphicShape::GetDrawableRotation(const CQuaternion& ownerRotation) const
{
    // The flag is kept up to date by SetRotation and saves the product for shapes without a
    // rotation of their own.
    return RelativeRotationIsIdentity ? ownerRotation : ownerRotation * RelativeRotation;
}

// The offset is given in the owner's axes, so it turns with the owner. With the owner at (10, 20,
// 0) and not rotated, an offset of (100, 0, 0) gives (110, 20, 0).
C3DVector CObjectComponent_GraphicShape::GetDrawablePosition(const C3DVector& ownerPosition,
                                                             const CQuaternion& ownerRotation) const
{
    const C3DVector& t = RelativeTranslation;
    // An offset this close to zero counts as none, which skips the rotation and returns the
    // owner's position exactly.
    if (std::fabs(t.X) + std::fabs(t.Y) + std::fabs(t.Z) < 3e-8f)
        return ownerPosition;
    return ownerPosition + ownerRotation.RotateVector(t);
}

void CObjectComponent_GraphicShape::OnOwnerMove()
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    static const CQuaternion Identity;
    // IgnoreOwnerRotation affects just the orientation here; the position on the next line still
    // uses the owner's real rotation for the offset.
    const CQuaternion rotation = GetDrawableRotation(IgnoreOwnerRotation ? Identity : owner->GetRotation());
    const C3DVector position = GetDrawablePosition(owner->GetPosition(), owner->GetRotation());
    for (unsigned int i = 0; i < GraphicsObjects.size(); ++i)
    {
        // Held by a copied pointer, so the drawable outlives the update even if its slot changes
        // meanwhile.
        const CSmartPointer<CGraphicsObjectBase> object = GraphicsObjects[i];
        if (!object)
            continue;
        object->Scale = RenderScale;
        object->Rotation = rotation;
        object->Position = position;
        // The scene graph keeps one queue entry per drawable, however often it is told.
        if (CSceneGraph* sceneGraph = object->GetSceneGraph())
            sceneGraph->UpdateTransform(*object);
    }
}

// Writes the position alone and leaves rotation and scale to the caller. With IgnoreOwnerRotation
// the offset is added unturned: an owner at (100, 0, 0), turned 90 degrees about z, with offset
// (50, 0, 0) gives (150, 0, 0); without the flag the offset would lie along the y axis.
void CObjectComponent_GraphicShape::PlaceAtOwnerPosition(CGraphicsObjectBase& object) const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    object.Position = IgnoreOwnerRotation ? owner->GetPosition() + RelativeTranslation
                                          : GetDrawablePosition(owner->GetPosition(), owner->GetRotation());
    if (CSceneGraph* sceneGraph = object.GetSceneGraph())
        sceneGraph->UpdateTransform(object);
}

void CObjectComponent_GraphicShape::SetPosition(const C3DVector& position)
{
    RelativeTranslation = position;
    // Independent of the owner, so the local transform is right even when OnOwnerMove returns
    // early for lack of one.
    CalculateLocalTransform();
    OnOwnerMove();
}

void CObjectComponent_GraphicShape::SetRotation(const CQuaternion& rotation)
{
    RelativeRotation = rotation;
    // Must be set before OnOwnerMove, because GetDrawableRotation trusts it: a stale true would
    // drop the new rotation.
    RelativeRotationIsIdentity = rotation.IsIdentity();
    CalculateLocalTransform();
    OnOwnerMove();
}

void CObjectComponent_GraphicShape::SetScale(const C3DVector& scale)
{
    RenderScale = scale;
    // Written to the drawables directly instead of through OnOwnerMove, so a new scale also
    // arrives without an owner and leaves position and rotation alone.
    for (const CSmartPointer<CGraphicsObjectBase>& object : GraphicsObjects)
    {
        if (!object)
            continue;
        object->Scale = scale;
        if (CSceneGraph* sceneGraph = object->GetSceneGraph())
            sceneGraph->UpdateTransform(*object);
    }
    CalculateLocalTransform();
}

const C3DBox& CObjectComponent_GraphicShape::GetBounds() const
{
    // Built on the first call and shared from then on: a box with no extent at the origin whose
    // radius is set to -1. The returned reference stays valid after the shape is gone.
    static const C3DBox Collapsed = [] {
        C3DBox box(C3DVector::ZeroVector);
        box.BoundingRadius = -1.0f;
        return box;
    }();
    return Collapsed;
}

// Builds the matrix for row vectors: scale first, then rotation, then translation in the last row.
// SetPosition, SetRotation and SetScale each call it, so LocalTransform follows the three relative
// values.
void CObjectComponent_GraphicShape::CalculateLocalTransform()
{
    const CQuaternion& q = RelativeRotation;
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    const C3DVector& s = RenderScale;
    const C3DVector& t = RelativeTranslation;
    // Holds for a unit quaternion only. A turn of 90 degrees about z has z = w = 0.7071, so 2wz is
    // 1 and 2ww - 1 is 0, and the rows become (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
    const float rows[3][3] = {
        {2 * w * w - 1 + 2 * x * x, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y},
        {2 * x * y - 2 * w * z, 2 * w * w - 1 + 2 * y * y, 2 * y * z + 2 * w * x},
        {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 2 * w * w - 1 + 2 * z * z},
    };
    const float scale[3] = {s.X, s.Y, s.Z};
    for (int r = 0; r < 3; ++r)
    {
        // A whole row takes the scale of its axis, which stretches the shape along its own axes
        // before it turns: with scale (2, 1, 1) the first row above becomes (0, 2, 0).
        for (int c = 0; c < 3; ++c)
            LocalTransform.M[r][c] = scale[r] * rows[r][c];
        LocalTransform.M[r][3] = 0.0f;
    }
    // The translation goes in unscaled, so RenderScale does not move the shape away from its
    // offset.
    LocalTransform.M[3][0] = t.X;
    LocalTransform.M[3][1] = t.Y;
    LocalTransform.M[3][2] = t.Z;
    LocalTransform.M[3][3] = 1.0f;
}

// [SECTION] Materials and named textures

void CObjectComponent_GraphicShape::SetMaterial(unsigned int slot, CResourceObject_Material* material,
                                                unsigned int graphicObjectIndex)
{
    // Both levels grow as needed, with null in the gaps: slot 2 on a list of one leaves slot 1
    // empty.
    if (Materials.size() < graphicObjectIndex + 1)
        Materials.resize(graphicObjectIndex + 1);
    std::vector<CSmartPointer<CResourceObject_Material>>& slots = Materials[graphicObjectIndex];
    if (slots.size() < slot + 1)
        slots.resize(slot + 1);
    slots[slot] = material;
    // If there is no drawable yet, the stored material waits for SetGraphicsObject.
    if (CGraphicsObjectBase* object = GetGraphicsObject(graphicObjectIndex))
        object->SetMaterial(material, slot);
}

CResourceObject_Material* CObjectComponent_GraphicShape::GetMaterial(unsigned int slot,
                                                                     unsigned int graphicObjectIndex) const
{
    // Null stands for an index out of range as well as for an empty slot.
    if (graphicObjectIndex >= Materials.size() || slot >= Materials[graphicObjectIndex].size())
        return nullptr;
    return Materials[graphicObjectIndex][slot].Get();
}

void CObjectComponent_GraphicShape::GetMaterials(std::vector<CResourceObject_Material*>& out,
                                                 unsigned int graphicObjectIndex) const
{
    // An unknown drawable leaves the caller's list untouched instead of clearing it.
    if (graphicObjectIndex >= Materials.size())
        return;
    out.clear();
    // Empty slots are copied as null, so a position in the result is still the slot number.
    for (const CSmartPointer<CResourceObject_Material>& material : Materials[graphicObjectIndex])
        out.push_back(material.Get());
}

int CObjectComponent_GraphicShape::GetMaterialIndex(const CResourceObject_Material& material,
                                                    unsigned int graphicObjectIndex) const
{
    if (graphicObjectIndex >= Materials.size())
        return -1;
    const std::vector<CSmartPointer<CResourceObject_Material>>& slots = Materials[graphicObjectIndex];
    // Compares addresses, not contents; a material used in several slots gives the lowest one.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Get() == &material)
            return static_cast<int>(i);
    return -1;
}

void CObjectComponent_GraphicShape::ClearMaterials()
{
    // Drops the component's own lists without telling the drawables, which are not given new
    // materials until the next SetMaterial or SetGraphicsObject.
    Materials.clear();
}

void CObjectComponent_GraphicShape::SetNamedTexture(const CIndexedString& name, CResourceObject_Texture* texture)
{
    // Replaces an earlier texture of that name. A null texture still makes an entry, which
    // GetNamedTexture reports like an unknown name but WriteToXML writes out.
    NamedTextures[name] = texture;
}

CResourceObject_Texture* CObjectComponent_GraphicShape::GetNamedTexture(const CIndexedString& name) const
{
    auto found = NamedTextures.find(name);
    return found != NamedTextures.end() ? found->second.Get() : nullptr;
}

void CObjectComponent_GraphicShape::RemoveNamedTexture(const CIndexedString& name)
{
    NamedTextures.erase(name);
}

// [SECTION] XML

void CObjectComponent_GraphicShape::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    ReadPropertiesFromXML(element);
    // The Flags element changes just the field, so the result is applied once after the children
    // have been read.
    SetVisible(Visible);
}

// Children take effect in document order, and a setting whose element is absent keeps its value.
// Tags not listed here are skipped.
void CObjectComponent_GraphicShape::ReadPropertiesFromXML(const CXmlElement& element)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("TranslucentSortBias"))
        {
            // A missing value resets the bias to 0, whereas Culling and Flags fall back to the
            // current values.
            SetTranslucentSortBias(child->getFloatAttribute("value", 0.0f));
        }
        else if (child->hasTagName("Culling"))
        {
            SetCustomCullDistance(child->getFloatAttribute("distance", GetCustomCullDistance()));
        }
        else if (child->hasTagName("Flags"))
        {
            Visible = child->getBoolAttribute("visible", Visible);
            ReceiveShadows = child->getBoolAttribute("ReceiveShadows", ReceiveShadows);
            CastShadows = child->getBoolAttribute("CastsShadows", CastShadows);
            AmbientOcclusion = child->getBoolAttribute("AmbientOcclusion", AmbientOcclusion);
            IgnoreOwnerRotation = child->getBoolAttribute("IgnoreOwnerRotation", IgnoreOwnerRotation);
            const CString& mode = child->getStringAttribute("LightingMode", CString::EmptyString);
            // A name that is not in the table leaves the lighting mode as it was.
            const int found = FindNameIgnoringCase(LightingModeNames, mode);
            if (found >= 0)
                LightingMode = found;
            // Only the name: drawables already in the scene graph stay in their group.
            PriorityGroup = child->getStringAttribute("PriorityGroup", PriorityGroup);
        }
        else if (child->hasTagName("NamedTextures"))
        {
            for (const CXmlElement* texture = child->getFirstChild(); texture; texture = texture->getNextElement())
            {
                if (texture->isTextElement() || !texture->hasTagName("Texture"))
                    continue;
                const CString& name = texture->getStringAttribute("name", CString::EmptyString);
                if (name.empty())
                    continue;
                const CIndexedString key(name, CIndexedString::NoNumber);
                // Deletion is checked before the resource, so a path on a deleted entry is not
                // loaded.
                if (texture->getBoolAttribute("deleted", false))
                {
                    RemoveNamedTexture(key);
                    continue;
                }
                const CString& path = texture->getStringAttribute("resource", CString::EmptyString);
                CResourceObject_Texture* loaded = nullptr;
                // An empty path, a failed load or a resource of another type ends as a null entry
                // under this name, replacing the texture that was there.
                if (!path.empty())
                    loaded = dynamic_cast<CResourceObject_Texture*>(
                        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Texture, true));
                SetNamedTexture(key, loaded);
            }
        }
        else if (child->hasTagName("RenderScale"))
        {
            C3DVector scale;
            CXmlUtil::ReadXML3DVector(scale, *child);
            SetScale(scale);
        }
        else if (child->hasTagName("RelativeRotation"))
        {
            CQuaternion rotation;
            CXmlUtil::ReadXMLRotation(rotation, *child);
            // Named with its class so that a subclass's version is not called while reading.
            CObjectComponent_GraphicShape::SetRotation(rotation);
        }
        else if (child->hasTagName("RelativeTranslation"))
        {
            C3DVector translation;
            CXmlUtil::ReadXML3DVector(translation, *child);
            // This shape's own setter: subclasses that report no offset still place their drawables by it.
            CObjectComponent_GraphicShape::SetPosition(translation);
        }
        else if (child->hasTagName("Material") || IsMaterialObjectElement(*child))
        {
            // Both spellings lead to the same reader, and both address drawable 0.
            ReadMaterialFromXML(*child, 0);
        }
        else if (child->hasTagName("Array"))
        {
            ReadMaterialArrayFromXML(*child, 0);
        }
    }
}

void CObjectComponent_GraphicShape::ReadMaterialFromXML(const CXmlElement& element, unsigned int graphicObjectIndex)
{
    // Without an Index the element means slot 0, so several such elements work on the same slot
    // one after another.
    const int index = element.getIntAttribute("Index", 0);
    // The slot index from a file drives growth: refused where a material would refuse its own.
    if (index < 0 || index > CResourceObject_Material::MaxFileIndex)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: graphic shape %s skips a material with index %d\n",
                                                 GetName().GetString().c_str(), index));
        return;
    }
    const unsigned int slot = static_cast<unsigned int>(index);
    // Erasing closes the gap: after deleting slot 1 of A, B, C, material C sits in slot 1, and a
    // later element with Index 2 addresses a new slot.
    if (element.getBoolAttribute("deleted", false))
    {
        // Nothing to take out past the end; the drawable keeps its materials until they are pushed again.
        if (graphicObjectIndex < Materials.size() && slot < Materials[graphicObjectIndex].size())
            Materials[graphicObjectIndex].erase(Materials[graphicObjectIndex].begin() + slot);
        return;
    }
    CSmartPointer<CResourceObject_Material> material;
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    if (!path.empty())
        material = dynamic_cast<CResourceObject_Material*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, true));
    // Reached without a path and also when the path gives no material; the element's own content
    // is then read instead.
    if (!material)
    {
        // The material already in the slot is read into rather than replaced. In a new shape, slot
        // 0 holds the copy made by the constructor, not the shared default.
        material = GetMaterial(slot, graphicObjectIndex);
        if (!material)
            material = new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());
        material->ReadFromXML(element);
    }
    // Needed even if the pointer is unchanged, because this call also passes the material to the
    // drawable.
    SetMaterial(slot, material.Get(), graphicObjectIndex);
}

void CObjectComponent_GraphicShape::ReadMaterialArrayFromXML(const CXmlElement& element,
                                                             unsigned int graphicObjectIndex)
{
    // The slot comes from each object's Index, not from its place in the array; children of
    // another class are passed over.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && IsMaterialObjectElement(*child))
            ReadMaterialFromXML(*child, graphicObjectIndex);
}

void CObjectComponent_GraphicShape::WriteMaterialArrayToXML(CXmlElement& element, bool full,
                                                            unsigned int graphicObjectIndex) const
{
    // A drawable without a material list gets no Array element, while an existing but empty list
    // gets an empty one.
    if (graphicObjectIndex >= Materials.size())
        return;
    CXmlElement* array = AddChild(element, "Array");
    array->setAttribute(CString("class"), MaterialClassName);
    const std::vector<CSmartPointer<CResourceObject_Material>>& slots = Materials[graphicObjectIndex];
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const CResourceObject_Material* material = slots[i].Get();
        // Empty slots are left out, and Index keeps the rest in place: slots A, null, C are
        // written as 0 and 2, and reading them into an empty list leaves slot 1 empty again.
        if (!material)
            continue;
        CXmlElement* child = AddChild(*array, "object");
        const CFile& file = material->GetFileSource();
        // A material with no source file is written out in full, since there is nothing to refer
        // to; one from a file is stored as a reference to it, without its values.
        if (file.GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) == 0)
        {
            material->WriteToXML(*child, full);
            child->setAttribute(CString("Index"), static_cast<int>(i));
            child->setAttribute(CString("resource"), CString::EmptyString);
        }
        else
        {
            child->setAttribute(CString("resource"), file);
            child->setAttribute(CString("class"), MaterialClassName);
            child->setAttribute(CString("Index"), static_cast<int>(i));
        }
    }
}

void CObjectComponent_GraphicShape::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    AddChild(element, "TranslucentSortBias")->setAttribute(CString("value"), TranslucentSortBias);
    CXmlUtil::WriteXML3DVector(element, RenderScale, true, CString("RenderScale"));
    // The rotation is stored as Euler angles, converted by way of a matrix, so reading it back may
    // give slightly different quaternion numbers.
    CEulerRotation euler;
    CMatrix3(RelativeRotation).ToEuler(euler);
    CXmlUtil::WriteXMLRotation(element, euler, true, CString("RelativeRotation"));
    AddChild(element, "Culling")->setAttribute(CString("distance"), GetCustomCullDistance());
    CXmlElement* flags = AddChild(element, "Flags");
    flags->setAttribute(CString("visible"), Visible);
    flags->setAttribute(CString("ReceiveShadows"), ReceiveShadows);
    flags->setAttribute(CString("CastsShadows"), CastShadows);
    flags->setAttribute(CString("AmbientOcclusion"), AmbientOcclusion);
    flags->setAttribute(CString("PriorityGroup"), PriorityGroup);
    flags->setAttribute(CString("IgnoreOwnerRotation"), IgnoreOwnerRotation);
    // Guards the table below: the mode is a plain number and could lie outside the three names.
    const bool knownMode = LightingMode >= 0 && LightingMode <= 2;
    flags->setAttribute(CString("LightingMode"), knownMode ? CString(LightingModeNames[LightingMode]) : CString::EmptyString);
    CXmlUtil::WriteXML3DVector(element, RelativeTranslation, true, CString("RelativeTranslation"));
    CXmlElement* textures = AddChild(element, "NamedTextures");
    for (const auto& entry : NamedTextures)
    {
        CXmlElement* texture = AddChild(*textures, "Texture");
        texture->setAttribute(CString("name"), entry.first.GetString());
        const CResourceObject_Texture* resource = entry.second.Get();
        // An entry without a texture is still written, with an empty path, so the name survives
        // saving and loading.
        texture->setAttribute(CString("resource"),
                              resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    }
    // Writes the materials of drawable 0, the same one that ReadPropertiesFromXML fills; a
    // subclass with more drawables has to write the others itself.
    if (WriteMaterials)
        WriteMaterialArrayToXML(element, full, 0);
}
