// Per-particle property arrays: strides with keyframe room, exact growth, shrinking below two thirds, copies and a
// block the heap refuses.

#include "framework/graphics/Particles/VariantEmitterPropertyArray.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using SizeOverLife = CVariantEmitterType_SizeOverLife;

// The cast is unchecked, so this fits only arrays built for SizeOverLife. The reference points
// into the array's block, so a call that reallocates leaves it dangling.
CParticleKeyframedValue<C2DVector>& SizeAt(CVariantEmitterPropertyArray& array, unsigned int i)
{
    return ParticleElement<SizeOverLife>(array.at(i));
}
} // namespace

TEST(VariantEmitterPropertyArray, KindsKnowTheirElementSizesKeyframeRoomAndDefaults)
{
    struct Case
    {
        const CVariantEmitterType& Type;
        CVariantEmitterType::EEmitterVariantType Kind;
        unsigned int Size;
        // Bytes that two keyframes add behind the element. It is 0 for kinds that keep no
        // keyframes; for the others each keyframe takes as many bytes as the element itself, such
        // as 2 * 20 = 40 for ColorOverLife.
        unsigned int RoomForTwo;
    };
    const Case cases[] = {
        {CVariantEmitterType_Age::StaticTypeClass, CVariantEmitterType::TYPE_Age, 12, 0},
        {CVariantEmitterType_Velocity::StaticTypeClass, CVariantEmitterType::TYPE_Velocity, 12, 0},
        {CVariantEmitterType_ConstantColor::StaticTypeClass, CVariantEmitterType::TYPE_ConstantColor, 1, 0},
        {CVariantEmitterType_ConstantSize::StaticTypeClass, CVariantEmitterType::TYPE_ConstantSize, 1, 0},
        {CVariantEmitterType_ConstantRotation::StaticTypeClass, CVariantEmitterType::TYPE_ConstantRotation, 1, 0},
        {CVariantEmitterType_ColorOverLife::StaticTypeClass, CVariantEmitterType::TYPE_ColorOverLife, 20, 40},
        {CVariantEmitterType_ColorOverLifeSimple::StaticTypeClass, CVariantEmitterType::TYPE_ColorOverLifeSimple, 32, 0},
        {CVariantEmitterType_SizeOverLife::StaticTypeClass, CVariantEmitterType::TYPE_SizeOverLife, 12, 24},
        {CVariantEmitterType_SizeOverLifeSimple::StaticTypeClass, CVariantEmitterType::TYPE_SizeOverLifeSimple, 16, 0},
        {CVariantEmitterType_RotationOverLife::StaticTypeClass, CVariantEmitterType::TYPE_RotationOverLife, 8, 16},
        {CVariantEmitterType_RotationRateOverLife::StaticTypeClass, CVariantEmitterType::TYPE_RotationRateOverLife, 8,
         16},
        {CVariantEmitterType_Orbit::StaticTypeClass, CVariantEmitterType::TYPE_Orbit, 16, 32},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.Type.VariantType, c.Kind);
        EXPECT_EQ(c.Type.GetTypeSize(), c.Size) << c.Kind;
        EXPECT_EQ(c.Type.GetKeyframeMemorySize(2), c.RoomForTwo) << c.Kind;
    }
    const CParticleAge& age = CVariantEmitterType_Age::StaticPropertyClass;
    EXPECT_EQ(age.Age, 0.0f);
    EXPECT_EQ(age.Lifetime, 1.0f);
    EXPECT_EQ(age.NormalizedAge, 0.0f);
    EXPECT_EQ(CVariantEmitterType_ColorOverLife::StaticPropertyClass.Value.a, 1.0f);
    EXPECT_EQ(CVariantEmitterType_SizeOverLifeSimple::StaticPropertyClass.Values[1], 100.0f);
    EXPECT_EQ(CVariantEmitterType_ColorOverLifeSimple::StaticPropertyClass.Values[7], 1.0f);
    // (2 pi, 0, 0) wraps to no turn.
    EXPECT_NEAR(CVariantEmitterType_Orbit::StaticPropertyClass.Value.Yaw, 0.0f, 1e-6f);

    // The base is no kind.
    const CVariantEmitterType none;
    // Each of the three calls on the base answers with a fallback value and also reports a failed
    // check, hence three "false" in the captured output.
    std::string log = CaptureStdoutOf([&] {
        EXPECT_EQ(none.GetTypeSize(), 1u);
        EXPECT_EQ(none.GetKeyframeMemorySize(3), 0u);
        EXPECT_EQ(none.Allocate(), nullptr);
    });
    EXPECT_EQ(CountOccurrences(log, "false"), 3u);
}

TEST(VariantEmitterPropertyArray, KeyframedElementsAreBuiltAtTheirStride)
{
    // The stride is the element plus its keyframe room: 12 + 3 * 12 = 48 bytes.
    CVariantEmitterPropertyArray array(SizeOverLife::StaticTypeClass, 3);
    EXPECT_EQ(array.GetTypeSize(), 48u);
    ASSERT_TRUE(array.resize(2));
    ASSERT_EQ(array.size(), 2u);
    for (unsigned int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(reinterpret_cast<unsigned char*>(array.at(i)), array.data() + 48 * i);
        EXPECT_EQ(SizeAt(array, i).Value.X, 100.0f);
        EXPECT_EQ(SizeAt(array, i).Value.Y, 100.0f);
        // The room for three keyframes is reserved, but a fresh element uses none of it yet.
        EXPECT_EQ(SizeAt(array, i).NumKeyframes, 0);
    }
    // The iterator walks the same addresses.
    unsigned int walked = 0;
    for (CVariantEmitterPropertyArray::iterator it = array.begin(); it != array.end(); ++it, ++walked)
        EXPECT_EQ(*it, array.at(walked));
    EXPECT_EQ(walked, 2u);
}

TEST(VariantEmitterPropertyArray, GrowthIsExactAndShrinkingFollowsTwoThirdsOfTheRoom)
{
    CVariantEmitterPropertyArray array(CVariantEmitterType_Velocity::StaticTypeClass, 0);
    array.resize(10);
    // 7 of 10 is above two thirds (21 against 20 when cross-multiplied), so the block stays. The 5
    // that follows is below it (15 against 20) and reallocates to exactly 5.
    array.resize(7);
    EXPECT_EQ(array.size(), 7u);
    EXPECT_EQ(array.capacity(), 10u);
    array.resize(5);
    EXPECT_EQ(array.size(), 5u);
    EXPECT_EQ(array.capacity(), 5u);
    // Emptying frees the block outright when no room is kept.
    array.resize(0);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.capacity(), 0u);

    array.resize(6);
    // Despite its name, reserve also cuts the count when asked for less than it holds, here from 6
    // to 4. The capacity stays at 6 because 4 is exactly two thirds, and only less than that
    // shrinks.
    array.reserve(4);
    EXPECT_EQ(array.size(), 4u);
    EXPECT_EQ(array.capacity(), 6u);
    array.reserve(9);
    EXPECT_EQ(array.capacity(), 9u);
    EXPECT_EQ(array.size(), 4u);
    array.reserve(0);
    EXPECT_EQ(array.data(), nullptr);

    const C3DVector value(1, 2, 3);
    for (unsigned int n = 1; n <= 3; ++n)
    {
        // push_back takes the untyped property base, so the vector is handed over as raw storage.
        // It must match the array's kind.
        ASSERT_TRUE(array.push_back(*reinterpret_cast<const CVariantEmitterProperty*>(&value)));
        // Growth adds no slack: the capacity goes 1, 2, 3, so a run of appends outgrows the block
        // every time unless room was reserved first.
        EXPECT_EQ(array.capacity(), n);
        EXPECT_EQ(ParticleElement<CVariantEmitterType_Velocity>(array.at(n - 1)), value);
    }
}

TEST(VariantEmitterPropertyArray, KeptRoomOutlastsShrinkingAndEmptyingUntilCleared)
{
    CVariantEmitterPropertyArray array(CVariantEmitterType_Velocity::StaticTypeClass, 0);
    // Keeping room allocates at once but adds no elements.
    ASSERT_TRUE(array.KeepCapacity(12));
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 12u);
    // Comparing addresses later shows that the block was never replaced, which equal capacities
    // alone would not prove.
    const unsigned char* block = array.data();
    array.resize(12);
    array.resize(2);
    array.reserve(1);
    array.resize(0);
    EXPECT_EQ(array.capacity(), 12u);
    EXPECT_EQ(array.data(), block);
    // Past the kept room growth is exact again, and shrinking stops at the kept room.
    array.resize(30);
    EXPECT_EQ(array.capacity(), 30u);
    // 3 of 30 is far below two thirds and would shrink to 3, but the kept room sets the floor at
    // 12.
    array.resize(3);
    EXPECT_EQ(array.capacity(), 12u);
    // A smaller keep never lowers the room kept.
    ASSERT_TRUE(array.KeepCapacity(4));
    array.resize(0);
    EXPECT_EQ(array.capacity(), 12u);
    // Unlike resize(0), clear gives up both the block and the promise to keep room.
    array.clear();
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.GetKeptCapacity(), 0u);

    // One stride is 12 + 300000000 * 12 = 3600000012 bytes. Four of them pass 32 bits, where the
    // product would wrap to 1515098160 and look like a smaller request.
    CVariantEmitterPropertyArray huge(SizeOverLife::StaticTypeClass, 300000000u);
    EXPECT_FALSE(huge.KeepCapacity(4));
    // A keep that fails must not be recorded, or later shrinking would honour room that was never
    // allocated.
    EXPECT_EQ(huge.GetKeptCapacity(), 0u);
    EXPECT_EQ(huge.data(), nullptr);
}

TEST(VariantEmitterPropertyArray, CopiesTakeTheKeyframeRoomAlongWhileConstructCopiesOnlyTheElement)
{
    CVariantEmitterPropertyArray array(SizeOverLife::StaticTypeClass, 2);
    array.resize(3);
    // Spare capacity sets the source's 8 apart from its count of 3, and a copy allocates only for
    // the count.
    array.reserve(8);
    // Marks the 24 bytes of keyframe room behind each 12-byte element with 0x40, 0x41 and 0x42, so
    // that it is visible whose room ends up where.
    for (unsigned int i = 0; i < 3; ++i)
        std::memset(reinterpret_cast<unsigned char*>(array.at(i)) + 12, int(0x40 + i), 24);
    CVariantEmitterPropertyArray copy(array);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy.capacity(), 3u);
    EXPECT_EQ(std::memcmp(copy.data(), array.data(), 3 * 36), 0);
    // Starts as another kind with a 12-byte stride, so the assignment has to replace the kind and
    // the stride along with the contents.
    CVariantEmitterPropertyArray assigned(CVariantEmitterType_Age::StaticTypeClass, 0);
    assigned = array;
    EXPECT_EQ(assigned.GetTypeSize(), 36u);
    EXPECT_EQ(std::memcmp(assigned.data(), array.data(), 3 * 36), 0);

    SizeAt(array, 0).Value = C2DVector(7, 8);
    // The target comes first, then the source. Element 1 takes the value (7, 8) but keeps its own
    // 0x41 marks, so moving an element together with its keyframes needs a copy of the whole
    // stride.
    SizeOverLife::StaticTypeClass.Construct(*array.at(1), *array.at(0));
    EXPECT_EQ(SizeAt(array, 1).Value.X, 7.0f);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(array.at(1))[12], 0x41);
}

TEST(VariantEmitterPropertyArray, ABlockTheHeapRefusesLeavesTheArrayAsItWas)
{
    // One stride alone is larger than any block the array takes.
    CVariantEmitterPropertyArray array(SizeOverLife::StaticTypeClass, 300000000u);
    EXPECT_FALSE(array.resize(2));
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    CVariantEmitterPropertyArray small(CVariantEmitterType_Age::StaticTypeClass, 0);
    small.resize(2);
    // 0x7FFFFFFF elements of 12 bytes need about 25.8 billion bytes. The refusal has to come
    // before the old block is touched, since both elements must still be readable afterwards.
    EXPECT_FALSE(small.resize(0x7FFFFFFFu));
    EXPECT_EQ(small.size(), 2u);
    EXPECT_EQ(ParticleElement<CVariantEmitterType_Age>(small.at(1)).Lifetime, 1.0f);

    // Reading past the count is reported.
    EXPECT_EQ(CountOccurrences(CaptureStdoutOf([&] { small.at(2); }), "position < Count"), 1u);
}
