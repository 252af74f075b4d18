// The global functions every script gets, through a script opened with the basic registerer (no "Self").

#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/core/ResourceObject_Script.h"

#include "ScriptTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Opens a one-line script with the basic registerer and no object, then calls the registered
// global functions from Lua and compares what comes back as text. Each test hands an expression to
// the fixture's evaluating method and checks the comma-separated result; an empty string is
// expected where a call yields nothing. Globals set by one chunk stay available to later
// expressions of the same test. Side effects are read from the C++ side: objects in the current
// world, lines in a debug drawable, a registered particle resource and a named viewport.
class BasicScriptFixture : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        const std::string text = "Opened = true";
        Resource.SetText(const_cast<char*>(text.data()), static_cast<unsigned int>(text.size()), false);
        CBasicScriptRegisterer registerer;
        // A fatal failure here makes GoogleTest skip the test body, so no test evaluates on a
        // script that did not open.
        ASSERT_TRUE(Script.Open(&registerer, nullptr, Resource, "basic"));
    }
    // Declared after the fixture's world, so the script goes first.
    CResourceObject_Script Resource{"basic.lua"};
    // Members are destroyed in reverse order, so the script goes before the resource it was opened
    // from; swapping the two would let it outlive that resource.
    CScript Script;

    std::string E(const std::string& expression) { return Eval(&Script, expression); }
};

struct Case
{
    const char* Expression;
    const char* Expected;
};

// Splits a comma-separated result into floats: "0,1,0" gives three numbers and empty text gives
// none. Text that is not a number still adds a 0, so callers check the count before indexing.
std::vector<float> Numbers(const std::string& text)
{
    std::vector<float> numbers;
    for (const char* p = text.c_str(); *p;)
    {
        char* end = nullptr;
        numbers.push_back(std::strtof(p, &end));
        p = *end == ',' ? end + 1 : end;
        // Parsing stopped at something that is neither a comma nor the end. Without this exit the
        // loop would try the same character forever.
        if (end == p && *p)
            break;
    }
    return numbers;
}
} // namespace

TEST_F(BasicScriptFixture, GlobalsAreThoseOfAnObjectScriptWithoutSelf)
{
    // The two tostring results are concatenated because a missing global is nil, which has to be
    // turned into text to be seen.
    for (const Case& c : {Case{"tostring(Self) .. tostring(SelfName)", "nilnil"}, Case{"type(WorldObjectIterator)", "function"},
                          Case{"MessageType.CMessage_Activate", "0"}, Case{"type(Spawn), type(Rotate), type(LevelExample)", "function,function,function"}})
        EXPECT_EQ(E(c.Expression), c.Expected) << c.Expression;
}

TEST_F(BasicScriptFixture, VectorMathsAndArgumentCounts)
{
    std::string output = CaptureStdoutOf([&] {
        // (3, 0, 4) has length 5, so it normalises to (0.6, 0, 0.8), and a fourth argument of 10
        // scales that to (6, 0, 8). A zero vector comes back as zero. The offset (1, 2, 2) gives 1
        // + 4 + 4 = 9 squared, hence 3. One argument too few or too many yields nothing.
        for (const Case& c : {Case{"Normalise(3, 0, 4)", "0.6,0,0.8"},
                              Case{"Normalise(3, 0, 4, 10)", "6,0,8"},
                              Case{"Normalise(0, 0, 0)", "0,0,0"},
                              Case{"Normalise(3, 0)", ""},
                              Case{"Length(3, 0, 4)", "5"},
                              Case{"Length(3, 0, 4, 1)", ""},
                              Case{"Distance(0, 0, 0, 1, 2, 2), Distance2(0, 0, 0, 1, 2, 2)", "3,9"},
                              Case{"Distance(0, 0, 0, 1, 2)", ""},
                              Case{"Distance2(0, 0, 0, 1, 2, 2, 3)", ""},
                              Case{"Rotate(1, 0, 0, 0, 0, 1)", ""},
                              Case{"DrawDebugLine(0, 0, 0, 1, 1)", ""}})
            EXPECT_EQ(E(c.Expression), c.Expected) << c.Expression;
    });
    EXPECT_EQ(output, ""); // wrong counts log nothing

    // The angle is in degrees, and a positive one about +Z takes +X to +Y. A vector along the
    // axis, as in the third case, is left as it is.
    struct RotateCase
    {
        const char* Expression;
        float X, Y, Z;
    };
    // The axis is not normalised: twice its length turns twice as far and scales by four.
    for (const RotateCase& c : {RotateCase{"Rotate(1, 0, 0, 0, 0, 1, 90)", 0, 1, 0},
                                RotateCase{"Rotate(1, 0, 0, 0, 0, 1, -90)", 0, -1, 0},
                                RotateCase{"Rotate(0, 0, 5, 0, 0, 1, 45)", 0, 0, 5}})
    {
        // Parsed and compared with a tolerance, since sines and cosines leave rounding errors that
        // an exact text match would trip over.
        const std::vector<float> v = Numbers(E(c.Expression));
        ASSERT_EQ(v.size(), 3u) << c.Expression;
        EXPECT_NEAR(v[0], c.X, 1e-5f) << c.Expression;
        EXPECT_NEAR(v[1], c.Y, 1e-5f) << c.Expression;
        EXPECT_NEAR(v[2], c.Z, 1e-5f) << c.Expression;
    }
    // The length grows from 1 to 2.5, which is w^2 + u.u = 0.5 + 2, so scripts must pass a unit
    // axis to get a pure rotation.
    const std::vector<float> scaled = Numbers(E("Rotate(1, 0, 0, 0, 0, 2, 90)"));
    ASSERT_EQ(scaled.size(), 3u);
    // Half angle 45 degrees: u = (0, 0, 2 sin 45), w = cos 45, so v (w^2 - u.u) + (u x v) 2w = (-1.5, 2, 0).
    EXPECT_NEAR(scaled[0], -1.5f, 1e-5f);
    EXPECT_NEAR(scaled[1], 2.0f, 1e-5f);
    EXPECT_NEAR(scaled[2], 0.0f, 1e-5f);
}

TEST_F(BasicScriptFixture, Base64InLibb64sTextForm)
{
    // The encoder ends its text with a newline even for empty input, and the decoder skips
    // newlines in mid-text. Doubled backslashes leave the escape to Lua. Of 'a\0b' only the part
    // before the zero byte survives the round trip.
    for (const Case& c : {Case{"EncodeBase64('abc')", "YWJj\n"},
                          Case{"EncodeBase64('')", "\n"},
                          Case{"DecodeBase64('YWJj\\n')", "abc"},
                          Case{"DecodeBase64('YW\\nJj==')", "abc"},
                          Case{"DecodeBase64(EncodeBase64('a\\0b'))", "a"},
                          Case{"EncodeBase64()", ""}})
        EXPECT_EQ(E(c.Expression), c.Expected) << c.Expression;

    // 54 bytes make exactly 72 characters, a full line. The line break and the closing newline
    // then follow each other, giving 74.
    const std::string long54 = E("EncodeBase64(string.rep('a', 54))");
    ASSERT_EQ(long54.size(), 74u);
    EXPECT_EQ(long54[72], '\n');
    EXPECT_EQ(long54[73], '\n');
    // 120 bytes encode to 160 characters, so the decoder has to cross line breaks on the way back.
    EXPECT_EQ(E("DecodeBase64(EncodeBase64(string.rep('xyz', 40))) == string.rep('xyz', 40)"), "true");
}

TEST_F(BasicScriptFixture, SpawnAndCreateObjectAddToTheCurrentWorld)
{
    CTempWorkingFolder folder;
    folder.WriteFile("crate.obx", "<object class=\"CWorldObject\"/>");
    folder.WriteFile("lamp.obx", "<object class=\"CWorldObject\"><object class=\"CObjectComponent_Script\">"
                                 "function OnWorldActivate() Self:SetObjectProperty('Lit', true) end"
                                 "</object></object>");
    // The first lamp is activated by default, so its script sets Lit. The second passes false as
    // fifth argument and is not, so its property adds nothing to the text.
    EXPECT_EQ(E("Spawn('lamp.obx', 0, 0):GetObjectProperty('Lit'), Spawn('lamp.obx', 0, 0, 0, false)"
                ":GetObjectProperty('Lit')"),
              "true");
    CaptureStdoutOf([&] {
        // Z defaults to 0 when left out. A missing file, too few arguments, an unknown class and a
        // class that is no world object each yield nothing.
        for (const Case& c : {Case{"Spawn('crate.obx', 1, 2):GetPosition()", "1,2,0"},
                              Case{"Spawn('crate.obx', 1, 2, 3, false, false):GetPosition()", "1,2,3"},
                              Case{"Spawn('missing.obx', 1, 2)", ""},
                              Case{"Spawn('crate.obx', 1)", ""},
                              Case{"CreateObject('CWorldObject', 4, 5, 6):GetPosition()", "4,5,6"},
                              Case{"CreateObject('CMessage_Activate', 4, 5)", ""},
                              Case{"CreateObject('NoSuchClass', 4, 5)", ""}})
            EXPECT_EQ(E(c.Expression), c.Expected) << c.Expression;
    });
    // Two lamps, two crates and one created object make five; the failed calls must leave nothing
    // behind. Just one of the five is not transient, and just one call passes a sixth argument,
    // false.
    unsigned int objects = 0, transient = 0;
    for (const auto& entry : TheWorld->GetObjects())
        if (entry)
        {
            ++objects;
            transient += entry->IsTransient() ? 1 : 0;
        }
    EXPECT_EQ(objects, 5u);
    EXPECT_EQ(transient, 4u);

    // Without a current world there is nowhere to add an object, so both calls yield nothing. The
    // world is only detached here and is put back below.
    CGameFramework::Game->SetCurrentWorld(nullptr);
    EXPECT_EQ(E("Spawn('crate.obx', 1, 2), CreateObject('CWorldObject', 1, 2)"), "");
    CGameFramework::Game->SetCurrentWorld(TheWorld);
}

TEST_F(BasicScriptFixture, DebugLinesGoToTheDefaultDebugDrawableInYellowToBlue)
{
    CGraphicsObject_Debug lines(CIndexedString(CString("Lines"), CIndexedString::NoNumber));
    CDebugRender::DefaultRenderer = &lines;
    E("DrawDebugLine(0, 1, 2, 3, 4, 5)");
    // One coordinate short, so it must draw nothing; the single line counted below is the first
    // call's.
    E("DrawDebugLine(0, 1, 2, 3, 4)");
    // The static pointer refers to a local variable and must be cleared before that goes out of
    // scope. No assertion that could return early stands in between.
    CDebugRender::DefaultRenderer = nullptr;
    const auto& drawn = lines.GetDebugPrimitiveList()[0].Lines;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Vertices[0].Position, C3DVector(0, 1, 2));
    EXPECT_EQ(drawn[0].Vertices[1].Position, C3DVector(3, 4, 5));
    EXPECT_EQ(drawn[0].Vertices[0].Color, CColor(1, 1, 0, 1));
    EXPECT_EQ(drawn[0].Vertices[1].Color, CColor(0, 0, 1, 1));
}

TEST_F(BasicScriptFixture, CreateParticlesPlacesASystemAndItsPriorityGroup)
{
    // Registered under the file's resource name, so the script finds it without a file on disk.
    auto* system = new CResourceObject_ParticleSystem(CResourceObject::GetResourceNameForFile(CFile("sparks.ptx")));
    CResourceObject::ResourceManager.RegisterResource(*system);
    CaptureStdoutOf([&] {
        EXPECT_EQ(E("CreateParticles('missing.ptx', 1, 2)"), "");
        EXPECT_EQ(E("CreateParticles('sparks.ptx', 1)"), "");
    });
    // Kept in a Lua global so that the position and the component checked below belong to the same
    // system; a second call would create another.
    ASSERT_TRUE(Script.LoadString("Sparks = CreateParticles('sparks.ptx', 1, 2, 3, 'PRIORITY_GROUP_WORLD')"));
    EXPECT_EQ(E("Sparks:GetPosition()"), "1,2,3");
    CObjectBase* found = nullptr;
    // Each live entry overwrites the result, so this relies on the particle object being the last
    // in the world. The failed calls above must have added nothing.
    for (const auto& entry : TheWorld->GetObjects())
        if (entry)
            found = entry->GetObjectComponent(Class_CObjectComponent_ParticleSystem);
    auto* component = dynamic_cast<CObjectComponent_ParticleSystem*>(found);
    // Catches both a component that was not found and one of another type, as the cast gives null
    // for either.
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetResource(), system);
    EXPECT_EQ(component->GetPriorityGroup(), CString("PRIORITY_GROUP_WORLD"));
    CResourceObject::ResourceManager.UnregisterResource(*system);
}

TEST_F(BasicScriptFixture, ScreenAndWorldTransformsGoThroughTheNamedViewport)
{
    CGameComponent* found = nullptr;
    ASSERT_TRUE(CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_ViewManager));
    auto* views = static_cast<CGameComponent_ViewManager*>(found);
    auto* viewport = new CViewport;
    viewport->SetName("Main");
    // A square Z-up view at (1, 2, 0) looking along +X, 90 degrees either way, planes at 1 and 1001: (5, 6, 4) lies
    // 4 ahead, 4 to the left and 4 up, on the top-left corner at depth 3 thousandths of the way to the far plane.
    CClientView& view = viewport->GetClientView();
    view.SetViewport(C2DVector(0, 0), C2DVector(100, 100));
    view.SetPosition(C3DVector(1, 2, 0));
    view.SetNearPlane(1.0f);
    view.SetFarPlane(1001.0f);
    views->AddViewport(viewport);
    // Depth runs linearly between the planes: (4 - 1) / 1000 = 0.003. The corner pixel maps back
    // to the near plane, 1 ahead, 1 left and 1 up of the camera, which is (2, 3, 1), and that
    // point returns to depth 0. An unknown viewport name or a missing coordinate yields nothing.
    for (const Case& c : {Case{"TransformWorldToScreen(5, 6, 4, 'Main')", "0,0,0.003"},
                          Case{"TransformScreenToWorld(0, 0, 'Main')", "2,3,1"},
                          Case{"TransformWorldToScreen(2, 3, 1, 'Main')", "0,0,0"},
                          Case{"TransformScreenToWorld(1, 2, 'Other')", ""},
                          Case{"TransformWorldToScreen(1, 2, 'Main')", ""}})
        EXPECT_EQ(E(c.Expression), c.Expected) << c.Expression;
}

TEST_F(BasicScriptFixture, EveryFunctionSurvivesNilAndWrongTypes)
{
    CaptureStdoutOf([&] {
        // Calls each function with no arguments, then with three and seven drawn from every
        // ordered pair of odd values. table.maxn is needed because the list starts with nil, where
        // ipairs would stop at once. Nothing is wrapped in pcall, so one raised error ends the
        // whole run.
        ASSERT_TRUE(Script.LoadString(R"lua(
          local names = {'Spawn', 'CreateObject', 'CreateParticles', 'DrawDebugLine', 'Normalise', 'Length', 'Distance',
                         'Distance2', 'Rotate', 'EncodeBase64', 'DecodeBase64', 'TransformScreenToWorld',
                         'TransformWorldToScreen'}
          local odd = {nil, 5, 'text', {}, true, print, WorldObjectIterator()}
          for _, name in ipairs(names) do
            local f = _G[name]
            f()
            for i = 1, table.maxn(odd) do
              for j = 1, table.maxn(odd) do
                local a, b = odd[i], odd[j]
                f(a, b, a)
                f(a, b, a, b, a, b, a)
              end
            end
          end
        )lua"));
    });
    // The assertion above returns only from the lambda, so this runs either way and shows that the
    // script still evaluates and kept its globals.
    EXPECT_EQ(E("Opened"), "true");
}
