/*
 * Runs each queued download on its own thread and leaves the last step to Update. QueueDownload
 * lists an item and starts its thread; DownloadThreadUpdate sends the request while ReceiveData
 * writes the pieces to the part file, then stores State_Done or State_Failed. Update picks up
 * those two states, lets Finish put a whole file in place, and frees the item. Lock guards the
 * item list, the thread list and the states, so an item belongs to its thread until the end state
 * is stored, and to Update from then on.
 */
#include "framework/components/GameComponents/GameComponent_DownloadManager.h"

#include "framework/core/LogOutput.h"
#include "framework/io/ByteStream.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/io/IPRequest.h"
#include "framework/threads/Thread.h"

#include <cstdio>

IMPLEMENT_OBJECT_CLASS(CGameComponent_DownloadManager, &Class_CGameComponent)

namespace
{
using CLock = CThreadCriticalSection::CScopedLock;
const unsigned int ScratchPadSize = 16000;
const int ReceiveTimeoutMs = 5000;

bool IsPackage(const CFile& file)
{
    return file.GetFileNameExtension().compare(CString("wad"), true) == 0;
}
} // namespace

CGameComponent_DownloadManager::~CGameComponent_DownloadManager()
{
    std::vector<CSmartPointer<CThread>> threads;
    {
        // Stop is raised for all items before the first wait, so the requests wind down side by
        // side and not one after another.
        CLock hold(Lock);
        for (CDownloadItem* item : Items)
            item->Stop = true;
        threads.swap(Threads);
    }
    // Outside the lock: a thread stores its item's last state under it on the way out.
    for (CSmartPointer<CThread>& thread : threads)
        if (thread.Get())
            thread->WaitForExit();
    threads.clear();
    // A download that ended but was never finished leaves nothing behind.
    for (CDownloadItem* item : Items)
    {
        PartFile(item->Target).Delete();
        delete item;
    }
    Items.clear();
}

void CGameComponent_DownloadManager::QueueDownload(const CString& url, const CString& target)
{
    CLock hold(Lock);
    auto* item = new CDownloadItem;
    item->URL = url;
    item->Target = target;
    item->Manager = this;
    Items.push_back(item);
    // The logged number is the item's position at this moment; it is no lasting id, since Update
    // erases ended items and the later ones move down.
    CLogOutput::OutputString("Queue download[" + CString::Printf("%u", static_cast<unsigned int>(Items.size() - 1)) +
                             "] url:" + url + " -> file: " + target + "\n");
    StartThread(&CGameComponent_DownloadManager::DownloadThreadUpdate, item);
}

void CGameComponent_DownloadManager::StartThread(unsigned long (*function)(CThread&, void*), CDownloadItem* item)
{
    // QueueDownload already holds the lock when it calls this, so the nested hold needs a lock
    // that one thread may take twice.
    CLock hold(Lock);
    CSmartPointer<CThread> thread(new CThread(CString("downloadthread"), function, item, ScratchPadSize));
    bool placed = false;
    // The slot of a thread that has exited is used again, so the list grows no longer than the
    // number of threads alive at one time.
    for (CSmartPointer<CThread>& slot : Threads)
        if (!slot.Get() || slot->HasExited())
        {
            slot = thread;
            placed = true;
            break;
        }
    if (!placed)
        Threads.push_back(thread);
    // Resumed after it has its slot, so the destructor can wait for each thread that was set
    // running.
    thread->Resume();
}

void CGameComponent_DownloadManager::ReceiveData(unsigned char* data, unsigned int size, void* user)
{
    auto* item = static_cast<CDownloadItem*>(user);
    // The item's thread clears Handle once the request is over, so a piece that finds no open
    // stream is dropped.
    if (item && item->Handle && data && size > 0)
        std::fwrite(data, 1, size, item->Handle);
}

unsigned long CGameComponent_DownloadManager::DownloadThreadUpdate(CThread& thread, void* data)
{
    auto* item = static_cast<CDownloadItem*>(data);
    CGameComponent_DownloadManager* manager = item->Manager;
    {
        CLock hold(manager->Lock);
        item->State = CDownloadItem::State_Downloading;
    }
    CLogOutput::OutputString("COnlinePlatform_HVK: connecting to url: " + item->URL + "\n");

    // Failed is the starting value, so each way out below counts as a failure unless the one
    // branch that passes all the checks sets Done.
    int state = CDownloadItem::State_Failed;
    item->File = PartFile(item->Target);
    item->File.ValidatePath();
    if (!item->File.Open(&item->Handle, CFile::OpenMode_WriteBinary) || !item->Handle)
        CLogOutput::OutputString("Download failed - cannot write file: " + item->Target + "\n");
    else
    {
        CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        // The request keeps watching the item's Stop flag through this pointer, so the item has to
        // outlive the request; the destructor deletes items after the threads have ended.
        CIPRequest request(item->URL, EIPRequestType_Get, CIPRequest::DefaultConnectTimeoutMs, &item->Stop);
        const bool ok = request.SendAndWait(stream, ReceiveTimeoutMs, &ReceiveData, item);
        // Asked before the file is closed, while the stream still knows its position. ftell gives
        // -1 on an error, so the test for size <= 0 below catches that as well as an empty body.
        const long size = std::ftell(item->Handle);
        item->Handle = nullptr;
        item->File.Close();
        // The body of an error (a server's page, or a package it should not have sent) is no download.
        if (!ok)
            CLogOutput::OutputString("Download failed: " + item->URL + "\n");
        else if (request.GetStatus() != 200)
            CLogOutput::Printf("Download failed - status %d: %s\n", request.GetStatus(), item->URL.c_str());
        else if (size <= 0)
            CLogOutput::OutputString("Download failed - zero size file: " + item->URL + "\n");
        else
            state = CDownloadItem::State_Done;
        if (state != CDownloadItem::State_Done)
            item->File.Delete();
    }
    // Stored after the file is closed, so Update never registers a file still being written.
    CLock hold(manager->Lock);
    // The thread's last use of the item: once the lock is released, Update may delete it at any
    // moment.
    item->State = state;
    thread.Exit();
    return 0;
}

void CGameComponent_DownloadManager::Update(float dt)
{
    CGameComponent::Update(dt);
    CLock hold(Lock);
    for (size_t i = 0; i < Items.size();)
    {
        CDownloadItem* item = Items[i];
        if (item->State != CDownloadItem::State_Failed && item->State != CDownloadItem::State_Done)
        {
            ++i;
            continue;
        }
        // Only a whole package is mounted: entries of a partial one would shadow good ones of the same path.
        if (item->State == CDownloadItem::State_Done)
            Finish(*item);
        delete item;
        // The index stays put after an erase: with items A, B, C and B erased at 1, C now stands
        // at 1 and is looked at next.
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

CFile CGameComponent_DownloadManager::PartFile(const CString& target)
{
    // "maps/a.wad" gives "maps/a.wad.part". Being in the target's own folder, the part file can
    // take its place by a plain rename.
    return CFile(target + ".part");
}

void CGameComponent_DownloadManager::Finish(const CDownloadItem& item)
{
    const CFile target(item.Target);
    CFile part = PartFile(item.Target);
    // A package under the package manager is not written over: taken out of the table first, it keeps its open file
    // (the old bytes) for whoever still reads through its records.
    const bool package = IsPackage(target);
    const bool replacing = package && CGameComponent_FileIOManager::UnregisterPackageFile(target);
    if (std::rename(part.GetFullPathName().c_str(), target.GetFullPathName().c_str()) != 0)
    {
        CLogOutput::OutputString("Download failed - cannot write file: " + item.Target + "\n");
        part.Delete();
        // The rename failed, so the old package still lies at the target and goes back into the
        // table. One that was not registered before stays out.
        if (replacing)
            CGameComponent_FileIOManager::RegisterPackageFile(target, false);
        return;
    }
    if (package)
        CGameComponent_FileIOManager::RegisterPackageFile(target, false);
}

std::vector<int> CGameComponent_DownloadManager::GetItemStates() const
{
    CLock hold(Lock);
    std::vector<int> states;
    for (const CDownloadItem* item : Items)
        states.push_back(item->State);
    return states;
}
