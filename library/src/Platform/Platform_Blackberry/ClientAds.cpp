/*
 * Keeps one atomic flag that ShowAds sets and AreAdsShown reads; interstitial requests do nothing.
 */
#include "Platform/Platform_Blackberry/ClientAds.h"

#include <atomic>

namespace
{
std::atomic<bool> AdsAreShown{false};
}

void CClientAds::ShowAds(bool show)
{
    AdsAreShown = show;
}

bool CClientAds::AreAdsShown()
{
    return AdsAreShown;
}

void CClientAds::ShowInterstitialAd()
{
}
