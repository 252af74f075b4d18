// The readers of game content that need a framework: the game description (.gml), a level file and an object
// template (.obx). Each input is written to a file below the working folder and read from there, as the game would.

#include "fuzz/FuzzTargets.h"

#include "framework/UI/UIScreen.h"
#include "framework/audio/AudioSequenceFilter_MidiInput.h"
#include "framework/audio/AudioSequencerFilter.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"
#include "framework/io/XmlElement.h"

#include <memory>

namespace
{
// Writing must also survive what was read: the text is made and dropped.
void WriteOut(CXmlElement const& element)
{
    CString text;
    element.writeToString(text, CString(), CCryptoEncoder(), CString("UTF-8"));
}
} // namespace

int FuzzGameDescription(uint8_t const* data, size_t size)
{
    CGameFramework* game = CGameFramework::Game;
    if (!game || !FuzzWriteFile("fuzz/game.gml", data, size))
        return 0;
    // At game scope as the start-up reads it, then as a level's description, which replaces the level's components.
    delete game->ParseGml(CFile("fuzz/game.gml"), CGameComponent::eScopeGame);
    game->SetWorldGml(CFile("fuzz/game.gml"));
    game->Update(1.0f / 30.0f);
    CXmlElement written(CString("Game"));
    game->WriteToXML(written, true);
    WriteOut(written);
    return 0;
}

int FuzzLevel(uint8_t const* data, size_t size)
{
    CGameFramework* game = CGameFramework::Game;
    if (!game || !FuzzWriteFile("fuzz/level.xml", data, size))
        return 0;
    CWorld* world = new CWorld;
    game->LoadWorld(*world, CFile("fuzz/level.xml"));
    game->ActivateWorld(world);
    for (int frame = 0; frame < 3; ++frame)
        game->Update(1.0f / 30.0f);
    // The update may have replaced or closed the world.
    if (CWorld* current = game->GetCurrentWorld())
    {
        CXmlElement written(CString("world"));
        current->WriteToXML(written, true);
        WriteOut(written);
    }
    game->ActivateWorld(nullptr);
    return 0;
}

int FuzzObjectTemplate(uint8_t const* data, size_t size)
{
    if (!CGameFramework::Game || !FuzzWriteFile("fuzz/object.obx", data, size))
        return 0;
    CFileReader_ObjectTemplate reader;
    CSmartPointer<CResourceObject_ObjectTemplate> objectTemplate(
        dynamic_cast<CResourceObject_ObjectTemplate*>(reader.ReadFile(CFile("fuzz/object.obx"))));
    if (!objectTemplate)
        return 0;
    // An instance placed in a world and updated, then the template written and read back.
    {
        CWorld world;
        std::unique_ptr<CObjectBase> instance(objectTemplate->CreateObjectInstance(nullptr));
        if (CWorldObjectBase* object = dynamic_cast<CWorldObjectBase*>(instance.get()))
        {
            instance.release();
            world.AddObject(*object, true);
            world.Update(1.0f / 30.0f);
        }
        // A sprite player advances, builds its pose and plays a one-shot by the name its data might use.
        else if (auto* tree = dynamic_cast<C2DAnimationTree*>(instance.get()))
        {
            tree->WireToWorldObject(nullptr);
            tree->PlayAnimSequence(CString("wave"), false, 0.1f, -1.0f);
            for (int frame = 0; frame < 3; ++frame)
            {
                tree->Update(0.25f);
                C2DAnimationPose pose;
                tree->BuildPose(pose);
            }
        }
        // A sequencer filter graph renders two blocks, with a note for a MIDI input of a name the file may use.
        else if (auto* filter = dynamic_cast<CAudioSequencerFilter*>(instance.get()))
        {
            CMidiMessage note;
            note.NoteOn(1, 60, 100);
            if (auto* input = dynamic_cast<CAudioSequenceFilter_MidiInput*>(filter->GetChildByName(CString("keyboard"))))
                input->AddEvent(note);
            CMidiDataBuffer midi;
            CAudioDataBuffer audio(256, 2);
            const CSequencerPlaybackSettings settings(44100);
            for (int block = 0; block < 2; ++block)
            {
                midi.Clear();
                audio.ZeroData();
                filter->Process(midi, audio, settings);
            }
            CXmlElement written(CString("object"));
            filter->WriteToXML(written, true);
        }
        // A screen or widget goes once through its life: placed, shown, updated, closed and written.
        else if (CUIWidget* widget = dynamic_cast<CUIWidget*>(instance.get()))
        {
            if (CUIScreen* screen = dynamic_cast<CUIScreen*>(widget))
                screen->SetRenderResolution(C2DVector(1023.0f, 599.0f));
            CSceneGraph graph;
            widget->Show(&graph);
            for (int frame = 0; frame < 3; ++frame)
            {
                widget->UpdateTransitionState(0.5f);
                widget->Update(0.5f);
                if (frame == 1)
                    widget->Close();
            }
            widget->OnClosed();
            widget->Update(0.0f);
            CXmlElement written(CString("object"));
            widget->WriteToXML(written, true);
            instance.reset();
        }
    }
    if (CFileReader_ObjectTemplate::WriteFile(CFile("fuzz/written.obx"), *objectTemplate))
        CSmartPointer<CResourceObject>(reader.ReadFile(CFile("fuzz/written.obx")));
    return 0;
}
