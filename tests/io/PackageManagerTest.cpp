/*
 * Builds small package files in memory, damages some of them on purpose, mounts them from a
 * temporary working folder and reads entries back through the ordinary file class. The path is the
 * same in most tests: a writer lays out the entries, the bytes go to disk, mounting fills the
 * package table, and the test then looks at the log, the table or the data read. The table belongs
 * to the process and keeps the entries of earlier tests, so tests rely on temporary folders of
 * their own to keep full paths apart. Extraction and the command-line packing tool are tested at
 * the end with real files.
 */
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/io/PackageManager.h"
#include "support/TempWorkingFolder.h"

#include "WadWriter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include <sys/resource.h>

namespace
{
// The same size and seed give the same bytes, so a test can call this again for the expected
// content instead of keeping a copy. Position 700 lies in a text half (700 % 512 = 188) and gets
// 'a' + 100 % 26, the letter 'w'; position 300 lies in a noise half.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
    {
        // Relies on unsigned arithmetic wrapping at 32 bits. The top byte is used because the low
        // bits of such a generator repeat after a short cycle.
        seed = seed * 1664525u + 1013904223u;
        // Half text-like, half noise, so compression has something to do and the scramble key wraps many times.
        bytes[i] = static_cast<uint8_t>(i % 512 < 256 ? 'a' + (i / 7) % 26 : seed >> 24);
    }
    return bytes;
}

// A file that cannot be opened gives an empty result, the same as an empty file, so tests for
// empty entries also check Exists.
std::vector<uint8_t> ReadAll(const CFile& file)
{
    std::vector<uint8_t> content(file.GetFileSize());
    if (!file.Open(nullptr, CFile::OpenMode_ReadBinary))
        return {};
    // Cut down to what was really read, so a short read shows up as a wrong length and not as
    // trailing zeros.
    content.resize(file.Read(content.data(), 1, static_cast<unsigned int>(content.size())));
    file.Close();
    return content;
}

class PackageTest : public ::testing::Test
{
protected:
    // Writes the package below the working folder and mounts it, returning the mount result and the log.
    bool Mount(const std::string& name, const std::vector<uint8_t>& bytes, std::string* log = nullptr,
               bool holdInMemory = false)
    {
        Folder.WriteFile(name, bytes);
        testing::internal::CaptureStdout();
        // The name is relative and is resolved in the temporary working folder, which is why the
        // log lines and the table show full paths below it.
        const bool mounted = CGameComponent_FileIOManager::RegisterPackageFile(CFile(CString(name.c_str())), holdInMemory);
        const std::string output = testing::internal::GetCapturedStdout();
        if (log)
            *log = output;
        return mounted;
    }

    // The whole expected line including its line end, so tests can compare complete logs and
    // notice extra messages.
    std::string WadError(const std::string& name, const std::string& reason) const
    {
        return "WAD ERROR(" + Folder.Path() + "/" + name + "): " + reason + "\n";
    }

    // Asks the table directly. Null means that no mounted package has the entry, whereas opening
    // the file could still find one on disk.
    static const CPackagedFileData* Lookup(const char* path) { return CFile::GetPackageManager()->GetFile(CFile(path)); }

    // Extracts into the user data folder and returns the log without the lines about entries that earlier tests (or an
    // earlier repetition) mounted in folders of their own: the package table is the process's and only grows.
    std::string ExtractOwnFiles(const char* extension) const
    {
        testing::internal::CaptureStdout();
        CFile::GetPackageManager()->ExtractFiles(CFile::GetUserDataDirectory(), extension);
        std::istringstream log(testing::internal::GetCapturedStdout());
        std::string own;
        // A line is dropped if it reports a packed file by absolute path and that path is not
        // below this test's folder. The other lines pass, so errors about the test's own entries
        // stay in the result.
        for (std::string line; std::getline(log, line);)
            if (line.rfind("ERROR: packed file /", 0) != 0 || line.rfind("ERROR: packed file " + Folder.Path(), 0) == 0)
                own += line + "\n";
        return own;
    }

    // A new folder for each test, so entry names used by several tests resolve to different full
    // paths in the shared table.
    CTempWorkingFolder Folder;
};
}  // namespace

TEST_F(PackageTest, PackageMount_VersionOneWithNoEntriesMountsEmpty)
{
    // Twelve bytes are a complete header here: the version, patched to 1 at offset 4, and the
    // number of entries at offset 8, which stays zero.
    std::vector<uint8_t> bytes(12, 0);
    CWadWriter::PatchU32(bytes, 4, 1);
    EXPECT_TRUE(Mount("empty.wad", bytes));
    // The name is asked for in another case than it was mounted with, so registered packages are
    // compared without regard to case.
    EXPECT_TRUE(CGameComponent_FileIOManager::IsPackageRegistered(CFile("EMPTY.wad")));
}

// Each case spoils one thing in a copy of a good package, then expects a false result, exactly one
// log line, an unregistered package and no trace of its first entry. That entry is intact in most
// cases, so it would show up if entries were registered while records are still being read.
TEST_F(PackageTest, PackageMount_RefusesBadHeaderAndLeavesNothingRegistered)
{
    CWadWriter writer;
    writer.Add("resources/first.txt", "first", EWadEntryMode::Stored);
    writer.Add("resources/second.txt", "second", EWadEntryMode::Stored);
    CWadWriter::SLayout layout;
    const std::vector<uint8_t> good = writer.Build(&layout);

    struct SCase
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    };
    std::vector<SCase> cases;
    cases.push_back({"size.wad", good, "file size does not match expected value"});
    // Offset 12 holds the total file size. One byte more than the real length is enough to be
    // refused.
    CWadWriter::PatchU32(cases.back().Bytes, 12, static_cast<uint32_t>(good.size() + 1));
    cases.push_back({"check.wad", good, "checksum does not match expected value"});
    CWadWriter::PatchU32(cases.back().Bytes, 16, 1);
    // The second record is cut short: the first, good record must not be registered either.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(layout.RecordOffsets[1]) + 6);
    // The size field is set to the shortened length. Otherwise the size check would refuse the
    // file first and the cut record would not be reached.
    CWadWriter::PatchU32(truncated, 12, static_cast<uint32_t>(truncated.size()));
    cases.push_back({"truncated.wad", truncated, "error reading wad file"});
    cases.push_back({"namelength.wad", good, "error reading wad file"});
    // A name length of 4 GiB in the second record has to end as a read error and not as an attempt
    // to read or hold that many bytes.
    CWadWriter::PatchU32(cases.back().Bytes, layout.RecordOffsets[1], 0xFFFFFFFFu);
    cases.push_back({"count.wad", good, "error reading wad file"});
    // The count promises about two thousand million records while two are there, so it must not be
    // relied on for reserving memory.
    CWadWriter::PatchU32(cases.back().Bytes, 8, 0x7FFFFFFFu);
    // Ten bytes end inside the entry count, so not even the shortest header can be read.
    cases.push_back({"header.wad", std::vector<uint8_t>(good.begin(), good.begin() + 10), "error reading wad file"});

    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::string log;
        EXPECT_FALSE(Mount(c.Name, c.Bytes, &log));
        EXPECT_EQ(log, WadError(c.Name, c.Reason));
        EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(c.Name)));
        EXPECT_EQ(Lookup("resources/first.txt"), nullptr);
    }
}

TEST_F(PackageTest, PackageMount_SkipsEntriesOutsideThePackageAndKeepsTheRest)
{
    CWadWriter writer;
    writer.Add("resources/good.txt", "good", EWadEntryMode::Stored);
    writer.Add("resources/far.txt", "far away", EWadEntryMode::Stored);
    writer.Add("resources/wrapped.txt", "wrapped", EWadEntryMode::Compressed);
    writer.Add("resources/huge.txt", "huge", EWadEntryMode::Compressed);
    CWadWriter::SLayout layout;
    std::vector<uint8_t> bytes = writer.Build(&layout);
    // A record starts with a four-byte name length and the name. Then come the data offset, the
    // unpacked size four bytes later and the stored size eight bytes later. This is the position
    // of the offset field.
    const size_t farRecord = layout.RecordOffsets[1] + 4 + std::string("resources/far.txt").size();
    // The eight bytes of "far away" would start three bytes before the end of the package and run
    // five bytes past it.
    CWadWriter::PatchU32(bytes, farRecord, static_cast<uint32_t>(bytes.size() - 3));
    // An offset near 4 GiB must not wrap around when the stored size is added.
    const size_t wrappedRecord = layout.RecordOffsets[2] + 4 + std::string("resources/wrapped.txt").size();
    CWadWriter::PatchU32(bytes, wrappedRecord, 0xFFFFFFF0u);
    // An unpacked size no zlib stream of that length can reach.
    CWadWriter::PatchU32(bytes, layout.RecordOffsets[3] + 4 + std::string("resources/huge.txt").size() + 4, 0xFFFFFFF0u);

    std::string log;
    // Bad entries do not fail the mount: the result is true, one line is logged for each of the
    // three, and the first entry stays readable.
    ASSERT_TRUE(Mount("partial.wad", bytes, &log));
    EXPECT_EQ(log, WadError("partial.wad", "entry resources/far.txt lies outside the package") +
                       WadError("partial.wad", "entry resources/wrapped.txt lies outside the package") +
                       WadError("partial.wad", "entry resources/huge.txt is larger than its packed data can hold"));
    EXPECT_EQ(ReadAll(CFile("resources/good.txt")), std::vector<uint8_t>({'g', 'o', 'o', 'd'}));
    EXPECT_EQ(Lookup("resources/far.txt"), nullptr);
    EXPECT_EQ(Lookup("resources/wrapped.txt"), nullptr);
    EXPECT_EQ(Lookup("resources/huge.txt"), nullptr);
}

TEST_F(PackageTest, PackageRead_EveryEntryKindReadsBackIdentical)
{
    const std::vector<uint8_t> big = Pattern(70000, 7);
    CWadWriter writer;
    writer.Add("resources/stored.bin", big, EWadEntryMode::Stored);
    writer.Add("resources/zlib.bin", big, EWadEntryMode::Compressed);
    writer.Add("resources/scrambled.bin", big, EWadEntryMode::CompressedScrambled);
    // An empty entry has its own checks below, since an empty result from ReadAll alone could also
    // mean that the file did not open.
    writer.Add("resources/empty.bin", std::vector<uint8_t>(), EWadEntryMode::Compressed);
    const std::vector<uint8_t> bytes = writer.Build();

    // The same package is read once from disk and once held in memory; the content must not depend
    // on which.
    for (bool holdInMemory : {false, true})
    {
        SCOPED_TRACE(holdInMemory);
        CTempWorkingFolder folder;  // fresh paths, so the second mount is not hidden by the first
        folder.WriteFile("all.wad", bytes);
        ASSERT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("all.wad"), holdInMemory));
        for (const char* name : {"resources/stored.bin", "resources/zlib.bin", "resources/scrambled.bin"})
        {
            SCOPED_TRACE(name);
            const CFile file(name);
            EXPECT_TRUE(file.Exists());
            EXPECT_EQ(file.GetFileSize(), big.size());
            EXPECT_TRUE(ReadAll(file) == big);
        }
        EXPECT_TRUE(ReadAll(CFile("resources/empty.bin")).empty());
        EXPECT_TRUE(CFile("resources/empty.bin").Exists());
    }
}

TEST_F(PackageTest, PackageRead_ReadsPieceByPieceWithinTheEntry)
{
    CWadWriter writer;
    writer.Add("resources/a.txt", "0123456789", EWadEntryMode::Stored);
    writer.Add("resources/b.txt", "abcdefghij", EWadEntryMode::CompressedScrambled);
    ASSERT_TRUE(Mount("pieces.wad", writer.Build()));

    for (const char* name : {"resources/a.txt", "resources/b.txt"})
    {
        SCOPED_TRACE(name);
        const CFile file(name);
        ASSERT_TRUE(file.Open(nullptr, CFile::OpenMode_ReadBinary));
        char items[16] = {};
        // Four items of three bytes: only three whole items remain, and the stored entry does not run on into the
        // next entry's bytes.
        EXPECT_EQ(file.Read(items, 3, 4), 3u);
        // The position moves by whole items only: three items of three bytes make 9, although a
        // tenth byte is left. The next read fetches that byte, and the one after it returns 0 and
        // leaves the position at 10.
        EXPECT_EQ(file.GetPosition(), 9u);
        EXPECT_EQ(file.Read(items, 1, 8), 1u);
        EXPECT_EQ(file.Read(items, 1, 8), 0u);
        EXPECT_EQ(file.GetPosition(), 10u);
        file.Seek(2);
        EXPECT_EQ(file.Read(items, 2, 1), 1u);
        // Index 10 is the first character after "resources/", so it tells the two files apart.
        // After seeking to 2, an item of two bytes holds the third and fourth characters, "23" or
        // "cd".
        EXPECT_EQ(std::string(items, 2), std::string(name[10] == 'a' ? "23" : "cd"));
        file.Close();
    }
}

TEST_F(PackageTest, PackageRead_CompressedEntryUnpacksOnce)
{
    CWadWriter writer;
    writer.Add("resources/once.txt", "unpacked a single time", EWadEntryMode::CompressedScrambled);
    ASSERT_TRUE(Mount("once.wad", writer.Build()));

    const CFile file("resources/once.txt");
    ASSERT_TRUE(file.Open(nullptr, CFile::OpenMode_ReadBinary));
    char first[64] = {};
    // 22 is the length of the whole text. The read has to succeed before the package is emptied,
    // because it is what makes the entry unpack.
    ASSERT_EQ(file.Read(first, 1, sizeof(first)), 22u);
    // With the package emptied on disk, a second read can only come from the unpacked copy.
    ASSERT_EQ(truncate((Folder.Path() + "/once.wad").c_str(), 0), 0);
    file.Seek(0);
    // Zero-filled and longer than the text, so the bytes read end in a terminator for the string
    // comparison.
    char second[64] = {};
    EXPECT_EQ(file.Read(second, 1, sizeof(second)), 22u);
    EXPECT_STREQ(second, "unpacked a single time");
    file.Close();
}

TEST_F(PackageTest, PackageRead_BadZlibStreamGivesNoDataAndOneError)
{
    CWadWriter writer;
    writer.Add("resources/corrupt.txt", std::string(300, 'x'), EWadEntryMode::Compressed);
    writer.Add("resources/short.txt", std::string(300, 'y'), EWadEntryMode::Compressed);
    writer.Add("resources/long.txt", std::string(300, 'z'), EWadEntryMode::Compressed);
    CWadWriter::SLayout layout;
    std::vector<uint8_t> bytes = writer.Build(&layout);
    // Flipping the first byte of the stream breaks the header that zlib checks before it unpacks
    // anything.
    bytes[layout.DataOffsets[0]] ^= 0xFF;  // the zlib header
    // Sizes that disagree with the stream: it unpacks to fewer bytes, or to more than the record allows.
    CWadWriter::PatchU32(bytes, layout.RecordOffsets[1] + 4 + 19 + 4, 400);
    CWadWriter::PatchU32(bytes, layout.RecordOffsets[2] + 4 + 18 + 4, 200);
    // Mounting succeeds because these faults show only on unpacking, which the reads below set
    // off.
    ASSERT_TRUE(Mount("zlib.wad", bytes));

    struct SCase
    {
        const char* Name;
        std::string Message;
    };
    const std::string folder = Folder.Path();
    const SCase cases[] = {
        {"resources/corrupt.txt", "Zlib uncompress error: Z_DATA_ERROR (corrupt data)\nZlib uncompress error: could not "
                                  "unpack " + folder + "/resources/corrupt.txt\n"},
        {"resources/short.txt", "Zlib uncompress error: " + folder + "/resources/short.txt unpacked to 300 of 400 bytes\n"},
        {"resources/long.txt", "Zlib uncompress error: Z_BUF_ERROR (buffer too small)\nZlib uncompress error: could not "
                               "unpack " + folder + "/resources/long.txt\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const CFile file(c.Name);
        ASSERT_TRUE(file.Open(nullptr, CFile::OpenMode_ReadBinary));
        char buffer[512];
        // The capture covers two reads and an attempt to cache the file, yet the message is
        // expected once: after a failed unpacking the entry must not be tried and reported again.
        testing::internal::CaptureStdout();
        EXPECT_EQ(file.Read(buffer, 1, sizeof(buffer)), 0u);
        EXPECT_EQ(file.Read(buffer, 1, sizeof(buffer)), 0u);
        EXPECT_FALSE(file.CacheInMemory());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.Message);
        EXPECT_FALSE(file.IsHeldInMemory());
        file.Close();
    }
}

TEST_F(PackageTest, PackageTable_FirstRegistrationWinsAndLookupIgnoresCase)
{
    CWadWriter first;
    // Backslashes and capitals are folded, so this entry and the next have the same name and the
    // first keeps its place. The second package loses its a.xml for the same reason, but its b.xml
    // is still added.
    first.Add("Resources\\Levels\\A.XML", "first", EWadEntryMode::Stored);
    first.Add("resources/levels/a.xml", "same package, later", EWadEntryMode::Stored);
    CWadWriter second;
    second.Add("resources/levels/a.xml", "second", EWadEntryMode::Compressed);
    second.Add("resources/levels/b.xml", "only here", EWadEntryMode::Compressed);
    ASSERT_TRUE(Mount("first.wad", first.Build()));
    ASSERT_TRUE(Mount("second.wad", second.Build()));

    const std::vector<uint8_t> content = ReadAll(CFile("RESOURCES/levels/a.xml"));
    EXPECT_EQ(std::string(content.begin(), content.end()), "first");
    const std::vector<uint8_t> other = ReadAll(CFile("resources/levels/B.xml"));
    EXPECT_EQ(std::string(other.begin(), other.end()), "only here");
}

TEST_F(PackageTest, PackageTable_CompressedEntryWithoutStoredSizeUsesItsSize)
{
    CWadWriter writer;
    writer.Add("resources/a.txt", std::string(100, 'a'), EWadEntryMode::Compressed);
    writer.Add("resources/b.txt", std::string(100, 'b'), EWadEntryMode::Stored);
    CWadWriter::SLayout layout;
    std::vector<uint8_t> bytes = writer.Build(&layout);
    // Clears the stored size, 8 bytes after the 15-character name and its length field. The size
    // of 100 must then stand in for it. The range of 100 bytes stays inside the package because
    // the second entry stores 100 bytes of its own.
    CWadWriter::PatchU32(bytes, layout.RecordOffsets[0] + 4 + 15 + 8, 0);
    ASSERT_TRUE(Mount("nostored.wad", bytes));
    const CPackagedFileData* record = Lookup("resources/a.txt");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->StoredSize, 100u);
    // zlib stops at the end of its stream, so the trailing bytes do no harm.
    EXPECT_EQ(ReadAll(CFile("resources/a.txt")), std::vector<uint8_t>(100, 'a'));
}

TEST_F(PackageTest, PackageTable_PackagedFileIsFoundBeforeTheDisk)
{
    Folder.WriteFile("resources/shadow.txt", "on disk, longer than the packed one");
    CWadWriter writer;
    writer.Add("resources/shadow.txt", "packed", EWadEntryMode::Stored);
    ASSERT_TRUE(Mount("shadow.wad", writer.Build()));

    const CFile file("resources/shadow.txt");
    EXPECT_TRUE(file.Exists());
    // Six is the length of "packed"; the longer size of the file on disk would show that the wrong
    // one was found.
    EXPECT_EQ(file.GetFileSize(), 6u);
    const std::vector<uint8_t> content = ReadAll(file);
    EXPECT_EQ(std::string(content.begin(), content.end()), "packed");
    EXPECT_EQ(file.GetPackagedData(), Lookup("resources/shadow.txt"));

    // Writing never goes into a package.
    FILE* handle = nullptr;
    // Opening for writing goes to the file on disk and empties it, so it has no bytes left at the
    // end even though nothing was written.
    ASSERT_TRUE(file.Open(&handle, CFile::OpenMode_WriteBinary));
    EXPECT_EQ(file.GetPackagedData(), nullptr);
    file.Close();
    EXPECT_TRUE(CTempWorkingFolder::ReadFile(Folder.Path() + "/resources/shadow.txt").empty());
}

TEST_F(PackageTest, PackageTable_GameFolderNamesFollowTheGameFolder)
{
    // The game folder is shared by the whole process. A destructor puts it back even when a failed
    // assertion leaves the test early, so later tests do not resolve names against it.
    struct SResetGameFolder
    {
        ~SResetGameFolder() { CFile::SetGameDirectory(CFile("")); }
    } reset;
    CFile::SetGameDirectory(CFile("resources/mygame/"));
    CWadWriter writer;
    // The "~" stands for the game folder, so the entry can be found both under the full folder
    // name and under the short form.
    writer.Add("~/levels/Track.xml", "track", EWadEntryMode::Compressed);
    ASSERT_TRUE(Mount("game.wad", writer.Build()));
    EXPECT_NE(Lookup("resources/mygame/levels/track.xml"), nullptr);
    EXPECT_NE(Lookup("~/LEVELS/track.xml"), nullptr);
}

TEST_F(PackageTest, PackageMount_PackageInsideAPackage)
{
    CWadWriter inner;
    inner.Add("resources/inner/a.txt", "inner stored", EWadEntryMode::Stored);
    inner.Add("resources/inner/b.txt", "inner compressed", EWadEntryMode::CompressedScrambled);
    CWadWriter::SLayout innerLayout;
    std::vector<uint8_t> innerBytes = inner.Build(&innerLayout);
    // A second inner package whose entry reaches past the inner package, though not past the outer one.
    CWadWriter reaching;
    reaching.Add("resources/inner/c.txt", "c", EWadEntryMode::Stored);
    CWadWriter::SLayout reachingLayout;
    std::vector<uint8_t> reachingBytes = reaching.Build(&reachingLayout);
    // 21 is the length of "resources/inner/c.txt", so this is the offset field. Offset 4000 is far
    // past the end of the small inner package, yet still inside the outer one thanks to the 5000
    // bytes of padding. A check against the outer file's size alone would let the entry read
    // foreign bytes.
    CWadWriter::PatchU32(reachingBytes, reachingLayout.RecordOffsets[0] + 4 + 21, 4000);

    CWadWriter outer;
    outer.Add("packs/stored.wad", innerBytes, EWadEntryMode::Stored);
    outer.Add("packs/reaching.wad", reachingBytes, EWadEntryMode::Stored);
    outer.Add("packs/padding.bin", std::vector<uint8_t>(5000, 0), EWadEntryMode::Stored);
    ASSERT_TRUE(Mount("outer.wad", outer.Build()));

    // The inner package is named by its path inside the outer one and does not exist on disk;
    // mounting it depends on the outer mount above.
    ASSERT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("packs/stored.wad"), false));
    const std::vector<uint8_t> a = ReadAll(CFile("resources/inner/a.txt"));
    const std::vector<uint8_t> b = ReadAll(CFile("resources/inner/b.txt"));
    EXPECT_EQ(std::string(a.begin(), a.end()), "inner stored");
    EXPECT_EQ(std::string(b.begin(), b.end()), "inner compressed");

    testing::internal::CaptureStdout();
    // The mount succeeds with the bad entry skipped, as it does for a package on disk.
    EXPECT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("packs/reaching.wad"), false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WAD ERROR(" + Folder.Path() + "/packs/reaching.wad): entry resources/inner/c.txt lies outside the package\n");
    EXPECT_EQ(Lookup("resources/inner/c.txt"), nullptr);
}

TEST_F(PackageTest, PackageMount_CompressedPackageInsideAPackage)
{
    CWadWriter inner;
    inner.Add("resources/deep/a.txt", "deep stored", EWadEntryMode::Stored);
    inner.Add("resources/deep/b.txt", "deep compressed", EWadEntryMode::Compressed);
    CWadWriter outer;
    // With the inner package compressed, its entries' offsets count in the unpacked bytes, which
    // are nowhere in the outer file. They cannot be turned into a position on disk by adding the
    // two offsets, as would do for a stored one.
    outer.Add("packs/deep.wad", inner.Build(), EWadEntryMode::Compressed);
    ASSERT_TRUE(Mount("outer.wad", outer.Build()));
    ASSERT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("packs/deep.wad"), false));
    const std::vector<uint8_t> a = ReadAll(CFile("resources/deep/a.txt"));
    const std::vector<uint8_t> b = ReadAll(CFile("resources/deep/b.txt"));
    EXPECT_EQ(std::string(a.begin(), a.end()), "deep stored");
    EXPECT_EQ(std::string(b.begin(), b.end()), "deep compressed");
}

TEST_F(PackageTest, PackageTable_ListsByExtensionIgnoringCaseAndLogsEveryEntry)
{
    CWadWriter writer;
    writer.Add("resources/music/a.ogg", "a", EWadEntryMode::Stored);
    writer.Add("resources/music/B.OGG", "b", EWadEntryMode::Stored);
    // The extension is taken from the first dot, so this file's extension is "ogg.txt". It is left
    // out of the result but still appears in the log.
    writer.Add("resources/music/c.ogg.txt", "c", EWadEntryMode::Stored);
    ASSERT_TRUE(Mount("list.wad", writer.Build()));

    std::vector<CFile> found;
    testing::internal::CaptureStdout();
    CFile::GetPackageManager()->GetFilesWithExtension(found, "OGG");
    const std::string log = testing::internal::GetCapturedStdout();
    // The table also holds the entries of other tests, mounted in other folders.
    std::vector<std::string> names;
    // Keeps the entries below the current working folder, that is, those of this test. The names
    // come back in lower case and in order, so the comparison can be exact.
    for (const CFile& file : found)
        if (file.IsInSubfolderOf(CFile("")))
            names.push_back(file.GetRelativePathName(false).c_str());
    EXPECT_EQ(names, std::vector<std::string>({"resources/music/a.ogg", "resources/music/b.ogg"}));
    const std::string root = Folder.Path() + "/resources/music/";
    for (const char* line : {"a.ogg ogg\n", "b.ogg ogg\n", "c.ogg.txt ogg.txt\n"})
        EXPECT_NE(log.find(root + line), std::string::npos) << line;
}

TEST_F(PackageTest, PackageTable_ExtractFilesWritesMissingFilesOnly)
{
    CWadWriter writer;
    writer.Add("resources/music/a.mp3", "tune a", EWadEntryMode::Stored);
    writer.Add("resources/music/b.MP3", "tune b", EWadEntryMode::CompressedScrambled);
    writer.Add("resources/music/c.ogg", "not music", EWadEntryMode::Stored);
    ASSERT_TRUE(Mount("music.wad", writer.Build()));
    const CPackageManager& table = *CFile::GetPackageManager();

    testing::internal::CaptureStdout();
    // A target folder that does not exist means that nothing is extracted or logged, and the
    // folder is not created either.
    table.ExtractFiles(CFile(CString((Folder.Home() + "/missing").c_str())), "mp3");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(Folder.Home() + "/missing"));

    // Writing this file also creates the user data folder, without which the extraction would do
    // nothing. The existing a.mp3 must keep its content although the package holds another one.
    Folder.WriteFile("home/.local/share/hollowpine/resources/music/a.mp3", "kept");
    EXPECT_EQ(ExtractOwnFiles("Mp3"), "Extracting file: resources/music/b.mp3\n");
    const std::string music = Folder.UserData() + "/resources/music/";
    EXPECT_EQ(CTempWorkingFolder::ReadFile(music + "a.mp3"), std::vector<uint8_t>({'k', 'e', 'p', 't'}));
    const std::vector<uint8_t> b = CTempWorkingFolder::ReadFile(music + "b.mp3");
    EXPECT_EQ(std::string(b.begin(), b.end()), "tune b");
    EXPECT_FALSE(std::filesystem::exists(music + "c.ogg"));
}

// A full disk, shown by a file size limit: the partial file is removed and reported, so the next start extracts it
// again; a file that cannot be created is reported too.
TEST_F(PackageTest, PackageTable_ExtractFilesRemovesAndReportsWhatItCannotWrite)
{
    const std::vector<uint8_t> tune = Pattern(64 * 1024, 7);
    CWadWriter writer;
    writer.Add("resources/full/long.song", tune, EWadEntryMode::Compressed);
    writer.Add("blocked/cannot.song", "x", EWadEntryMode::Stored);
    ASSERT_TRUE(Mount("songs.wad", writer.Build()));
    // A plain file takes the place of the folder "blocked", so creating anything below it fails
    // with "Not a directory".
    Folder.WriteFile("home/.local/share/hollowpine/blocked", "a file where the folder would go");
    const std::string target = Folder.UserData() + "/resources/full/long.song";

    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered, since an ordinary process may raise it again up to the
    // unchanged hard limit.
    rlimit small = previous;
    small.rlim_cur = 16 * 1024; // above the log capture's size, below the tune's
    // Exceeding the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with "File too large" instead. It is ignored before the limit is
    // set and restored after the limit is lifted.
    void (*const handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string log = ExtractOwnFiles("song");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_NE(log.find("ERROR: could not write " + target + ": File too large, removed\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: could not create " + Folder.UserData() + "/blocked/cannot.song: Not a directory\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(target));

    // With the limit lifted, the long file is extracted because its partial copy was removed; had
    // it stayed, it would count as existing and be skipped. The blocked file fails as before.
    EXPECT_EQ(ExtractOwnFiles("song"), "Extracting file: blocked/cannot.song\nERROR: could not create " + Folder.UserData() +
                                           "/blocked/cannot.song: Not a directory\n"
                                           "Extracting file: resources/full/long.song\n");
    EXPECT_EQ(CTempWorkingFolder::ReadFile(target), tune);
}

TEST_F(PackageTest, PackageMount_RefusesNamesOutsideTheGameFoldersAndKeepsTheRest)
{
    // The player's settings, say: a file on disk that an absolute name in the package must not answer for.
    const std::string settings = Folder.WriteFile("home/settings.txt", "mine");
    // The ways out of the folder: a leading "..", one that climbs further than it went down, the
    // same with backslashes, one from the game folder, a bare ".." and an absolute path.
    const std::string refused[] = {"../escaped.tune", "resources/../../up.tune", "resources\\..\\..\\back.tune",
                                   "~/../game.tune", "..", settings};
    CWadWriter writer;
    for (const std::string& name : refused)
        writer.Add(name, "theirs", EWadEntryMode::Stored);
    // A folder name that merely begins with two dots is no step upwards and has to be kept, so
    // looking for ".." anywhere in the text would refuse too much.
    writer.Add("resources/..hidden/in.tune", "kept", EWadEntryMode::Stored);
    std::string log;
    ASSERT_TRUE(Mount("escape.wad", writer.Build(), &log));
    std::string expected;
    for (const std::string& name : refused)
        expected += WadError("escape.wad", "entry " + name + " is refused: an absolute name or one with \"..\"");
    EXPECT_EQ(log, expected);
    for (const std::string& name : refused)
        EXPECT_EQ(Lookup(name.c_str()), nullptr) << name;
    // Read by its absolute name, the file must give the content on disk and not the "theirs" of
    // the refused entry.
    EXPECT_EQ(ReadAll(CFile(CString(settings.c_str()))), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
    EXPECT_EQ(ReadAll(CFile("resources/..hidden/in.tune")), std::vector<uint8_t>({'k', 'e', 'p', 't'}));

    // Extracting writes only what was kept, inside the folder.
    std::filesystem::create_directories(Folder.UserData());
    const std::string extracted = ExtractOwnFiles("tune");
    EXPECT_EQ(extracted.find("../"), std::string::npos) << extracted;
    EXPECT_TRUE(std::filesystem::exists(Folder.UserData() + "/resources/..hidden/in.tune"));
    EXPECT_FALSE(std::filesystem::exists(Folder.UserData() + "/../escaped.tune"));
}

TEST_F(PackageTest, PackageTable_DumpListsOffsetsAndSizes)
{
    CWadWriter writer;
    writer.Add("resources/dump.txt", "12345", EWadEntryMode::Stored);
    CWadWriter::SLayout layout;
    // The layout is filled while the package is built, and its data offset is compared with the
    // table's line below. The 5 there is the length of "12345".
    ASSERT_TRUE(Mount("dump.wad", writer.Build(&layout)));
    testing::internal::CaptureStdout();
    CFile::GetPackageManager()->DumpFileTable();
    const std::string log = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this tests that the log
    // begins with the heading.
    EXPECT_EQ(log.rfind("CPackageManager File Lookup Table\n============================\n", 0), 0u);
    EXPECT_NE(log.find(Folder.Path() + "/resources/dump.txt " + std::to_string(layout.DataOffsets[0]) + " 5\n"),
              std::string::npos);
}

// Runs the real packing tool and mounts its output, so tool and engine are checked against each
// other and not against the test's own writer.
TEST_F(PackageTest, PackageTool_PacksAFolderTheEngineMounts)
{
    Folder.WriteFile("src/resources/game/levels/Level1.xml", "<world/>");
    Folder.WriteFile("src/resources/game/textures/sky.png", std::vector<uint8_t>(Pattern(3000, 3)));
    Folder.WriteFile("src/resources/other.txt", "not packed");
    for (const char* mode : {"stored", "zlib", "scrambled"})
    {
        SCOPED_TRACE(mode);
        // Becomes the working folder for this round, so the tool's game.wad lands in it and the
        // entries of the three modes get different full paths.
        CTempWorkingFolder runFolder;
        // The arguments after the mode are the package to write, the source root and the folder
        // below it to pack. Entry names start at that root, which is why they are read back as
        // "resources/game/...".
        const std::string command = std::string(WADPACK_PATH) + " --mode " + mode + " game.wad " + Folder.Path() +
                                    "/src resources/game > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("game.wad"), false));
        const std::vector<uint8_t> level = ReadAll(CFile("resources/game/levels/level1.xml"));
        EXPECT_EQ(std::string(level.begin(), level.end()), "<world/>");
        EXPECT_TRUE(ReadAll(CFile("resources/game/textures/sky.png")) == Pattern(3000, 3));
        // This file lies beside the packed folder and not in it, and the working folder of this
        // round has no copy, so finding it would mean that the tool packed too much.
        EXPECT_FALSE(CFile("resources/other.txt").Exists());
    }
}
