#pragma once
// The demo's own drawing, for its narrator. On the first update with a GL context it starts the renderer and builds
// a program from the built-in shaders, so a run shows the device at work; it also makes a texture in code, builds a
// heightmap and a tile sheet from its pixels and then uploads it, and loads the demo's material and builds the
// program of its shader. It draws into player 0's viewport "player0" of the world scene graph ("GameWorld"), which the
// viewport layout's widget keeps over the window, seen through player 0's camera (a level's own camera where it
// publishes one as "demo.cameras.level", the dungeon builder's view from above in the dungeon), and logs the view's
// bank in whole degrees as it changes. It draws through that viewport: a tiled plane with the forest floor's
// material is its ground, a turning lit sphere stands in the clearing and, while the first mouse button or a finger
// is held, a marker shows under the first cursor. Its debug drawing (the collision world, the sphere's outline, a
// blast's reach) shows only while the debug-lines switch (F6) is on, which it publishes as "demo.debug.lines" for the
// game script. The valley round the clearing and the bone controls are its parts.

#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <memory>

class CClientShader;
class CDemoBoneControls;
class CDemoValley;
class CGraphicsObjectBase;
class CGraphicsObject_Debug;
class CGraphicsObject_Light;
class CGraphicsObject_Mesh;
class CObjectComponent_Explosion;
class CObjectComponent_GraphicPlane;
class CPlayerCamera;
class CResourceObject_2DTileSheet;
class CResourceObject_Heightmap;
class CResourceObject_Material;
class CResourceObject_RawTriangleMesh;
class CResourceObject_Texture;
class CResourceObject_TriangleMesh;
class CSceneGraph;
class CViewport;
class CWorldObject;

class CDemoScene
{
public:
    CDemoScene();
    ~CDemoScene();
    CDemoScene(const CDemoScene&) = delete;
    CDemoScene& operator=(const CDemoScene&) = delete;

    // Before the world's update: the renderer and what is made once, as soon as there is a context.
    void Update();
    // After it: the viewport's camera and view, the frame's clear colour, the sphere and the debug lines, the valley
    // and the bone controls.
    void PostWorldUpdate(float dt);

    // Player 0's camera, as the level or the view manager published it; null before there is one.
    CPlayerCamera* GetPlayerCamera() const;

    // An explosion whose growing reach is outlined while it lasts and debug lines are on; null for none.
    void SetBlast(const CObjectComponent_Explosion* blast) { Blast = blast; }

    // A circle of debug lines round the centre in the plane of the two unit axes, for this frame; a null drawer is the
    // current scene graph's.
    static void OutlineCircle(const C3DVector& centre, const C3DVector& u, const C3DVector& v, float radius,
                              const CColor& colour, CGraphicsObject_Debug* lines);
    // Fills a square of MarkerSize pixels centred on the first cursor while the first mouse button is held; nothing
    // without a GL context or a window.
    static void DrawCursorMarker();
    static const int MarkerSize = 24;

    // The material the demo draws with, the name of the world viewport of the viewport layout, the ground's material.
    static const char* const MaterialFile;
    static const char* const ViewportName;
    static const char* const GroundMaterialFile;

private:
    // The debug-lines switch into "demo.debug.lines", before the game script's update reads it.
    static void PublishDebugLines();
    // Built before the texture's first upload, which drops its pixels.
    void MakeTextureData();
    // Loads the material and builds its first pass's program.
    void BuildMaterialProgram();
    // A sphere generated as a raw mesh, made render-ready and drawn by a mesh drawable with the lit shader.
    void MakeSphere();
    // The viewport, the drawables and their materials, once the world scene graph is there.
    void MakeScene();
    void PrepareFrame();
    // The current level's collision world, grid and elements, into the "GameWorld" scene graph.
    static void DrawCollisionWorld();
    // The blast's reach this frame: a ring on the ground and one round its middle.
    void OutlineBlast() const;
    // The viewport shows player 0's camera, which stays at the player plus its template's offset, blended with the
    // cameras the scripts activate.
    void FollowPlayer();

    std::unique_ptr<CClientShader> Shader;
    CSmartPointer<CResourceObject_Texture> Texture;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_2DTileSheet> TileSheet;
    CSmartPointer<CResourceObject_Material> Material;
    CSceneGraph* World = nullptr;
    CSmartPointer<CViewport> Viewport;
    // The finger's marker, drawn over the UI.
    CSmartPointer<CGraphicsObjectBase> Marker;
    CSmartPointer<CResourceObject_Material> MarkerMaterial;
    CSmartPointer<CResourceObject_RawTriangleMesh> SphereSource;
    CSmartPointer<CResourceObject_TriangleMesh> SphereMesh;
    CSmartPointer<CResourceObject_Material> SphereMaterial;
    std::unique_ptr<CGraphicsObject_Mesh> Sphere;
    // The ground's graphic plane and its owner, which stands in no world: the plane joins the scene graph by hand.
    CSmartPointer<CWorldObject> GroundOwner;
    CSmartPointer<CObjectComponent_GraphicPlane> Ground;
    CSmartPointer<CResourceObject_Material> GroundMaterial;
    // The world's light on the sphere; the scene graph owns it.
    CSmartPointer<CGraphicsObject_Light> Light;
    std::unique_ptr<CDemoValley> Valley;
    std::unique_ptr<CDemoBoneControls> BoneControls;
    CWeakPointer<const CObjectComponent_Explosion> Blast;
    float Time = 0.0f;
    int Bank = 0;
};
