// The owner-driven selectors: by horizontal speed (with its thresholds' XML), by vertical velocity and by biped
// physics mode; each choice shows in the weights from the next update.

#include "graphics/Animation/AnimationTestSupport.h"
#include "graphics/Animation/SelectorOwnerTestSupport.h"

#include "framework/graphics/Animation/AnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/graphics/Animation/AnimationSource_BlendByZVelocity.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

using namespace AnimationTest;

namespace
{
// Holder supplies the owner object, and Object is a reference to its member, so a test sees
// whatever Holder has put there last. Holder is declared before Object because members are
// initialised in that order.
class AnimationSelectors : public testing::Test
{
protected:
    // Call this before passing Object to a selector; after a second call the selector has to be
    // wired again, as the biped test does.
    template <class Physics> Physics* Owner() { return Holder.Make<Physics>(); }
    // Two connected inputs, so that every choice can be taken.
    template <class List> CSmartPointer<List> Selector()
    {
        CSmartPointer<List> list = new List(Name("Selector"));
        // The last argument forbids adding slots; both nodes fit because a new list already has
        // two.
        list->SetInputNode(0, new CAnimationSource_Base(Name("First")), false);
        list->SetInputNode(1, new CAnimationSource_Base(Name("Second")), false);
        return list;
    }

    CSelectorOwner Holder;
    CSmartPointer<CWorldObject>& Object = Holder.Object;
};
} // namespace

// The choice is the number of leading thresholds the horizontal speed reaches, capped at the last input.
TEST_F(AnimationSelectors, BySpeedCountsTheThresholdsTheSpeedReaches)
{
    CObjectComponent_Physics* physics = Owner<CObjectComponent_Physics>();
    // One row: the thresholds in input order, the owner's velocity, and the input expected after
    // one update.
    struct Case
    {
        std::vector<float> Thresholds;
        C3DVector Velocity;
        int Chosen;
    };
    // Row by row: (6, 8) has length 10 and reaches 10 but not 350, giving 1. (6, 7.9) is about
    // 9.92, and the 90 along Z does not count, giving 0. Speed 20 fails the leading 50, so the 10
    // after it is not looked at, giving 0. No thresholds give 0. Speed 300 reaches all three
    // thresholds, but with two inputs the 3 is capped to 1.
    const Case cases[] = {
        {{10.0f, 350.0f}, C3DVector(6.0f, 8.0f, 0.0f), 1}, {{10.0f, 350.0f}, C3DVector(6.0f, 7.9f, 90.0f), 0},
        {{50.0f, 10.0f}, C3DVector(20.0f, 0.0f, 0.0f), 0}, {{}, C3DVector(500.0f, 0.0f, 0.0f), 0},
        {{5.0f, 100.0f, 250.0f}, C3DVector(0.0f, 300.0f, 0.0f), 1},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CAnimationSource_BlendBySpeed> list = Selector<CAnimationSource_BlendBySpeed>();
        // Starts on the other input, so a selector that does nothing fails in every row.
        list->SetActiveInput(1 - c.Chosen);
        list->GetSpeedThresholds() = c.Thresholds;
        list->SetWorldObject(Object.Get());
        physics->SetCurrentVelocity(c.Velocity);
        list->Update(0.1f);
        EXPECT_EQ(list->GetActiveInput(), c.Chosen) << c.Thresholds.size() << " " << c.Velocity.X;
    }
    // Without an owner the choice is input 0.
    CSmartPointer<CAnimationSource_BlendBySpeed> alone = Selector<CAnimationSource_BlendBySpeed>();
    // Begins at 1, so that the 0 afterwards must come from the update.
    alone->SetActiveInput(1);
    alone->Update(0.1f);
    EXPECT_EQ(alone->GetActiveInput(), 0);
}

TEST_F(AnimationSelectors, BySpeedReadsAndWritesAThresholdPerInput)
{
    CSmartPointer<CAnimationSource_BlendBySpeed> list = new CAnimationSource_BlendBySpeed(Name("Speed"));
    // A new selector already has two thresholds, 10 and 350, which stand until the XML names
    // others for their inputs.
    EXPECT_EQ(list->GetSpeedThresholds(), (std::vector<float>{10.0f, 350.0f}));
    const std::string log = CaptureStdoutOf([&] {
        // Input 0 replaces 10 with 5. Input 1 names no threshold and keeps its 350. Input 3
        // stretches the list to four, which leaves 0 in the unnamed slot 2. Index -4 is logged and
        // skipped, so its 9 ends up nowhere.
        list->ReadFromXML(*Parse("<object class='CAnimationSource_BlendBySpeed'>"
                                 " <Input Index='0'><object class='CAnimationSource_Base'/><speedthreshold max='5'/></Input>"
                                 " <Input Index='1'><object class='CAnimationSource_Base'/></Input>"
                                 " <Input Index='3'><object class='CAnimationSource_Base'/><speedthreshold max='250'/></Input>"
                                 " <Input Index='-4'><speedthreshold max='9'/></Input>"
                                 "</object>"));
    });
    EXPECT_NE(log.find("input index -4 is outside 0..255, ignored"), std::string::npos) << log;
    EXPECT_EQ(list->GetSpeedThresholds(), (std::vector<float>{5.0f, 350.0f, 0.0f, 250.0f}));

    CXmlElement written(CString("object"));
    list->WriteToXML(written, true);
    CSmartPointer<CAnimationSource_BlendBySpeed> copy = new CAnimationSource_BlendBySpeed(Name("Copy"));
    // The defaults are cleared first; otherwise the 350 of input 1 could be the copy's own and
    // would not prove that it was written.
    copy->GetSpeedThresholds().clear();
    copy->ReadFromXML(written);
    // The empty slot 2 is not written, so its threshold is not either.
    EXPECT_EQ(copy->GetSpeedThresholds(), (std::vector<float>{5.0f, 350.0f, 0.0f, 250.0f}));
    // Counts the thresholds across all written inputs. Text elements are ruled out before the tag
    // name is asked for, and each match adds 1 as a bool. Slots 0, 1 and 3 are connected, which
    // makes three.
    int thresholds = 0;
    for (const CXmlElement* input = written.getFirstChild(); input; input = input->getNextElement())
        for (const CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
            thresholds += !child->isTextElement() && child->hasTagName("speedthreshold");
    EXPECT_EQ(thresholds, 3);
}

TEST_F(AnimationSelectors, ByZVelocityRisesOnInputZeroAndFallsOnInputOne)
{
    CSmartPointer<CAnimationSource_BlendByZVelocity> list = Selector<CAnimationSource_BlendByZVelocity>();
    // Without an owner this selector leaves the choice alone, where the one by speed goes back to
    // input 0.
    list->SetActiveInput(1);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
    CObjectComponent_Physics* physics = Owner<CObjectComponent_Physics>();
    list->SetWorldObject(Object.Get());
    // A velocity of exactly 0 belongs with rising. In this order the choice goes from 1 to 0, to 1
    // and to 0, so every step has to change it.
    for (const float vz : {0.0f, -1.0f, 2.0f})
    {
        physics->SetCurrentVelocity(C3DVector(0.0f, 0.0f, vz));
        list->Update(0.1f);
        EXPECT_EQ(list->GetActiveInput(), vz < 0.0f ? 1 : 0) << vz;
    }
    // A falling update first puts the choice on 1. A NaN compares false with every number, so it
    // must not pass for rising, and the choice is still 1 afterwards.
    physics->SetCurrentVelocity(C3DVector(0.0f, 0.0f, -1.0f));
    list->Update(0.1f);
    physics->SetCurrentVelocity(C3DVector(0.0f, 0.0f, std::nanf("")));
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
}

// The biped's mode is taken only once it has lasted more than 0.15 s, capped at the last input.
TEST_F(AnimationSelectors, ByBipedPhysicsModeWaitsForTheModeToSettle)
{
    CTestBiped* biped = Owner<CTestBiped>();
    CSmartPointer<CAnimationSource_BlendByBipedPhysicsMode> list = Selector<CAnimationSource_BlendByBipedPhysicsMode>();
    list->SetWorldObject(Object.Get());
    biped->SetPhysicsMode(CObjectComponent_BipedPhysics::PhysicsMode_InAir);
    // Exactly 0.15 s is not yet more than 0.15 s, so the choice stays at 0; another 0.01 s brings
    // it past the limit.
    biped->AdvanceModeTime(0.15f);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 0);
    biped->AdvanceModeTime(0.01f);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);

    // Derives from the selector to reach its slot vectors and cut them down to a single input, for
    // which the cap has to yield 0.
    struct COneSlot : CAnimationSource_BlendByBipedPhysicsMode
    {
        COneSlot() : CAnimationSource_BlendByBipedPhysicsMode(AnimationTest::Name("One"))
        {
            // Inputs and weights run in parallel by slot, so both lose their last entry together.
            Inputs.pop_back();
            InputWeights.pop_back();
        }
    };
    // The biped's mode has already lasted about 0.16 s, so this selector may take it at its first
    // update, and only the cap keeps the choice at 0.
    CSmartPointer<COneSlot> one = new COneSlot();
    one->SetWorldObject(Object.Get());
    one->Update(0.1f);
    EXPECT_EQ(one->GetActiveInput(), 0);

    // A plain physics component is no biped: nothing changes.
    Owner<CObjectComponent_Physics>();
    list->SetWorldObject(Object.Get());
    // Input 1 is set by hand, so a fall back to input 0 would be noticed.
    list->SetActiveInput(1);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
}

// The choice of one update moves the weights from the next one on.
TEST_F(AnimationSelectors, AChoiceShowsInTheWeightsFromTheNextUpdate)
{
    CObjectComponent_Physics* physics = Owner<CObjectComponent_Physics>();
    CSmartPointer<CAnimationSource_BlendBySpeed> list = Selector<CAnimationSource_BlendBySpeed>();
    list->SetWorldObject(Object.Get());
    // Gives the fade a definite start, all weight on input 0. Speed 20 lies between the default
    // thresholds 10 and 350 and therefore chooses input 1.
    list->SetInputWeight(0, 1.0f);
    physics->SetCurrentVelocity(C3DVector(20.0f, 0.0f, 0.0f));
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
    // The weights are moved before the new choice is made, so the first update still works towards
    // input 0.
    EXPECT_FLOAT_EQ(list->GetInputWeight(1), 0.0f);
    list->Update(0.1f);
    // One update of 0.1 s at the default blend time of 0.5 s moves each weight by 0.1 / 0.5 = 0.2.
    EXPECT_FLOAT_EQ(list->GetInputWeight(1), 0.2f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(0), 0.8f);
    // The owner gone, the choice falls back to input 0.
    CaptureStdoutOf([&] { Object = nullptr; });
    // The selector was not keeping its owner alive, so this update runs with the owner destroyed
    // and has to behave as if none had been set.
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 0);
}
