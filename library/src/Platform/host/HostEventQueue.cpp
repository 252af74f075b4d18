/*
 * Turns SDL's window, key, text, mouse and finger events into the device's kinds of event and
 * keeps them in order until they are popped. PumpSystemEvents polls SDL and hands each event to
 * Translate, which builds a CHostEvent and pushes it; other callers may push events of their own
 * into the same ring. The ring, the contact table and the mouse button state are shared by the
 * whole process and have no lock. StartSystemEvents must succeed before pumping brings anything;
 * Push, Pop and Clear work without it.
 */
#include "Platform/host/HostEventQueue.h"

#include "framework/core/LogOutput.h"

#include <SDL.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
CHostEventRing Queue;
bool SystemEventsStarted = false;
bool LeftButtonHeld = false;

// SDL's finger ids keep growing; the device's contact numbers are small and come back after a release.
struct SContact
{
    SDL_TouchID Touch;
    SDL_FingerID Finger;
    bool InUse;
};
// The index in this table is the contact number reported as TouchId, so entries are marked free
// and never moved while fingers are down.
std::vector<SContact> Contacts;

int FindContact(SDL_TouchID touch, SDL_FingerID finger)
{
    for (size_t i = 0; i < Contacts.size(); ++i)
        if (Contacts[i].InUse && Contacts[i].Touch == touch && Contacts[i].Finger == finger)
            return static_cast<int>(i);
    return -1;
}

// Gives the finger its present number or else the lowest free one: with contacts 0 and 1 down,
// releasing 0 lets the next finger become 0 again. The table grows only when every number is in
// use.
int ClaimContact(SDL_TouchID touch, SDL_FingerID finger)
{
    const int found = FindContact(touch, finger);
    if (found >= 0)
        return found;
    for (size_t i = 0; i < Contacts.size(); ++i)
        if (!Contacts[i].InUse)
        {
            Contacts[i] = {touch, finger, true};
            return static_cast<int>(i);
        }
    Contacts.push_back({touch, finger, true});
    return static_cast<int>(Contacts.size() - 1);
}

void ScreenSize(Uint32 windowId, int& width, int& height)
{
    // The defaults go in first, so an event without a window, or with one already gone, still gets
    // a usable size.
    width = CHostEventQueue::DefaultScreenWidth;
    height = CHostEventQueue::DefaultScreenHeight;
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (window)
        SDL_GetWindowSize(window, &width, &height);
}

// The code of an SDL key that is held as a control (the arrows, the letters, Enter, Space); 0 for any other key.
int HeldKeySymbol(SDL_Keycode key)
{
    // SDL's letter key codes are the small ASCII letters, so the cast keeps the letter: SDLK_w is
    // 0x77 and becomes 0xF100 + 0x57 = 0xF157.
    if (key >= SDLK_a && key <= SDLK_z)
        return HostLetterKeySymbol(static_cast<char>(key));
    switch (key)
    {
    case SDLK_UP: return HostKeySymbol_Up;
    case SDLK_DOWN: return HostKeySymbol_Down;
    case SDLK_LEFT: return HostKeySymbol_Left;
    case SDLK_RIGHT: return HostKeySymbol_Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return HostKeySymbol_Enter;
    case SDLK_SPACE: return HostKeySymbol_Space;
    default: return 0;
    }
}
} // namespace

CHostEvent CHostEvent::Touch(int code, int id, int x, int y)
{
    CHostEvent event;
    event.Domain = HostEventDomain_Screen;
    event.Code = code;
    event.TouchId = id;
    event.X = x;
    event.Y = y;
    return event;
}

CHostEvent CHostEvent::Pointer(int x, int y, int buttons)
{
    // A pointer event has the layout of a touch with id 0; only the code and Buttons tell them
    // apart.
    CHostEvent event = Touch(HostScreenEvent_Pointer, 0, x, y);
    event.Buttons = buttons;
    return event;
}

CHostEvent CHostEvent::KeyDown(int symbol)
{
    return Key(symbol, true);
}

CHostEvent CHostEvent::Key(int symbol, bool down)
{
    CHostEvent event;
    event.Domain = HostEventDomain_Screen;
    event.Code = HostScreenEvent_Keyboard;
    // A release is a keyboard event without the down flag; there is no separate code for it.
    event.KeyFlags = down ? HostKeyFlag_Down : 0;
    event.KeySymbol = symbol;
    return event;
}

CHostEvent CHostEvent::Navigator(int code)
{
    CHostEvent event;
    event.Domain = HostEventDomain_Navigator;
    event.Code = code;
    return event;
}

CHostEvent CHostEvent::Tilt(float azimuth, float pitch, float roll)
{
    CHostEvent event;
    event.Domain = HostEventDomain_Sensor;
    event.Code = HostSensorEvent_AzimuthPitchRoll;
    event.Azimuth = azimuth;
    event.Pitch = pitch;
    event.Roll = roll;
    return event;
}

CHostEvent CHostEvent::Resize(int width, int height)
{
    return Touch(HostScreenEvent_Resize, 0, width, height);
}

CHostEvent CHostEvent::Capture(const CString& fileName)
{
    CHostEvent event;
    event.Domain = HostEventDomain_Capture;
    event.FileName = fileName;
    return event;
}

CHostEvent CHostEvent::Property(const CString& path, const CString& value)
{
    CHostEvent event;
    event.Domain = HostEventDomain_Property;
    event.PropertyPath = path;
    event.PropertyValue = value;
    return event;
}

// The first byte tells how many continuation bytes follow, and each of those adds six bits. Since
// text always moves past at least the first byte, a caller's loop over the text ends even on
// broken input.
unsigned int CHostEventQueue::NextCodePoint(const unsigned char*& text, const unsigned char* end)
{
    const unsigned char first = *text++;
    if (first < 0x80)
        return first;
    // Bytes 0x80 to 0xBF are continuation bytes and cannot start a character, which -1 marks.
    const int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask drops the length bits: for the bytes C3 A9, extra is 1, C3 & 1F gives 3, and (3 <<
    // 6) | 29 gives E9, the letter é.
    unsigned int code = first & (0x3F >> extra);
    for (int i = 0; i < extra; ++i)
    {
        // The byte that does not fit is left unread, so it starts the next character instead of
        // being swallowed.
        if (text >= end || (*text & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (*text++ & 0x3F);
    }
    return code;
}

void CHostEventRing::Push(const CHostEvent& event)
{
    // A new ring has no slots, so Count equals the size at 0 and Grow runs before the modulo below
    // could divide by zero.
    if (Count == Slots.size())
        Grow();
    // With 64 slots, Head 60 and 10 pending events, the new one goes to 70 % 64 = slot 6.
    Slots[(Head + Count) % Slots.size()] = event;
    ++Count;
}

bool CHostEventRing::Pop(CHostEvent& event)
{
    if (Count == 0)
        return false;
    // Moving hands the texts over without a copy; the slot is free afterwards and the next Push to
    // reach it assigns all of it.
    event = std::move(Slots[Head]);
    Head = (Head + 1) % Slots.size();
    --Count;
    return true;
}

void CHostEventRing::Clear()
{
    // The texts of the events dropped go with them; the slots stay.
    for (; Count > 0; --Count, Head = (Head + 1) % Slots.size())
        Slots[Head] = CHostEvent();
    Head = 0;
}

// Lays the pending events out from slot 0 in their order, oldest first, which is why Head restarts
// at 0. Copying the slots straight across would break the order of a ring that had wrapped round.
void CHostEventRing::Grow()
{
    std::vector<CHostEvent> grown(Slots.empty() ? FirstCapacity : Slots.size() * 2);
    for (size_t i = 0; i < Count; ++i)
        grown[i] = std::move(Slots[(Head + i) % Slots.size()]);
    Slots.swap(grown);
    Head = 0;
}

void CHostEventQueue::Push(const CHostEvent& event)
{
    Queue.Push(event);
}

bool CHostEventQueue::Pop(CHostEvent& event)
{
    return Queue.Pop(event);
}

void CHostEventQueue::Clear()
{
    Queue.Clear();
}

bool CHostEventQueue::StartSystemEvents()
{
    // SDL counts the starts of a subsystem, so a second call must not start it again:
    // StopSystemEvents gives back just one.
    if (SystemEventsStarted)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    {
        CLogOutput::Printf("WARNING: SDL events: %s\n", SDL_GetError());
        return false;
    }
    SystemEventsStarted = true;
    return true;
}

void CHostEventQueue::StopSystemEvents()
{
    if (!SystemEventsStarted)
        return;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    SystemEventsStarted = false;
    // Their releases will not arrive any more, so the numbers begin at 0 after the next start.
    // Events already queued stay pending.
    Contacts.clear();
    LeftButtonHeld = false;
}

void CHostEventQueue::PumpSystemEvents()
{
    if (!SystemEventsStarted)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

void CHostEventQueue::Translate(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
        break;
    case SDL_WINDOWEVENT:
        // SDL also sends SDL_QUIT after the last window is closed, so one closing can queue two
        // exits.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Push(CHostEvent::Navigator(HostNavigatorEvent_WindowInactive));
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Push(CHostEvent::Navigator(HostNavigatorEvent_WindowActive));
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Push(CHostEvent::Resize(event.window.data1, event.window.data2));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Held keys report both ways, so a held key can be told from a tapped one; auto-repeat adds nothing. A letter
        // typed as text still comes as text input too.
        const int held = HeldKeySymbol(event.key.keysym.sym);
        // A held key never reaches the single-press keys below, whether it is repeated or not.
        if (held != 0)
        {
            if (event.key.repeat == 0)
                Push(CHostEvent::Key(held, event.type == SDL_KEYDOWN));
            break;
        }
        // The keys below report their press only, so nothing ever tells that they came up.
        if (event.type == SDL_KEYUP)
            break;
        // Escape, F1 and Backspace let auto-repeat through, so holding Backspace keeps deleting.
        // F4 and F6 are switches and refuse it, or holding them would flip the setting again and
        // again.
        if (event.key.keysym.sym == SDLK_ESCAPE)
            Push(CHostEvent::Navigator(HostNavigatorEvent_Back));
        else if (event.key.keysym.sym == SDLK_F1)
            Push(CHostEvent::Navigator(HostNavigatorEvent_SwipeDown));
        else if (event.key.keysym.sym == SDLK_BACKSPACE)
            Push(CHostEvent::KeyDown(HostKeySymbol_Backspace));
        else if (event.key.keysym.sym == SDLK_F4 && event.key.repeat == 0)
            Push(CHostEvent::KeyDown(HostKeySymbol_F4));
        else if (event.key.keysym.sym == SDLK_F6 && event.key.repeat == 0)
            Push(CHostEvent::KeyDown(HostKeySymbol_F6));
        break;
    }
    case SDL_TEXTINPUT:
    {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(event.text.text);
        const unsigned char* end = text + SDL_strlen(event.text.text);
        // One text event can carry several characters, and each becomes a key press with its code
        // point as symbol. Pressing W thus gives the held key 0xF157 and, where text input is on,
        // also the typed 0x77.
        while (text < end)
            Push(CHostEvent::KeyDown(static_cast<int>(NextCodePoint(text, end))));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches come as finger events of their own.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        // Kept for the motion events, which report the button along with each position.
        LeftButtonHeld = event.type == SDL_MOUSEBUTTONDOWN;
        Push(CHostEvent::Pointer(event.button.x, event.button.y, LeftButtonHeld ? HostPointerButton_Left : 0));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        Push(CHostEvent::Pointer(event.motion.x, event.motion.y, LeftButtonHeld ? HostPointerButton_Left : 0));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Looked up before the kind is checked, since motion and release need the number given on
        // the way down.
        int contact = FindContact(event.tfinger.touchId, event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
            contact = ClaimContact(event.tfinger.touchId, event.tfinger.fingerId);
        if (contact < 0)
            break; // motion or release of a finger never seen going down
        int width = 0;
        int height = 0;
        ScreenSize(event.tfinger.windowID, width, height);
        // SDL gives finger positions as fractions of the window: 0.5 across a window 1024 wide
        // becomes 512.
        const int x = static_cast<int>(std::lround(event.tfinger.x * static_cast<float>(width)));
        const int y = static_cast<int>(std::lround(event.tfinger.y * static_cast<float>(height)));
        const int code = event.type == SDL_FINGERDOWN     ? HostScreenEvent_TouchDown
                         : event.type == SDL_FINGERMOTION ? HostScreenEvent_TouchMove
                                                          : HostScreenEvent_TouchRelease;
        // Freed after the lookup; the local contact still carries the number into the release
        // event below.
        if (event.type == SDL_FINGERUP)
            Contacts[static_cast<size_t>(contact)].InUse = false;
        Push(CHostEvent::Touch(code, contact, x, y));
        break;
    }
    default:
        break;
    }
}
