// The six setup modules: what a new particle starts with. Each draw is one rand() call, taken in a fixed order per
// particle, so that stored effects and seeded runs keep their look.

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModule_ConstantColor.h"
#include "framework/graphics/Particles/ParticleModule_ConstantRotation.h"
#include "framework/graphics/Particles/ParticleModule_ConstantSize.h"
#include "framework/graphics/Particles/ParticleModule_InitialAge.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_InitialVelocity.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <cmath>

// An entry's position is the stored Type value: NameAt and FindNameIndex translate between the two
// when the module is written and read. The order must therefore match TYPE_Uniform and TYPE_Point.
const std::vector<CString> CParticleModule_InitialVelocity::TypeNames = {CString("Uniform"), CString("Point")};
// Paired with the Type values in the same way. The range checks from TYPE_Box to TYPE_Torus below
// also rely on these four following one another without a gap.
const std::vector<CString> CParticleModule_InitialPosition::TypeNames = {CString("Box"), CString("Sphere"),
                                                                         CString("Cylinder"), CString("Torus")};

namespace
{
constexpr float Pi = 3.1415927f;

// The child is attached before it is returned, so a caller can set its attributes in the same
// expression. Nothing here deletes it once the parent has taken it.
CXmlElement* AddChild(CXmlElement& element, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    element.addChildElement(child);
    return child;
}

// A record field may only be written for an index the emitter holds.
CVariantParticleRenderData* RecordAt(CParticleEmitterData& emitter, unsigned int index)
{
    // Held by reference, because the returned pointer must lead into the emitter's own records.
    // That pointer is good until the vector is resized, so callers use it at once and do not keep
    // it.
    std::vector<CVariantParticleRenderData>& records = emitter.GetRenderData();
    return index < records.size() ? &records[index] : nullptr;
}

// An emitter without a definition counts as local space.
bool IsWorldSpace(const CParticleEmitterData& emitter)
{
    const CParticleEmitterDefinition* definition = emitter.GetDefinition();
    return definition && definition->IsWorldSpace;
}

// Negating the vector part undoes a rotation only for a quaternion of length 1, so the rotation
// passed in must be a unit quaternion.
CQuaternion Inverse(const CQuaternion& q)
{
    return CQuaternion(-q.X, -q.Y, -q.Z, q.W);
}

// The constant kinds carry no data; their arrays only mark the module as present.
bool HasArray(CParticleEmitterData& emitter, CVariantEmitterType::EEmitterVariantType type, const char* expression,
              const char* name)
{
    // A missing array is reported and no more: the modules below ignore the result and carry on,
    // since the values they set go into the render records and not into this array.
    const bool present = emitter.GetPropertyArray(type) != nullptr;
    RQAssert(present, expression, __FILE__, __LINE__, "Required emitter module '%s' not found", name);
    return present;
}
} // namespace

// InitialAge

void CParticleModule_InitialAge::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    AddChild(element, "Lifetime")->setAttribute(CString("time"), Lifetime);
    AddChild(element, "LifetimeRange")->setAttribute(CString("time"), LifetimeRange);
}

// A child without its time attribute sets the field to 0, while a missing child leaves the field
// as it was.
void CParticleModule_InitialAge::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    CParticleUtil::ForEachChild(element, [this](const CXmlElement& child) {
        if (child.hasTagName("Lifetime"))
            Lifetime = child.getFloatAttribute("time", 0.0f);
        else if (child.hasTagName("LifetimeRange"))
            LifetimeRange = child.getFloatAttribute("time", 0.0f);
    });
}

void CParticleModule_InitialAge::SetEmitterData(CParticleEmitterData& emitter)
{
    // The second argument is the number of keyframes to keep room for behind each element, as the
    // over-life modules use it. An age has none.
    emitter.AllocatePropertyArray(CVariantEmitterType_Age::StaticTypeClass, 0);
}

void CParticleModule_InitialAge::InitializeParticle(CParticleEmitterData& emitter,
                                                    const std::vector<unsigned int>& indices)
{
    CVariantEmitterPropertyArray* ages = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Age);
    RQAssert(ages != nullptr, "age_array", __FILE__, __LINE__, "Required emitter module 'Age' not found");
    // Without the array no random number is drawn at all, unlike in the modules that write render
    // records, which draw even when their array is missing.
    if (!ages)
        return;
    for (unsigned int index : indices)
    {
        // Drawn before the index is tested, so an index past the end still uses up its rand() call
        // and the particles after it get the same values either way. The sum is not clamped.
        const float lifetime = Lifetime + CParticleUtil::RandomOffset(LifetimeRange);
        // Sets the lifetime and leaves the element's other age fields alone.
        if (index < ages->size())
            ParticleElement<CVariantEmitterType_Age>(ages->at(index)).Lifetime = lifetime;
    }
}

// ConstantRotation

void CParticleModule_ConstantRotation::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    AddChild(element, "Rotation")->setAttribute(CString("radians"), Rotation);
    AddChild(element, "RotationRange")->setAttribute(CString("radians"), RotationRange);
}

void CParticleModule_ConstantRotation::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    CParticleUtil::ForEachChild(element, [this](const CXmlElement& child) {
        if (child.hasTagName("Rotation"))
            Rotation = child.getFloatAttribute("radians", 0.0f);
        else if (child.hasTagName("RotationRange"))
            RotationRange = child.getFloatAttribute("radians", 0.0f);
    });
}

void CParticleModule_ConstantRotation::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_ConstantRotation::StaticTypeClass, 0);
}

void CParticleModule_ConstantRotation::InitializeParticle(CParticleEmitterData& emitter,
                                                          const std::vector<unsigned int>& indices)
{
    // The result is not needed: even when the array is missing, the rotation below is still drawn
    // and written to the render record.
    HasArray(emitter, CVariantEmitterType::TYPE_ConstantRotation, "rotation_array", "Rotation");
    for (unsigned int index : indices)
    {
        // The draw stands outside the record test, which keeps the random sequence the same for
        // indices without a record.
        const float rotation = Rotation + CParticleUtil::RandomOffset(RotationRange);
        if (CVariantParticleRenderData* record = RecordAt(emitter, index))
            record->Rotation = rotation;
    }
}

// ConstantSize

void CParticleModule_ConstantSize::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    // Each tag is paired with a pointer to its member, so one body writes both vectors and the
    // order in the file stays Size, then SizeRange.
    for (const auto& entry : {std::make_pair("Size", &Size), std::make_pair("SizeRange", &SizeRange)})
    {
        CXmlElement* child = AddChild(element, entry.first);
        child->setAttribute(CString("x"), entry.second->X);
        child->setAttribute(CString("y"), entry.second->Y);
    }
}

void CParticleModule_ConstantSize::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    CParticleUtil::ForEachChild(element, [this](const CXmlElement& child) {
        // A child with another tag gives null and is passed over. In a matching child a missing x
        // or y becomes 0, it does not keep the earlier value.
        C2DVector* target = child.hasTagName("Size") ? &Size : child.hasTagName("SizeRange") ? &SizeRange : nullptr;
        if (target)
            *target = C2DVector(child.getFloatAttribute("x", 0.0f), child.getFloatAttribute("y", 0.0f));
    });
}

void CParticleModule_ConstantSize::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_ConstantSize::StaticTypeClass, 0);
}

void CParticleModule_ConstantSize::InitializeParticle(CParticleEmitterData& emitter,
                                                      const std::vector<unsigned int>& indices)
{
    HasArray(emitter, CVariantEmitterType::TYPE_ConstantSize, "size_array", "Size");
    for (unsigned int index : indices)
    {
        // Width and height are drawn apart, x first, so equal ranges still give particles that are
        // not square. SizeOverLife differs here: it moves both components by one shared draw.
        const float x = Size.X + CParticleUtil::RandomOffset(SizeRange.X);
        const float y = Size.Y + CParticleUtil::RandomOffset(SizeRange.Y);
        if (CVariantParticleRenderData* record = RecordAt(emitter, index))
            record->Size = C2DVector(x, y);
    }
}

// ConstantColor

void CParticleModule_ConstantColor::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    CXmlUtil::WriteXMLColor(element, Color, true, CString("Color"));
    CXmlUtil::WriteXMLColor(element, ColorRange, true, CString("ColorRange"));
}

void CParticleModule_ConstantColor::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    CParticleUtil::ForEachChild(element, [this](const CXmlElement& child) {
        if (child.hasTagName("Color"))
            CXmlUtil::ReadXMLColor(Color, child);
        else if (child.hasTagName("ColorRange"))
            CXmlUtil::ReadXMLColor(ColorRange, child);
    });
}

void CParticleModule_ConstantColor::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_ConstantColor::StaticTypeClass, 0);
}

void CParticleModule_ConstantColor::InitializeParticle(CParticleEmitterData& emitter,
                                                       const std::vector<unsigned int>& indices)
{
    HasArray(emitter, CVariantEmitterType::TYPE_ConstantColor, "color_array", "Color");
    for (unsigned int index : indices)
    {
        // One draw per channel, so even a grey range shifts the hue as well as the brightness. The
        // draws are separate statements because C++ leaves the evaluation order of constructor
        // arguments open, and the sequence r, g, b, a must hold for seeded runs to repeat.
        const float r = Color.r + CParticleUtil::RandomOffset(ColorRange.r);
        const float g = Color.g + CParticleUtil::RandomOffset(ColorRange.g);
        const float b = Color.b + CParticleUtil::RandomOffset(ColorRange.b);
        const float a = Color.a + CParticleUtil::RandomOffset(ColorRange.a);
        if (CVariantParticleRenderData* record = RecordAt(emitter, index))
            record->Color = CColor(r, g, b, a);
    }
}

// InitialVelocity

void CParticleModule_InitialVelocity::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    element.setAttribute(CString("Type"), CParticleUtil::NameAt(TypeNames, Type));
    element.setAttribute(CString("Speed"), Speed);
    element.setAttribute(CString("SpeedRange"), SpeedRange);
    // Just the vector that belongs to the type is written. A Point set on a Uniform module is
    // therefore lost when the module is saved.
    if (Type == TYPE_Uniform)
        CXmlUtil::WriteXML3DVector(element, Direction, true, CString("Direction"));
    else if (Type == TYPE_Point)
        CXmlUtil::WriteXML3DVector(element, Point, true, CString("Point"));
    CXmlUtil::WriteXML3DVector(element, DirectionRange, true, CString("DirectionRange"));
    CXmlUtil::WriteXML3DVector(element, DirectionScale, true, CString("DirectionScale"));
}

void CParticleModule_InitialVelocity::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // The current type's name is the fallback, so a file without the attribute leaves Type
    // unchanged. The speeds below keep their values in the same way.
    Type = CParticleUtil::FindNameIndex(TypeNames, element.getStringAttribute("Type", CParticleUtil::NameAt(TypeNames, Type)));
    Speed = element.getFloatAttribute("Speed", Speed);
    SpeedRange = element.getFloatAttribute("SpeedRange", SpeedRange);
    // The older form holds direction and speed in one vector.
    auto split = [](const CXmlElement& child, C3DVector& direction, float& speed) {
        C3DVector value;
        CXmlUtil::ReadXML3DVector(value, child);
        // The vector's length becomes the speed and the rest the direction: (0, 3, 4) gives speed
        // 5 and direction (0, 0.6, 0.8). A zero vector is passed on undivided, which avoids
        // dividing by 0.
        speed = value.GetMagnitude();
        direction = speed != 0.0f ? value / speed : value;
    };
    // Children are read after the attributes, so an older InitialVelocity child replaces a Speed
    // attribute, and InitialVelocityRange replaces SpeedRange. Between children that set the same
    // field, the later one in the document wins.
    CParticleUtil::ForEachChild(element, [&](const CXmlElement& child) {
        if (child.hasTagName("Direction"))
            CXmlUtil::ReadXML3DVector(Direction, child);
        else if (child.hasTagName("Point"))
            CXmlUtil::ReadXML3DVector(Point, child);
        else if (child.hasTagName("DirectionRange"))
            CXmlUtil::ReadXML3DVector(DirectionRange, child);
        else if (child.hasTagName("DirectionScale"))
            CXmlUtil::ReadXML3DVector(DirectionScale, child);
        else if (child.hasTagName("InitialVelocity"))
            split(child, Direction, Speed);
        else if (child.hasTagName("InitialVelocityRange"))
            split(child, DirectionRange, SpeedRange);
    });
}

// The direction ranges are added to this vector at birth, so its length decides how far they tilt
// it. With an x offset of 0.5, (0, 1, 0) leans by about 27 degrees, while (0, 10, 0) would lean by
// less than 3.
void CParticleModule_InitialVelocity::PostSerialize()
{
    Direction = Direction.GetUnitOrZero();
}

void CParticleModule_InitialVelocity::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_Velocity::StaticTypeClass, 0);
}

void CParticleModule_InitialVelocity::InitializeParticle(CParticleEmitterData& emitter,
                                                         const std::vector<unsigned int>& indices)
{
    CVariantEmitterPropertyArray* velocities = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Velocity);
    RQAssert(velocities != nullptr, "velocity_array", __FILE__, __LINE__,
             "Required emitter module 'Velocity' not found");
    if (!velocities)
        return;
    // An invalid type is reported but does not stop the spawn. The loop asks whether Type differs
    // from TYPE_Uniform, so an unknown value is treated as Point.
    RQAssert(Type == TYPE_Uniform || Type == TYPE_Point, "( Type == TYPE_Point )", __FILE__, __LINE__,
             "Invalid/Unknown type in ParticleModule_InitialVelocity: %i", Type);
    const bool worldSpace = IsWorldSpace(emitter);
    for (unsigned int index : indices)
    {
        // The Point type reads the particle's position from this record, so the initial position
        // has to be set before this module runs for the same indices.
        CVariantParticleRenderData* record = RecordAt(emitter, index);
        C3DVector base = Direction;
        if (Type != TYPE_Uniform)
        {
            const C3DVector position = record ? record->Position : C3DVector();
            // Point is given in the emitter's space. A world-space position is first taken back
            // there by removing the origin and then the rotation, the reverse of how
            // InitialPosition placed it.
            const C3DVector local =
                worldSpace ? Inverse(emitter.WorldRotation).RotateVector(position - emitter.WorldOrigin) : position;
            // Points away from Point: with Point at the origin, a particle at (3, 0, 4) gets (0.6,
            // 0, 0.8). A particle exactly on Point gets a zero base, and then the random offsets
            // alone choose its direction.
            base = (local - Point).GetUnitOrZero();
        }
        // Four draws per particle for both types, in the order x, y, z and then speed. Moving one
        // of them changes what a seeded run produces.
        const float dx = CParticleUtil::RandomOffset(DirectionRange.X);
        const float dy = CParticleUtil::RandomOffset(DirectionRange.Y);
        const float dz = CParticleUtil::RandomOffset(DirectionRange.Z);
        // The scale acts on the base and its offset together, so a component of 0 flattens the
        // whole spread into a plane.
        C3DVector direction((base.X + dx) * DirectionScale.X, (base.Y + dy) * DirectionScale.Y,
                            (base.Z + dz) * DirectionScale.Z);
        // A Uniform direction is turned before it is normalised, a Point velocity after the speed
        // is applied. For a unit rotation both orders agree apart from rounding.
        if (worldSpace && Type == TYPE_Uniform)
            direction = emitter.WorldRotation.RotateVector(direction);
        const float speed = Speed + CParticleUtil::RandomOffset(SpeedRange);
        // Offsets and scale have changed the length, so the direction is normalised again and
        // speed alone sets the magnitude. A direction of (0.75, 1, 0) has length 1.25 and becomes
        // (0.6, 0.8, 0), which at speed 10 gives (6, 8, 0). A zero direction leaves the particle
        // at rest.
        C3DVector velocity = direction.GetUnitOrZero() * speed;
        if (worldSpace && Type != TYPE_Uniform)
            velocity = emitter.WorldRotation.RotateVector(velocity);
        if (index < velocities->size())
            ParticleElement<CVariantEmitterType_Velocity>(velocities->at(index)) = velocity;
    }
}

// InitialPosition

void CParticleModule_InitialPosition::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    // An unknown type is reported, yet writing goes on. In that case none of the shape attributes
    // is added, but the centre and the scale still are.
    const bool known = Type >= TYPE_Box && Type <= TYPE_Torus;
    RQAssert(known, "false", __FILE__, __LINE__, "Invalid/Unknown type in ParticleModule_InitialPosition: %i", Type);
    element.setAttribute(CString("Type"), CParticleUtil::NameAt(TypeNames, Type));
    if (Type == TYPE_Sphere || Type == TYPE_Cylinder || Type == TYPE_Torus)
        element.setAttribute(CString("Radius"), Radius);
    if (Type == TYPE_Cylinder)
        element.setAttribute(CString("Height"), Height);
    if (Type == TYPE_Torus)
        element.setAttribute(CString("TorusRadius"), TorusRadius);
    // The member Position is stored under the tag InitialPosition, and ReadFromXML looks for that
    // same tag.
    CXmlUtil::WriteXML3DVector(element, Position, true, CString("InitialPosition"));
    if (Type == TYPE_Box)
        CXmlUtil::WriteXML3DVector(element, BoxExtents, true, CString("BoxExtents"));
    CXmlUtil::WriteXML3DVector(element, Scale, true, CString("Scale"));
}

void CParticleModule_InitialPosition::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    Type = CParticleUtil::FindNameIndex(TypeNames, element.getStringAttribute("Type", CParticleUtil::NameAt(TypeNames, Type)));
    // Each missing attribute keeps the present value, which matters because WriteToXML leaves out
    // the sizes that a shape does not use.
    Radius = element.getFloatAttribute("Radius", Radius);
    Height = element.getFloatAttribute("Height", Height);
    TorusRadius = element.getFloatAttribute("TorusRadius", TorusRadius);
    // A missing component keeps the value it had.
    auto read = [](const CXmlElement& child, C3DVector& value) {
        value = C3DVector(child.getFloatAttribute("x", value.X), child.getFloatAttribute("y", value.Y),
                          child.getFloatAttribute("z", value.Z));
    };
    // BoxExtents and the older InitialPositionRange fill the same member. If a file holds both,
    // the later child wins, component by component.
    CParticleUtil::ForEachChild(element, [&](const CXmlElement& child) {
        if (child.hasTagName("InitialPosition"))
            read(child, Position);
        else if (child.hasTagName("BoxExtents") || child.hasTagName("InitialPositionRange"))
            read(child, BoxExtents);
        else if (child.hasTagName("Scale"))
            read(child, Scale);
    });
}

// Positions live in the render records, so there is no property array to reserve.
void CParticleModule_InitialPosition::SetEmitterData(CParticleEmitterData&) {}

void CParticleModule_InitialPosition::InitializeParticle(CParticleEmitterData& emitter,
                                                         const std::vector<unsigned int>& indices)
{
    // An unknown type is reported and then takes the last branch of the loop, the torus.
    const bool known = Type >= TYPE_Box && Type <= TYPE_Torus;
    RQAssert(known, "Type == TYPE_Torus", __FILE__, __LINE__, "Invalid/unknown type found in InitialPosition module!");
    const bool worldSpace = IsWorldSpace(emitter);
    for (unsigned int index : indices)
    {
        // Every shape takes three draws, and they come before the record test. Neither another
        // shape nor a missing record shifts the random numbers of the particles that follow.
        const float u1 = CParticleUtil::RandomUnit();
        const float u2 = CParticleUtil::RandomUnit();
        const float u3 = CParticleUtil::RandomUnit();
        C3DVector offset;
        // BoxExtents is the full width, not half of it: with an extent of 10, u1 = 0 gives -5 and
        // u1 = 0.75 gives 2.5.
        if (Type == TYPE_Box)
            offset = C3DVector((u1 - 0.5f) * BoxExtents.X, (u2 - 0.5f) * BoxExtents.Y, (u3 - 0.5f) * BoxExtents.Z);
        else if (Type == TYPE_Sphere)
        {
            // The cube root (0.333 is close to one third) keeps the points from crowding at the
            // centre. Half the radius encloses an eighth of the volume, and u1 = 0.125 gives about
            // half of Radius. The angle e runs from -pi/2 to pi/2 with its poles on the z axis: u2
            // = 0 gives z = +r.
            const float r = powf(u1, 0.333f) * Radius;
            const float e = (u2 - 0.5f) * Pi;
            const float a = 2.0f * u3 * Pi;
            offset = C3DVector(cosf(a) * cosf(e) * r, sinf(a) * cosf(e) * r, -(sinf(e) * r));
        }
        else if (Type == TYPE_Cylinder)
        {
            // The square root spreads the points evenly over the disc: u1 = 0.25 gives half of
            // Radius, the circle that holds a quarter of the area. The axis is z, and Height is
            // the full length, centred on 0.
            const float r = sqrtf(u1) * Radius;
            const float a = 2.0f * u2 * Pi;
            offset = C3DVector(r * cosf(a), r * sinf(a), (u3 - 0.5f) * Height);
        }
        else
        {
            // Radius reaches from the centre of the torus to the middle of its tube, and
            // TorusRadius is the tube's own radius. With Radius 10, TorusRadius 4, u1 = 0.25 and
            // u2 = 0, r is 2 and the point lies 12 from the axis at z = 0.
            const float r = sqrtf(u1) * TorusRadius;
            const float t = 2.0f * u2 * Pi;
            const float b = 2.0f * (u3 - 0.5f) * Pi;
            const float ring = Radius + r * cosf(t);
            offset = C3DVector(ring * cosf(b), ring * sinf(b), r * sinf(t));
        }
        // Stretches the offset and not the centre. It comes before the world rotation, so it acts
        // along the emitter's own axes.
        offset = offset * Scale;
        CVariantParticleRenderData* record = RecordAt(emitter, index);
        if (!record)
            continue;
        // In world space both the centre and the offset turn with the emitter. A local-space
        // particle is stored without the emitter's origin and rotation.
        record->Position = worldSpace ? emitter.WorldOrigin + emitter.WorldRotation.RotateVector(Position) +
                                            emitter.WorldRotation.RotateVector(offset)
                                      : Position + offset;
    }
}
