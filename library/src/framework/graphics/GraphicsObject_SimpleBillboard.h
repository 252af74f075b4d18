#pragma once
// A coloured, textured rectangle that faces the camera, or lies along two fixed axes. A camera-facing one is rebuilt
// for the view at every draw; a fixed-axes one keeps its geometry in a dynamic buffer until a setter changes it.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CGraphicsObject_SimpleBillboard : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SimpleBillboard(const CIndexedString& name);

    CGraphicsObjectBase* Duplicate() const override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    // At the atom's translation with radius SizeX + SizeY; the center offset is not included.
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // The setters of UVs, offset and colour ignore changes within 1e-4 (colour 0.001).
    void SetSize(float x, float y);
    float GetSizeX() const { return SizeX; }
    float GetSizeY() const { return SizeY; }
    void SetUVs(const C2DVector& min, const C2DVector& max);
    const C2DVector& GetUVMin() const { return UVMin; }
    const C2DVector& GetUVMax() const { return UVMax; }
    // x moves the quad right, y up; z is not used.
    void SetCenterOffset(const C3DVector& offset);
    const C3DVector& GetCenterOffset() const { return CenterOffset; }
    void SetColor(const CColor& color);
    const CColor& GetColor() const { return Color; }
    void SetFixedAxes(bool enable, const C3DVector& up, const C3DVector& left);
    bool HasFixedAxes() const { return UseFixedAxes; }
    const C3DVector& GetFixedUpAxis() const { return FixedUpAxis; }
    const C3DVector& GetFixedLeftAxis() const { return FixedLeftAxis; }

    // Refills the buffer when needed: the fixed axes, or else the left and up vectors of the given view.
    void UpdateVertices(const CClientView* view);
    const CVertexBuffer& GetVertexBuffer() const { return VertexBuffer; }
    bool GetNeedsRebuild() const { return NeedsRebuild; }

private:
    float SizeX = 100.0f;
    float SizeY = 100.0f;
    C2DVector UVMin = C2DVector(0.0f, 0.0f);
    C2DVector UVMax = C2DVector(1.0f, 1.0f);
    // Read only once fixed-axes mode is on.
    C3DVector FixedUpAxis;
    C3DVector FixedLeftAxis;
    C3DVector CenterOffset;
    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    bool UseFixedAxes = false;
    CVertexBuffer VertexBuffer;
    bool NeedsRebuild = true;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SimpleBillboard)
