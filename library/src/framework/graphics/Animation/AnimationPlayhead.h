#pragma once
// Where a sequence node stands in its sequence: the time, the rate, looping, whether it plays, and the custom-event
// time at which its listener is told once per pass. Skeletal and 2D sequence nodes advance the same way.

#include "framework/core/IndexedString.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

class CAnimationPlayhead
{
public:
    // Plays from the start.
    void Play(bool loop)
    {
        Loop = loop;
        Time = 0.0f;
        Playing = true;
    }
    // 0 to 1 through a sequence of that length; 0 for an empty one.
    float GetPlaybackPercentage(float length) const { return length > 0.0f ? std::min(1.0f, Time / length) : 0.0f; }

    // Moves the time on by dt times the rate: wraps when looping, stops at the end otherwise. True when the step
    // passed the custom-event time.
    bool Advance(float dt, float length)
    {
        const float step = dt * Rate;
        if (!Playing || !(step > 0.0f) || !std::isfinite(step))
            return false;
        const float before = Time;
        float after = Time + step;
        bool passedEvent = CustomEventTime >= 0.0f && before < CustomEventTime && after >= CustomEventTime;
        if (after >= length)
        {
            if (Loop && length > 0.0f)
            {
                // One remainder however long the step: a huge dt must not spin, nor overflow the sum.
                after = std::fmod(before + std::fmod(step, length), length);
                passedEvent = passedEvent || (CustomEventTime >= 0.0f && CustomEventTime <= after);
            }
            else
            {
                after = length;
                Playing = false;
                passedEvent = passedEvent || (CustomEventTime >= length && before < length);
            }
        }
        Time = after;
        return passedEvent;
    }

    // A sequence node's XML: "Sequence" (the name looked up in its tree's sets), "Loop" (true) and "Rate" (1).
    void ReadFromXML(const CXmlElement& element, CIndexedString& sequenceName)
    {
        const CString& name = element.getStringAttribute("Sequence", CString::EmptyString);
        sequenceName = name.empty() ? CIndexedString::EmptyString : CIndexedString(name, CIndexedString::NoNumber);
        Loop = element.getBoolAttribute("Loop", Loop);
        const float rate = element.getFloatAttribute("Rate", Rate);
        if (std::isfinite(rate))
            Rate = rate;
    }
    void WriteToXML(CXmlElement& element, const CIndexedString& sequenceName) const
    {
        element.setAttribute(CString("Sequence"), sequenceName.GetString());
        element.setAttribute(CString("Loop"), Loop);
        element.setAttribute(CString("Rate"), Rate);
    }

    float Time = 0.0f;
    float Rate = 1.0f;
    // Seconds into the sequence; negative for never.
    float CustomEventTime = -1.0f;
    bool Loop = true;
    bool Playing = true;
};
