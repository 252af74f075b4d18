#pragma once
// Script functions for advertising, forwarded to the platform's ads layer; no state of its own.

#include "framework/game/GameComponent.h"

class CGameComponent_AdManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AdManager(const CIndexedString& name) : CGameComponent(name) {}

    // "ShowAds", "AreAdsShown", "ShowInterstitialAd", "SetAdAlignment".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void*, CScript*) const override {}
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AdManager)
