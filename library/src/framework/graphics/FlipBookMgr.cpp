#include "framework/graphics/FlipBookMgr.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"

#include <cmath>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/graphics/FlipBookMgr";
const char* const ReportFile = "library/src/framework/graphics/FlipBookMgr";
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
    instance.Remaining += dt;

    // A whole number of cycles changes nothing (a loop repeats after N frames, ping-pong after 2N - 2, "Once" stays
    // put after N), so a long step is cut to the same phase and at most two cycles are walked.
    const double cycle = count > 1 ? 2.0 * count * (count - 1) : 2.0;
    double steps = std::floor(static_cast<double>(instance.Remaining) / kSecsPerFrame);
    bool cut = false;
    if (steps > 2.0 * cycle)
    {
        steps = cycle + std::fmod(steps, cycle);
        instance.Remaining = std::fmod(instance.Remaining, kSecsPerFrame);
        cut = true;
    }
    for (double walked = 0.0; cut ? walked < steps : instance.Remaining >= kSecsPerFrame; walked += 1.0)
    {
        if (!cut)
            instance.Remaining -= kSecsPerFrame;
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
        // Held for the step: nothing it calls may take the last owner away meanwhile.
        CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = Instances[i];
        ++i;
        CResourceObject_FlipbookTexture* flipbook = instance->Flipbook.Get();
        if (!flipbook || !flipbook->AutoUpdate || instance->Remaining < 0.0f || instance->Paused ||
            (paused && !instance->PlaysWhenPaused) || flipbook->LoopMode == FLIPBOOK_Manual)
            continue;
        Step(*instance, dt);
    }
}
