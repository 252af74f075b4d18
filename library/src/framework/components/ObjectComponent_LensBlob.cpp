/*
 * Keeps a fixed pool of screen blobs and rebuilds their quads on each update. Blob types come from
 * XML into a map, and adding a blob by name picks one of the type's materials and fills a free
 * pool slot. Update ages the live blobs first and then redraws, so one that has just expired is
 * not drawn again. The drawable made by CreateDefaultGraphicsObject is shared with BuildGraphics,
 * which does nothing until it exists.
 */
#include "framework/components/ObjectComponent_LensBlob.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"
#include "framework/math/RandomFraction.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_LensBlob, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_LensBlob(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)

CObjectComponent_LensBlob::CObjectComponent_LensBlob(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name), Blobs(NumBlobs)
{
}

// The map holds plain pointers to types allocated in ReadFromXML, so they must be deleted here;
// the materials inside them are released with each type.
CObjectComponent_LensBlob::~CObjectComponent_LensBlob()
{
    for (auto& entry : BlobTypes)
        delete entry.second;
    BlobTypes.clear();
}

CGraphicsObjectBase* CObjectComponent_LensBlob::CreateDefaultGraphicsObject(unsigned int)
{
    Drawable = new CGraphicsObject_PrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName());
    Drawable->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber));
    Drawable->CullingEnabled = false;
    return Drawable.Get();
}

// Returns null for an unknown name. The pointer stays owned by the map and must not be deleted by
// the caller.
CObjectComponent_LensBlob::CBlobType* CObjectComponent_LensBlob::GetBlobDefintion(const CIndexedString& name) const
{
    const auto found = BlobTypes.find(name);
    return found != BlobTypes.end() ? found->second : nullptr;
}

void CObjectComponent_LensBlob::AddBlob(const CIndexedString& name)
{
    const CBlobType* type = GetBlobDefintion(name);
    if (!type || type->Materials.empty())
        return;
    // The cast to unsigned keeps the remainder from being negative, and the test above rules out a
    // division by zero. With 3 materials a draw of 7 gives slot 1.
    const unsigned int slot = static_cast<unsigned int>(RandomInteger()) % type->Materials.size();
    // A blob changes its material and draws with it: an empty slot adds nothing.
    if (CResourceObject_Material* material = type->Materials[slot].Get())
        AddBlob(material, type->Lifetime, type->Size, type->Jitter);
}

void CObjectComponent_LensBlob::AddBlob(CResourceObject_Material* material, float lifetime, float size, float jitter)
{
    if (!material)
        return;
    // Done before a slot is sought, so the material is changed even when the pool is full and no
    // blob appears.
    material->EnableBackfaceCulling(false, 0);
    for (CBlob& blob : Blobs)
    {
        if (blob.Remaining > 0.0f)
            continue;
        // The draws go in this order: life, x, y, size.
        blob.Life = lifetime + RandomFraction() * lifetime * 0.5f;
        // Remaining starts equal to Life, which BuildGraphics relies on for its fade. With a
        // lifetime of 2 and a draw of 0.5, both are 2 + 0.5 * 2 * 0.5 = 2.5.
        blob.Remaining = blob.Life;
        blob.Material = material;
        blob.X = RandomFraction();
        blob.Y = RandomFraction();
        blob.Jitter = jitter;
        const float scale = 1.0f + RandomFraction();
        // These are half extents as fractions of the screen, so the square is twice as wide as the
        // scaled size. Size 20 with a draw of 0.5 has scale 1.5, giving 30 / 480 = 0.0625 and 30 /
        // 320 = 0.09375.
        blob.HalfWidth = size / 480.0f * scale;
        blob.HalfHeight = size / 320.0f * scale;
        return;
    }
}

void CObjectComponent_LensBlob::UpdateBlobs(float dt)
{
    // A blob may end slightly below zero, for example 0.01 less a step of 0.03; that counts as
    // free, and it is not lowered further.
    for (CBlob& blob : Blobs)
        if (blob.Remaining > 0.0f)
            blob.Remaining -= dt;
}

void CObjectComponent_LensBlob::BuildGraphics()
{
    if (!Drawable)
        return;
    // Last update's quads must go first, or expired blobs would stay visible and live ones would
    // pile up.
    Drawable->ClearAllBuffers();
    for (const CBlob& blob : Blobs)
    {
        if (!(blob.Remaining > 0.0f) || !blob.Material)
            continue;
        // Opacity falls in a straight line from 1 to 0: with 1 left of a life of 2.5 it is 0.4.
        // Life is not zero here, because Remaining was set from it and is still above zero.
        const CColor color(1.0f, 1.0f, 1.0f, blob.Remaining / blob.Life);
        const float s1 = RandomFraction();
        const float s2 = RandomFraction();
        // Width and height get separate new draws on each build, which makes the flicker. A jitter
        // of 0.2 with a draw of 0.5 enlarges that side by 1.1; the stored half sizes stay
        // unchanged.
        const float w = blob.HalfWidth * (1.0f + s1 * blob.Jitter), h = blob.HalfHeight * (1.0f + s2 * blob.Jitter);
        const float x = blob.X, y = blob.Y;
        Drawable->AddQuadPrimitive(CQuadPrimitive(C3DVector(x - w, y - h, -0.1f), C3DVector(x - w, y + h, -0.1f),
                                                  C3DVector(x + w, y + h, -0.1f), C3DVector(x + w, y - h, -0.1f), color,
                                                  color, color, color, C2DVector(0, 0), C2DVector(0, 1),
                                                  C2DVector(1, 1), C2DVector(1, 0)),
                                   *blob.Material);
    }
}

void CObjectComponent_LensBlob::Update(float dt)
{
    UpdateBlobs(dt);
    BuildGraphics();
}

void CObjectComponent_LensBlob::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("BlobType"))
            continue;
        const CIndexedString name(child->getStringAttribute("name", CString::EmptyString), CIndexedString::NoNumber);
        // A reference into the map: a new name inserts a null pointer, which the allocation below
        // then fills in place. A repeated name finds the existing type and edits it.
        CBlobType*& type = BlobTypes[name];
        if (!type)
            type = new CBlobType;
        type->Size = child->getFloatAttribute("size", type->Size);
        type->Lifetime = child->getFloatAttribute("lifetime", type->Lifetime);
        type->Jitter = child->getFloatAttribute("jitter", type->Jitter);
        for (const CXmlElement* slot = child->getFirstChild(); slot; slot = slot->getNextElement())
        {
            if (slot->isTextElement() || !slot->hasTagName("Material"))
                continue;
            // An absent index means 0, so several materials without one overwrite each other and
            // the last one stays.
            const int index = slot->getIntAttribute("index", 0);
            // The index from level data sizes the list: bounded as a material's own file indices are.
            if (index < 0 || index > CResourceObject_Material::MaxFileIndex)
            {
                CLogOutput::OutputString(CString::Printf("WARNING: lens blob %s skips a material with index %d\n",
                                                         GetName().GetString().c_str(), index));
                continue;
            }
            CSmartPointer<CResourceObject_Material> material;
            const CString& path = slot->getStringAttribute("resource", CString::EmptyString);
            if (!path.empty())
                material = dynamic_cast<CResourceObject_Material*>(
                    CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false));
            // The list grows to fit the index and never shrinks here. Index 3 on an empty list
            // makes four slots, with 0 to 2 empty until other elements fill them.
            if (type->Materials.size() < static_cast<size_t>(index) + 1)
                type->Materials.resize(static_cast<size_t>(index) + 1);
            type->Materials[static_cast<size_t>(index)] = material;
        }
    }
}

void CObjectComponent_LensBlob::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    for (const auto& entry : BlobTypes)
    {
        const CBlobType& type = *entry.second;
        auto* child = new CXmlElement(CString("BlobType"));
        element.addChildElement(child);
        child->setAttribute(CString("name"), entry.first.GetString());
        child->setAttribute(CString("size"), type.Size);
        child->setAttribute(CString("lifetime"), type.Lifetime);
        child->setAttribute(CString("jitter"), type.Jitter);
        // Empty slots are written too, with an empty resource, so the list gets its length and
        // positions back when it is read.
        for (size_t i = 0; i < type.Materials.size(); ++i)
        {
            auto* slot = new CXmlElement(CString("Material"));
            child->addChildElement(slot);
            const CResourceObject_Material* material = type.Materials[i].Get();
            slot->setAttribute(CString("resource"), material ? material->GetFileSource().GetRelativePathName(false)
                                                             : CString::EmptyString);
            slot->setAttribute(CString("index"), static_cast<int>(i));
        }
    }
}
