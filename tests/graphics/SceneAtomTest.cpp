// Scene atoms: material and pass from the material, the transform and its scale bits, and light influences.

#include "SceneGraphTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST_F(SceneGraphTest, AnAtomWithoutMaterialDrawsWithTheDefaultInPassZero)
{
    CCountingDrawable owner;
    CSmartPointer<CSceneAtom> atom;
    CaptureStdoutOf([&] { atom = new CSceneAtom(owner, nullptr, nullptr, 3); });
    EXPECT_EQ(atom->GetSortId(), 0u);
    EXPECT_EQ(atom->GetMaterial(), CSceneGraph::GetDefaultMaterial());
    EXPECT_EQ(std::string(atom->GetMaterial()->GetResourceName().c_str()), "RendererDefaultMaterial");
    EXPECT_EQ(atom->GetRenderPass(), RENDERPASS_Opaque);
    EXPECT_EQ(atom->GetIndex(), 3u);
    EXPECT_EQ(atom->GetOwner(), &owner);
    EXPECT_TRUE(atom->AreBoundsInvalid());

    // Setting a material changes what is drawn, not where the atom is filed.
    const auto blended = MakeMaterial("blended", true);
    atom->SetMaterial(blended.Get());
    EXPECT_EQ(atom->GetMaterial(), blended.Get());
    EXPECT_EQ(atom->GetSortId(), 0u);
    EXPECT_EQ(atom->GetRenderPass(), RENDERPASS_Opaque);
}

TEST_F(SceneGraphTest, OnlyAMaterialBlendedInEveryPassMakesATranslucentAtom)
{
    CCountingDrawable owner;
    const auto blended = MakeMaterial("blended", true);
    const auto partly = MakeMaterial("partly", true);
    partly->SetDiffuseColor(CColor(1, 1, 1, 1), 1);
    CSceneAtom all(owner, nullptr, blended.Get(), 0);
    CSceneAtom some(owner, nullptr, partly.Get(), 0);
    EXPECT_EQ(all.GetRenderPass(), RENDERPASS_Translucent);
    EXPECT_EQ(some.GetRenderPass(), RENDERPASS_Opaque);
    EXPECT_EQ(all.GetSortId(), blended->GetCreationOrder());
}

TEST(SceneAtom, TheProductOfTheScaleFactorsDecidesTheScaleBits)
{
    const struct
    {
        C3DVector Scale;
        bool Scaled;
        bool NonUniform;
    } cases[] = {
        {C3DVector(1, 1, 1), false, false},
        {C3DVector(2, 2, 2), true, false},
        {C3DVector(1, 1, 2), true, true},
        {C3DVector(2, 0.5f, 1), false, false},
    };
    auto material = MakeMaterial("plain");
    for (const auto& c : cases)
    {
        CCountingDrawable owner;
        owner.Scale = c.Scale;
        CSceneAtom atom(owner, nullptr, material.Get(), 0);
        EXPECT_EQ(atom.IsScaled(), c.Scaled) << c.Scale.X << "," << c.Scale.Y << "," << c.Scale.Z;
        EXPECT_EQ(atom.IsNonUniformScaled(), c.NonUniform) << c.Scale.X << "," << c.Scale.Y << "," << c.Scale.Z;
        EXPECT_EQ(atom.GetTransform().M[2][2], c.Scale.Z);
    }

    // A custom matrix is taken as it is, and the bits stay clear.
    CCountingDrawable owner;
    owner.Scale = C3DVector(3, 3, 3);
    const CMatrix4 custom = CMatrix4::ScaleMatrix(C3DVector(3, 3, 3));
    owner.CustomTransform = &custom;
    CSceneAtom atom(owner, nullptr, material.Get(), 0);
    EXPECT_FALSE(atom.IsScaled());
    EXPECT_FALSE(atom.IsNonUniformScaled());
    EXPECT_EQ(atom.GetTransform().M[1][1], 3.0f);
}

TEST(SceneAtom, TheTransformIsTheRotationInRowVectorFormThenTheTranslation)
{
    auto material = MakeMaterial("plain");
    CCountingDrawable owner;
    // A quarter turn about Z maps x to y.
    const float h = std::sqrt(0.5f);
    owner.Rotation = CQuaternion(0, 0, h, h);
    owner.Position = C3DVector(5, 6, 7);
    owner.Scale = C3DVector(2, 1, 1);
    CSceneAtom atom(owner, nullptr, material.Get(), 0);
    const C3DVector p = atom.GetTransform().TransformPoint(C3DVector(1, 0, 0));
    EXPECT_NEAR(p.X, 5.0f, 1e-5f);
    EXPECT_NEAR(p.Y, 8.0f, 1e-5f);
    EXPECT_NEAR(p.Z, 7.0f, 1e-5f);

    // The default bounds: a point at the translation, once asked for.
    atom.EnsureValidBounds();
    EXPECT_FALSE(atom.AreBoundsInvalid());
    EXPECT_EQ(atom.GetWorldBounds().Centre.Y, 6.0f);
    EXPECT_EQ(atom.GetWorldBounds().Radius, 0.0f);

    owner.TranslucentSortBias = 1.5f;
    atom.SetTranslucentSortBias(0.25f);
    EXPECT_EQ(atom.GetTranslucentSortBias(), 1.75f);
}

TEST(SceneAtom, LightInfluencesKeepEachIndexOnceInAtMostFourSlots)
{
    auto material = MakeMaterial("plain");
    CCountingDrawable owner;
    CSceneAtom atom(owner, nullptr, material.Get(), 0);
    for (unsigned int index : {3u, 3u, 1u, 7u, 9u, 11u})
        atom.AddLightInfluence(index);
    EXPECT_EQ(atom.GetLightInfluenceCount(), 4);
    EXPECT_EQ(atom.GetLightInfluence(0), 3u);
    EXPECT_EQ(atom.GetLightInfluence(3), 9u);
    EXPECT_EQ(atom.GetLightInfluence(4), 0u);

    atom.RemoveLightInfluence(5); // absent
    EXPECT_EQ(atom.GetLightInfluenceCount(), 4);
    atom.RemoveLightInfluence(3);
    EXPECT_EQ(atom.GetLightInfluenceCount(), 3);
    EXPECT_EQ(atom.GetLightInfluence(0), 1u);
    // An index already held behind the freed slot is not stored a second time.
    atom.AddLightInfluence(9);
    EXPECT_EQ(atom.GetLightInfluenceCount(), 3);

    // Above eight bits: reported, and the low bits are what counts.
    std::string out = CaptureStdoutOf([&] { atom.AddLightInfluence(0x105); });
    EXPECT_EQ(out, "Light index out of range\n");
    EXPECT_EQ(atom.GetLightInfluenceCount(), 4);
    EXPECT_EQ(atom.GetLightInfluence(0), 5u);
    out = CaptureStdoutOf([&] { atom.RemoveLightInfluence(0x105); });
    EXPECT_EQ(out, "Light index out of range\n");
    EXPECT_EQ(atom.GetLightInfluenceCount(), 3);

    // A copy carries the influences and the flags.
    const CSceneAtom copy(atom);
    EXPECT_EQ(copy.GetLightInfluenceCount(), 3);
    EXPECT_EQ(copy.GetLightInfluence(0), atom.GetLightInfluence(0));
    EXPECT_EQ(copy.GetMaterial(), material.Get());
}

// Buckets are keyed by the order materials were made, never by where the heap put them, so a scripted run draws (and
// uploads textures) in the same order every time; a copy is a material of its own, made later.
TEST_F(SceneGraphTest, MaterialsAreFiledInTheOrderTheyWereMade)
{
    std::vector<CSmartPointer<CResourceObject_Material>> made;
    for (int i = 0; i < 8; ++i)
        made.push_back(MakeMaterial("made"));
    made.push_back(new CResourceObject_Material(*made[0]));
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_LT(CSceneAtom::GenerateSortId(made[i - 1].Get()), CSceneAtom::GenerateSortId(made[i].Get())) << i;
    EXPECT_NE(CSceneAtom::GenerateSortId(made[0].Get()), 0u);
}
