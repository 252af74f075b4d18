/*
 * Connects an object's heightmap overlay to the blob-shadow manager, so that shadows over the
 * object become fragments drawn on its ground. Activation binds the drawable first and then
 * registers the owner as a receiver; deactivation takes the owner out again. In between, shadows
 * are added and removed by address, and the fragment set reaches the drawable either at the
 * overlay's next update or at once through a refresh.
 */
#include "framework/components/ObjectComponent_HeightmapShadowOverlay.h"

#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/File.h"

#include <cmath>

// The class record is built by the central registration unit.

CResourceObject_Texture* CObjectComponent_HeightmapShadowOverlay::GetShadowTexture()
{
    static const CString Name("DefaultShadowTexture");
    // The registry is asked on every call instead of keeping a static pointer to the texture, so
    // the result is whatever is registered under the name now.
    if (auto* registered = dynamic_cast<CResourceObject_Texture*>(
            CResourceObject::ResourceManager.GetRegisteredResource(Name, Class_CResourceObject_Texture)))
        return registered;
    const unsigned int side = 64;
    auto* texture = new CResourceObject_Texture(Name, side, side, PF_RGB888);
    CResourceObject::ResourceManager.RegisterResource(*texture);
    unsigned char* texel = texture->GetImageData()[0].Data;
    for (unsigned int i = 0; i < side; ++i)
    {
        for (unsigned int j = 0; j < side; ++j, texel += 3)
        {
            const float di = 32.0f - static_cast<float>(i), dj = 32.0f - static_cast<float>(j);
            // x is 1 at the centre and drops by 1/32 per texel of distance. At distance 16 it is
            // 0.5 and gives 255, at 24 it is 0.25 and gives 127, and at 32 it is 0. The corner
            // texel (0, 0) lies about 45 away, so x is negative there and has to be clamped before
            // the conversion to an unsigned char.
            const float x = 1.0f - std::sqrt(di * di + dj * dj) * 0.03125f;
            const unsigned char value =
                x < 0.0f ? 0 : (x > 0.5f ? 255 : static_cast<unsigned char>(x * 2.0f * 255.0f));
            texel[0] = texel[1] = texel[2] = value;
        }
    }
    return texture;
}

void CObjectComponent_HeightmapShadowOverlay::InitHeightmapGraphicsObject()
{
    CObjectComponent_HeightmapOverlay::InitHeightmapGraphicsObject();
    if (!GetMaterial(0, 0))
    {
        if (const CResourceObject_Material* fallback = CSceneGraph::GetDefaultMaterial())
        {
            auto* material = new CResourceObject_Material(*fallback);
            SetMaterial(0, material, 0);
            material->SetTexture(GetShadowTexture(), 0, 0);
            material->SetShaderResource(
                dynamic_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                    CFile(CString("resources/Shaders/default_Unlit_FogOff.shd")), Class_CResourceObject_Shader, false)),
                0);
            material->SetDiffuseColor(CColor(0.25f, 0.25f, 0.25f, 1.0f), 0);
            material->SetAddressMode(ADDRESS_Clamp, ADDRESS_Clamp, 0, 0);
        }
    }
    if (CGraphicsObject_HeightmapFragment* drawable = GetFragmentDrawable())
        drawable->CullingEnabled = false;
}

void CObjectComponent_HeightmapShadowOverlay::OnActivate()
{
    // Runs the binding too: the overlay's activation calls InitHeightmapGraphicsObject, which is
    // virtual and so lands in this class's version.
    CObjectComponent_HeightmapOverlay::OnActivate();
    CGameComponent_BlobShadowManager* manager = CObjectComponent_BlobShadow::GetGameManager(true);
    CWorldObjectBase* owner = GetOwner();
    if (!manager || !owner)
        return;
    // Filed by its bounds at registration.
    owner->CalculateBounds();
    manager->AddShadowReceiver(*owner);
}

void CObjectComponent_HeightmapShadowOverlay::OnDeactivate()
{
    CObjectComponent_GraphicShape::OnDeactivate();
    CWorldObjectBase* owner = GetOwner();
    // Asks with false so that leaving does not create a manager merely to be removed from it.
    if (CGameComponent_BlobShadowManager* manager = CObjectComponent_BlobShadow::GetGameManager(false); manager && owner)
        manager->RemoveShadowReceiver(*owner);
}

void CObjectComponent_HeightmapShadowOverlay::AddShadow(CObjectComponent_BlobShadow& shadow)
{
    // The footprint is stored by value, so a shadow that has moved must be removed and added
    // again. The key is the address as a CObjectComponent_BlobShadow; RemoveShadow has to form it
    // from the same type, since a pointer to another base of the object could differ.
    AddFragment(&shadow, shadow.GetFootprint());
}

void CObjectComponent_HeightmapShadowOverlay::RemoveShadow(CObjectComponent_BlobShadow& shadow)
{
    RemoveFragment(&shadow);
}

void CObjectComponent_HeightmapShadowOverlay::RefreshShadows()
{
    // The set's changed flag is not cleared here, so after a change the next update rebuilds the
    // drawable once more.
    SyncGraphicsObject();
}
