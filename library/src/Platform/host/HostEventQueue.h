#pragma once
// The one queue of platform events: the desktop's events (through SDL) and the event script's lines become events of
// the device's kinds, which the entry drains between frames. Main thread only.

#include "framework/core/BaseString.h"

#include <cstddef>
#include <vector>

union SDL_Event;

enum EHostEventDomain
{
    HostEventDomain_Screen = 1,
    HostEventDomain_Navigator = 2,
    HostEventDomain_Sensor = 3,
    HostEventDomain_Capture = 4,  // a request to capture the frame's picture into a PNG file
    HostEventDomain_Property = 5  // a game property the event script sets (PropertyPath, PropertyValue)
};

// Screen event types.
enum
{
    HostScreenEvent_Pointer = 6,
    HostScreenEvent_Keyboard = 7,
    HostScreenEvent_TouchDown = 100,
    HostScreenEvent_TouchMove = 101,
    HostScreenEvent_TouchRelease = 102,
    // The window took a new size (X and Y hold it): this host's code, clear of the device's.
    HostScreenEvent_Resize = 200
};

// Navigator event codes.
enum
{
    HostNavigatorEvent_Exit = 2,
    HostNavigatorEvent_SwipeDown = 4,
    HostNavigatorEvent_Back = 9,
    HostNavigatorEvent_WindowActive = 10,
    HostNavigatorEvent_WindowInactive = 11
};

enum
{
    HostSensorEvent_AzimuthPitchRoll = 3,
    HostKeyFlag_Down = 1,
    HostKeySymbol_Backspace = 0xF008,
    // The arrow keys, in the device's key codes.
    HostKeySymbol_Left = 0xF051,
    HostKeySymbol_Up = 0xF052,
    HostKeySymbol_Right = 0xF053,
    HostKeySymbol_Down = 0xF054,
    // The letter keys, Enter and Space, held as controls: this host's codes, 0xF100 plus the capital letter or the
    // character, clear of the device's and of typed characters. W, A, S, D move; the others are named by
    // HostLetterKeySymbol.
    HostKeySymbol_LetterBase = 0xF100,
    HostKeySymbol_W = 0xF157,
    HostKeySymbol_A = 0xF141,
    HostKeySymbol_S = 0xF153,
    HostKeySymbol_D = 0xF144,
    HostKeySymbol_Enter = 0xF10D,
    HostKeySymbol_Space = 0xF120,
    // F4 switches the frame-rate read-out on and off, F6 the debug drawing.
    HostKeySymbol_F4 = 0xF0C4,
    HostKeySymbol_F6 = 0xF0C6,
    HostPointerButton_Left = 1
};

// The held code of a letter key, 'a' to 'z' in either case; 0 for anything else.
inline int HostLetterKeySymbol(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? HostKeySymbol_LetterBase + letter : 0;
}

struct CHostEvent
{
    EHostEventDomain Domain = HostEventDomain_Screen;
    int Code = 0;
    int TouchId = 0;
    int X = 0;
    int Y = 0;
    int Buttons = 0;
    int KeyFlags = 0;
    int KeySymbol = 0;
    float Azimuth = 0.0f;
    float Pitch = 0.0f;
    float Roll = 0.0f;
    CString FileName;
    CString PropertyPath;
    CString PropertyValue;

    static CHostEvent Touch(int code, int id, int x, int y);
    static CHostEvent Pointer(int x, int y, int buttons);
    static CHostEvent KeyDown(int symbol);
    // A key going down or up.
    static CHostEvent Key(int symbol, bool down);
    static CHostEvent Navigator(int code);
    static CHostEvent Tilt(float azimuth, float pitch, float roll);
    static CHostEvent Capture(const CString& fileName);
    static CHostEvent Resize(int width, int height);
    static CHostEvent Property(const CString& path, const CString& value);
};

// The pending events in order, in a ring whose slots are kept: it grows (to twice its size) only when more events are
// pending than ever before, so a queue drained every frame takes no block.
class CHostEventRing
{
public:
    static constexpr size_t FirstCapacity = 64;

    void Push(const CHostEvent& event);
    // The oldest event; false when none is pending.
    bool Pop(CHostEvent& event);
    // Drops the pending events; the room for them stays.
    void Clear();
    size_t Size() const { return Count; }
    // How many events can be pending before the ring grows; it never shrinks.
    size_t Capacity() const { return Slots.size(); }

private:
    void Grow();

    std::vector<CHostEvent> Slots;
    size_t Head = 0;
    size_t Count = 0;
};

class CHostEventQueue
{
public:
    static void Push(const CHostEvent& event);
    // False when the queue is empty.
    static bool Pop(CHostEvent& event);
    // Drops the pending events; the room for them stays.
    static void Clear();

    // Starts SDL's event subsystem (it composes with the video and audio subsystems); false when SDL refuses.
    static bool StartSystemEvents();
    // Ends it and forgets the fingers in contact.
    static void StopSystemEvents();
    // Moves every pending SDL event into the queue as device events; nothing before StartSystemEvents.
    static void PumpSystemEvents();
    // One SDL event into the queue; events without a device meaning are dropped.
    static void Translate(const SDL_Event& event);
    // Decodes one UTF-8 character of typed text and moves past it; a broken sequence gives U+FFFD and moves on one
    // byte. The text must not be at its end.
    static unsigned int NextCodePoint(const unsigned char*& text, const unsigned char* end);

    // The size fingers are scaled to when their window cannot be found.
    static const int DefaultScreenWidth = 1024;
    static const int DefaultScreenHeight = 600;
};
