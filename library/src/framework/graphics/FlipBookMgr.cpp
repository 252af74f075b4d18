#include "framework/graphics/FlipBookMgr.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/graphics/FlipBookMgr";
const char* const ReportFile = "library/src/framework/graphics/FlipBookMgr";

// After Lead steps, an instance's frames repeat every Period steps.
struct StepCycle
{
    double Lead;
    double Period;
};

StepCycle CycleOf(const CResourceObject_FlipbookTextureInstance& instance, EFlipbookLoopMode mode, int count)
{
    // One step brings a loop into range and takes ping-pong off its first frame for good.
    const double frames = count;
    if (instance.EndOverride == 0 && mode == FLIPBOOK_Loop)
        return {1.0, std::max(frames, 1.0)};
    if (instance.EndOverride == 0 && mode == FLIPBOOK_PingPong)
        return {1.0, count > 1 ? 2.0 * frames - 2.0 : 2.0};
    // "Once" and the end overrides hold their end within one pass over the frames; a manual flip-book is not stepped
    // by time, so for it this is only a bound.
    return {frames, 1.0};
}
} // namespace

CFlipBookMgr::~CFlipBookMgr()
{
    // Instances die after the GL context at exit; each one's device texture knows its context is gone.
    std::vector<CSmartPointer<CResourceObject_FlipbookTextureInstance>> instances;
    instances.swap(Instances);
}

void CFlipBookMgr::Register(CResourceObject_FlipbookTextureInstance* instance)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    Instances.emplace_back(instance);
}

bool CFlipBookMgr::Step(CResourceObject_FlipbookTextureInstance& instance, float dt)
{
    CResourceObject_FlipbookTexture& flipbook = *instance.Flipbook;
    const float kSecsPerFrame = instance.FrameDelay / instance.Speed;
    if (!(kSecsPerFrame > 0.0f) || !std::isfinite(kSecsPerFrame) || !std::isfinite(instance.Remaining + dt))
    {
        if (!instance.BadStepReported)
            CLogOutput::OutputString(CString::Printf(
                "WARNING: flip-book instance %s has a frame time of %f seconds and is not advanced\n",
                instance.GetResourceName().c_str(), static_cast<double>(kSecsPerFrame)));
        instance.BadStepReported = true;
        return false;
    }
    const int count = static_cast<int>(flipbook.GetNumFrames());
    int frame = instance.Frame;

    // Counted in double: a float remainder stops shrinking once the frame time is below its precision.
    double remaining = static_cast<double>(instance.Remaining) + static_cast<double>(dt);
    double steps = std::floor(remaining / kSecsPerFrame);
    remaining = std::max(0.0, remaining - steps * kSecsPerFrame);
    instance.Remaining = std::min(static_cast<float>(remaining), std::nextafter(kSecsPerFrame, 0.0f));

    // Whole cycles change nothing, so a long step keeps only its phase and walks at most one lead-in and one cycle.
    const StepCycle cycle = CycleOf(instance, flipbook.LoopMode, count);
    if (steps > cycle.Lead + cycle.Period)
        steps = cycle.Lead + std::fmod(steps - cycle.Lead, cycle.Period);
    for (double walked = 0.0; walked < steps; walked += 1.0)
    {
        const int next = instance.Forward ? frame + 1 : frame - 1;
        if (instance.Forward ? next < count : next >= 0)
        {
            frame = next;
        }
        else if (instance.EndOverride == 1)
        {
            frame = instance.Forward ? count - 1 : 0;
        }
        else if (instance.EndOverride != 0)
        {
            RQWarning(false, "0", ReportFile, __LINE__, "Assert!");
            frame = next < 0 ? 0 : (next > count - 1 ? count - 1 : next);
        }
        else
        {
            switch (flipbook.LoopMode)
            {
            case FLIPBOOK_Loop:
                frame = instance.Forward ? 0 : count - 1;
                break;
            case FLIPBOOK_PingPong:
                if (instance.Forward)
                    frame = count - 2 < 0 ? 0 : count - 2;
                else
                    frame = count - 1 < 1 ? count - 1 : 1;
                instance.Forward = !instance.Forward;
                break;
            case FLIPBOOK_Once:
                frame = instance.Forward ? count - 1 : 0;
                break;
            default:
                frame = next;
                break;
            }
        }
        RQWarning(!count || (frame >= 0 && frame < count),
                  "!flipbook->GetNumFrames() || (frame>=0 && frame<(int)flipbook->GetNumFrames())", ReportFile,
                  __LINE__, "Assert!");
    }
    instance.SetFrame(frame);
    RQWarning(instance.Remaining >= 0.f && instance.Remaining < kSecsPerFrame,
              "instance->Remaining>=0.f && instance->Remaining<kSecsPerFrame", ReportFile, __LINE__, "Assert!");
    return true;
}

void CFlipBookMgr::Update(float dt)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    const bool paused = CGameFramework::Game && CGameFramework::Game->IsPaused();
    size_t i = 0;
    while (i < Instances.size())
    {
        if (!Instances[i])
        {
            Instances[i] = Instances.back().Get();
            Instances.pop_back();
            continue;
        }
        CResourceObject_FlipbookTextureInstance* candidate = Instances[i].Get();
        ++i;
        CResourceObject_FlipbookTexture* flipbook = candidate->Flipbook.Get();
        if (!flipbook || !flipbook->AutoUpdate || candidate->Remaining < 0.0f || candidate->Paused ||
            (paused && !candidate->PlaysWhenPaused) || flipbook->LoopMode == FLIPBOOK_Manual)
            continue;
        // Held for the step only: nothing it calls may take the last owner away meanwhile, and a hold taken for every
        // instance, resting ones too, cost a listener add and remove each.
        CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = candidate;
        Step(*instance, dt);
    }
}
