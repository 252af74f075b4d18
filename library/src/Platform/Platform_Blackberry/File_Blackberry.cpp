// The host half of CFile: folders, stat, opening with a C mode text, listing and creating folders.
#include "framework/io/File.h"

#include "framework/core/LogOutput.h"
#include "framework/io/PackageManager.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

CFile CFile::GetWorkingDirectory()
{
    // The process's current folder; an unreadable one gives the root rather than an empty (relative) path, which
    // would ask for the working folder again.
    char buffer[1024];
    if (!getcwd(buffer, sizeof(buffer)) || buffer[0] != '/')
        return CFile(CString("/"));
    return CFile(CString(buffer));
}

CString CFile::GetCookedResourceDirectory() { return CString("resources"); }

namespace
{
CString UserDataBase;
CString UserDataSubfolder;
} // namespace

CFile CFile::GetUserDataBase()
{
    if (!UserDataBase.empty())
        return CFile(UserDataBase);
    // One folder of the program's own keeps what it writes for the user, so nothing else lands in HOME. A relative
    // XDG_DATA_HOME is to be ignored; without HOME the folder sits in the working folder.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return CFile(CString(data) + "/hollowpine");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return CFile(CString(home) + "/.local/share/hollowpine");
    return CFile(GetWorkingDirectory().GetFullPathName() + "/hollowpine");
}

CFile CFile::GetUserDataDirectory()
{
    const CString base = GetUserDataBase().GetFullPathName();
    return CFile(UserDataSubfolder.empty() ? base : base + "/" + UserDataSubfolder);
}

void CFile::SetUserDataBase(const CString& folder)
{
    UserDataBase = folder;
}

void CFile::SetUserDataSubfolder(const CString& name)
{
    UserDataSubfolder = name;
}

bool CFile::IsDirectory() const
{
    struct stat info;
    return stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CFile::InternalExists() const
{
    struct stat info;
    return stat(Path.c_str(), &info) == 0;
}

unsigned int CFile::GetFileSize() const
{
    if (const CPackagedFileData* record = GetPackageManager()->GetFile(*this))
        return record->Size;
    if (SessionData.Buffer)
        return SessionData.BufferSize;
    struct stat info;
    if (stat(Path.c_str(), &info) != 0 || info.st_size < 0)
        return 0;
    return info.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<unsigned int>(info.st_size);
}

unsigned long long CFile::GetFileModifiedTime() const { return 0; }

bool CFile::Open(FILE** handle, const CString& mode) const
{
    if (handle)
        *handle = nullptr;
    // Reopening must not leak the stream or the content of the previous open.
    Close();
    PackagedData = nullptr;
    SessionData.Position = 0;
    SessionData.BaseOffset = 0;

    FILE* file = nullptr;
    const CPackagedFileData* record = WantsWrite(mode.c_str()) ? nullptr : GetPackageManager()->GetFile(*this);
    if (record && record->PackageFile)
    {
        file = std::fopen(record->PackageFile->GetFullPathName().c_str(), mode.c_str());
        PackagedData = record;
        SessionData.BaseOffset = record->Offset;
    }
    else
        file = std::fopen(Path.c_str(), mode.c_str());

    SessionData.Handle = file;
    if (handle)
        *handle = file;
    // A package unpacked from inside another one exists only in memory: its files are read from there.
    return file != nullptr || GetPackageHeldInMemory() != nullptr;
}

void CFile::GetFilesInDirectory(std::vector<CFile>& out, bool recursive, const std::vector<CString>& extensions) const
{
    ListDirectory(out, recursive, &extensions);
}

void CFile::GetAllFilesInDirectory(std::vector<CFile>& out, bool recursive) const
{
    ListDirectory(out, recursive, nullptr);
}

void CFile::ListDirectory(std::vector<CFile>& out, bool recursive, const std::vector<CString>* extensions) const
{
    if (!IsDirectory())
        return;
    DIR* folder = opendir(Path.c_str());
    if (!folder)
    {
        CLogOutput::OutputString(CString("error opening dir"));
        return;
    }
    CString prefix = Path;
    if (prefix.length() == 0 || prefix.c_str()[prefix.length() - 1] != '/')
        prefix += '/';

    while (const dirent* entry = readdir(folder))
    {
        // "." and ".." would make a recursive listing walk forever.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const CFile child(prefix + entry->d_name);
        bool wanted = extensions == nullptr;
        if (!wanted)
        {
            const CString extension = child.GetFileNameExtension();
            for (const CString& candidate : *extensions)
            {
                if (candidate.length() == extension.length() && candidate.compare(extension, false) == 0)
                {
                    wanted = true;
                    break;
                }
            }
        }
        if (wanted)
            out.push_back(child);
        // Symbolic links to folders are not followed, so a link to an enclosing folder cannot loop.
        struct stat info;
        if (recursive && lstat(child.Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            child.ListDirectory(out, recursive, extensions);
    }
    closedir(folder);
}

CFile CFile::CreateDirectory(const CString& path)
{
    std::vector<CString> names;
    TokeniseQuoted(path, names, CString("/"), false);
    CString growing = path.length() > 0 && path.c_str()[0] == '/' ? CString("/") : CString();
    for (const CString& name : names)
    {
        growing += name;
        struct stat info;
        if (stat(growing.c_str(), &info) != 0)
        {
            CLogOutput::Printf("Creating folder %s\n", growing.c_str());
            if (mkdir(growing.c_str(), 0775) != 0 && errno != EEXIST)
                CLogOutput::Printf("ERROR: could not create folder %s: %s\n", growing.c_str(), std::strerror(errno));
        }
        growing += '/';
    }
    return NonExistant;
}
