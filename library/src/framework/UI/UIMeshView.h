#pragma once
// A viewport widget that shows one skeletal or segmented mesh in a small scene of its own: while shown it owns a
// scene graph holding the mesh, the viewport that draws it in the widget's rectangle and a camera at the origin. The
// mesh spins at a constant rate, or holds the rotation code gives it.

#include "framework/UI/UIViewportWidget.h"
#include "framework/camera/StandardCamera.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SkeletalMesh.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <memory>

class CSceneGraph;

class CUIMeshView : public CUIViewportWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMeshView(const CIndexedString& name);
    explicit CUIMeshView(const CString& name);
    // A view that goes without closing leaves no scene graph, viewport or camera behind.
    ~CUIMeshView() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    // Keeps pass 0's own depth settings: the mesh is drawn in depth, not flat.
    void SetMaterial(CResourceObject_Material* material) override;
    void OnShow() override;
    // Replaces the viewport widget's close: camera, viewport and scene graph go.
    void OnClosed() override;

    // Reach the mesh in the next Update; the rotation only while the mesh does not spin.
    void SetMeshPosition(const C3DVector& position) { MeshPosition = position; }
    void SetMeshScale(const C3DVector& scale) { MeshScale = scale; }
    void SetMeshRotation(const CQuaternion& rotation) { MeshRotation = rotation; }
    const CQuaternion& GetMeshRotation() const { return MeshRotation; }

    CGraphicsObject_SegmentedMesh* GetMeshObject() const { return MeshObject.Get(); }
    CResourceObject_SkeletalMesh* GetMeshResource() const { return MeshResource.Get(); }
    CSceneGraph* GetSceneGraph() const { return SceneGraph.get(); }
    // The camera this view made; null while hidden or without a viewport.
    CStandardCamera* GetOwnCamera() const { return OwnCamera.Get(); }

    // Whether its screen is drawn and no screen above it draws over the view's rectangle: the view's own viewport is
    // drawn only then.
    bool IsUncovered() const;

private:
    void TearDown();

    CSmartPointer<CGraphicsObject_SegmentedMesh> MeshObject;
    CSmartPointer<CResourceObject_SkeletalMesh> MeshResource;
    C3DVector MeshPosition = C3DVector(300.0f, 0.0f, 0.0f);
    C3DVector MeshScale = C3DVector(1.0f, 1.0f, 1.0f);
    CQuaternion MeshRotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    CEulerRotation CurrentRotation;
    // Radians per second.
    CEulerRotation RotationSpeed;
    std::unique_ptr<CSceneGraph> SceneGraph;
    // Only this camera is advanced and deleted here; a camera property's camera belongs to its world.
    CSmartPointer<CStandardCamera> OwnCamera;
};

DECLARE_OBJECT_CLASS_RECORD(CUIMeshView)
