/*
 * Finds a skeletal mesh of the same owner by name, shows its mesh here, and on every update builds
 * a matrix that flattens it along the current light. The lookup needs an owner, so it runs when
 * the name is set and again on activation. Update combines the projection with the owner's
 * placement into ShadowTransform, which the drawable reads through a plain pointer to this member.
 * That pointer must be taken back before the component dies or moves on to another drawable.
 */
#include "framework/components/ObjectComponent_ProjectedMeshShadow.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ProjectedMeshShadow, &Class_CObjectComponent_SkeletalMesh)

CObjectComponent_ProjectedMeshShadow::CObjectComponent_ProjectedMeshShadow(const CIndexedString& name)
    : CObjectComponent_SkeletalMesh(name)
{
}

CObjectComponent_ProjectedMeshShadow::~CObjectComponent_ProjectedMeshShadow()
{
    // A drawable held elsewhere must not go on reading a matrix that dies here.
    PointDrawableAtShadowTransform(nullptr);
}

void CObjectComponent_ProjectedMeshShadow::SetSourceMeshName(const CString& name)
{
    // Kept even when the lookup fails, so that OnActivate can try again and WriteToXML still
    // writes the name.
    SourceMeshName = name;
    SetSourceMeshComponent(name);
}

void CObjectComponent_ProjectedMeshShadow::SetSourceMeshComponent(const CString& name)
{
    // Cleared first, so each early return below leaves no source; the mesh shown until then is not
    // taken away.
    SourceMesh = nullptr;
    const CWorldObjectBase* owner = GetOwner();
    if (!owner || name.empty())
        return;
    // Names read from data are held as text and number; look the text up the same way.
    CString base;
    unsigned int number = CIndexedString::NoNumber;
    CIndexedString::GetBaseAndNumber(name, base, number);
    CObjectComponentBase* found = owner->GetObjectComponentByName(CIndexedString(base, number));
    if (!found || !found->GetClass().IsA(Class_CObjectComponent_SkeletalMesh))
        return;
    auto* source = dynamic_cast<CObjectComponent_SkeletalMesh*>(found);
    // This component is a skeletal mesh too, so its own name would pass the class check and make
    // it follow itself.
    if (!source || source == this)
        return;
    SourceMesh = source;
    if (CResourceObject_SegmentedMesh* mesh = source->GetMeshResource(0))
        SetMeshResource(*mesh, 0);
    SetScale(C3DVector(1.0f, 1.0f, 0.0f));
}

void CObjectComponent_ProjectedMeshShadow::SetShadowHeight(float height)
{
    ShadowHeight = height;
    if (CObjectComponent_SkeletalMesh* source = SourceMesh.Get())
        SetPosition(source->GetPosition() + C3DVector(0.0f, 0.0f, height));
}

// A row vector v becomes d v - (v . plane) light, so points on the plane stay where they are once
// divided by w. With plane (0, 0, 1, 0) and light (1, 0, 1, 0), d is 1 and the point (0, 0, 5)
// lands on (-5, 0, 0). The light must not run parallel to the plane: d would be 0, and with it w.
CMatrix4 CObjectComponent_ProjectedMeshShadow::PlanarProjection(const C4DVector& plane, const C4DVector& light)
{
    const float d = plane | light;
    const float p[4] = {plane.X, plane.Y, plane.Z, plane.W};
    const float l[4] = {light.X, light.Y, light.Z, light.W};
    CMatrix4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.M[i][j] = (i == j ? d : 0.0f) - p[i] * l[j];
    return m;
}

C3DVector CObjectComponent_ProjectedMeshShadow::GetLightDirection() const
{
    if (const CSceneGraph* sceneGraph = GetSceneGraph())
    {
        for (unsigned int i = 0; i < sceneGraph->GetNumActiveLights(); ++i)
        {
            const CGraphicsObject_Light* light = sceneGraph->GetLight(static_cast<int>(i));
            if (light && light->LightType == CGraphicsObject_Light::LightType_Directional)
                return (-light->Direction).GetUnitOrZero();
        }
    }
    // Three equal parts of 1 / sqrt(3) give a vector of length 1, like the unit vector of a real
    // light.
    const float third = 1.0f / std::sqrt(3.0f);
    return C3DVector(third, third, third);
}

void CObjectComponent_ProjectedMeshShadow::Update(float dt)
{
    CObjectComponent_SkeletalMesh::Update(dt);
    CObjectComponent_SkeletalMesh* source = SourceMesh.Get();
    const CWorldObjectBase* owner = GetOwner();
    if (!source || !owner)
        return;

    const float planeHeight = owner->GetPosition().Z + source->GetPosition().Z - ShadowHeight;
    const C4DVector plane(0.0f, 0.0f, 1.0f, planeHeight);
    // The fourth component of 0 makes the light a direction and not a point, so the rays run
    // parallel.
    Projection = PlanarProjection(plane, C4DVector(GetLightDirection(), 0.0f));

    CMatrix4 world{CMatrix3(owner->GetRotation())};
    world.SetTranslation(owner->GetPosition() + GetPosition());
    ShadowTransform = Projection * world;

    SetPosition(source->GetPosition());
    // From here on the matrix does the flattening, so the scale of (1, 1, 0) set when the source
    // was found is undone.
    SetScale(C3DVector(1.0f, 1.0f, 1.0f));
    PointDrawableAtShadowTransform(GetGraphicsObject(0));
}

void CObjectComponent_ProjectedMeshShadow::PointDrawableAtShadowTransform(CGraphicsObjectBase* drawable)
{
    CGraphicsObjectBase* previous = ProjectedDrawable.Get();
    // Cleared only while it still points at this matrix; a transform set by someone else stays.
    if (previous && previous != drawable && previous->CustomTransform == &ShadowTransform)
        previous->CustomTransform = nullptr;
    ProjectedDrawable = drawable;
    if (!drawable)
        return;
    drawable->CustomTransform = &ShadowTransform;
    // Told on every call, since the matrix changes in place while the pointer to it stays the
    // same.
    if (CSceneGraph* sceneGraph = drawable->GetSceneGraph())
        sceneGraph->UpdateTransform(*drawable);
}

void CObjectComponent_ProjectedMeshShadow::OnActivate()
{
    CObjectComponent_SkeletalMesh::OnActivate();
    SetSourceMeshComponent(SourceMeshName);
}

void CObjectComponent_ProjectedMeshShadow::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_SkeletalMesh::ReadFromXML(element);
    // The source comes before the height, because SetShadowHeight moves the component only when a
    // source is known.
    SetSourceMeshName(element.getStringAttribute("source_mesh", CString::EmptyString));
    SetShadowHeight(element.getFloatAttribute("shadow_height", 0.0f));
}

void CObjectComponent_ProjectedMeshShadow::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_SkeletalMesh::WriteToXML(element, full);
    element.setAttribute(CString("source_mesh"), SourceMeshName);
    element.setAttribute(CString("shadow_height"), ShadowHeight);
}
