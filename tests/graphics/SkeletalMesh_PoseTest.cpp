// Skeleton poses and the skeletal mesh base: bone matrices down the hierarchy, blending, the default pose of inverse
// bind matrices and the nearest bone.

#include "framework/graphics/SkeletalMesh_Pose.h"

#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// Fills skeleton poses bone by bone, has them work out their matrices and compares the results
// with values done by hand. The matrices follow a bone's parent, translation, rotation and scale
// only when CalculateMatrices runs, so a test sets the bones first, calculates next and reads
// last. Bad input is reported on stdout while the call carries on, which is why some tests capture
// the output and count the reports. The mesh tests at the end set bones through the mesh and read
// the poses it holds. This helper sets just parent and offset, leaving a new bone's rotation and
// scale.
CSkeletalMesh_Bone Bone(int parent, const C3DVector& translation)
{
    CSkeletalMesh_Bone bone;
    bone.ParentBoneIndex = parent;
    bone.Translation = translation;
    return bone;
}

TEST(SkeletalMeshPoseTest, AbsoluteMatricesChainDownTheParents)
{
    CSkeletalMesh_Pose pose(3);
    // Parents are -1, 0 and 1, and each bone sits one unit along x from its parent, so bone 2 ends
    // at 1 + 1 + 1 = 3. The translation is read from row 3 of the matrix.
    for (int i = 0; i < 3; ++i)
        pose.SetBoneData(i, Bone(i - 1, C3DVector(1, 0, 0)));
    pose.CalculateMatrices();
    const CMatrix4& m = pose.GetBoneData(2)->AbsoluteMatrix;
    EXPECT_EQ(C4DVector(m.M[3][0], m.M[3][1], m.M[3][2], m.M[3][3]), C4DVector(3, 0, 0, 1));
}

TEST(SkeletalMeshPoseTest, TheDiagonalComesFromTwoWSquaredMinusOne)
{
    CSkeletalMesh_Pose pose(1);
    CSkeletalMesh_Bone bone;
    // The length of 2 is deliberate: at unit length the usual forms of the diagonal agree, but
    // here 2 * w * w - 1 gives 7 while 1 - 2 * (y * y + z * z) would give 1. The y scale of 2 then
    // doubles the middle entry to 14.
    bone.Rotation = CQuaternion(0, 0, 0, 2);
    bone.Scale = C3DVector(1, 2, 1);
    pose.SetBoneData(0, bone);
    pose.CalculateMatrices();
    const CMatrix4& m = pose.GetBoneData(0)->LocalMatrix;
    EXPECT_EQ(m.M[0][0], 7.0f);
    EXPECT_EQ(m.M[1][1], 14.0f);
    EXPECT_EQ(m.M[2][2], 7.0f);
}

TEST(SkeletalMeshPoseTest, BadParentsAndIndicesAreReportedAndTheWorkGoesOn)
{
    CSkeletalMesh_Pose pose(3);
    pose.SetBoneData(0, Bone(-1, C3DVector(1, 0, 0)));
    // Bone 1 names bone 2 (later) as parent; bone 2 names a parent outside the pose.
    pose.SetBoneData(1, Bone(2, C3DVector(0, 1, 0)));
    pose.SetBoneData(2, Bone(7, C3DVector(0, 0, 1)));
    std::string out = CaptureStdoutOf([&] { pose.CalculateMatrices(); });
    // The count is exact: the two bad parents together give three reports, so a check added to or
    // dropped from CalculateMatrices shows up here.
    EXPECT_EQ(CountReports(out), 3u);
    // Bone 2's matrix was still the default (identity) when bone 1 used it; bone 2 itself stands as a root.
    EXPECT_EQ(pose.GetBoneData(1)->AbsoluteMatrix.GetTranslation(), C3DVector(0, 1, 0));
    EXPECT_EQ(pose.GetBoneData(2)->AbsoluteMatrix.GetTranslation(), C3DVector(0, 0, 1));

    out = CaptureStdoutOf([&] {
        EXPECT_EQ(pose.GetBoneData(3), nullptr);
        EXPECT_EQ(pose.GetBoneData(-1), nullptr);
        EXPECT_EQ(pose.GetBoneName(5), CIndexedString::EmptyString);
        CSkeletalMesh_Pose negative(-2);
        EXPECT_EQ(negative.GetNumBones(), 0);
    });
    // Four in all, for the two bad bone indices, the bad name index and the negative size, which
    // is taken as zero bones.
    EXPECT_EQ(CountReports(out), 4u);
}

TEST(SkeletalMeshPoseTest, LerpBlendsMatricesOnlyBetweenPosesOfOneSize)
{
    CSkeletalMesh_Pose a(1);
    CSkeletalMesh_Pose b(1);
    b.SetBoneData(0, Bone(-1, C3DVector(2, 0, 0)));
    // Lerp works on finished matrices, so both poses need theirs first; without this b would still
    // hold the identity and the blend would not move.
    a.CalculateMatrices();
    b.CalculateMatrices();
    CSkeletalMesh_Pose other(2);
    other.CalculateMatrices();
    // One bone against two: the call must leave a as it was, still at the origin.
    a.Lerp(other, 0.5f);
    EXPECT_EQ(a.GetBoneData(0)->AbsoluteMatrix.GetTranslation(), C3DVector::ZeroVector);
    // Halfway between x = 0 and x = 2 gives 1, in the absolute and the local matrix alike.
    a.Lerp(b, 0.5f);
    EXPECT_EQ(a.GetBoneData(0)->AbsoluteMatrix.GetTranslation(), C3DVector(1, 0, 0));
    EXPECT_EQ(a.GetBoneData(0)->LocalMatrix.GetTranslation(), C3DVector(1, 0, 0));
    // The bone's own translation is not blended, so calculating the matrices of a again would
    // start from zero and lose the blend.
    EXPECT_EQ(a.GetBoneData(0)->Translation, C3DVector::ZeroVector);
}

// Every value of every bone, matrices included, and the names.
void ExpectSamePose(const CSkeletalMesh_Pose& a, const CSkeletalMesh_Pose& b)
{
    // A fatal check, because the loop dereferences the bones of b by the indices of a. It leaves
    // only this helper; the calling test runs on.
    ASSERT_EQ(a.GetNumBones(), b.GetNumBones());
    for (int i = 0; i < a.GetNumBones(); ++i)
    {
        const CSkeletalMesh_Bone& x = *a.GetBoneData(i);
        const CSkeletalMesh_Bone& y = *b.GetBoneData(i);
        EXPECT_EQ(x.ParentBoneIndex, y.ParentBoneIndex);
        EXPECT_EQ(x.Translation, y.Translation);
        EXPECT_EQ(x.Rotation, y.Rotation);
        EXPECT_EQ(x.Scale, y.Scale);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_EQ(x.LocalMatrix.M[r][c], y.LocalMatrix.M[r][c]);
                EXPECT_EQ(x.AbsoluteMatrix.M[r][c], y.AbsoluteMatrix.M[r][c]);
            }
        EXPECT_EQ(a.GetBoneName(i), b.GetBoneName(i));
    }
}

// Builds a chain in which bone i lies i units along x from its parent, so absolute positions add
// up: 0, 1, 3 for three bones. Offsets and names differ from bone to bone, so a copy that mixes up
// indices cannot pass. The matrices are already calculated on return.
CSkeletalMesh_Pose NamedChain(int bones)
{
    CSkeletalMesh_Pose pose(bones);
    for (int i = 0; i < bones; ++i)
    {
        pose.SetBoneData(i, Bone(i - 1, C3DVector(static_cast<float>(i), 0, 0)));
        pose.SetBoneName(i, CIndexedString(CString::Printf("bone%d", i), CIndexedString::NoNumber));
    }
    pose.CalculateMatrices();
    return pose;
}

TEST(SkeletalMeshPoseTest, ANewBoneIsARootAtTheOriginUnturnedAtScaleOne)
{
    const CSkeletalMesh_Pose pose(2);
    const CSkeletalMesh_Bone& bone = *pose.GetBoneData(1);
    EXPECT_EQ(bone.ParentBoneIndex, -1);
    EXPECT_EQ(bone.Translation, C3DVector(0, 0, 0));
    EXPECT_EQ(bone.Rotation, CQuaternion(0, 0, 0, 1));
    EXPECT_EQ(bone.Scale, C3DVector(1, 1, 1));
    EXPECT_EQ(pose.GetBoneName(1), CIndexedString::EmptyString);
}

TEST(SkeletalMeshPoseTest, AssignmentTakesTheSourcesBonesAndNamesExactlyAndToItselfChangesNothing)
{
    CSkeletalMesh_Pose pose = NamedChain(3);
    // Taken before the self-assignment, since afterwards there would be nothing unspoilt to
    // compare with.
    const CSkeletalMesh_Pose before(pose);
    CSkeletalMesh_Pose& same = pose;
    pose = same;
    ExpectSamePose(pose, before);

    // Going from ten bones to three shows that no bones or names of the longer pose are left over.
    CSkeletalMesh_Pose large = NamedChain(10);
    large = pose;
    ExpectSamePose(large, pose);
    EXPECT_EQ(large.GetNumBones(), 3);

    const CSkeletalMesh_Pose empty(0);
    large = empty;
    EXPECT_EQ(large.GetNumBones(), 0);
    // Index 0 was valid before the empty pose was assigned; now it must give the empty name and
    // one report, not the old name.
    const std::string log = CaptureStdoutOf([&] { EXPECT_EQ(large.GetBoneName(0), CIndexedString::EmptyString); });
    EXPECT_EQ(CountReports(log), 1u);
}

TEST(SkeletalMeshPoseTest, CopiesCarryTheSourcesMatricesStaleOrNot)
{
    CSkeletalMesh_Pose pose = NamedChain(2);
    // Moved after the matrices were made: they are stale now, and stay so in the copies.
    pose.GetBoneData(1)->Translation = C3DVector(0, 9, 0);
    const CSkeletalMesh_Pose copy(pose);
    CSkeletalMesh_Pose assigned(5);
    assigned = pose;
    // The cast gives both pointers one type; a braced list of mixed pointer types would not
    // compile here.
    for (const CSkeletalMesh_Pose* p : {&copy, static_cast<const CSkeletalMesh_Pose*>(&assigned)})
    {
        EXPECT_EQ(p->GetBoneData(1)->Translation, C3DVector(0, 9, 0));
        // Still the offset of 1 from NamedChain, as neither copying nor assigning recalculates.
        EXPECT_EQ(p->GetBoneData(1)->AbsoluteMatrix.GetTranslation(), C3DVector(1, 0, 0));
    }
    // Calculating now picks up the moved translation: root at 0 plus (0, 9, 0).
    assigned.CalculateMatrices();
    EXPECT_EQ(assigned.GetBoneData(1)->AbsoluteMatrix.GetTranslation(), C3DVector(0, 9, 0));
}

// While another thread holds the source's lock, copying and assigning from it go ahead, and the results' locks are
// free: each pose has a lock of its own.
TEST(ThreadSkeletalMeshPose, CopiesAndAssignmentsHaveLocksOfTheirOwn)
{
    CSkeletalMesh_Pose source = NamedChain(2);
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, done = false;
    // The lock is held by a second thread because a re-entrant lock would let its own thread in
    // again, and the TryEnter below would then prove nothing.
    std::thread holder([&] {
        source.GetCriticalSection().Enter();
        std::unique_lock<std::mutex> lock(mutex);
        // Set only after Enter, so whoever sees held knows that the source's lock is taken.
        held = true;
        changed.notify_all();
        // Waiting releases the mutex, which lets the main thread see held. The predicate covers
        // stray wake-ups and a done set before the wait began; the time limit keeps a failed test
        // from hanging.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
        lock.unlock();
        source.GetCriticalSection().Exit();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return held; }));
    }
    EXPECT_FALSE(source.GetCriticalSection().TryEnter());
    CSkeletalMesh_Pose copy(source);
    CSkeletalMesh_Pose assigned(1);
    assigned = source;
    for (CSkeletalMesh_Pose* p : {&copy, &assigned})
    {
        ASSERT_TRUE(p->GetCriticalSection().TryEnter());
        p->GetCriticalSection().Exit();
    }
    EXPECT_EQ(assigned.GetNumBones(), 2);
    {
        // Changing done under the mutex means the holder cannot check it, miss the notification
        // and then fall asleep.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
    // The thread uses source, mutex and the flags by reference, so it must end before they go out
    // of scope.
    holder.join();
}

TEST(SkeletalMeshBaseTest, TheDefaultPoseHoldsInverseBindMatricesAndIdentityForSingularOnes)
{
    CResourceObject_SkeletalMeshBase mesh(CString("m"));
    // With no bones there is no nearest one, and -1 says so.
    EXPECT_EQ(mesh.GetNearestBone(C3DVector()), -1);
    EXPECT_EQ(mesh.GetBoneName(0), CIndexedString::EmptyString);
    mesh.SetNumBones(2);
    mesh.SetBoneData(0, Bone(-1, C3DVector(0, 0, 3)));
    CSkeletalMesh_Bone flat = Bone(-1, C3DVector(1, 1, 1));
    // A y scale of 0 flattens the bone's matrix, which then has no inverse. The identity takes its
    // place whole, so not even the translation (1, 1, 1) shows up in the default pose.
    flat.Scale = C3DVector(1, 0, 1);
    mesh.SetBoneData(1, flat);
    mesh.ApplyDefaultPose();
    EXPECT_EQ(mesh.GetDefaultPose()->GetBoneData(0)->AbsoluteMatrix.GetTranslation(), C3DVector(0, 0, -3));
    const CMatrix4& singular = mesh.GetDefaultPose()->GetBoneData(1)->AbsoluteMatrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(singular.M[r][c], r == c ? 1.0f : 0.0f);

    std::vector<CString> lines;
    mesh.GetDebugText(lines);
    EXPECT_EQ(lines.back(), CString("Bones: 2, Materials 0, Tris: 0"));
}

TEST(SkeletalMeshBaseTest, NearestBonePrefersTheLowerIndexOnATie)
{
    CResourceObject_SkeletalMeshBase mesh(CString("m"));
    mesh.SetNumBones(3);
    mesh.SetBoneData(0, Bone(-1, C3DVector(5, 0, 0)));
    mesh.SetBoneData(1, Bone(-1, C3DVector(0, 1, 0)));
    mesh.SetBoneData(2, Bone(-1, C3DVector(0, -1, 0)));
    // From the origin the distances are 5, 1 and 1. Bone 1 wins the tie, so a later bone must be
    // strictly nearer to replace the best so far.
    EXPECT_EQ(mesh.GetNearestBone(C3DVector()), 1);
    // Half a unit down, bone 1 is 1.5 away and bone 2 only 0.5.
    EXPECT_EQ(mesh.GetNearestBone(C3DVector(0, -0.5f, 0)), 2);
}

TEST(SkeletalMeshBaseTest, AssignmentTakesTheSkeletonAndNamesButCopiesKeepTheirOwnPoses)
{
    CResourceObject_SkeletalMeshBase source(CString("s"));
    source.SetNumBones(2);
    source.SetBoneData(1, Bone(0, C3DVector(0, 2, 0)));
    source.SetBoneName(1, CIndexedString(CString("hand"), ~0u));
    CResourceObject_SkeletalMeshBase copy(source);
    EXPECT_EQ(copy.GetNumBones(), 2);
    // Two separate pose objects, so posing the copy cannot move the source.
    EXPECT_NE(copy.GetSkeletalPose(), source.GetSkeletalPose());
    EXPECT_EQ(copy.GetBoneName(1).GetString(), CString("hand"));
    // The test never calls ApplyDefaultPose, yet the copy's default pose already holds the inverse
    // of the (0, 2, 0) offset.
    EXPECT_EQ(copy.GetDefaultPose()->GetBoneData(1)->AbsoluteMatrix.GetTranslation(), C3DVector(0, -2, 0));
}
} // namespace
