// The file IO manager game component: mounts the packages the game description lists and refills the registered file
// streamers once per frame. Mounting packages is static, so that the default package can be mounted before any game
// component exists.
#pragma once

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/game/GameComponent.h"
#include "framework/io/File.h"

#include <vector>

class CFileStreamer;

class CGameComponent_FileIOManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_FileIOManager(const CIndexedString& name);
    // Mounted packages stay mounted: the package table and every file that looked a record up point at them.
    ~CGameComponent_FileIOManager() override;

    // The base settings, then the "Package" elements of every "Packages" child, each path once.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Mounts the listed packages; one that fails does not stop the others.
    void PostGmlSerialize() override;
    // Serves the refill requests queued before the pass began.
    void Update(float dt) override;
    bool UpdateWhenPaused() const override { return true; }

    void RegisterFileStreamer(CFileStreamer& streamer);
    void UnRegisterFileStreamer(CFileStreamer& streamer);
    // Queues one refill of the streamer for the next update; any thread may call it.
    void SignalIORequest(CFileStreamer* streamer);
    unsigned int GetNumFileStreamersToProcess() const;

    const std::vector<CFile>& GetPackageFiles() const { return PackageFiles; }

    // The mounted package files, in mounting order; the package table's records point at them.
    static std::vector<CFile*> ActivePackageFiles;

    // Mounts one .wad package; holdInMemory reads the whole package into memory. True when it was mounted.
    static bool RegisterPackageFile(const CFile& package, bool holdInMemory);
    static bool IsPackageRegistered(const CFile& package);
    // Takes the package's files out of the package table (a file of the same path replaces it next). The package
    // stays open until the program ends, for the files that looked its records up before; false when not registered.
    static bool UnregisterPackageFile(const CFile& package);

    // Packages taken out of the table, kept for the files that still read through their records.
    static std::vector<CFile*> UnregisteredPackageFiles;

private:
    void UpdateFileStreamers();

    std::vector<CSmartPointer<CFileStreamer> > FileStreamers;
    // One list collects new requests while the other is served.
    std::vector<CSmartPointer<CFileStreamer> > StreamerRequests[2];
    unsigned int StreamerRequestIndex = 0;
    // Lock order: UpdateLock or StreamerListLock, then a streamer's own lock, then RequestIndexLock.
    CThreadCriticalSection UpdateLock;
    CThreadCriticalSection StreamerListLock;
    mutable CThreadCriticalSection RequestIndexLock;
    std::vector<CFile> PackageFiles;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_FileIOManager)
