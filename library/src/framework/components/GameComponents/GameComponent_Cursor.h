#pragma once
// The cursors: the screen positions of up to four pointers, read from the cursor controls at most once a frame, and
// one cursor image for the first of them: a 60-pixel square shape in the UI scene graph, centred on pointer 1 and
// shifted by a pixel offset. Its look is a material: a grey disc by default, or one of the "Material" entries of the
// game description. Hidden by default on this platform.

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/math/Vector.h"

#include <vector>

class CGraphicsObject_Shape2D;
class CResourceObject_Material;
class CResourceObject_Shader;
class CResourceObject_Texture;
class CSceneGraph;

class CGameComponent_Cursor : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int NumCursors = 4;
    // The cursor is blended and sorted with this bias in the UI's translucent pass: after every widget, over all.
    static constexpr float OverUISortBias = -1.0e6f;

    // One cursor look of the game description: null when its file did not load.
    struct CursorInfo
    {
        CSmartPointer<CResourceObject_Material> Material;
        float XOffset = 0.0f;
        float YOffset = 0.0f;
    };

    // The positions at the origin, the shape with the default cursor material (the default material with the cursor
    // texture, depth test Always, its own copy of the unlit shader, dark grey, clamped).
    explicit CGameComponent_Cursor(const CIndexedString& name);
    // The shape leaves the scene graph that holds it.
    ~CGameComponent_Cursor() override;

    // The game component's content, then one entry per "Material" child ("resource", "Xoff", "Yoff"); the first
    // entry becomes the cursor.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Places the image from the positions as they stand, then reads them when this frame has not yet.
    void Update(float dt) override;
    // Shown: the shape joins the UI scene graph when it is in none.
    void PostWorldActivate(CWorld& world) override;
    // The shape leaves the scene graph that holds it.
    void OnWorldDestroy(CWorld& world) override;
    bool UpdateWhenPaused() const override { return true; }
    // "ShowCursor" and "HideCursor".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;

    // The grey disc registered as "WiimoteCursorTexture", made on the first call while none is registered.
    static CSmartPointer<CResourceObject_Texture> GetDefaultCursorTexture();

    // Marks the positions stale.
    void InvalidateCursorPos() { PositionsValid = false; }
    // Reads the four positions from the cursor controls (every one follows the controller's pointer while that is
    // connected); a coordinate whose control is missing keeps its value.
    void UpdateCursorPosition();
    bool ArePositionsValid() const { return PositionsValid; }
    // The position of that cursor in normalised screen coordinates; the origin for an index past the last cursor.
    C2DVector GetCursorPos(unsigned int index) const;
    // The cursor's mean move per frame over its last few frames while its button is held (restarted at each press),
    // zero while released or for an index past the last cursor.
    C2DVector GetCursorAverageMovement(unsigned int index) const;
    // Takes this frame's sample of every cursor; the update does it once a frame.
    void UpdateCursorMovement();

    // Sizes the shape to 60 pixels of the window (640 x 480 without one) and centres it on pointer 1 plus the offset.
    void UpdateGraphics();
    // The offset in pixels and the material (null allowed).
    void SetCursor(CResourceObject_Material* material, int x, int y);
    // The game description's entry with its offset; an index outside the entries changes nothing.
    void SetCursor(int index);
    // Adds the shape to, or removes it from, the UI scene graph; nothing when the state does not change.
    void Show(bool show);
    bool IsShown() const { return Shown; }

    CGraphicsObject_Shape2D* GetCursorShape() const { return CursorShape.Get(); }
    CResourceObject_Material* GetCursorMaterial() const { return CursorMaterial.Get(); }
    C2DVector GetCursorOffset() const { return CursorOffset; }
    C2DVector GetCursorSize() const { return CursorSize; }
    const std::vector<CursorInfo>& GetCursors() const { return Cursors; }

    // The frame shown when the cursor material's texture is a flip-book; negative leaves the instance alone.
    int FlipbookFrame = 0;

private:
    void SetCursorInternal(CResourceObject_Material* material);
    CSceneGraph* GetUISceneGraph() const;

    bool Shown;
    C2DVector Positions[NumCursors];
    C2DVector CursorSize = C2DVector(0.09375f, 0.125f);
    C2DVector CursorOffset;
    CSmartPointer<CGraphicsObject_Shape2D> CursorShape;
    CSmartPointer<CResourceObject_Material> CursorMaterial;
    CSmartPointer<CResourceObject_Shader> CursorShader;
    std::vector<CursorInfo> Cursors;
    bool PositionsValid = false;

    // The frame-to-frame moves of one cursor since its press, newest last, at most MovementSamples of them.
    static const unsigned int MovementSamples = 4;
    struct CMovementHistory
    {
        bool Held = false;
        C2DVector Last;
        C2DVector Moves[MovementSamples];
        unsigned int Count = 0;
        unsigned int Next = 0;
    };
    CMovementHistory Movement[NumCursors];
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Cursor)
