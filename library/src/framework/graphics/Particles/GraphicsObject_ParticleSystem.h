#pragma once
// The drawable of a particle-system instance: one scene atom per emitter, drawn with the emitter definition's
// material as camera-facing or fixed-facing sprite quads or as a ribbon strip. It follows the instance without keeping
// it alive, copies each emitter's render records after every update and draws from those copies, which it may sort
// and turn; the simulation itself is never changed.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/math/Matrix.h"

#include <vector>

class CParticleSystemData;

class CGraphicsObject_ParticleSystem : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Bits taken from an emitter definition's flags.
    enum EmitterRenderProperties : unsigned int
    {
        DepthSortParticles = 1u << 0,
        WorldSpace = 1u << 1,
        Rotated = 1u << 2,
        VelocityAligned = 1u << 3
    };

    struct CSortParticle
    {
        unsigned int Index;
        float Depth;
    };
    // Greatest depth first.
    static bool CompareSortParticle(const CSortParticle& a, const CSortParticle& b) { return a.Depth > b.Depth; }

    // The most sprites one emitter draws: their vertices take 16-bit indices.
    static constexpr unsigned int MaxSpritesPerDraw = 16383;

    // Never culled by view distance or frustum (PVS visibility still applies).
    explicit CGraphicsObject_ParticleSystem(const CIndexedString& name);
    ~CGraphicsObject_ParticleSystem() override;
    // The base state, the same instance and copies of the per-emitter arrays.
    CGraphicsObject_ParticleSystem& operator=(const CGraphicsObject_ParticleSystem& other);
    CGraphicsObjectBase* Duplicate() const override;

    // Binds the instance and takes each emitter's flags, render records and material; the atoms are rebuilt.
    void SetResource(CParticleSystemData& instance);
    CParticleSystemData* GetResource() const { return ParticleSystem.Get(); }
    // Copies every emitter's render records; nothing without an instance.
    void UpdateEmitterData();
    unsigned int GetNumEmitters() const { return static_cast<unsigned int>(EmitterRenderData.size()); }
    const std::vector<CVariantParticleRenderData>& GetEmitterRenderData(unsigned int index) const
    {
        return EmitterRenderData[index];
    }

    // One atom per emitter material; emitters that are not depth sorted keep their order through the atom's bias.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // The builders, on the copy of emitter i; particleToView takes particle coordinates to view coordinates. They
    // return the triangle count (0: nothing to draw).
    unsigned int BuildSpriteRenderData(CVertexBuffer& vertices, CIndexBuffer& indices, unsigned int i,
                                       const CMatrix4& particleToView, const CClientView* view);
    unsigned int BuildRibbonRenderData(CVertexBuffer& vertices, unsigned int i, const CMatrix4& particleToView);
    // Sorts the records greatest depth along the direction first.
    void DepthSortRenderData(std::vector<CVariantParticleRenderData>& records, const C3DVector& direction);

private:
    // One ribbon point before its vertices are written: edges that are missing are filled from their neighbours.
    struct CRibbonPoint
    {
        C3DVector Position;
        C3DVector Edge;
        CColor Color;
        float HalfWidth;
        float V;
        bool HasEdge;
    };

    // Grows the drawing scratch and buffers to hold that many particles of one emitter.
    void ReserveDrawing(unsigned int particles);

    CWeakPointer<CParticleSystemData> ParticleSystem;
    std::vector<unsigned int> EmitterProperties;
    std::vector<std::vector<CVariantParticleRenderData>> EmitterRenderData;
    std::vector<CWeakPointer<CResourceObject_Material>> EmitterMaterials;
    // Drawing scratch, kept between frames so that drawing allocates nothing once it has grown.
    CVertexBuffer Vertices;
    CIndexBuffer Indices;
    std::vector<CSortParticle> SortScratch;
    std::vector<CVariantParticleRenderData> SortedScratch;
    std::vector<CRibbonPoint> RibbonScratch;
    unsigned int ReservedParticles = 0;
    bool ReportedSpriteLimit = false;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_ParticleSystem)
