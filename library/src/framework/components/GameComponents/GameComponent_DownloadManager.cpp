#include "framework/components/GameComponents/GameComponent_DownloadManager.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_DownloadManager, &Class_CGameComponent)

void CGameComponent_DownloadManager::QueueDownload(const CString& address, const CString& target)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    Downloads.emplace_back(address, target);
}

std::vector<std::pair<CString, CString>> CGameComponent_DownloadManager::GetQueuedDownloads() const
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    return Downloads;
}
