/*
 * Lets scripts drive the platform's ads, but only while the running game has this component: the
 * functions that reach CClientAds look the component up on each call and do nothing without it.
 */
#include "framework/components/GameComponents/GameComponent_AdManager.h"

#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "Platform/Platform_Blackberry/ClientAds.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_AdManager, &Class_CGameComponent)

namespace
{
bool HasAdManager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_AdManager>(Class_CGameComponent_AdManager) != nullptr;
}

int luaShowAds(CScript* script)
{
    if (HasAdManager())
        CClientAds::ShowAds(script->GetBoolArgument(0, false, false));
    return 0;
}

int luaAreAdsShown(CScript* script)
{
    // Without the component nothing is pushed, so a script gets no value here rather than false.
    return HasAdManager() ? script->Push(CClientAds::AreAdsShown()) : 0;
}

int luaShowInterstitialAd(CScript* script)
{
    if (!HasAdManager())
        return 0;
    script->GetBoolArgument(0, false, false);
    CClientAds::ShowInterstitialAd();
    return 0;
}

// No alignment exists on this platform.
int luaSetAdAlignment(CScript*)
{
    return 0;
}

// New functions go before the null pair, which has to stay the last entry.
const ScriptFuncInfo AdManagerLuaFuncs[] = {
    {luaShowAds, "ShowAds"},
    {luaAreAdsShown, "AreAdsShown"},
    {luaShowInterstitialAd, "ShowInterstitialAd"},
    {luaSetAdAlignment, "SetAdAlignment"},
    {nullptr, nullptr},
};
} // namespace

void CGameComponent_AdManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(AdManagerLuaFuncs);
}
