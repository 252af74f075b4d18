// The AI system component keeps a game-wide property set from the game description.

#include "framework/components/GameComponents/GameComponent_AISystem.h"
#include "framework/core/Property.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The caller's holder owns the new element, and the returned pointer leads into it, so the holder
// must stay alive for as long as the result is used. A null result means that no Properties child
// was written.
const CXmlElement* WrittenProperties(const CGameComponent_AISystem& system, std::unique_ptr<CXmlElement>& holder)
{
    holder.reset(new CXmlElement(CString("GameComponent")));
    system.WriteToXML(*holder, true);
    return holder->getChildByName(CString("Properties"));
}
} // namespace

// Making the object through the class record's factory and casting it down checks the registration
// along with the reading. With no properties read, writing must still produce the element, just
// without children.
TEST(GameComponentAISystem, WithoutPropertiesItWritesAnEmptyPropertiesElement)
{
    std::unique_ptr<CObjectBase> made(Class_CGameComponent_AISystem.GetFactory()());
    auto* system = dynamic_cast<CGameComponent_AISystem*>(made.get());
    ASSERT_NE(system, nullptr);
    system->ReadFromXML(*Parse("<GameComponent class='CGameComponent_AISystem'/>"));
    EXPECT_EQ(system->GetProperties().size(), 0u);
    std::unique_ptr<CXmlElement> written;
    const CXmlElement* properties = WrittenProperties(*system, written);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getNumChildElements(), 0);
}

// The second block is spelled in lower case and is read all the same. It is merged into the first:
// Speed goes from 1.5 to 4, while Mood, named in the first block alone, stays.
TEST(GameComponentAISystem, PropertiesElementsAreReadInOrderTheLaterWinning)
{
    CGameComponent_AISystem system(CIndexedString(CString("AI"), CIndexedString::NoNumber));
    system.ReadFromXML(*Parse("<GameComponent class='CGameComponent_AISystem'>"
                              "<Properties><Property name='Speed' type='float' value='1.5'/>"
                              "<Property name='Mood' type='string' value='calm'/></Properties>"
                              "<properties><Property name='Speed' type='float' value='4'/></properties>"
                              "</GameComponent>"));
    // The cast gives null for a missing property as well as for one of another type, so the
    // assertion below covers both.
    const auto* speed = dynamic_cast<const CProperty_Float*>(
        system.GetProperties().GetProperty(CIndexedString(CString("Speed"), CIndexedString::NoNumber)));
    ASSERT_NE(speed, nullptr);
    EXPECT_FLOAT_EQ(speed->GetValue(), 4.0f);
    EXPECT_TRUE(system.GetProperties().HasProperty(CIndexedString(CString("Mood"), CIndexedString::NoNumber)));

    std::unique_ptr<CXmlElement> written;
    const CXmlElement* properties = WrittenProperties(system, written);
    ASSERT_NE(properties, nullptr);
    // Three Property elements were read, but Speed counts once, which leaves two to write.
    EXPECT_EQ(properties->getNumChildElements(), 2);
}
