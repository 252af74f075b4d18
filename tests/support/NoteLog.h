#pragma once
// A sample-player node that writes down the notes it is asked for ("note <note> <velocity>") and chooses no sample.

#include "framework/audio/AudioSamplerPlaybackNode.h"

#include <string>
#include <vector>

class CNoteLog : public CAudioSamplerPlaybackNode
{
public:
    explicit CNoteLog(std::vector<std::string>& log) : Log(log) {}
    void Process(CAudioSamplePlaybackData&, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        Log.push_back("note " + std::to_string(note) + " " + std::to_string(velocity));
    }
    std::vector<std::string>& Log;
};
