#pragma once
// Advertising: the shown state is kept, but no ad is ever shown on this platform.

class CClientAds
{
public:
    static void ShowAds(bool show);
    static bool AreAdsShown();
    static void ShowInterstitialAd();
};
