// The engine's one handle for a file: a normalised path plus the state of one opened file. Paths are found in the
// mounted packages before the disk; "http:" paths are fetched whole into memory.
//
// [SECTION] Paths and name parts
// [SECTION] Folders
// [SECTION] Open state and reading
// [SECTION] Host half (Platform/Platform_Blackberry/File_Blackberry.cpp)
#pragma once

#include "framework/core/BaseString.h"

#include <cstdio>
#include <vector>

class CByteStream;
class CPackageManager;
struct CPackagedFileData;

class CFile
{
public:
    enum EPathFormat
    {
        PathFormat_Relative = 0,  // below the working folder, lower-cased
        PathFormat_Game = 1,      // "~...": below the game folder, lower-cased
        PathFormat_Absolute = 2,  // "/..." or "\...": kept as given
        PathFormat_Http = 3       // "http:...": a web address, kept as given
    };

    // Indexes the C stream modes "r", "w", "w+", "rb", "wb", "w+b".
    enum EOpenMode
    {
        OpenMode_Read = 0,
        OpenMode_Write = 1,
        OpenMode_ReadWrite = 2,
        OpenMode_ReadBinary = 3,
        OpenMode_WriteBinary = 4,
        OpenMode_ReadWriteBinary = 5
    };

    static const CFile NonExistant;

    CFile();
    CFile(const CString& path);
    CFile(const CFile& other);             // copies the path only; the copy is closed
    CFile& operator=(const CFile& other);  // copies the open state, but never shares a stream or a buffer
    ~CFile();

    bool operator==(const CFile& other) const;
    bool operator!=(const CFile& other) const { return !(*this == other); }

    // [SECTION] Paths and name parts
    static EPathFormat DeterminePathFormat(const CString& path);
    static bool IsPathAbsolute(const CString& path);

    CFile operator+(const CString& part) const;
    const CString& GetFullPathName() const { return Path; }
    EPathFormat GetPathFormat() const { return PathFormat; }
    void MakeSafe();
    CString GetRelativePathName(bool gameRelative) const;
    CString GetFolder() const;
    CString GetParentPath() const;
    CString GetDrive() const;
    CString GetFileNameWithExtension() const;
    CString GetFileName() const;
    CString GetFileNameExtension() const;
    void SplitPath(CString& drive, CString& folder,
                   CString& name, CString& extension) const;
    void EnsureExtension(const CString& extension, bool replace);
    void IncrementCopyNumber();
    bool MakeUnique();
    bool IsInSubfolderOf(const CFile& folder) const;
    bool IsIgnoredFile() const;
    bool IsParentDirectoryFile() const;
    bool IsCurrentDirectoryFile() const;
    CFile SearchForFile(const CString& name) const;
    CString GetDebugLine() const;

    // [SECTION] Folders
    static void SetGameDirectory(const CFile& folder);
    static CFile GetGameDirectory();
    static CFile GetUserGameDirectory();
    static CFile GetUserEditorDirectory();
    static CFile GetUserLogDirectory();
    static void ValidateAppDirectories();
    void ValidatePath() const;

    // [SECTION] Open state and reading (const on the path, they change the session state)
    bool Open(FILE** handle, EOpenMode mode) const;
    unsigned int Read(void* destination, unsigned int size, unsigned int count) const;
    unsigned int ReadUnbuffered(void* destination, unsigned int size, unsigned int count) const;
    unsigned int ReadBuffered(void* destination, unsigned int size, unsigned int count, unsigned int offset) const;
    void Seek(unsigned long long position) const;
    unsigned long long GetPosition() const { return SessionData.Position; }
    bool CacheInMemory() const;
    bool CacheCompressedFile() const;
    // Hands the whole content from the position on to the stream: a buffer held in memory without copying, else read
    // into the stream, which must then be writable. False when the content could not be read whole.
    bool GetReadByteStream(CByteStream& stream) const;
    void Close() const;
    bool Exists() const;
    bool CopyTo(CFile& target) const;
    void Delete();
    static CPackageManager* GetPackageManager();
    const CPackagedFileData* GetPackagedData() const { return PackagedData; }
    bool IsHeldInMemory() const { return SessionData.Buffer != nullptr; }

    // [SECTION] Host half
    static CFile GetWorkingDirectory();
    static CString GetCookedResourceDirectory();
    static CFile GetUserDataDirectory();
    // The folder the user data folder is in: "hollowpine" below XDG_DATA_HOME or HOME's ".local/share", or the one set
    // for this run; empty goes back to the usual one. The platform entry sets one when the usual one cannot be written.
    static void SetUserDataBase(const CString& folder);
    static CFile GetUserDataBase();
    // Puts the user data folder into a folder of that name inside the base (empty: the base itself). A run driven by
    // an event script keeps what it writes there, so free play's files stay out of it.
    static void SetUserDataSubfolder(const CString& name);
    bool IsDirectory() const;
    bool InternalExists() const;
    unsigned int GetFileSize() const;
    unsigned long long GetFileModifiedTime() const;
    bool Open(FILE** handle, const CString& mode) const;
    // Appends the entries whose extension (text after the first "." of the name) equals one of the given ones exactly;
    // an empty list appends nothing.
    void GetFilesInDirectory(std::vector<CFile>& out, bool recursive,
                             const std::vector<CString >& extensions) const;
    // Appends every entry, whatever its extension.
    void GetAllFilesInDirectory(std::vector<CFile>& out, bool recursive) const;
    static CFile CreateDirectory(const CString& path);

private:
    struct SSessionData
    {
        FILE* Handle = nullptr;
        unsigned long long Position = 0;
        unsigned long long BaseOffset = 0;
        unsigned char* Buffer = nullptr;
        unsigned int BufferSize = 0;
        // Set when a compressed entry failed to unpack, so the failure is reported once per open file.
        bool UnpackFailed = false;
    };

    bool IsCompressedPackagedFile() const;
    const CFile* GetPackageHeldInMemory() const;
    unsigned int CopyFromMemory(void* destination, const unsigned char* data, unsigned long long available,
                                unsigned int size, unsigned int count) const;
    void FreeBuffer() const;
    bool FetchFromWeb() const;
    void ListDirectory(std::vector<CFile>& out, bool recursive,
                       const std::vector<CString >* extensions) const;

    CString Path;
    EPathFormat PathFormat = PathFormat_Relative;
    mutable const CPackagedFileData* PackagedData = nullptr;
    mutable SSessionData SessionData;
};

// True when a C stream mode text asks for writing.
bool WantsWrite(const char* mode);
