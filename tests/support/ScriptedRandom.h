#pragma once
// Puts a scripted sequence in place of rand for the visual effects' random draws while it lives: the draws come in
// order, the last one repeating past the end. Draws() counts what was taken.

#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <vector>

class CScriptedRandom
{
public:
    explicit CScriptedRandom(std::vector<int> draws = {}) : Values(std::move(draws))
    {
        Current = this;
        SetRandomIntegerSource(Draw);
    }
    ~CScriptedRandom()
    {
        SetRandomIntegerSource(nullptr);
        Current = nullptr;
    }
    CScriptedRandom(const CScriptedRandom&) = delete;
    CScriptedRandom& operator=(const CScriptedRandom&) = delete;

    // Starts over with these draws.
    void Script(std::vector<int> draws)
    {
        Values = std::move(draws);
        Taken = 0;
    }
    size_t Draws() const { return Taken; }

private:
    static int Draw()
    {
        CScriptedRandom& self = *Current;
        const int value = self.Values.empty() ? 0 : self.Values[std::min(self.Taken, self.Values.size() - 1)];
        ++self.Taken;
        return value;
    }

    std::vector<int> Values;
    size_t Taken = 0;
    static inline CScriptedRandom* Current = nullptr;
};
