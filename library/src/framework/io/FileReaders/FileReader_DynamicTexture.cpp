/*
 * Builds a canvas texture from a small XML description. ReadFile checks the root tag and the size
 * before it creates anything, then takes one of two paths. A description with a scene path gives a
 * texture bound to a vector scene, and one without gives a plain texture painted by
 * DrawTestPicture. Fonts, images and scenes come through the shared resource manager.
 */
#include "framework/io/FileReaders/FileReader_DynamicTexture.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_DynamicTexture_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <memory>
#include <vector>

namespace
{
// Both names must match in full, which is why the length is tested too: "nonesuch" does not count
// as "none". Anything unknown, as well as the default "Fit", ends in RM_Fit.
CResourceObject_2DVectorGraphicsScene::EResizeMethod ResizeMethodOf(const CString& name)
{
    if (name.compare(CString("none"), true) == 0 && name.length() == 4)
        return CResourceObject_2DVectorGraphicsScene::RM_None;
    if (name.compare(CString("stretch"), true) == 0 && name.length() == 7)
        return CResourceObject_2DVectorGraphicsScene::RM_Stretch;
    return CResourceObject_2DVectorGraphicsScene::RM_Fit;
}

// The built-in picture of a description without a scene: a gradient, text in the test font and the test image.
void DrawTestPicture(CResourceObject_DynamicTexture& texture)
{
    texture.ResetImage(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    texture.SetCanvasSize(300.0f, 300.0f);
    texture.FillSettings.SetGradient(std::vector<CColor>{CColor(1.0f, 1.0f, 1.0f, 1.0f), CColor(0.5f, 0.5f, 1.0f, 1.0f)});
    texture.FillSettings.SetGradientCenter(C2DVector(0.0f, 100.0f));
    texture.FillAll();

    auto* font = static_cast<CResourceObject_ScalableFont*>(CResourceObject::ResourceManager.GetResource(
        CFile("resources/fonts/test.ttf"), Class_CResourceObject_ScalableFont, true));
    CResourceObject::ResourceManager.GetResource(CFile("resources/fonts/test2.ttf"), Class_CResourceObject_ScalableFont,
                                                 true);
    texture.SetFont(font);
    texture.SetFontSize(64.0f);
    texture.FillSettings.SetGradient(std::vector<CColor>{CColor(0.0f, 0.2f, 0.8f, 1.0f), CColor(0.0f, 0.8f, 0.4f, 1.0f),
                                      CColor(1.0f, 0.4f, 1.0f, 1.0f), CColor(0.5f, 0.0f, 0.4f, 1.0f)});
    texture.FillSettings.GradientType = C2DVectorGraphicsDrawSettings::GT_Linear;
    texture.FillSettings.SetGradientCenter(C2DVector(0.0f, 0.0f));
    texture.FillSettings.GradientAngle = 1.5707964f;
    texture.FillSettings.GradientSize = 16.0f;
    texture.LineSettings.SetSolidColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    texture.LineSettings.StrokeWidth = 1.0f;
    // One placement serves both text calls, so the filled letters and their outline lie exactly on
    // each other. The outline is drawn second and stays on top.
    const agg::trans_affine textPlace = agg::trans_affine_translation(0.0, 160.0);
    texture.FillText(textPlace, CString("Hello world"));
    texture.DrawText(textPlace, CString("Hello world"));

    // A missing image is left out.
    auto* image = static_cast<CResourceObject_Texture*>(CResourceObject::ResourceManager.GetResource(
        CFile("resources/textures/diamond.png"), Class_CResourceObject_Texture, true));
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0)
    {
        // Stretches the image over the whole texture, with each axis scaled by itself: where the
        // texture reports 256 and the image is 128 wide, the factor is 2. The size check above
        // keeps these divisions from dividing by zero.
        const float width = static_cast<float>(image->GetWidth()), height = static_cast<float>(image->GetHeight());
        texture.DrawImage(agg::trans_affine_scaling(texture.GetWidth() / width, texture.GetHeight() / height), 0.0f,
                          0.0f, width, height, image);
    }
    // Comes after the last drawing call, so that the finished picture is what gets refreshed.
    texture.Refresh();
}
} // namespace

CFileReader_DynamicTexture::CFileReader_DynamicTexture()
{
    AddSupportedReadFormat("dtex");
    AddOutputClass(Class_CResourceObject_DynamicTexture);
    AddOutputClass(Class_CResourceObject_DynamicTexture_2DVectorGraphicsScene);
}

CResourceObject* CFileReader_DynamicTexture::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    // The length is passed along because the file's bytes carry no terminator.
    const CString text(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    CXmlDocument document(text, CCryptoEncoder());
    // The smart pointer frees the element tree on every return path. It must outlive scenePath,
    // which is held by reference.
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    if (!root || !root->hasTagName("DynamicTexture"))
        return nullptr;
    const int width = root->getIntAttribute("SizeX", 256);
    const int height = root->getIntAttribute("SizeY", 256);
    // A side of 4096 passes and 4097 is refused; a missing side counts as 256. The casts to
    // unsigned further down depend on this check having ruled out values below 1.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return nullptr;
    const CResourceObject_2DVectorGraphicsScene::EResizeMethod method =
        ResizeMethodOf(root->getStringAttribute("FitMethod", CString("Fit")));
    const bool monochrome = root->getBoolAttribute("Monochrome", false);
    const CString& scenePath = root->getStringAttribute("Resource", CString::EmptyString);
    const CString name = CResourceObject::GetResourceNameForFile(file);

    if (!scenePath.empty())
    {
        const CFile sceneFile(scenePath);
        // Tested before the texture is created, so a refused scene leaves nothing to free.
        if (sceneFile.GetFileNameExtension() != CString("svg"))
            return nullptr;
        auto* texture = new CResourceObject_DynamicTexture_2DVectorGraphicsScene(name);
        // The fitting options and the size are in place before the scene is attached.
        texture->SetFitMethod(method);
        texture->SetMonochrome(monochrome);
        texture->Resize(static_cast<unsigned int>(width), static_cast<unsigned int>(height), 4);
        auto* scene = static_cast<CResourceObject_2DVectorGraphicsScene*>(CResourceObject::ResourceManager.GetResource(
            sceneFile, Class_CResourceObject_2DVectorGraphicsScene, true));
        // A scene that cannot be found does not fail the read: the caller still gets a texture of
        // the requested size.
        if (scene)
            texture->SetSceneResource(scene);
        else
            texture->ResetImage(CColor(1.0f, 1.0f, 1.0f, 1.0f));
        return texture;
    }
    // The test picture takes only the size from the description; FitMethod and Monochrome play no
    // part here.
    auto* texture = new CResourceObject_DynamicTexture(name);
    texture->Resize(static_cast<unsigned int>(width), static_cast<unsigned int>(height), 4);
    DrawTestPicture(*texture);
    return texture;
}
