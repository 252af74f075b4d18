// [SECTION] Statics
// [SECTION] Construction and copying
// [SECTION] Paths and name parts
// [SECTION] Folders
// [SECTION] Opening and reading
#include "framework/io/File.h"

#include "framework/core/LogOutput.h"
#include "framework/io/ByteStream.h"
#include "framework/io/Crypto.h"
#include "framework/io/IPRequest.h"
#include "framework/io/PackageManager.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const char* Text(const CString& s) { return s.c_str(); }
unsigned int Len(const CString& s) { return s.length(); }

// The length test comes first, so the comparison never starts before the beginning of a short
// string.
bool EndsWith(const CString& s, const char* suffix)
{
    const unsigned int n = static_cast<unsigned int>(std::strlen(suffix));
    return Len(s) >= n && std::memcmp(Text(s) + Len(s) - n, suffix, n) == 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool EqualIgnoringCase(const CString& a, const CString& b) { return Len(a) == Len(b) && a.compare(b, true) == 0; }

// Increments a run of decimal digits as text, so no length of number can overflow.
CString IncrementDecimal(const CString& digits)
{
    unsigned int start = 0;
    // Leading zeros are dropped but the last digit is kept: "007" becomes "8", and "000" is
    // reduced to "0" and becomes "1".
    while (start + 1 < Len(digits) && Text(digits)[start] == '0')
        ++start;
    std::string number(Text(digits) + start, Len(digits) - start);
    // No digits at all count as zero, which happens for a name ending in an underscore: "shot_"
    // goes on to "shot_1".
    if (number.empty())
        number = "0";
    int i = static_cast<int>(number.size()) - 1;
    for (; i >= 0; --i)
    {
        if (number[i] != '9')
        {
            ++number[i];
            break;
        }
        number[i] = '0';
    }
    // The index runs below zero only when every digit was a nine and has been turned to zero: "99"
    // is now "00" and becomes "100".
    if (i < 0)
        number.insert(number.begin(), '1');
    return CString(number.c_str());
}
}  // namespace

// [SECTION] Statics

namespace
{
// Open indexes this table with the numeric value of EOpenMode, so the order here has to follow
// that enum.
const char* const OpenModeStrings[] = {"r", "w", "w+", "rb", "wb", "w+b"};
// Kept relative to the working folder; the constructor puts it in place of a leading "~".
CString GameDirectory;
}  // namespace

const CFile CFile::NonExistant;

static const CString GameDataFolder("game");
static const CString EditorDataFolder("Editor");
static const CString LogsDataFolder("logs");

// Built on first use, so the statics of any file may look packages up whatever the order of initialisation.
CPackageManager* CFile::GetPackageManager()
{
    static CPackageManager GPackageManager;
    return &GPackageManager;
}

bool WantsWrite(const char* mode) { return mode && std::strchr(mode, 'w') != nullptr; }

// [SECTION] Construction and copying

CFile::CFile() = default;

// Resolves the path at once, so Path holds the full location from here on. With the working folder
// /w and the game directory "game", "~/Data/A.txt" becomes /w/game/data/a.txt. Game and relative
// paths are lower-cased, while absolute paths and web addresses keep their case.
CFile::CFile(const CString& path) : PathFormat(DeterminePathFormat(path))
{
    switch (PathFormat)
    {
    case PathFormat_Game:
        Path = (GetWorkingDirectory() + GameDirectory + path.substr(1, CString::npos).to_lower()).Path;
        break;
    case PathFormat_Absolute:
    case PathFormat_Http:
        Path = path;
        break;
    default:
        Path = (GetWorkingDirectory() + path.to_lower()).Path;
        break;
    }
    MakeSafe();
}

// The session is deliberately absent from this list: a copy starts without the source's stream,
// buffer or position and has to be opened itself. Assignment differs, as it duplicates the buffer
// and takes over the position.
CFile::CFile(const CFile& other) : Path(other.Path), PathFormat(other.PathFormat), PackagedData(other.PackagedData) {}

CFile& CFile::operator=(const CFile& other)
{
    if (this == &other)
        return *this;
    // Releases this file's own stream and buffer before the fields are overwritten. The
    // self-assignment test above must come first, or this would destroy the content about to be
    // copied.
    Close();
    Path = other.Path;
    PathFormat = other.PathFormat;
    PackagedData = other.PackagedData;
    // One owner per stream and per buffer: the stream stays with the source (two owners would close it twice), and
    // the content held in memory is copied, so destroying either file leaves the other intact.
    SessionData.Handle = nullptr;
    SessionData.Position = other.SessionData.Position;
    SessionData.BaseOffset = other.SessionData.BaseOffset;
    SessionData.UnpackFailed = other.SessionData.UnpackFailed;
    if (other.SessionData.Buffer)
    {
        // A non-null Buffer means that content is loaded, even when BufferSize is 0, so empty
        // content gets an allocation too.
        SessionData.Buffer = new unsigned char[other.SessionData.BufferSize ? other.SessionData.BufferSize : 1];
        std::memcpy(SessionData.Buffer, other.SessionData.Buffer, other.SessionData.BufferSize);
        SessionData.BufferSize = other.SessionData.BufferSize;
    }
    return *this;
}

// Frees the content held in memory; the stream is closed by Close, not here.
CFile::~CFile() { FreeBuffer(); }

// Compares the resolved paths byte for byte, so case matters. Path format, package record and
// session play no part.
bool CFile::operator==(const CFile& other) const
{
    return Len(Path) == Len(other.Path) && std::memcmp(Text(Path), Text(other.Path), Len(Path)) == 0;
}

void CFile::FreeBuffer() const
{
    delete[] SessionData.Buffer;
    SessionData.Buffer = nullptr;
    SessionData.BufferSize = 0;
}

// [SECTION] Paths and name parts

CFile::EPathFormat CFile::DeterminePathFormat(const CString& path)
{
    if (Len(path) > 0 && Text(path)[0] == '~')
        return PathFormat_Game;
    // The prefix is compared with its case, and something must follow it: a bare "http:" falls
    // through to the relative form.
    if (Len(path) > 5 && std::strncmp(Text(path), "http:", 5) == 0)
        return PathFormat_Http;
    if (IsPathAbsolute(path))
        return PathFormat_Absolute;
    return PathFormat_Relative;
}

bool CFile::IsPathAbsolute(const CString& path) { return Len(path) > 0 && IsSeparator(Text(path)[0]); }

// Joins with exactly one slash where the two meet and lower-cases the added part: "/w/" and
// "/Data" give "/w/data". An empty part returns the path as it is, without a trailing slash.
CFile CFile::operator+(const CString& part) const
{
    CFile result(*this);
    if (Len(part) == 0)
        return result;
    if (Len(Path) == 0)
    {
        // With nothing to join to, the part is taken unchanged and is not lower-cased.
        result.Path = part;
        return result;
    }
    const bool endsInSlash = Text(Path)[Len(Path) - 1] == '/';
    if (Text(part)[0] == '/')
        result.Path += endsInSlash ? part.substr(1, CString::npos).to_lower() : part.to_lower();
    else
    {
        if (!endsInSlash)
            result.Path += '/';
        result.Path += part.to_lower();
    }
    return result;
}

void CFile::MakeSafe()
{
    CString safe;
    for (unsigned int i = 0; i < Len(Path); ++i)
        safe += Text(Path)[i] == '\\' ? '/' : Text(Path)[i];
    Path = safe;
}

CString CFile::GetRelativePathName(bool gameRelative) const
{
    if (PathFormat == PathFormat_Http)
        return Path;
    CString result = Path;
    const CString lowerPath = Path.to_lower();
    const CString lowerWorking = GetWorkingDirectory().Path.to_lower();
    // The working folder counts only where it ends at a component boundary: with the working folder /w, /w2/f is not
    // w's file "2/f".
    const bool workingEndsInSlash = Len(lowerWorking) && Text(lowerWorking)[Len(lowerWorking) - 1] == '/';
    // The search runs on lower-cased copies so that case does not matter, but the positions found
    // are used on Path itself, which keeps the original case in the result.
    const char* found = Len(lowerWorking) ? std::strstr(Text(lowerPath), Text(lowerWorking)) : nullptr;
    while (found)
    {
        unsigned int start = static_cast<unsigned int>(found - Text(lowerPath)) + Len(lowerWorking);
        if (workingEndsInSlash || start == Len(Path) || Text(Path)[start] == '/')
        {
            // Skips the slash after the working folder, so that /w/game/a.txt gives "game/a.txt".
            // The working folder itself gives an empty string.
            if (start < Len(Path) && Text(Path)[start] == '/')
                ++start;
            result = Path.substr(start, CString::npos);
            break;
        }
        // After a match that ends inside a component the search resumes one character further on,
        // since a later occurrence may still end at a boundary.
        found = std::strstr(found + 1, Text(lowerWorking));
    }
    if (gameRelative && PathFormat == PathFormat_Game && Len(result) >= Len(GameDirectory) &&
        EqualIgnoringCase(result.substr(0, Len(GameDirectory)), GameDirectory))
        result = CString("~/") + result.substr(Len(GameDirectory), CString::npos);
    return result;
}

// Drops trailing separators first and then the last component, keeping the separator before it:
// both "/a/b" and "/a/b/" give "/a/". A bare name gives an empty string.
CString CFile::GetFolder() const
{
    int end = static_cast<int>(Len(Path));
    while (end > 0 && IsSeparator(Text(Path)[end - 1]))
        --end;
    while (end > 0 && !IsSeparator(Text(Path)[end - 1]))
        --end;
    return Path.substr(0, static_cast<unsigned int>(end));
}

// The folder without its drive, so that drive, parent path and name can be joined again without
// repeating the drive: "c:/a/f.txt" gives "/a/".
CString CFile::GetParentPath() const
{
    CString folder = GetFolder();
    if (Len(folder) >= 2 && Text(folder)[1] == ':')
        return folder.substr(2, CString::npos);
    return folder;
}

CString CFile::GetDrive() const
{
    if (Len(Path) >= 2 && Text(Path)[1] == ':')
        return Path.substr(0, 2);
    return CString();
}

CString CFile::GetFileNameWithExtension() const
{
    // One trailing separator is ignored, so a folder path such as "/a/b/" yields "b" rather than
    // an empty name.
    unsigned int end = Len(Path);
    if (end > 0 && IsSeparator(Text(Path)[end - 1]))
        --end;
    const CString trimmed = Path.substr(0, end);
    const char* backslash = std::strrchr(Text(trimmed), '\\');
    const char* slash = std::strrchr(Text(trimmed), '/');
    const char* cut = backslash ? backslash : slash;
    if (!cut)
        return trimmed;
    return trimmed.substr(static_cast<unsigned int>(cut - Text(trimmed)) + 1, CString::npos);
}

CString CFile::GetFileName() const
{
    const CString name = GetFileNameWithExtension();
    // Cuts at the first dot, just as GetFileNameExtension does, so the two halves always fit
    // together: "a.tar.gz" splits into "a" and "tar.gz".
    const char* dot = std::strchr(Text(name), '.');
    return dot ? name.substr(0, static_cast<unsigned int>(dot - Text(name))) : name;
}

CString CFile::GetFileNameExtension() const
{
    const CString name = GetFileNameWithExtension();
    const char* dot = std::strchr(Text(name), '.');
    return dot ? name.substr(static_cast<unsigned int>(dot - Text(name)) + 1, CString::npos) : CString();
}

void CFile::SplitPath(CString& drive, CString& folder, CString& name, CString& extension) const
{
    drive = GetDrive();
    folder = GetParentPath();
    name = GetFileName();
    extension = GetFileNameExtension();
    // The dot goes with the extension here, unlike in GetFileNameExtension, so callers can simply
    // join the four parts. Without an extension the string stays empty and no stray dot appears.
    if (Len(extension))
        extension = CString(".") + extension;
}

// Expects the extension without its dot. A matching extension in whatever case changes nothing,
// and a different one is kept unless replace is set. A change assigns a newly built file, which
// closes the stream and frees the buffer held so far.
void CFile::EnsureExtension(const CString& extension, bool replace)
{
    const CString current = GetFileNameExtension();
    if (current.to_lower().compare(extension.to_lower(), false) == 0)
        return;
    if (!replace && Len(current))
        return;
    *this = CFile(GetDrive() + GetParentPath() + GetFileName() + "." + extension);
}

// Counts up a number after the last underscore of the name, or adds one: "shot.png" becomes
// "shot_0.png" and then "shot_1.png". A suffix that is not purely digits belongs to the name, so
// "a_b" becomes "a_b_0".
void CFile::IncrementCopyNumber()
{
    CString drive, folder, name, extension;
    SplitPath(drive, folder, name, extension);
    const char* underscore = std::strrchr(Text(name), '_');
    bool numbered = underscore != nullptr;
    for (const char* c = underscore ? underscore + 1 : nullptr; numbered && *c; ++c)
        numbered = *c >= '0' && *c <= '9';
    if (numbered)
    {
        const unsigned int cut = static_cast<unsigned int>(underscore - Text(name));
        name = name.substr(0, cut) + "_" + IncrementDecimal(name.substr(cut + 1, CString::npos));
    }
    else
        name += "_0";
    Path = drive + folder + name + extension;
}

bool CFile::MakeUnique()
{
    // A web address always "exists": bumping it would never end.
    if (PathFormat == PathFormat_Http)
        return false;
    bool changed = false;
    // Exists also asks the mounted packages, so a name used only inside a package is passed over
    // as well.
    while (Exists())
    {
        IncrementCopyNumber();
        changed = true;
    }
    return changed;
}

bool CFile::IsInSubfolderOf(const CFile& folder) const
{
    // Whole path components only: /a/bc/x is not inside /a/b, and a folder is not inside itself.
    CString outer = folder.Path.to_lower();
    unsigned int outerLength = Len(outer);
    while (outerLength > 0 && Text(outer)[outerLength - 1] == '/')
        --outerLength;
    const CString inner = Path.to_lower();
    unsigned int innerLength = Len(inner);
    while (innerLength > 0 && Text(inner)[innerLength - 1] == '/')
        --innerLength;
    // The length test demands at least one character after the slash and keeps the comparison
    // within inner. For /a and /a/b it is 4 > 3. The root folder shrinks to length 0 and still
    // contains /x, as 2 > 1 and the first character is a slash.
    return innerLength > outerLength + 1 && std::memcmp(Text(inner), Text(outer), outerLength) == 0 &&
           Text(inner)[outerLength] == '/';
}

// These three tests need the slash before the name, so "x.svn" or a bare ".." does not match.
bool CFile::IsIgnoredFile() const { return EndsWith(Path, "/.svn"); }
bool CFile::IsParentDirectoryFile() const { return EndsWith(Path, "/.."); }
bool CFile::IsCurrentDirectoryFile() const { return EndsWith(Path, "/."); }

// Tries the file itself first and then the directory listing, where the first match in listing
// order wins. Callers recognise a miss by comparing with NonExistant.
CFile CFile::SearchForFile(const CString& name) const
{
    if (EqualIgnoringCase(GetFileNameWithExtension(), name))
        return *this;
    std::vector<CFile> entries;
    GetAllFilesInDirectory(entries, true);
    for (const CFile& entry : entries)
        if (EqualIgnoringCase(entry.GetFileNameWithExtension(), name))
            return entry;
    return NonExistant;
}

// Builds a short label for messages: with the working folder /w, /w/resources/ui/a.xml gives
// "a.xml [ui/]".
CString CFile::GetDebugLine() const
{
    CString folder = CFile(GetFolder()).GetRelativePathName(false);
    if (Len(folder) >= 10 && std::strncmp(Text(folder), "resources/", 10) == 0)
        folder = folder.substr(10, CString::npos);
    return GetFileNameWithExtension() + " [" + folder + "]";
}

// [SECTION] Folders

void CFile::SetGameDirectory(const CFile& folder) { GameDirectory = folder.GetRelativePathName(false); }

// The stored directory is relative, so the constructor places it under the working folder again.
CFile CFile::GetGameDirectory() { return CFile(GameDirectory); }

CFile CFile::GetUserGameDirectory() { return GetUserDataDirectory() + GameDataFolder; }
// Joining lower-cases the added name, so under a non-empty user data path this folder is "editor".
CFile CFile::GetUserEditorDirectory() { return GetUserDataDirectory() + EditorDataFolder; }
CFile CFile::GetUserLogDirectory() { return GetUserDataDirectory() + LogsDataFolder; }

void CFile::ValidateAppDirectories()
{
    CreateDirectory(GetUserGameDirectory().Path);
    CreateDirectory(GetUserEditorDirectory().Path);
    CreateDirectory(GetUserLogDirectory().Path);
}

// Creates the folder that holds this path, not the path itself: for /a/b/c.txt that is /a/b/. A
// path naming a folder therefore gets only its parent.
void CFile::ValidatePath() const { CreateDirectory(GetDrive() + GetParentPath()); }

// [SECTION] Opening and reading

bool CFile::Open(FILE** handle, EOpenMode mode) const
{
    // A web file has no stream, so the handle comes back null and the mode is ignored; its content
    // is read from the buffer.
    if (PathFormat == PathFormat_Http)
    {
        if (handle)
            *handle = nullptr;
        // Already fetched: opening again starts reading from the beginning, as every open does.
        if (SessionData.Buffer)
        {
            SessionData.Position = 0;
            return true;
        }
        return FetchFromWeb();
    }
    const unsigned int index = static_cast<unsigned int>(mode);
    // The unsigned index lets one comparison catch negative as well as too large modes; either
    // falls back to "rb", which cannot truncate a file.
    return Open(handle, CString(OpenModeStrings[index < 6 ? index : 3]));
}

bool CFile::IsCompressedPackagedFile() const { return PackagedData && PackagedData->IsCompressed(); }

// When the whole package is loaded, its entries are read straight from the package's buffer and
// need no stream of their own.
const CFile* CFile::GetPackageHeldInMemory() const
{
    if (PackagedData && PackagedData->PackageFile && PackagedData->PackageFile->SessionData.Buffer)
        return PackagedData->PackageFile;
    return nullptr;
}

unsigned int CFile::CopyFromMemory(void* destination, const unsigned char* data, unsigned long long available,
                                   unsigned int size, unsigned int count) const
{
    if (size == 0 || count == 0 || !data)
        return 0;
    // Only whole items are copied, as with fread: 10 bytes available, size 4 and count 5 give two
    // items, and the last two bytes stay unread. Dividing first also keeps the product within what
    // is available.
    const unsigned long long items = std::min<unsigned long long>(count, available / size);
    if (items)
        std::memcpy(destination, data, static_cast<size_t>(items * size));
    return static_cast<unsigned int>(items);
}

// Picks the source in a fixed order: the file's own buffer, then a package held in memory, then
// the stream. A compressed entry is unpacked first, so it is always served from the buffer.
// Position counts from the start of the file or entry, whichever source is used.
unsigned int CFile::Read(void* destination, unsigned int size, unsigned int count) const
{
    unsigned int items = 0;
    if (IsCompressedPackagedFile() && !SessionData.Buffer && !CacheCompressedFile())
        return 0;
    if (SessionData.Buffer)
    {
        // Seek accepts positions beyond the end, so the subtraction is guarded; unsigned
        // arithmetic would otherwise turn it into a huge count.
        const unsigned long long available =
            SessionData.Position < SessionData.BufferSize ? SessionData.BufferSize - SessionData.Position : 0;
        items = CopyFromMemory(destination, SessionData.Buffer + std::min<unsigned long long>(SessionData.Position,
                                                                                            SessionData.BufferSize),
                               available, size, count);
    }
    else if (const CFile* package = GetPackageHeldInMemory())
    {
        // The record was checked against the package's size when it was mounted.
        const unsigned long long entrySize = PackagedData->Size;
        const unsigned long long available = SessionData.Position < entrySize ? entrySize - SessionData.Position : 0;
        const unsigned long long start = PackagedData->Offset + std::min(SessionData.Position, entrySize);
        if (start + available <= package->SessionData.BufferSize)
            items = CopyFromMemory(destination, package->SessionData.Buffer + start, available, size, count);
    }
    else
    {
        unsigned int wanted = count;
        // A stored entry ends where its record says, not at the end of the package file.
        if (PackagedData && size)
        {
            const unsigned long long entrySize = PackagedData->Size;
            const unsigned long long left = SessionData.Position < entrySize ? entrySize - SessionData.Position : 0;
            // Limits the request to whole items left in the entry: at position 90 of 100 with size
            // 4, only two items are requested, however many the caller wanted.
            wanted = static_cast<unsigned int>(std::min<unsigned long long>(wanted, left / size));
        }
        items = ReadUnbuffered(destination, size, wanted);
    }
    // Only complete items move the position. Bytes that fread took for an incomplete last item are
    // read again next time.
    SessionData.Position += static_cast<unsigned long long>(items) * size;
    return items;
}

unsigned int CFile::ReadUnbuffered(void* destination, unsigned int size, unsigned int count) const
{
    if (!SessionData.Handle || size == 0 || count == 0)
        return 0;
    // Every read seeks afresh, so the stream's own offset never matters and Seek only has to store
    // a number. BaseOffset shifts the position to where the content begins within the stream.
    if (fseeko(SessionData.Handle, static_cast<off_t>(SessionData.BaseOffset + SessionData.Position), SEEK_SET) != 0)
        return 0;
    return static_cast<unsigned int>(std::fread(destination, size, count, SessionData.Handle));
}

// Reads at the caller's offset and leaves Position alone. Unlike CopyFromMemory it also copies an
// incomplete last item: with 10 bytes, size 4 and count 3, all 10 are copied but 2 is returned.
unsigned int CFile::ReadBuffered(void* destination, unsigned int size, unsigned int count, unsigned int offset) const
{
    if (!SessionData.Buffer)
    {
        RQWarning(false, "SessionData.Buffer", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
        return 0;
    }
    if (offset >= SessionData.BufferSize)
        return 0;
    const unsigned long long available = SessionData.BufferSize - offset;
    // One factor is widened before multiplying, so a large size and count cannot wrap around in 32
    // bits.
    const unsigned long long bytes = std::min<unsigned long long>(available, static_cast<unsigned long long>(size) * count);
    std::memcpy(destination, SessionData.Buffer + offset, static_cast<size_t>(bytes));
    return size ? static_cast<unsigned int>(bytes / size) : 0;
}

void CFile::Seek(unsigned long long position) const { SessionData.Position = position; }

// Afterwards reads come from memory. Content already there, in this file or its package, counts as
// success; otherwise a plain or stored file must be open.
bool CFile::CacheInMemory() const
{
    if (SessionData.Buffer || GetPackageHeldInMemory())
        return true;
    if (IsCompressedPackagedFile())
        return CacheCompressedFile();
    if (!SessionData.Handle)
        return false;
    const unsigned int size = GetFileSize();
    const unsigned long long position = SessionData.Position;
    unsigned char* buffer = new unsigned char[size ? size : 1];
    // ReadUnbuffered starts at Position, so it is set to 0 to fetch the whole content and then put
    // back for the caller.
    SessionData.Position = 0;
    const unsigned int got = ReadUnbuffered(buffer, 1, size);
    SessionData.Position = position;
    SessionData.Buffer = buffer;
    // A short read keeps the bytes that arrived, with the buffer size set to match, and reports
    // false.
    SessionData.BufferSize = got;
    return got == size;
}

bool CFile::CacheCompressedFile() const
{
    if (!PackagedData || SessionData.Buffer)
        return SessionData.Buffer != nullptr;
    // A failure is remembered, so repeated reads do not unpack the same entry again; Close clears
    // the mark.
    if (SessionData.UnpackFailed)
        return false;

    const CPackagedFileData& record = *PackagedData;
    const unsigned long long position = SessionData.Position;
    SessionData.Position = 0;
    unsigned char* stored = new unsigned char[record.StoredSize ? record.StoredSize : 1];
    unsigned int got = 0;
    if (const CFile* package = GetPackageHeldInMemory())
    {
        // The sum is widened so that a large offset cannot wrap around and pass the test. If the
        // range does not fit, got stays 0 and the entry fails below.
        if (static_cast<unsigned long long>(record.Offset) + record.StoredSize <= package->SessionData.BufferSize)
        {
            std::memcpy(stored, package->SessionData.Buffer + record.Offset, record.StoredSize);
            got = record.StoredSize;
        }
    }
    else
        got = ReadUnbuffered(stored, 1, record.StoredSize);
    SessionData.Position = position;

    bool ok = got == record.StoredSize;
    if (!ok)
        CLogOutput::Printf("Zlib uncompress error: could not read %s\n", Text(Path));
    // The scrambling lies over the compressed bytes, so it has to come off before zlib sees them.
    if (ok && (record.Flags & CPackagedFileData::Flag_Scrambled))
        CCrypto::XORDecode(stored, record.StoredSize, CPackageManager::DecodeKey, CPackageManager::DecodeKeyLength);

    unsigned char* unpacked = nullptr;
    if (ok)
    {
        unpacked = new unsigned char[record.Size ? record.Size : 1];
        // Goes in as the capacity and comes back as the length written. More data than the record
        // states gives Z_BUF_ERROR, while less still gives Z_OK, so the length is compared as
        // well: 80 bytes for a record of 100 is a failure.
        uLongf unpackedSize = record.Size;
        const int result = uncompress(unpacked, &unpackedSize, stored, record.StoredSize);
        ok = false;
        switch (result)
        {
        case Z_OK:
            ok = unpackedSize == record.Size;
            if (!ok)
                CLogOutput::Printf("Zlib uncompress error: %s unpacked to %u of %u bytes\n", Text(Path),
                                   static_cast<unsigned int>(unpackedSize), record.Size);
            break;
        case Z_BUF_ERROR:
            RQAssert(false, "0", __FILE__, __LINE__, "Zlib uncompress error: Z_BUF_ERROR (buffer too small)\n");
            break;
        case Z_MEM_ERROR:
            RQAssert(false, "0", __FILE__, __LINE__, "Zlib uncompress error: Z_MEM_ERROR (out of memory)\n");
            break;
        case Z_DATA_ERROR:
            RQAssert(false, "0", __FILE__, __LINE__, "Zlib uncompress error: Z_DATA_ERROR (corrupt data)\n");
            break;
        default:
            CLogOutput::Printf("Unknown file uncompress error form zlib\n");
            break;
        }
        if (result != Z_OK)
            CLogOutput::Printf("Zlib uncompress error: could not unpack %s\n", Text(Path));
    }
    delete[] stored;

    // A failed entry gives no content at all rather than whatever zlib left in the buffer.
    if (!ok)
    {
        delete[] unpacked;
        SessionData.UnpackFailed = true;
        return false;
    }
    SessionData.Buffer = unpacked;
    SessionData.BufferSize = record.Size;
    return true;
}

// Content in memory is lent to the stream without copying, so this file, or its package, must keep
// its buffer until the stream is finished with it. Content on storage is copied into the stream's
// own memory instead. Either way the data starts at Position, which is not advanced.
bool CFile::GetReadByteStream(CByteStream& stream) const
{
    if (IsCompressedPackagedFile() && !SessionData.Buffer && !CacheCompressedFile())
        return false;
    if (SessionData.Buffer)
    {
        const unsigned long long position = std::min<unsigned long long>(SessionData.Position, SessionData.BufferSize);
        stream.SetRawData(SessionData.Buffer + position, static_cast<unsigned int>(SessionData.BufferSize - position),
                          false);
        return true;
    }
    if (const CFile* package = GetPackageHeldInMemory())
    {
        const unsigned long long position = std::min<unsigned long long>(SessionData.Position, PackagedData->Size);
        stream.SetRawData(package->SessionData.Buffer + PackagedData->Offset + position,
                          static_cast<unsigned int>(PackagedData->Size - position), false);
        return true;
    }

    const unsigned int size = GetFileSize();
    const unsigned int wanted =
        static_cast<unsigned int>(size - std::min<unsigned long long>(SessionData.Position, size));
    // The copy needs a mode for which GetWriteData returns the buffer; for the others it gives
    // null.
    if (stream.Mode != CByteStream::BS_Mode_WriteOnly && stream.Mode != CByteStream::BS_Mode_ReadWrite)
        return false;
    // Has to come before GetWriteData, since growing the stream may move its buffer.
    stream.PreallocateForWrite(wanted);
    unsigned char* destination = stream.GetWriteData() + stream.GetPosition();
    const unsigned int got = ReadUnbuffered(destination, 1, wanted);
    // A short read leaves zeros, never stale memory, in the stream.
    std::memset(destination + got, 0, wanted - got);
    return got == wanted;
}

// Can be called repeatedly, because the handle and buffer are cleared once released. Position is
// kept, so code that reuses the object must not expect it to be 0.
void CFile::Close() const
{
    if (SessionData.Handle)
        std::fclose(SessionData.Handle);
    SessionData.Handle = nullptr;
    FreeBuffer();
    SessionData.UnpackFailed = false;
}

// A web address counts as existing without a request being made, so a missing page only shows when
// Open fails.
bool CFile::Exists() const
{
    if (PathFormat == PathFormat_Http)
        return true;
    if (GetPackageManager()->GetFile(*this))
        return true;
    return InternalExists();
}

// Reads the whole source into memory before writing, so the copy needs that much free memory. An
// empty source succeeds, as zero bytes read and written match its size.
bool CFile::CopyTo(CFile& target) const
{
    if (!Exists() || !Open(nullptr, OpenMode_ReadBinary))
        return false;
    FILE* out = nullptr;
    if (!target.Open(&out, OpenMode_WriteBinary))
    {
        Close();
        return false;
    }
    const unsigned int size = GetFileSize();
    std::vector<unsigned char> content(size);
    const unsigned int got = Read(content.data(), 1, size);
    const bool ok = got == size && std::fwrite(content.data(), 1, size, out) == size;
    target.Close();
    Close();
    return ok;
}

// Folders are left alone, and a failed removal is not reported.
void CFile::Delete()
{
    if (!IsDirectory())
        std::remove(Text(Path));
}

bool CFile::FetchFromWeb() const
{
    CByteStream received(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    CIPRequest request(Path, EIPRequestType_Get);
    if (!request.SendAndWait(received, 5000, nullptr, nullptr))
        return false;
    // The client ends every body with four zero bytes of its own; they are not part of the file.
    const unsigned int size = received.ByteStreamSize >= 4 ? received.ByteStreamSize - 4 : 0;
    // Old content is released only after the request has succeeded.
    Close();
    // Even an empty body gets a buffer, which tells Open that the address has been fetched and
    // only needs rewinding.
    SessionData.Buffer = new unsigned char[size ? size : 1];
    if (size)
        std::memcpy(SessionData.Buffer, received.Data, size);
    SessionData.BufferSize = size;
    SessionData.Position = 0;
    SessionData.BaseOffset = 0;
    return true;
}
