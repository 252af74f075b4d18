// The device table's answers and the platform's class report.

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/PlatformClassHolder.h"
#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

// The answers are constants, so a change to one of them has to be made here as well.
TEST(Platform, DeviceTableIsConstant)
{
    EXPECT_EQ(CPlatform::GetDeviceLocale(), "en");
    EXPECT_EQ(CPlatform::GetDeviceManufacturer(), "RIM");
    EXPECT_EQ(CPlatform::GetDeviceModel(), "Playbook");
    EXPECT_EQ(CPlatform::GetDeviceID(), "playbook");
    EXPECT_EQ(CPlatform::GetOSName(), "blackberry");
    EXPECT_EQ(CPlatform::GetPlatformName(), "blackberry");
    EXPECT_EQ(CPlatform::GetScreenDPI(), 169);
    EXPECT_EQ(CPlatform::GetCPURating(), 5);
    EXPECT_EQ(CPlatform::GetOSAPILevel(), 0);
    EXPECT_TRUE(CPlatform::IsLittleEndian());
    EXPECT_FALSE(CPlatform::IsGameCursorVisibleByDefault());
}

// The report walks the holders from the newest to the oldest, so the second one constructed is
// printed as number 0.
TEST(Platform, RegisterClassesLogsOneLinePerHolder)
{
    // Storage is shared by the whole process. A holder left in it by other code would add lines
    // and shift the numbers expected below.
    ASSERT_EQ(CPlatformClassHolder::Storage, nullptr);
    EXPECT_EQ(CaptureStdoutOf([] { CPlatform::RegisterClasses(); }), "");
    {
        CPlatformClassHolder first(*CClass::GetClassManager()->GetClassFromName("CObjectBase"));
        CPlatformClassHolder second(*CClass::GetClassManager()->GetClassFromName("CGameComponent"));
        EXPECT_EQ(CaptureStdoutOf([] { CPlatform::RegisterClasses(); }),
                  "CPlatform Registered class (0):CGameComponent\nCPlatform Registered class (1):CObjectBase\n");
    }
    // Both holders were locals and are gone by now, so the list head is reset to keep later walks
    // away from them.
    CPlatformClassHolder::Storage = nullptr;
}
