#pragma once
// An animation player component for action tests: it plays the sequences it is given names for, records what it is
// asked, and reports a sequence's end when the test says (End) or when it is stopped.

#include "framework/core/ObjectComponentBase.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

class CScriptedAnimationPlayer : public CObjectComponentBase, public CInterface_SimpleAnimationPlayer
{
public:
    struct CPlay
    {
        std::string Name;
        bool Loop;
        float BlendIn;
        float BlendOut;
    };

    explicit CScriptedAnimationPlayer(std::set<std::string> sequences)
        : CObjectComponentBase(CIndexedString(CString("Player"), CIndexedString::NoNumber)),
          Sequences(std::move(sequences))
    {
    }

    bool PlayAnimSequence(const CString& name, bool loop, float blendIn, float blendOut) override
    {
        return PlayAnimSequenceVariation(name, loop, blendIn, blendOut);
    }
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blendIn, float blendOut) override
    {
        Plays.push_back(CPlay{name.c_str(), loop, blendIn, blendOut});
        if (!Sequences.count(name.c_str()))
            return false;
        Playing = true;
        return true;
    }
    void StopCurrentAnimSequence() override
    {
        ++Stops;
        if (Playing && ReportOnStop)
            End();
        Playing = false;
    }
    // The sequence ran out: every listener still registered hears it.
    void End()
    {
        Playing = false;
        const std::vector<CAnimationSequenceEventListener*> listeners = AnimationEventListeners;
        for (CAnimationSequenceEventListener* listener : listeners)
            if (std::find(AnimationEventListeners.begin(), AnimationEventListeners.end(), listener) !=
                AnimationEventListeners.end())
                listener->OnAnimationSequenceEnd(nullptr);
    }
    float GetCurrentAnimSequencePlaybackPercentage() override { return Percentage; }
    void SetPlaybackProperty(const CString&, const CProperty&) override {}
    bool IsAnimSequencePlaying() const override { return Playing; }
    size_t ListenerCount() const { return AnimationEventListeners.size(); }

    std::set<std::string> Sequences;
    std::vector<CPlay> Plays;
    int Stops = 0;
    bool Playing = false;
    bool ReportOnStop = true;
    float Percentage = 0.0f;
};
