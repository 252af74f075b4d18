// Runs a test in a fresh temporary folder that is the process's working folder, with HOME pointing at its "home"
// subfolder and XDG_DATA_HOME unset, so the program's user data folder is UserData() inside it. Every test gets its own paths, so the process-wide package table never mixes tests.
#pragma once

#include "framework/UI/UIRegisterClasses.h"

#include <cstdint>
#include <string>
#include <vector>

class CTempWorkingFolder
{
public:
    CTempWorkingFolder();
    ~CTempWorkingFolder();
    CTempWorkingFolder(const CTempWorkingFolder&) = delete;
    CTempWorkingFolder& operator=(const CTempWorkingFolder&) = delete;

    const std::string& Path() const { return Root; }
    const std::string& Home() const { return HomeFolder; }
    // Where the program keeps what it writes for the user.
    std::string UserData() const { return HomeFolder + "/.local/share/hollowpine"; }

    // Writes a file below the working folder (relative path), creating its folders.
    std::string WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    std::string WriteFile(const std::string& relative, const std::string& text) const;
    static std::vector<uint8_t> ReadFile(const std::string& path);
    // True while at least one temporary folder is in place.
    static bool IsActive() { return Active > 0; }

private:
    std::string Root;
    std::string HomeFolder;
    std::string PreviousFolder;
    std::string PreviousHome;
    bool HadHome = false;
    std::string PreviousDataHome;
    bool HadDataHome = false;
    static int Active;
};

class CGameFramework;
// Throws unless a temporary folder is in place.
void RequireTempWorkingFolder();
// The one way tests build a framework (published as CGameFramework::Game, which owns it). A framework makes folders
// below HOME and the working folder as it starts, so it is only built while a temporary folder is in place; without
// one this throws instead of writing to the real ones.
template <class Framework = CGameFramework>
Framework* NewTestFramework()
{
    RequireTempWorkingFolder();
    // The program's start-up step; programs without the tests' own main (benchmarks) get it here.
    UIRegisterClasses();
    return new Framework;
}
