// Levels read on two threads at once: each read resolves the references by id that it made itself.
#include "framework/core/World.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// A group whose one child is given by id, before and after the object it names.
const char* const LevelText = "<world>"
                              "<object class='CWorldObject_Group' id='0'><children><Child reference_id='2'/>"
                              "</children></object>"
                              "<object class='CWorldObject' id='1'/>"
                              "<object class='CWorldObject' id='2'/>"
                              "</world>";

// How many reads resolved the group's child to the object of their own world with that id.
int ReadLevels(int rounds)
{
    CXmlDocument document{CString(LevelText), CCryptoEncoder()};
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    int resolved = 0;
    for (int i = 0; root && i < rounds; ++i)
    {
        CWorld world;
        world.InitFromXml(*root);
        const auto& objects = world.GetObjects();
        auto* group = objects.size() == 3 ? dynamic_cast<CWorldObject_Group*>(objects[0].Get()) : nullptr;
        if (group && group->GetNumChildren() == 1 && group->GetChild(0) == objects[2].Get() &&
            CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().empty())
            ++resolved;
    }
    return resolved;
}
} // namespace

TEST(ThreadWorldFixups, TwoThreadsReadingLevelsEachResolveTheirOwnReferences)
{
    const int rounds = 150;
    std::atomic<int> otherResolved{0};
    int resolved = 0;
    CaptureStdoutOf([&] {
        std::thread other([&] { otherResolved = ReadLevels(rounds); });
        resolved = ReadLevels(rounds);
        other.join();
    });
    EXPECT_EQ(resolved, rounds);
    EXPECT_EQ(otherResolved, rounds);
}
