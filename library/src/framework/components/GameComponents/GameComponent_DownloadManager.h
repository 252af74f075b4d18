#pragma once
// Downloads files over HTTP in the background, one "downloadthread" each, writing the body into a file beside the
// target (its name with ".part" added). Update, on the main thread, finishes the downloads that have ended: one that
// arrived whole under status 200 takes the target's place, and a package (extension "wad") is registered with the file
// manager so its contents become readable (a package registered under that name is unregistered first, never written
// over). Any other answer fails and leaves the target as it was.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/game/GameComponent.h"
#include "framework/io/File.h"

#include <atomic>
#include <vector>

class CThread;

class CGameComponent_DownloadManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    class CDownloadItem
    {
    public:
        enum EState
        {
            State_Queued = 0,
            State_Downloading = 1,
            State_Failed = 2,
            State_Done = 3
        };

        CString URL;
        CString Target;
        int State = State_Queued;
        CFile File;
        // The open stream of File while the body arrives.
        FILE* Handle = nullptr;
        CGameComponent_DownloadManager* Manager = nullptr;
        // Set by the destructor: the item's request gives up within CIPRequest::StopCheckMs.
        std::atomic<bool> Stop{false};
    };

    explicit CGameComponent_DownloadManager(const CIndexedString& name) : CGameComponent(name) {}
    // Stops every download under way and waits for its thread (about 50 ms each at most) before the items go.
    ~CGameComponent_DownloadManager() override;

    // Logs the queued download and starts its thread at once.
    void QueueDownload(const CString& url, const CString& target);
    // Registers finished packages and drops every item that has ended.
    void Update(float dt) override;

    // The state of each item still listed, in queue order.
    std::vector<int> GetItemStates() const;

    static unsigned long DownloadThreadUpdate(CThread& thread, void* item);
    // The request's data callback: writes the piece to the item's open file.
    static void ReceiveData(unsigned char* data, unsigned int size, void* item);

    // The file the body is written to before it takes the target's place.
    static CFile PartFile(const CString& target);

private:
    void StartThread(unsigned long (*function)(CThread&, void*), CDownloadItem* item);
    // Moves a whole download into the target's place, swapping a registered package for it.
    static void Finish(const CDownloadItem& item);

    mutable CThreadCriticalSection Lock;
    std::vector<CDownloadItem*> Items;
    std::vector<CSmartPointer<CThread>> Threads;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_DownloadManager)
