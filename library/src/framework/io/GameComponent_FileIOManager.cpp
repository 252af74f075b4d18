#include "framework/io/GameComponent_FileIOManager.h"

#include "framework/core/LogOutput.h"
#include "framework/io/FileStreamer.h"
#include "framework/io/PackageManager.h"
#include "framework/io/XmlElement.h"

#include <memory>

namespace
{
void ReportWadError(const CFile& package, const CString& reason)
{
    CLogOutput::OutputString(CString("WAD ERROR(") + package.GetFullPathName() + "): " + reason + "\n");
}

struct SPendingEntry
{
    CString Text;  // the name as the package spells it
    CFile Name;
    unsigned int Offset;
    unsigned int Size;
    unsigned int StoredSize;
    unsigned int Flags;
};

bool ReadU32(const CFile& package, unsigned int& value)
{
    unsigned char bytes[4];
    if (package.Read(bytes, 1, 4) != 4)
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned int>(bytes[3]) << 24);
    return true;
}

// Reads the header and the whole entry table. Nothing is registered here, so a refused package leaves no records.
bool ReadEntryTable(const CFile& package, std::vector<SPendingEntry>& entries)
{
    const unsigned long long packageSize = package.GetFileSize();
    unsigned int magic = 0, version = 0, count = 0;
    if (!ReadU32(package, magic) || !ReadU32(package, version) || !ReadU32(package, count))
    {
        ReportWadError(package, "error reading wad file");
        return false;
    }
    if (version > 1)
    {
        unsigned int totalSize = 0, checkWord = 0;
        if (!ReadU32(package, totalSize))
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        if (totalSize != packageSize)
        {
            ReportWadError(package, "file size does not match expected value");
            return false;
        }
        if (!ReadU32(package, checkWord))
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        if (checkWord != 0)
        {
            ReportWadError(package, "checksum does not match expected value");
            return false;
        }
    }

    for (unsigned int i = 0; i < count; ++i)
    {
        // Every record takes at least 20 bytes, so a count the file cannot hold fails here, before any allocation.
        const unsigned long long position = package.GetPosition();
        unsigned int nameLength = 0;
        if (position + 20 > packageSize || !ReadU32(package, nameLength) ||
            static_cast<unsigned long long>(nameLength) + 16 > packageSize - package.GetPosition())
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        std::unique_ptr<char[]> name(new char[nameLength + 1ull]);
        SPendingEntry entry{CString(), CFile(), 0, 0, 0, 0};
        if (package.Read(name.get(), 1, nameLength) != nameLength || !ReadU32(package, entry.Offset) ||
            !ReadU32(package, entry.Size) || !ReadU32(package, entry.StoredSize) || !ReadU32(package, entry.Flags))
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        name[nameLength] = 0;
        entry.Text = CString(name.get(), nameLength);
        entry.Name = CFile(entry.Text);
        entries.push_back(entry);
    }

    // Only once the whole table has been read: an entry whose bytes lie outside the package is left out on its own,
    // the rest still mount. Only the bytes a read touches count: the stream of a compressed entry, the content of a
    // stored one.
    std::vector<SPendingEntry> sound;
    for (const SPendingEntry& entry : entries)
    {
        const unsigned int storedSize = entry.StoredSize ? entry.StoredSize : entry.Size;
        const unsigned long long extent = (entry.Flags & CPackagedFileData::Flag_Compressed) ? storedSize : entry.Size;
        if (entry.Text.length() == 0)
            ReportWadError(package, "entry without a name");
        // Such a name would answer for a file outside the game's folders (the player's settings, say).
        else if (!CPackageManager::StaysInside(entry.Text))
            ReportWadError(package, CString("entry ") + entry.Text + " is refused: an absolute name or one with \"..\"");
        else if (entry.Offset + extent > packageSize)
            ReportWadError(package, CString("entry ") + entry.Text + " lies outside the package");
        // Deflate packs at most 1032 bytes into one, so a larger unpacked size is a lie that would only make the
        // reader allocate for it.
        else if ((entry.Flags & CPackagedFileData::Flag_Compressed) &&
                 entry.Size > static_cast<unsigned long long>(storedSize) * 1032)
            ReportWadError(package, CString("entry ") + entry.Text + " is larger than its packed data can hold");
        else
            sound.push_back(entry);
    }
    entries.swap(sound);
    return true;
}
}  // namespace

std::vector<CFile*> CGameComponent_FileIOManager::ActivePackageFiles;
std::vector<CFile*> CGameComponent_FileIOManager::UnregisteredPackageFiles;

namespace
{
// Packages still mounted when the program ends (no file IO manager was made, or it did not release them) are closed
// here. Built after the list, so it runs before the list is destroyed.
struct SPackageFileReleaser
{
    ~SPackageFileReleaser()
    {
        for (std::vector<CFile*>* list : {&CGameComponent_FileIOManager::ActivePackageFiles,
                                          &CGameComponent_FileIOManager::UnregisteredPackageFiles})
        {
            for (CFile* package : *list)
            {
                package->Close();
                delete package;
            }
            list->clear();
        }
    }
} PackageFileReleaser;
}  // namespace

bool CGameComponent_FileIOManager::RegisterPackageFile(const CFile& file, bool holdInMemory)
{
    CFile* package = new CFile(file);
    if (!package->Open(nullptr, CFile::OpenMode_ReadBinary))
    {
        delete package;
        return false;
    }
    // A package packed compressed inside another one can only be read from its unpacked copy.
    const CPackagedFileData* outer = package->GetPackagedData();
    if (holdInMemory || (outer && outer->IsCompressed()))
    {
        if (!package->CacheInMemory())
        {
            ReportWadError(*package, "error reading wad file");
            package->Close();
            delete package;
            return false;
        }
    }

    std::vector<SPendingEntry> entries;
    if (!ReadEntryTable(*package, entries))
    {
        package->Close();
        delete package;
        return false;
    }
    for (const SPendingEntry& entry : entries)
        CFile::GetPackageManager()->RegisterPackagedFile(entry.Name, *package, entry.Offset, entry.Size, entry.Flags,
                                                         entry.StoredSize);
    ActivePackageFiles.push_back(package);
    package->Seek(0);
    return true;
}

namespace
{
bool IsSamePackage(const CFile& package, const CFile& file)
{
    const CString& path = file.GetFullPathName();
    const CString& other = package.GetFullPathName();
    return other.length() == path.length() && other.compare(path, true) == 0;
}
}  // namespace

bool CGameComponent_FileIOManager::IsPackageRegistered(const CFile& file)
{
    for (const CFile* package : ActivePackageFiles)
        if (IsSamePackage(*package, file))
            return true;
    return false;
}

bool CGameComponent_FileIOManager::UnregisterPackageFile(const CFile& file)
{
    bool found = false;
    for (auto it = ActivePackageFiles.begin(); it != ActivePackageFiles.end();)
    {
        if (!IsSamePackage(**it, file))
        {
            ++it;
            continue;
        }
        // Kept open: records looked up before, and files opened through them, still read the old bytes.
        CFile::GetPackageManager()->UnregisterPackage(**it);
        UnregisteredPackageFiles.push_back(*it);
        it = ActivePackageFiles.erase(it);
        found = true;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------------------------------
// The component: listed packages and streamer refills
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/io/GameComponent_FileIOManager";
}

// The class record is built by the central registration unit (core/RegisterClasses.cpp).

CGameComponent_FileIOManager::CGameComponent_FileIOManager(const CIndexedString& name) : CGameComponent(name)
{
}

CGameComponent_FileIOManager::~CGameComponent_FileIOManager()
{
    // The packages in ActivePackageFiles are not closed here: a later manager (or any CFile) still reads through the
    // package table's records, which point at them. They are released when the program ends.
    PackageFiles.clear();
    StreamerRequests[0].clear();
    StreamerRequests[1].clear();
    FileStreamers.clear();
}

void CGameComponent_FileIOManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (CXmlElement* packages = element.getFirstChild(); packages; packages = packages->getNextElement())
    {
        if (packages->isTextElement() || !packages->hasTagName("Packages"))
            continue;
        for (CXmlElement* package = packages->getFirstChild(); package; package = package->getNextElement())
        {
            if (package->isTextElement() || !package->hasTagName("Package"))
                continue;
            const CFile file(package->getStringAttribute("file", CString::EmptyString));
            const CString& path = file.GetFullPathName();
            bool listed = false;
            for (const CFile& other : PackageFiles)
            {
                const CString& otherPath = other.GetFullPathName();
                listed = listed || (otherPath.length() == path.length() && otherPath.compare(path, true) == 0);
            }
            if (!listed)
                PackageFiles.push_back(file);
        }
    }
}

void CGameComponent_FileIOManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* packages = new CXmlElement(CString("Packages"));
    element.addChildElement(packages);
    for (const CFile& file : PackageFiles)
    {
        auto* package = new CXmlElement(CString("Package"));
        package->setAttribute("file", file.GetRelativePathName(false));
        packages->addChildElement(package);
    }
}

void CGameComponent_FileIOManager::PostGmlSerialize()
{
    for (const CFile& file : PackageFiles)
    {
        // A package mounted before (by an earlier description, or as the default package) is not mounted twice.
        if (!IsPackageRegistered(file))
            RegisterPackageFile(file, false);
    }
}

void CGameComponent_FileIOManager::Update(float)
{
    UpdateFileStreamers();
}

void CGameComponent_FileIOManager::RegisterFileStreamer(CFileStreamer& streamer)
{
    CThreadCriticalSection::CScopedLock hold(StreamerListLock, SourceFile, __LINE__);
    FileStreamers.emplace_back(&streamer);
    streamer.SetFileIOManager(this);
    SignalIORequest(&streamer);
}

void CGameComponent_FileIOManager::UnRegisterFileStreamer(CFileStreamer& streamer)
{
    CThreadCriticalSection::CScopedLock hold(StreamerListLock, SourceFile, __LINE__);
    for (auto entry = FileStreamers.begin(); entry != FileStreamers.end(); ++entry)
    {
        if (entry->Get() == &streamer)
        {
            streamer.SetFileIOManager(nullptr);
            // Requests queued for it keep it alive until they have been served.
            FileStreamers.erase(entry);
            return;
        }
    }
}

void CGameComponent_FileIOManager::SignalIORequest(CFileStreamer* streamer)
{
    CThreadCriticalSection::CScopedLock hold(RequestIndexLock, SourceFile, __LINE__);
    StreamerRequests[StreamerRequestIndex].emplace_back(streamer);
}

unsigned int CGameComponent_FileIOManager::GetNumFileStreamersToProcess() const
{
    CThreadCriticalSection::CScopedLock hold(RequestIndexLock, SourceFile, __LINE__);
    return static_cast<unsigned int>(StreamerRequests[0].size() + StreamerRequests[1].size());
}

void CGameComponent_FileIOManager::UpdateFileStreamers()
{
    CThreadCriticalSection::CScopedLock hold(UpdateLock, SourceFile, __LINE__);
    unsigned int served;
    {
        CThreadCriticalSection::CScopedLock switching(RequestIndexLock, SourceFile, __LINE__);
        served = StreamerRequestIndex;
        StreamerRequestIndex = 1 - StreamerRequestIndex;
    }
    // Requests arriving now go to the other list, so this one is only touched here.
    for (CSmartPointer<CFileStreamer>& request : StreamerRequests[served])
        if (request)
            request->Update();
    StreamerRequests[served].clear();
}
