/*
 * Shows a line of text that drifts during the first stretch of updates, and requests a sound along
 * with it. SetOwner builds the text once and puts it in a scene graph; Update then moves it
 * through the pointer kept here, timed by a clock that all instances share.
 */
#include "framework/components/GameComponents/GameComponent_Test.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Text2D.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/File.h"

#include <cmath>

// The class record is built by the central registration unit.

float CGameComponent_Test::TotalTime = 0.0f;

CGameComponent_Test::CGameComponent_Test(const CIndexedString& name) : CGameComponent(name)
{
}

CGameComponent_Test::~CGameComponent_Test() = default;

void CGameComponent_Test::SetOwner(CGameFramework* owner)
{
    // The text is taken out only while it still sits in the old owner's graph, and this happens
    // before the base class call, since the test needs the old Owner.
    if (Owner && Owner != owner && Text)
        if (CSceneGraph* old = Owner->GameWorldSceneGraph)
            if (Text->GetSceneGraph() == old)
                old->RemoveGraphicsObject(*Text);
    CGameComponent::SetOwner(owner);

    if (!Text && owner)
    {
        Text = new CGraphicsObject_Text2D(Class_CGraphicsObjectBase.GetUniqueObjectName());
        auto* font = dynamic_cast<CResourceObject_Font*>(CResourceObject::ResourceManager.GetRegisteredResource(
            CString("font_from_fonts/arial_20.tga"), Class_CResourceObject_Font));
        Text->SetFontResource(font);
        Text->SetText(CString("Welcome to the demo"));
        Text->SizingMode = 1;
        Text->Position = C3DVector(0.0f, 0.0f, -1.0f);
        Text->LinesPerScreen = 25;
        Text->TextColor = CColor(0.3f, 0.7f, 1.0f, 0.75f);
        if (CSceneGraph* graph = CGameFramework::StaticGetSceneGraph())
            graph->AddGraphicsObject(*Text);
    }

    CResourceObject::ResourceManager.GetResource(CFile(CString("resources/audio/test.wav")),
                                                 Class_CResourceObject_AudioData, true);
}

void CGameComponent_Test::Update(float dt)
{
    // A step that is not a number would stop the clock for good.
    if (!std::isfinite(dt))
        return;
    // Each instance adds its own step to the shared clock: two of them at dt 0.5 use up the twenty
    // seconds in 20 updates each.
    TotalTime += dt;
    if (TotalTime >= 20.0f || !Text)
        return;
    Text->Position.X -= dt / 10.0f;
    Text->Position.Z -= 1.0f;
    // Position was written directly, so the graph has to be told to take up the new place.
    if (CSceneGraph* graph = Text->GetSceneGraph())
        graph->UpdateTransform(*Text);
}
