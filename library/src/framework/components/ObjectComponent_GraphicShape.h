#pragma once
// The component through which a world object shows drawables, and the base of every drawing component. It owns its
// drawables (the entry index is the graphics-object index) with one material array each, puts them into the owner's
// scene graph on activation, takes them out on deactivation and copies the owner's placement into them on every
// move. A plain shape shows a bare CGraphicsObjectBase, which draws nothing; subclasses bring their own drawable
// through CreateDefaultGraphicsObject or SetGraphicsObject.
//
// [SECTION] Drawables and drawable settings
// [SECTION] Placement
// [SECTION] Materials and named textures
// [SECTION] XML

#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <map>
#include <vector>

class CResourceObject_Material;
class CResourceObject_Texture;

class CObjectComponent_GraphicShape : public CObjectComponent_GraphicShapeBase
{
public:
    DECLARE_OBJECT_CLASS()

    enum ELightingMode
    {
        LightingMode_None = 0,
        LightingMode_Dynamic = 1,
        LightingMode_Static = 2
    };

    // One empty drawable entry whose slot 0 holds a private copy of the scene graph's default material.
    explicit CObjectComponent_GraphicShape(const CIndexedString& name);
    // Drawables leave whichever scene graph holds them.
    ~CObjectComponent_GraphicShape() override;

    void Update(float) override {}
    void OnOwnerMove() override;
    // Default drawables for empty entries, cull distance, placement, the graphics quality as shader LOD, the scene
    // graph, then the visibility read from XML.
    void OnActivate() override;
    void OnDeactivate() override;

    // [SECTION] Drawables and drawable settings

    // Grows the list as needed; with a scene graph present the old drawable leaves it and the new one joins at once.
    void SetGraphicsObject(CGraphicsObjectBase* object, unsigned int index) override;
    CGraphicsObjectBase* GetGraphicsObject(unsigned int index) const override;
    unsigned int GetNumGraphicsObjects() const { return static_cast<unsigned int>(GraphicsObjects.size()); }
    // A new drawable for the entry; the caller owns it.
    virtual CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index);
    virtual float GetCustomCullDistance() const { return CustomCullDistance; }
    // 0 or less: no distance culling.
    virtual void SetCustomCullDistance(float distance);

    // Nothing without a drawable at the index.
    virtual void SetShaderVariable(const CIndexedString& name, const C4DVector& value, unsigned int index);
    // Without a scene graph only the name is kept, for drawables that join later.
    void SetPriorityGroup(const CString& name);
    const CString& GetPriorityGroup() const { return PriorityGroup; }
    void SetTranslucentSortBias(float bias);
    float GetTranslucentSortBias() const { return TranslucentSortBias; }

    // What data files asked for; SetVisible changes the drawables only.
    bool GetVisibleSetting() const { return Visible; }
    bool ReceivesShadows() const { return ReceiveShadows; }
    bool CastsShadows() const { return CastShadows; }
    bool HasAmbientOcclusion() const { return AmbientOcclusion; }
    int GetLightingMode() const { return LightingMode; }
    void SetLightingMode(int mode) { LightingMode = mode; }
    bool IgnoresOwnerRotation() const { return IgnoreOwnerRotation; }
    void SetIgnoreOwnerRotation(bool ignore) { IgnoreOwnerRotation = ignore; }

    // [SECTION] Placement

    // The relative translation, rotation and render scale.
    const C3DVector& GetPosition() const override { return RelativeTranslation; }
    void SetPosition(const C3DVector& position) override;
    const CQuaternion& GetRotation() const override { return RelativeRotation; }
    void SetRotation(const CQuaternion& rotation) override;
    const C3DVector& GetScale() const override { return RenderScale; }
    void SetScale(const C3DVector& scale) override;
    // A valid box collapsed to the origin.
    const C3DBox& GetBounds() const override;
    void SetBounds(const C3DBox&) override {}
    // Render scale x relative rotation x relative translation (row vectors).
    void CalculateLocalTransform();
    // Puts the drawable at the owner's position plus the relative translation, turned by the owner's rotation unless
    // that is ignored; its rotation and scale stay as they are. Nothing without an owner.
    void PlaceAtOwnerPosition(CGraphicsObjectBase& object) const;
    const CMatrix4& GetLocalTransform() const { return LocalTransform; }

    // [SECTION] Materials and named textures

    // Grows the arrays as needed and hands the material to the entry's drawable.
    void SetMaterial(unsigned int slot, CResourceObject_Material* material, unsigned int graphicObjectIndex);
    // Null when either index is out of range.
    CResourceObject_Material* GetMaterial(unsigned int slot, unsigned int graphicObjectIndex) const;
    // The entry's slots in order (empty ones as null); out left alone for an index out of range.
    void GetMaterials(std::vector<CResourceObject_Material*>& out, unsigned int graphicObjectIndex) const;
    // The first slot holding the material, else -1.
    int GetMaterialIndex(const CResourceObject_Material& material, unsigned int graphicObjectIndex) const;
    // No entries at all afterwards; drawables keep what they have.
    void ClearMaterials();
    unsigned int GetNumMaterialEntries() const { return static_cast<unsigned int>(Materials.size()); }

    // Null allowed: the entry then holds null.
    void SetNamedTexture(const CIndexedString& name, CResourceObject_Texture* texture);
    CResourceObject_Texture* GetNamedTexture(const CIndexedString& name) const;
    void RemoveNamedTexture(const CIndexedString& name);

    // [SECTION] XML

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    virtual void ReadPropertiesFromXML(const CXmlElement& element);
    // "Index" names the slot; "deleted" takes it out; "resource" loads a file, else (or when that fails) the element
    // is read into the slot's material, a new one when it has none.
    void ReadMaterialFromXML(const CXmlElement& element, unsigned int graphicObjectIndex);
    void ReadMaterialArrayFromXML(const CXmlElement& element, unsigned int graphicObjectIndex);
    // An "Array" child with one "object" per filled slot: by reference when the material has a file, else inline.
    void WriteMaterialArrayToXML(CXmlElement& element, bool full, unsigned int graphicObjectIndex) const;

protected:
    // Particle systems take their materials from their resource.
    void SetWriteMaterials(bool write) { WriteMaterials = write; }
    void SetReceivesShadows(bool receive) { ReceiveShadows = receive; }
    bool IsRelativeRotationIdentity() const { return RelativeRotationIsIdentity; }
    // The owner's rotation, or the identity when the owner's rotation is ignored, times the relative rotation.
    CQuaternion GetDrawableRotation(const CQuaternion& ownerRotation) const;
    // The owner's position plus the relative translation turned by the owner's rotation; a translation that is
    // nearly zero gives the owner's position exactly.
    C3DVector GetDrawablePosition(const C3DVector& ownerPosition, const CQuaternion& ownerRotation) const;

private:
    CMatrix4 LocalTransform;
    std::vector<CSmartPointer<CGraphicsObjectBase>> GraphicsObjects;
    CQuaternion RelativeRotation;
    C3DVector RelativeTranslation;
    C3DVector RenderScale = C3DVector(1.0f, 1.0f, 1.0f);
    float TranslucentSortBias = 0.0f;
    float CustomCullDistance = -1.0f;
    bool Visible = true;
    bool ReceiveShadows = true;
    bool CastShadows = true;
    bool AmbientOcclusion = true;
    bool RelativeRotationIsIdentity = true;
    bool WriteMaterials = true;
    bool IgnoreOwnerRotation = false;
    std::map<CIndexedString, CSmartPointer<CResourceObject_Texture>> NamedTextures;
    int LightingMode = LightingMode_Static;
    CString PriorityGroup;
    std::vector<std::vector<CSmartPointer<CResourceObject_Material>>> Materials;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShape)
