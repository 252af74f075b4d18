#pragma once
// Up to 20 blobs on the lens: textured squares at random screen positions that flicker in size and fade out over
// their life. Blobs are added by the name of a "BlobType" from the component's XML (size in pixels of a 480 x 320
// screen, lifetime, flicker, materials). Blobs stay where they are on the screen whatever the owner does.

#include "framework/components/ObjectComponent_GraphicShape.h"

#include <map>
#include <vector>

#include "framework/graphics/GraphicsObject_PrimitiveList.h"

class CObjectComponent_LensBlob : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int NumBlobs = 20;

    struct CBlob
    {
        CSmartPointer<CResourceObject_Material> Material;
        float X = 0.0f;
        float Y = 0.0f;
        float HalfWidth = 0.0f;
        float HalfHeight = 0.0f;
        float Life = 0.0f;
        // The slot is free while this is 0 or less.
        float Remaining = 0.0f;
        float Jitter = 0.0f;
    };

    struct CBlobType
    {
        float Size = 20.0f;
        float Lifetime = 1.0f;
        float Jitter = 0.0f;
        // Slots may be empty.
        std::vector<CSmartPointer<CResourceObject_Material>> Materials;
    };

    explicit CObjectComponent_LensBlob(const CIndexedString& name);
    ~CObjectComponent_LensBlob() override;

    // The graphic-shape XML, then the "BlobType" elements: a name seen before changes its definition.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // UpdateBlobs, then BuildGraphics.
    void Update(float dt) override;
    void OnOwnerMove() override {}
    // A never-culled primitive list in "PRIORITY_GROUP_UI", kept as this component's.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    CBlobType* GetBlobDefintion(const CIndexedString& name) const;
    // A blob of a random material of the type; nothing for an unknown type, one without slots or an empty slot.
    void AddBlob(const CIndexedString& name);
    // Switches off the material's back-face culling (shared resource), then takes the lowest free slot; dropped
    // when all are busy.
    void AddBlob(CResourceObject_Material* material, float lifetime, float size, float jitter);
    void UpdateBlobs(float dt);
    // Refills the list with one square per live blob.
    void BuildGraphics();

    const CBlob& GetBlob(unsigned int index) const { return Blobs[index]; }
    const std::map<CIndexedString, CBlobType*>& GetBlobTypes() const { return BlobTypes; }
    CGraphicsObject_PrimitiveList* GetDrawable() const { return Drawable.Get(); }

private:
    CSmartPointer<CGraphicsObject_PrimitiveList> Drawable;
    std::vector<CBlob> Blobs;
    std::map<CIndexedString, CBlobType*> BlobTypes;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_LensBlob)
