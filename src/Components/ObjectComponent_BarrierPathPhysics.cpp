/*
 * Lets the player drag a barrier along a path of line segments. The path comes from an SVG
 * resource named in the XML or from a direct call, and activation puts the owner at its start and
 * records the angles that later rotations are measured from. Each update turns the cursor into
 * field coordinates; a press on the barrier begins a drag, and while the press is held the owner
 * moves to the nearest point on the segments around the current one. The current segment links one
 * drag step to the next.
 */
#include "Components/ObjectComponent_BarrierPathPhysics.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Color.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BarrierPathPhysics, &Class_CObjectComponent_Physics)

namespace
{
const char* const SourceFile = "src/Components/ObjectComponent_BarrierPathPhysics";

// A control absent from the map counts as not pressed, and likewise as not held below.
bool KeyPressed(const CControlMap& controls, EGameInputControl control)
{
    const CInputControlBase* found = controls.GetControl(control);
    return found && found->GetKeyPressed();
}

bool KeyHeld(const CControlMap& controls, EGameInputControl control)
{
    const CInputControlBase* found = controls.GetControl(control);
    return found && found->GetHeld();
}

float AngleZ(const C2DVector& direction)
{
    return C3DVector(direction.X, direction.Y, 0.0f).GetAngleZ();
}

CGameComponent_Cursor* FindCursor()
{
    CGameComponent* found = nullptr;
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_Cursor);
    // The result is null without a game or a cursor component, and Update then does nothing.
    return dynamic_cast<CGameComponent_Cursor*>(found);
}
} // namespace

CObjectComponent_BarrierPathPhysics::CObjectComponent_BarrierPathPhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
}

CObjectComponent_BarrierPathPhysics::~CObjectComponent_BarrierPathPhysics() = default;

// Only the path changes here. The start position, the current segment and the first segment's
// angle are taken from it in OnActivate, so a path should be set before activation.
void CObjectComponent_BarrierPathPhysics::SetPath(CResourceObject_CollisionMesh2D* path)
{
    Path = path;
}

void CObjectComponent_BarrierPathPhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Physics::ReadFromXML(element);
    // The present value serves as the default, so an element without the attribute leaves it
    // unchanged.
    ReorientToLine = element.getBoolAttribute("ReorientToLine", ReorientToLine);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName(CString("SVGPath")))
            continue;
        const CString path = child->getStringAttribute(CString("Resource"), CString::EmptyString);
        auto* scene = path.empty() ? nullptr
                                   : dynamic_cast<CResourceObject_2DVectorGraphicsScene*>(
                                         CResourceObject::ResourceManager.GetResource(
                                             CFile(path), Class_CResourceObject_2DVectorGraphicsScene, false));
        if (!scene)
        {
            // The path held stays.
            RQWarning(false, "svg_resource", SourceFile, __LINE__, "Assert!");
            continue;
        }
        CSmartPointer<CResourceObject_2DVectorGraphicsScene> keep(scene);
        auto* mesh = new CResourceObject_CollisionMesh2D(*scene);
        // The mesh is built in memory, so it is given the scene's file source; WriteToXML reads
        // the resource name back from there.
        mesh->SetFileSource(scene->GetFileSource());
        // With several SVGPath elements, the last one that loads wins.
        Path = mesh;
    }
}

void CObjectComponent_BarrierPathPhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Physics::WriteToXML(element, full);
    element.setAttribute(CString("ReorientToLine"), ReorientToLine);
    auto* child = new CXmlElement(CString("SVGPath"));
    child->setAttribute(CString("Resource"),
                        Path ? Path->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    element.addChildElement(child);
}

void CObjectComponent_BarrierPathPhysics::OnActivate()
{
    CObjectComponent_Physics::OnActivate();
    CWorldObjectBase* owner = GetOwner();
    // The yaw is recorded before the path is checked, so it is set even when there is no path yet.
    if (owner)
        InitialYaw = owner->GetRotation().ToEuler().Yaw;
    if (!Path || Path->GetLines().empty() || !owner)
        return;
    const C2DLine& first = Path->GetLines().front();
    CurrentSegment = 0;
    // DragTo subtracts this angle, so the owner keeps its placed rotation while it is on the first
    // segment.
    FirstSegmentAngle = AngleZ(first.End - first.Start);
    // The path is flat, so the owner's own height is kept.
    owner->SetPosition(C3DVector(first.Start.X, first.Start.Y, owner->GetPosition().Z));
}

// The time asked about is ignored: the barrier follows the finger and has no velocity to
// extrapolate, so its present position is the answer.
C3DVector CObjectComponent_BarrierPathPhysics::GetPredictedPosition(float)
{
    CWorldObjectBase* owner = GetOwner();
    return owner ? owner->GetPosition() : C3DVector();
}

void CObjectComponent_BarrierPathPhysics::RenderCollision(CSceneGraph& graph)
{
    CObjectComponent_Physics::RenderCollision(graph);
    if (!Path)
        return;
    const CColor colour(0.0f, 1.0f, 1.0f, 0.2f);
    for (const C2DLine& line : Path->GetLines())
        CDebugRender::DrawLine(C3DVector(line.Start.X, line.Start.Y, 1.0f), C3DVector(line.End.X, line.End.Y, 1.0f),
                               colour, false, nullptr);
}

C2DVector CObjectComponent_BarrierPathPhysics::NearestPointOnSegment(const C2DVector& a, const C2DVector& b,
                                                                    const C2DVector& p)
{
    const C2DVector e = b - a;
    const auto dot = [](const C2DVector& u, const C2DVector& v) { return u.X * v.X + u.Y * v.Y; };
    // A negative product means p lies past b, and the next test finds p before a in the same way.
    // For a = (0, 0) and b = (10, 0), p = (12, 5) gives 10 * -2 = -20 and so b, while p = (4, 3)
    // passes both tests and gives t = 40 / 100, the point (4, 0).
    if (dot(e, b - p) < 0.0f)
        return b;
    if (dot(e, a - p) > 0.0f)
        return a;
    const float length2 = dot(e, e);
    // A segment of zero length passes both tests with products of 0, and would divide by zero
    // below.
    if (length2 <= 0.0f)
        return a;
    const float t = dot(p - a, e) / length2;
    return C2DVector(a.X + e.X * t, a.Y + e.Y * t);
}

bool CObjectComponent_BarrierPathPhysics::IsOnBarrier(const C2DVector& p) const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return false;
    C3DBox box = owner->GetBounds();
    if (!box.Valid)
        return false;
    // 2500 is 50 squared, so the test compares the box's diagonal, height included, with 50 units
    // without taking a root.
    const C3DVector s = box.Size;
    // Small barriers are hard to hit with a finger: they get a margin.
    if (s.X * s.X + s.Y * s.Y + s.Z * s.Z < 2500.0f)
    {
        box.Min.X -= 25.0f - s.X;
        box.Max.X += 25.0f - s.X;
        box.Min.Y -= 25.0f - s.Y;
        box.Max.Y += 25.0f - s.Y;
    }
    return p.X >= box.Min.X && p.X <= box.Max.X && p.Y >= box.Min.Y && p.Y <= box.Max.Y;
}

// Needs a path, which Update checks before it calls.
void CObjectComponent_BarrierPathPhysics::DragTo(const C2DVector& p)
{
    CWorldObjectBase* owner = GetOwner();
    const std::vector<C2DLine>& lines = Path->GetLines();
    const int count = static_cast<int>(lines.size());
    // Only a window of segments around the current one is searched, so the barrier can't jump to a
    // distant stretch of the path that happens to pass close to the finger. The window is cut off
    // at both ends of the path.
    const int first = std::max(CurrentSegment - WindowBack, 0);
    if (!owner || first >= count)
        return;
    const int end = std::min(first + WindowSize, count);
    float best = 1.0e12f;
    int winner = -1;
    C2DVector nearest;
    for (int i = first; i < end; ++i)
    {
        const C2DVector q = NearestPointOnSegment(lines[i].Start, lines[i].End, p);
        const float dx = q.X - p.X;
        const float dy = q.Y - p.Y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Neighbouring segments that share a corner give the same point there; the strict
        // comparison keeps the earlier segment, and with it that segment's angle.
        if (distance < best)
        {
            best = distance;
            winner = i;
            nearest = q;
        }
    }
    if (winner < 0)
        return;
    // The window of the next step is centred on this segment, so a long drag advances along the
    // path step by step.
    CurrentSegment = winner;
    const C2DLine& line = lines[winner];
    // The owner turns by as much as the path has turned since its first segment. In degrees, a
    // first segment at 30, a current one at 75 and an initial yaw of 90 give 75 - 30 + 90 = 135.
    const float yaw = AngleZ(line.End - line.Start) - FirstSegmentAngle + InitialYaw;
    owner->SetRotation(CQuaternion(CEulerRotation(yaw, 0.0f, 0.0f)));
    owner->SetPosition(C3DVector(nearest.X, nearest.Y, owner->GetPosition().Z));
}

void CObjectComponent_BarrierPathPhysics::Update(float)
{
    CGameComponent_Cursor* cursor = FindCursor();
    // Leaving here keeps Dragging as it was; the first update that gets past this line clears it
    // if nothing is held or pressed any more.
    if (!cursor || CGameInput::InputManager.IsUIOnly() || !Path || Path->GetLines().empty())
        return;
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const bool pressed =
        KeyPressed(controls, EGameInputControl_Key_Mouse1_Left) || KeyPressed(controls, EGameInputControl_Key_Space);
    const bool held = KeyHeld(controls, EGameInputControl_Key_Mouse1_Left) || KeyHeld(controls, EGameInputControl_Key_Space);
    // The position has to be valid before it is read, since a press in this same update is tested
    // against it.
    if (!cursor->ArePositionsValid())
        cursor->UpdateCursorPosition();
    const C2DVector c = cursor->GetCursorPos(0);
    // The cursor is in fractions of the screen with Y downwards, while the field's Y points up. A
    // cursor at (0.5, 0.25) lands at half the field's width and three quarters of its height.
    const C2DVector p(c.X * FieldWidth, FieldHeight - c.Y * FieldHeight);
    // The press alone decides whether a drag begins, and movement starts with the next update. A
    // press that misses clears Dragging, so sliding onto the barrier with the button held doesn't
    // pick it up.
    if (pressed && GetOwner())
        Dragging = IsOnBarrier(p);
    else if (!held)
        Dragging = false;
    else if (Dragging)
        DragTo(p);
}
