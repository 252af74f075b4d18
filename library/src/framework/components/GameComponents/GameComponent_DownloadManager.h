#pragma once
// The download manager's stand-in: it keeps the downloads asked for, under its lock, in order.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/game/GameComponent.h"

#include <utility>
#include <vector>

class CGameComponent_DownloadManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_DownloadManager(const CIndexedString& name) : CGameComponent(name) {}

    void QueueDownload(const CString& address, const CString& target);
    // The (address, target path) pairs queued so far, oldest first.
    std::vector<std::pair<CString, CString>> GetQueuedDownloads() const;

private:
    mutable CThreadCriticalSection Lock;
    std::vector<std::pair<CString, CString>> Downloads;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_DownloadManager)
