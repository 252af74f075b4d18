// 2D animation set files: sequence names and duplicates, flip-books by view angle, and the writer's round trip.

#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"

#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "io/FileReaders/ReaderFileTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The base supplies the working folder, the reader and Read; this class adds the flip-books that
// the sets refer to. The path passed up shows in the results as the resource name
// "sprites/hero.an2d".
class AnimationSet2DReaderTest
    : public ReaderWithResourcesTest<CFileReader_2DAnimationSet, CResourceObject_2DAnimationSet>
{
protected:
    AnimationSet2DReaderTest() : ReaderWithResourcesTest("resources/sprites/hero.an2d")
    {
        // Only these three flip-books exist. A test that needs a broken reference names another
        // file, such as missing.flip.
        for (const char* name : {"walk", "run", "idle"})
            Folder.WriteFile(std::string("resources/sprites/") + name + ".flip",
                             std::string("<object class=\"CResourceObject_FlipbookTexture\" interval=\"0.25\"/>"));
    }
    std::unique_ptr<CResourceObject_2DAnimationSet> ReadText(const std::string& text, std::string* log = nullptr)
    {
        return Read(std::vector<uint8_t>(text.begin(), text.end()), log);
    }
    // Reduces a slot to its flip-book's file name, "walk" for walk.flip. A slot without an
    // instance or flip-book gives an empty string, so empty slots can be compared like filled
    // ones.
    static CString FlipbookFile(const C2DAnimationSequence& sequence, unsigned int slot)
    {
        const CResourceObject_FlipbookTextureInstance* instance = sequence.GetTexture(slot);
        return instance && instance->GetFlipbook() ? instance->GetFlipbook()->GetFileSource().GetFileName() : CString();
    }
};
} // namespace

TEST_F(AnimationSet2DReaderTest, UnnamedSequencesAreNoNameAndASecondOneIsRefused)
{
    std::string log;
    // Two sequences without a Name, the second with a flip-book, and an unknown element that must
    // be passed over.
    auto set = ReadText("<2DAnimationSet><Sequence/><Sequence><Flipbook Resource=\"resources/sprites/walk.flip\"/>"
                        "</Sequence><Other/></2DAnimationSet>",
                        &log);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetResourceName(), CString("sprites/hero.an2d"));
    ASSERT_EQ(set->GetNumSequences(), 1u);
    const C2DAnimationSequence* sequence = set->GetSequence(0);
    // A missing Name is replaced by "NoName", which is why the second sequence collides with the
    // first.
    EXPECT_EQ(sequence->GetSequenceName().GetString(), CString("NoName"));
    // The first one is kept, without the refused one's flip-book.
    EXPECT_EQ(sequence->GetTexture(0), nullptr);
    EXPECT_NE(log.find("CResourceObject_2DAnimationSet : Can't add duplicate sequence 'NoName' to animset"),
              std::string::npos)
        << log;
}

TEST_F(AnimationSet2DReaderTest, FlipbooksFillTheirAngleSlotsAndTheLastOfAnAngleWins)
{
    // The run sequence mixes a slot filled twice, a file that does not exist, a negative angle and
    // an element without a Resource.
    auto set =
        ReadText("<2DAnimationSet>"
                 "<Sequence Name=\"walk\"><Flipbook angle=\"2\" Resource=\"resources/sprites/walk.flip\"/></Sequence>"
                 "<Sequence Name=\"run\"><Flipbook Resource=\"resources/sprites/walk.flip\"/>"
                 "<Flipbook angle=\"0\" Resource=\"resources/sprites/run.flip\"/>"
                 "<Flipbook angle=\"1\" Resource=\"resources/sprites/missing.flip\"/>"
                 "<Flipbook angle=\"-1\" Resource=\"resources/sprites/idle.flip\"/>"
                 "<Flipbook angle=\"1\"/></Sequence></2DAnimationSet>");
    ASSERT_TRUE(set);
    // The names carry no number, and the search key has to say so to match.
    const C2DAnimationSequence* walk = set->FindSequence(CIndexedString(CString("walk"), CIndexedString::NoNumber));
    ASSERT_TRUE(walk);
    // The slot count is the highest angle plus one: angle 2 alone gives three slots, with 0 and 1
    // left empty.
    ASSERT_EQ(walk->GetNumTextures(), 3u);
    EXPECT_EQ(walk->GetTexture(0), nullptr);
    EXPECT_EQ(walk->GetTexture(1), nullptr);
    EXPECT_EQ(FlipbookFile(*walk, 2), CString("walk"));
    // The instance is named after the set's own resource name with "instance" appended, not after
    // the flip-book.
    EXPECT_EQ(walk->GetTexture(2)->GetResourceName(), CString("sprites/hero.an2dinstance"));
    const C2DAnimationSequence* run = set->FindSequence(CIndexedString(CString("run"), CIndexedString::NoNumber));
    ASSERT_TRUE(run);
    // The elements at angles 1 and -1 add no slot. An element without an angle goes to slot 0,
    // where the later run.flip then replaces walk.flip.
    EXPECT_EQ(run->GetNumTextures(), 1u);
    EXPECT_EQ(FlipbookFile(*run, 0), CString("run"));
}

TEST_F(AnimationSet2DReaderTest, WrittenAndReadBackKeepsNamesAnglesAndPaths)
{
    auto set =
        ReadText("<2DAnimationSet>"
                 "<Sequence Name=\"walk\"><Flipbook angle=\"2\" Resource=\"resources/sprites/walk.flip\"/></Sequence>"
                 "<Sequence Name=\"idle\"><Flipbook Resource=\"resources/sprites/idle.flip\"/>"
                 "<Flipbook angle=\"1\" Resource=\"resources/sprites/run.flip\"/></Sequence></2DAnimationSet>");
    ASSERT_TRUE(set);
    const CFile target("resources/sprites/copy.an2d");
    ASSERT_TRUE(set->WriteToFile(target));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(target.GetFullPathName().c_str());
    // Parses the written bytes directly, with their length because they have no closing zero.
    // Reading back alone would miss an error that reader and writer share.
    CXmlDocument document(CString(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    ASSERT_TRUE(root);
    const CXmlElement* walk = root->FindElementWithAttributeValue(CString("Name"), CString("walk"));
    ASSERT_TRUE(walk);
    // One child, although the sequence has three slots: empty slots are not written, so the angle
    // attribute alone carries the position.
    ASSERT_EQ(walk->getNumChildElements(), 1);
    // The fallback of -1 cannot be mistaken for the expected 2, so a missing attribute fails.
    EXPECT_EQ(walk->getChildElement(0)->getIntAttribute("angle", -1), 2);
    EXPECT_EQ(walk->getChildElement(0)->getStringAttribute("Resource", CString()),
              CString("resources/sprites/walk.flip"));

    // Calls the reader directly because the file is the copy and not the path given to the
    // fixture.
    std::unique_ptr<CResourceObject> again(TheReader.ReadFile(target));
    auto* copy = dynamic_cast<CResourceObject_2DAnimationSet*>(again.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetNumSequences(), 2u);
    for (unsigned int i = 0; i < 2; ++i)
    {
        const C2DAnimationSequence* before = set->GetSequence(i);
        const C2DAnimationSequence* after = copy->GetSequence(i);
        EXPECT_EQ(before->GetSequenceName(), after->GetSequenceName());
        // Must hold before both sequences are indexed with one slot number.
        ASSERT_EQ(before->GetNumTextures(), after->GetNumTextures());
        for (unsigned int slot = 0; slot < before->GetNumTextures(); ++slot)
            EXPECT_EQ(FlipbookFile(*before, slot), FlipbookFile(*after, slot));
    }
}

TEST_F(AnimationSet2DReaderTest, OtherRootsAndHugeAnglesAreRefused)
{
    EXPECT_FALSE(ReadText("<AnimationSet><Sequence/></AnimationSet>"));
    EXPECT_FALSE(ReadText("no markup at all"));
    // The root's tag is matched in any letter case, and a set without sequences is valid.
    EXPECT_TRUE(ReadText("<2danimationset/>"));
    std::string log;
    // Honouring this angle would take two billion and one slots. The flip-book is skipped with a
    // warning, while the sequence stays and keeps the one slot it started with.
    auto set = ReadText("<2DAnimationSet><Sequence Name=\"a\"><Flipbook angle=\"2000000000\" "
                        "Resource=\"resources/sprites/walk.flip\"/></Sequence></2DAnimationSet>",
                        &log);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetSequence(0)->GetNumTextures(), 1u);
    EXPECT_NE(log.find("WARNING: 2D animation set sprites/hero.an2d skips a flip-book at angle 2000000000"),
              std::string::npos)
        << log;
}
