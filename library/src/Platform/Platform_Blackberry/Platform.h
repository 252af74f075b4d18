#pragma once
// What the portable code may know of the device. Every answer is a constant of the build; tests stand in for another
// device through Device().

#include "framework/core/BaseString.h"

class CPlatform
{
public:
    static CString GetDeviceLocale() { return "en"; }
    // The answers that differ between devices.
    struct CDeviceAnswers
    {
        CString Manufacturer = "RIM";
        int CPURating = 5;
    };
    static CDeviceAnswers& Device()
    {
        static CDeviceAnswers answers;
        return answers;
    }

    static CString GetDeviceManufacturer() { return Device().Manufacturer; }
    static CString GetDeviceModel() { return "Playbook"; }
    static CString GetDeviceID() { return "playbook"; }
    static CString GetOSName() { return "blackberry"; }
    static CString GetPlatformName() { return "blackberry"; }
    static int GetOSAPILevel() { return 0; }
    // Dots per inch.
    static int GetScreenDPI() { return 169; }
    static int GetCPURating() { return Device().CPURating; }
    static bool IsLittleEndian() { return true; }
    // A touch screen starts with the game cursor hidden.
    static bool IsGameCursorVisibleByDefault() { return false; }
    // Asks the running application to shut down; nothing when there is none.
    static void ExitApp();
    // Logs the classes of CPlatformClassHolder::Storage; registers nothing.
    static void RegisterClasses();
};
