/*
 * Gives scripts a canvas to paint on and shows it on a quad with a fading colour. Begin makes the
 * shape, material and canvas and puts the shape into a scene graph, Fade sets targets and rates
 * that Update follows, and End takes the shape out again. The script functions reach the canvas
 * through the UI manager's image and the shape's material, so they paint nothing while there is no
 * shape. Those that paint invalidate the canvas afterwards, while those that set a font, colour or
 * line width do not.
 */
#include "framework/UI/FullScreenImage.h"

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/Script.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"

#include <cmath>

// [SECTION] CFullScreenImage

const char* const CUIManager::CFullScreenImage::CanvasName = "fullscreenlogo";
const char* const CUIManager::CFullScreenImage::ShaderFile = "resources/Shaders/Default_Unlit_FogOff.shd";

namespace
{
// The largest power of two strictly below the size; 0 below 2.
unsigned int PowerOfTwoBelow(unsigned int size)
{
    // Without this test a size of 1 would return 1, which is not below it.
    if (size < 2)
        return 0;
    unsigned int power = 1;
    // Doubles only while the result stays under the size: 1024 gives 512, and 1025 gives 1024.
    while (power * 2 < size)
        power *= 2;
    return power;
}

// A fade step: the value moves at its rate and stops at the target once it passes it.
void Advance(float& value, float& rate, float target, float dt)
{
    // A rate of zero marks a finished fade, and the value then stays where it is.
    if (std::fabs(rate) < 1e-8f)
        return;
    value += rate * dt;
    // The sign of the rate tells which side lies past the target. Going from 0 to 1 at a rate of
    // 2, a step of 0.6 seconds reaches 1.2 and is set back to 1.
    if ((rate > 0.0f && value > target) || (rate < 0.0f && value < target))
    {
        value = target;
        rate = 0.0f;
    }
}
} // namespace

CUIManager::CFullScreenImage::CFullScreenImage() = default;

CUIManager::CFullScreenImage::~CFullScreenImage()
{
    End();
}

CGraphicsObject_Shape2D* CUIManager::CFullScreenImage::GetGraphicsObject(bool create)
{
    // An existing shape is reused, so repeated calls to Begin work on the same one.
    if (!Shape && create)
        Shape = new CGraphicsObject_Shape2D(Class_CGraphicsObjectBase.GetUniqueObjectName());
    return Shape.Get();
}

void CUIManager::CFullScreenImage::Begin()
{
    CGraphicsObject_Shape2D* shape = GetGraphicsObject(true);

    const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial();
    // Works on a copy of the default material, so the shader, filter and texture set below do not
    // change the one that the scene graph hands out.
    CSmartPointer<CResourceObject_Material> material =
        defaults ? new CResourceObject_Material(*defaults) : new CResourceObject_Material(CString(CanvasName));
    material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                    CFile(ShaderFile), Class_CResourceObject_Shader, false)),
                                0);
    material->SetFilterMode(FILTER_Nearest, FILTER_Disabled, FILTER_Linear, 0, 0);
    CSmartPointer<CResourceObject_DynamicTexture> canvas = new CResourceObject_DynamicTexture(CString(CanvasName));

    const QELApplication* application = QELApplication::GlobalApplication;
    if (const CClientWindow* window = application ? application->Window.Get() : nullptr)
    {
        const CWindowViewport rect = window->GetViewport();
        const float width = rect.Right - rect.Left;
        const float height = rect.Bottom - rect.Top;
        // A size that is not positive becomes 0 before the cast, because converting a float of -1
        // or less to unsigned is undefined in C++.
        const unsigned int canvasWidth = PowerOfTwoBelow(width > 0.0f ? static_cast<unsigned int>(width) : 0u);
        const unsigned int canvasHeight = PowerOfTwoBelow(height > 0.0f ? static_cast<unsigned int>(height) : 0u);
        // A window too small for a canvas gets none: its placement would divide by a width of 0.
        if (canvasWidth > 0 && canvasHeight > 0)
        {
            canvas->Resize(canvasWidth, canvasHeight, 4);
            material->SetTexture(canvas.Get(), 0, 0);
            shape->SetMaterial(material.Get(), 0);
            // Kept only when a canvas was made. Otherwise the members still hold what an earlier
            // Begin put there.
            Canvas = canvas;
            Material = material;
            // The canvas is strictly narrower than the window, so k is above 1. A window 1280 wide
            // gets a canvas 1024 wide and a k of 1.25, which makes the shape 1.25 high and its y
            // position -0.125, half of the height beyond 1.
            const float k = width / static_cast<float>(canvasWidth);
            shape->Position = C3DVector(0.0f, (1.0f - k) * 0.5f, -1.0f);
            shape->Size = C2DVector(1.0f, k);
        }
    }

    // On a second Begin the shape is already in a graph and is refreshed there instead of being
    // added again.
    if (CSceneGraph* graph = shape->GetSceneGraph())
    {
        // Atoms go by material: a new one needs new atoms.
        graph->ReattachGraphicsObject(*shape);
        graph->UpdateTransform(*shape);
    }
    else if (CGameFramework* game = CGameFramework::Game.Get())
    {
        // Without a world scene graph the shape exists but belongs to no graph, and a later Begin
        // comes back to this branch.
        if (game->GameWorldSceneGraph)
            game->GameWorldSceneGraph->AddGraphicsObject(*shape);
    }
}

void CUIManager::CFullScreenImage::End()
{
    if (!Shape)
        return;
    // Taken out of the graph while the reference still keeps the shape alive.
    if (CSceneGraph* graph = Shape->GetSceneGraph())
        graph->RemoveGraphicsObject(*Shape);
    Shape = nullptr;
}

void CUIManager::CFullScreenImage::Fade(float brightness, float seconds, float alpha)
{
    // The targets are stored even for an immediate change, because Update clamps against them.
    BrightnessTarget = brightness;
    AlphaTarget = alpha;
    if (std::fabs(seconds) < 1e-8f)
    {
        // The alpha rate stays: a running alpha fade is clamped at its new target by the next update.
        Brightness = brightness;
        Alpha = alpha;
        BrightnessRate = 0.0f;
        return;
    }
    // Rates are per second and start from the present values, so a new fade goes on from wherever
    // an unfinished one stood: from 0.5 to 1 over 2 seconds is a rate of 0.25. A negative time
    // gives a rate that points away from the target, and the next Advance then sets the value to
    // the target at once.
    BrightnessRate = (BrightnessTarget - Brightness) / seconds;
    AlphaRate = (AlphaTarget - Alpha) / seconds;
}

void CUIManager::CFullScreenImage::Update(float dt)
{
    // With no shape the fade pauses rather than ends: values and rates wait until there is a shape
    // again.
    if (!Shape)
        return;
    Advance(Brightness, BrightnessRate, BrightnessTarget, dt);
    Advance(Alpha, AlphaRate, AlphaTarget, dt);
    // Brightness goes into all three colour channels, so it changes the lightness of the image
    // without tinting it.
    Shape->Color = CColor(Brightness, Brightness, Brightness, Alpha);
}

CResourceObject_DynamicTexture* CUIManager::CFullScreenImage::GetDrawingCanvas() const
{
    // Goes through the shape rather than the Canvas member, which still holds its texture after
    // End. The cast gives null for a texture of another kind.
    const CResourceObject_Material* material = Shape ? Shape->GetMaterial(0) : nullptr;
    return material ? dynamic_cast<CResourceObject_DynamicTexture*>(material->GetTexture(0, 0)) : nullptr;
}

CUIManager::CFullScreenImage* GetFullScreenImageObject()
{
    // The game is tested first, so the manager is not asked for when no game exists.
    CUIManager* manager = CGameFramework::Game ? CGameFramework::StaticGetUIManager() : nullptr;
    return manager ? &manager->GetFullScreenImage() : nullptr;
}

// [SECTION] Script functions

namespace
{
// Looked up for every script call instead of being kept, because Begin can put a new canvas in its
// place and End makes it unreachable.
CResourceObject_DynamicTexture* Canvas()
{
    CUIManager::CFullScreenImage* image = GetFullScreenImageObject();
    return image ? image->GetDrawingCanvas() : nullptr;
}

// Reads consecutive arguments starting at the given index. Without alpha the fourth is not read
// and the colour is opaque.
CColor ColorArguments(CScript* script, int first, bool withAlpha)
{
    return CColor(script->GetFloatArgument(first, false, 0.0f), script->GetFloatArgument(first + 1, false, 0.0f),
                  script->GetFloatArgument(first + 2, false, 0.0f),
                  withAlpha ? script->GetFloatArgument(first + 3, false, 0.0f) : 1.0f);
}

// Gives null when the resource is not of the wanted type. The result is a plain pointer, which
// callers put into a smart pointer before using it.
template <class T>
T* LoadResource(CScript* script, int index, const CClass& type)
{
    const CString path = script->GetStringArgument(index, false, CString::EmptyString);
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), type, false));
}
} // namespace

int luaFullScreenImage_Begin(CScript* script)
{
    // Two sizes are accepted for older scripts; the window decides.
    script->GetFloatArgument(0, true, 100.0f);
    script->GetFloatArgument(1, true, 100.0f);
    if (CUIManager::CFullScreenImage* image = GetFullScreenImageObject())
        image->Begin();
    return 0;
}

int luaFullScreenImage_End(CScript*)
{
    if (CUIManager::CFullScreenImage* image = GetFullScreenImageObject())
        image->End();
    return 0;
}

int luaFullScreenImage_Clear(CScript* script)
{
    // Reads three channels only, so clearing fills the canvas with an opaque colour.
    const CColor color = ColorArguments(script, 0, false);
    if (CResourceObject_DynamicTexture* canvas = Canvas())
    {
        canvas->ResetImage(color);
        canvas->Invalidate();
    }
    return 0;
}

int luaFullScreenImage_Show2DScene(CScript* script)
{
    CResourceObject_DynamicTexture* canvas = Canvas();
    // Tested before the load, so no scene is fetched when there is nothing to paint on.
    if (!canvas)
        return 0;
    // Held while drawing: the resource manager keeps nothing alive.
    const CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene =
        LoadResource<CResourceObject_2DVectorGraphicsScene>(script, 0, Class_CResourceObject_2DVectorGraphicsScene);
    if (scene)
    {
        // A default-constructed affine transform is the identity, so the scene is drawn without
        // scaling or shifting by the caller.
        scene->Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_None, agg::trans_affine());
        canvas->Invalidate();
    }
    return 0;
}

int luaFullScreenImage_Fade(CScript* script)
{
    const float brightness = script->GetFloatArgument(0, false, 0.0f);
    const float seconds = script->GetFloatArgument(1, false, 0.0f);
    // Alpha falls back to 1, so a script that gives only a brightness and a time also moves the
    // image toward full opacity.
    const float alpha = script->GetFloatArgument(2, true, 1.0f);
    if (CUIManager::CFullScreenImage* image = GetFullScreenImageObject())
        image->Fade(brightness, seconds, alpha);
    return 0;
}

int luaFullScreenImage_SetFont(CScript* script)
{
    CResourceObject_DynamicTexture* canvas = Canvas();
    if (!canvas)
        return 0;
    // The canvas holds the font it is given.
    const CSmartPointer<CResourceObject_ScalableFont> font =
        LoadResource<CResourceObject_ScalableFont>(script, 0, Class_CResourceObject_ScalableFont);
    if (font)
        canvas->SetFont(font.Get());
    return 0;
}

int luaFullScreenImage_SetFontSize(CScript* script)
{
    const float size = script->GetFloatArgument(0, false, 0.0f);
    // The size belongs to the present canvas. After a Begin that makes a new canvas, the script
    // has to set font and size again.
    if (CResourceObject_DynamicTexture* canvas = Canvas())
        canvas->SetFontSize(size);
    return 0;
}

int luaFullScreenImage_DrawText(CScript* script)
{
    const CString text = script->GetStringArgument(0, false, CString::EmptyString);
    const C2DVector at(script->GetFloatArgument(1, false, 0.0f), script->GetFloatArgument(2, false, 0.0f));
    if (CResourceObject_DynamicTexture* canvas = Canvas())
    {
        canvas->FillText(at, text);
        canvas->Invalidate();
    }
    return 0;
}

int luaFullScreenImage_DrawCircle(CScript* script)
{
    const C2DVector centre(script->GetFloatArgument(0, false, 0.0f), script->GetFloatArgument(1, false, 0.0f));
    const float radius = script->GetFloatArgument(2, false, 0.0f);
    const bool filled = script->GetBoolArgument(3, false, false);
    if (CResourceObject_DynamicTexture* canvas = Canvas())
    {
        // The flag chooses between the two looks: a filled circle uses the fill call alone and
        // gets no outline, and an unfilled one gets only the outline.
        if (filled)
            canvas->FillCircle(centre, radius);
        else
            canvas->DrawCircle(centre, radius);
        canvas->Invalidate();
    }
    return 0;
}

int luaFullScreenImage_DrawRectangle(CScript* script)
{
    const float x = script->GetFloatArgument(0, false, 0.0f);
    const float y = script->GetFloatArgument(1, false, 0.0f);
    const float width = script->GetFloatArgument(2, false, 0.0f);
    const float height = script->GetFloatArgument(3, false, 0.0f);
    const float radius = script->GetFloatArgument(4, false, 0.0f);
    const bool filled = script->GetBoolArgument(5, false, false);
    if (CResourceObject_DynamicTexture* canvas = Canvas())
    {
        // As with circles, one call draws either the filled or the outlined form. A script that
        // wants both calls this twice.
        if (filled)
            canvas->FillRectangle(agg::trans_affine(), x, y, width, height, radius);
        else
            canvas->DrawRectangle(agg::trans_affine(), x, y, width, height, radius);
        canvas->Invalidate();
    }
    return 0;
}

int luaFullScreenImage_SetFillColor(CScript* script)
{
    const CColor color = ColorArguments(script, 0, true);
    // Stored in the canvas's own settings, so the colour is gone once Begin installs a new canvas.
    if (CResourceObject_DynamicTexture* canvas = Canvas())
        canvas->FillSettings.SetSolidColor(color);
    return 0;
}

int luaFullScreenImage_SetLineColor(CScript* script)
{
    const CColor color = ColorArguments(script, 0, true);
    if (CResourceObject_DynamicTexture* canvas = Canvas())
        canvas->LineSettings.SetSolidColor(color);
    return 0;
}

int luaFullScreenImage_SetLineThickness(CScript* script)
{
    // Falls back to a width of 1 rather than 0. Like the colours, the width is a setting of the
    // present canvas.
    const float thickness = script->GetFloatArgument(0, false, 1.0f);
    if (CResourceObject_DynamicTexture* canvas = Canvas())
        canvas->LineSettings.StrokeWidth = thickness;
    return 0;
}
