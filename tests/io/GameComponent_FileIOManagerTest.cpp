/*
 * Tests two jobs of the manager: mounting the packages listed in its XML, so that packed entries
 * open like ordinary files, and refilling file streamers. ReadFromXML only collects the list and
 * PostGmlSerialize mounts it, so the order of these calls matters. Mounted packages are kept in a
 * static list that outlives each manager and test, which is why the tests compare its size with an
 * earlier count and pack entries under different folders. Streamers queue requests, and Update
 * serves those that were waiting when it began.
 */
#include "framework/io/GameComponent_FileIOManager.h"

#include "WadWriter.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/FileStreamer.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds the tree from the top down: the new element is attached at once and returned so that the
// caller can set attributes or add children. Nothing here deletes it after that.
CXmlElement* Child(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}

// Renders an element and its children as one string, so the tests can compare the exact layout,
// including the indents and the \r\n line ends.
CString AsText(const CXmlElement& element)
{
    CString text;
    element.writeToString(text, CString::EmptyString, CCryptoEncoder(), "UTF-8");
    return text;
}

// Uses only the ordinary CFile calls, so getting the text back shows that a mounted package serves
// the path. A file that cannot be opened gives an empty string. At most 63 bytes are read, so
// longer entries would come back cut.
std::string ReadPacked(const char* path)
{
    CFile file(path);
    char text[64] = {};
    if (!file.Open(nullptr, CFile::OpenMode_ReadBinary))
        return "";
    const unsigned int read = file.Read(text, 1, sizeof(text) - 1);
    file.Close();
    return std::string(text, read);
}

// Counts its refills; the first one queues another request while the pass runs.
class CRequeueingStreamer : public CFileStreamer
{
public:
    // The ring of 64 bytes holds four blocks of 16. One block stays free, so a full ring has 48
    // bytes to read.
    CRequeueingStreamer(CFileStreamInfo& info, CGameComponent_FileIOManager& manager)
        : CFileStreamer(info, 64), Manager(manager)
    {
    }
    unsigned int Update() override
    {
        // The request is made before the base class refills, while the manager is still in its
        // pass. Only the first refill asks again; asking every time would keep the queue from ever
        // becoming empty.
        if (++Refills == 1)
            Manager.SignalIORequest(this);
        return CFileStreamer::Update();
    }
    // Held by reference, so the manager has to be declared before the streamer and outlive it.
    CGameComponent_FileIOManager& Manager;
    int Refills = 0;
};
} // namespace

TEST(FileIOManager, ListedPackagesMountOnceAndStayReadableAfterTheManagerIsGone)
{
    CTempWorkingFolder folder;
    CWadWriter writer;
    writer.Add("resources/listed/a.txt", "packed text", EWadEntryMode::Compressed);
    ASSERT_TRUE(writer.WriteFile(folder.Path() + "/pack.wad"));

    CXmlElement description(CString("GameComponent"));
    CXmlElement* packages = Child(description, "Packages");
    Child(*packages, "Package")->setAttribute("file", "pack.wad");
    Child(*packages, "PACKAGE")->setAttribute("file", "PACK.wad"); // the same file in other letters
    Child(*packages, "Other")->setAttribute("file", "ignored.wad");

    // Packages mounted by earlier tests may still be in the list, so only the growth is checked.
    const size_t mountedBefore = CGameComponent_FileIOManager::ActivePackageFiles.size();
    {
        // The inner scope destroys this manager while its package stays mounted.
        CGameComponent_FileIOManager manager(CIndexedString("FileIOManager", CIndexedString::NoNumber));
        manager.ReadFromXML(description);
        // Three children give one file: tags match in any case, the second entry names the same
        // file, and "Other" is skipped.
        ASSERT_EQ(manager.GetPackageFiles().size(), 1u);
        manager.PostGmlSerialize();
        EXPECT_EQ(CGameComponent_FileIOManager::ActivePackageFiles.size(), mountedBefore + 1);
        // No such file exists in the working folder, so the text can only come from the package.
        EXPECT_EQ(ReadPacked("resources/listed/a.txt"), "packed text");

        CXmlElement written(CString("GameComponent"));
        manager.WriteToXML(written, false);
        EXPECT_EQ(AsText(written),
                  "<GameComponent>\r\n  <Packages>\r\n    <Package file=\"pack.wad\"/>\r\n  </Packages>\r\n"
                  "</GameComponent>\r\n");
    }
    // A second manager (a restarted framework) reads the same description: the package is not mounted again, and
    // packed files still read through the records of the first mount.
    CGameComponent_FileIOManager second(CIndexedString("FileIOManager", CIndexedString::NoNumber));
    second.ReadFromXML(description);
    second.PostGmlSerialize();
    EXPECT_EQ(CGameComponent_FileIOManager::ActivePackageFiles.size(), mountedBefore + 1);
    EXPECT_EQ(ReadPacked("resources/listed/a.txt"), "packed text");
}

// The description has no Packages element at all. Reading it must not fail, and writing still
// gives an empty element, so the output has the same shape with or without packages.
TEST(FileIOManager, NoPackagesMountsNothingAndStillWritesThePackagesElement)
{
    CTempWorkingFolder folder;
    CXmlElement description(CString("GameComponent"));
    CGameComponent_FileIOManager manager(CIndexedString("FileIOManager", CIndexedString::NoNumber));
    const size_t mountedBefore = CGameComponent_FileIOManager::ActivePackageFiles.size();
    manager.ReadFromXML(description);
    manager.PostGmlSerialize();
    EXPECT_EQ(CGameComponent_FileIOManager::ActivePackageFiles.size(), mountedBefore);
    CXmlElement written(CString("GameComponent"));
    manager.WriteToXML(written, false);
    EXPECT_EQ(AsText(written), "<GameComponent>\r\n  <Packages/>\r\n</GameComponent>\r\n");
    // Refilling goes on during a pause, so streams that are still being read do not run dry.
    EXPECT_TRUE(manager.UpdateWhenPaused());
}

TEST(FileIOManager, MissingListedPackageIsReportedAndTheOthersStillMount)
{
    CTempWorkingFolder folder;
    CWadWriter writer;
    writer.Add("resources/second/b.txt", "second", EWadEntryMode::Stored);
    ASSERT_TRUE(writer.WriteFile(folder.Path() + "/second.wad"));
    CXmlElement description(CString("GameComponent"));
    CXmlElement* packages = Child(description, "Packages");
    Child(*packages, "Package")->setAttribute("file", "missing.wad");
    // Put in a second Packages element on purpose: the entries of both are collected, giving the
    // two files expected below.
    Child(*Child(description, "Packages"), "Package")->setAttribute("file", "second.wad");

    CGameComponent_FileIOManager manager(CIndexedString("FileIOManager", CIndexedString::NoNumber));
    manager.ReadFromXML(description);
    // A missing file is still listed after reading; it fails only when it is mounted.
    ASSERT_EQ(manager.GetPackageFiles().size(), 2u);
    // The capture keeps the report of the missing file out of the test log. Its text is not
    // checked.
    CaptureStdoutOf([&] { manager.PostGmlSerialize(); });
    EXPECT_TRUE(CGameComponent_FileIOManager::IsPackageRegistered(CFile("second.wad")));
    EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile("missing.wad")));
    EXPECT_EQ(ReadPacked("resources/second/b.txt"), "second");
}

// If a pass also served what is queued while it runs, a streamer that keeps asking could hold
// Update in a loop. The counts show the border between passes: two refills in the first, the extra
// one in the second.
TEST(FileIOManager, RequestsQueuedDuringAPassAreServedInTheNextOne)
{
    CTempWorkingFolder folder;
    folder.WriteFile("data.bin", std::string(256, 'd'));
    CGameComponent_FileIOManager manager(CIndexedString("FileIOManager", CIndexedString::NoNumber));
    CFileStreamInfo info;
    info.ReadMinBlockSize = 16;
    info.File = CFile("data.bin");
    info.EndOffset = 256;
    CSmartPointer<CRequeueingStreamer> streamer(new CRequeueingStreamer(info, manager));

    manager.RegisterFileStreamer(*streamer);
    manager.RegisterFileStreamer(*streamer); // two entries, two first refills
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 2u);
    manager.Update(0.0f);
    EXPECT_EQ(streamer->Refills, 2);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 1u); // queued by the first refill, not yet served
    // The first refill filled the ring with three blocks of 16 bytes; the second found no room and
    // added nothing.
    EXPECT_EQ(streamer->GetAvailableBytesToRead(), 48u);
    manager.Update(0.0f);
    EXPECT_EQ(streamer->Refills, 3);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 0u);

    // Unregistering clears the streamer's manager, so its reads queue nothing more.
    manager.UnRegisterFileStreamer(*streamer);
    unsigned char data[48];
    // Reading 48 bytes takes more than one block, which would queue a refill if the streamer were
    // still registered.
    EXPECT_EQ(streamer->GetData(data, sizeof(data)), 48u);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 0u);
    manager.UnRegisterFileStreamer(*streamer);
    manager.UnRegisterFileStreamer(*streamer); // no longer registered: nothing happens
}
