#pragma once
// The full-screen image: a canvas covering the window that scripts paint on (splash and logo screens), drawn as one
// textured quad in the world scene graph's UI group, beneath the UI's own screens. It fades its brightness and
// opacity over time. The UI manager holds one and advances it every frame; the "FullScreenImage_" script functions
// are its only users.

#include "framework/UI/UIManager.h"
#include "framework/core/SharedObject.h"

class CGraphicsObject_Shape2D;
class CResourceObject_DynamicTexture;
class CResourceObject_Material;
class CScript;

class CUIManager::CFullScreenImage
{
public:
    CFullScreenImage();
    // A shape still shown leaves its scene graph.
    ~CFullScreenImage();

    CFullScreenImage(const CFullScreenImage&) = delete;
    CFullScreenImage& operator=(const CFullScreenImage&) = delete;

    // The shape; made and held when there is none and create is set, else null then.
    CGraphicsObject_Shape2D* GetGraphicsObject(bool create);
    // A new material and canvas sized to the window, the shape placed over it and put into the world scene graph.
    void Begin();
    // The shape leaves its scene graph and goes; the canvas and material stay until the next Begin.
    void End();
    // Starts moving brightness and alpha to these values over the time; at once for no time.
    void Fade(float brightness, float seconds, float alpha);
    // Advances the fade and colours the shape; nothing without a shape.
    void Update(float dt);

    // What the drawing calls paint on: the texture of stage 0 of the shape's material, when it is a canvas; null
    // without a shape.
    CResourceObject_DynamicTexture* GetDrawingCanvas() const;

    CResourceObject_DynamicTexture* GetCanvas() const { return Canvas.Get(); }
    CResourceObject_Material* GetMaterial() const { return Material.Get(); }
    float GetBrightness() const { return Brightness; }
    float GetAlpha() const { return Alpha; }

    static const char* const CanvasName;
    static const char* const ShaderFile;

private:
    CSmartPointer<CGraphicsObject_Shape2D> Shape;
    CSmartPointer<CResourceObject_DynamicTexture> Canvas;
    CSmartPointer<CResourceObject_Material> Material;
    float Brightness = 1.0f;
    float BrightnessRate = 0.0f;
    float BrightnessTarget = 1.0f;
    float AlphaRate = 0.0f;
    float AlphaTarget = 1.0f;
    float Alpha = 1.0f;
};

// The image of the game framework's UI manager; null without either.
CUIManager::CFullScreenImage* GetFullScreenImageObject();

// The thirteen "FullScreenImage_" script functions, in the order of the UI's function table.
int luaFullScreenImage_Begin(CScript* script);
int luaFullScreenImage_End(CScript* script);
int luaFullScreenImage_Clear(CScript* script);
int luaFullScreenImage_Show2DScene(CScript* script);
int luaFullScreenImage_Fade(CScript* script);
int luaFullScreenImage_SetFont(CScript* script);
int luaFullScreenImage_SetFontSize(CScript* script);
int luaFullScreenImage_DrawText(CScript* script);
int luaFullScreenImage_DrawCircle(CScript* script);
int luaFullScreenImage_DrawRectangle(CScript* script);
int luaFullScreenImage_SetFillColor(CScript* script);
int luaFullScreenImage_SetLineColor(CScript* script);
int luaFullScreenImage_SetLineThickness(CScript* script);
