// The desktop's events (SDL) become device events in the one queue.

#include "Platform/host/HostEventQueue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class HostEventQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CHostEventQueue::StartSystemEvents());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        CHostEventQueue::Clear();
    }
    void TearDown() override
    {
        CHostEventQueue::StopSystemEvents();
        CHostEventQueue::Clear();
    }

    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }
    static void PushKey(SDL_Keycode key, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    }
    static void PushWindow(Uint8 what)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
    static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.which = which;
            event.motion.x = x;
            event.motion.y = y;
        }
        else
        {
            event.button.which = which;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    static std::vector<CHostEvent> Drain()
    {
        CHostEventQueue::PumpSystemEvents();
        std::vector<CHostEvent> events;
        CHostEvent event;
        while (CHostEventQueue::Pop(event))
            events.push_back(event);
        return events;
    }
};

struct SBrief
{
    int Domain;
    int Code;
    int Id;
    int X;
    int Y;
    bool operator==(const SBrief& other) const
    {
        return Domain == other.Domain && Code == other.Code && Id == other.Id && X == other.X && Y == other.Y;
    }
};

std::ostream& operator<<(std::ostream& out, const SBrief& e)
{
    return out << "{" << e.Domain << " " << e.Code << " " << e.Id << " " << e.X << " " << e.Y << "}";
}

std::vector<SBrief> Touches(const std::vector<CHostEvent>& events)
{
    std::vector<SBrief> brief;
    for (const CHostEvent& e : events)
        brief.push_back({e.Domain, e.Code, e.TouchId, e.X, e.Y});
    return brief;
}
} // namespace

TEST_F(HostEventQueueTest, FingersGetTheSmallestFreeContactNumber)
{
    PushFinger(SDL_FINGERDOWN, 5000, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 5001, 0.25f, 0.0f);
    PushFinger(SDL_FINGERMOTION, 5000, 0.75f, 0.5f);
    PushFinger(SDL_FINGERUP, 5000, 0.75f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 5002, 0.0f, 1.0f);
    PushFinger(SDL_FINGERMOTION, 9999, 0.1f, 0.1f);  // never went down
    const int S = HostEventDomain_Screen;
    EXPECT_EQ(Touches(Drain()), (std::vector<SBrief>{{S, HostScreenEvent_TouchDown, 0, 512, 300},
                                                     {S, HostScreenEvent_TouchDown, 1, 256, 0},
                                                     {S, HostScreenEvent_TouchMove, 0, 768, 300},
                                                     {S, HostScreenEvent_TouchRelease, 0, 768, 300},
                                                     {S, HostScreenEvent_TouchDown, 0, 0, 600}}));
}

TEST_F(HostEventQueueTest, TheLeftMouseButtonDrivesThePointer)
{
    PushMouse(SDL_MOUSEMOTION, 3, 4);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    PushMouse(SDL_MOUSEMOTION, 11, 21);
    PushMouse(SDL_MOUSEBUTTONUP, 12, 22);
    PushMouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);  // a finger's copy
    std::vector<int> buttons;
    std::vector<SBrief> brief;
    for (const CHostEvent& e : Drain())
    {
        buttons.push_back(e.Buttons);
        brief.push_back({e.Domain, e.Code, e.TouchId, e.X, e.Y});
    }
    const int S = HostEventDomain_Screen;
    const int P = HostScreenEvent_Pointer;
    EXPECT_EQ(brief, (std::vector<SBrief>{{S, P, 0, 3, 4}, {S, P, 0, 10, 20}, {S, P, 0, 11, 21}, {S, P, 0, 12, 22}}));
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(HostEventQueueTest, TypedTextGivesOneKeyEventPerCharacter)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "a\xC3\xA9\xE2\x98\xBA\xFF");
    SDL_PushEvent(&event);
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_1);  // a typed digit arrives as text only
    std::vector<int> symbols;
    for (const CHostEvent& e : Drain())
    {
        EXPECT_EQ(e.Code, HostScreenEvent_Keyboard);
        EXPECT_EQ(e.KeyFlags, HostKeyFlag_Down);
        symbols.push_back(e.KeySymbol);
    }
    EXPECT_EQ(symbols, (std::vector<int>{'a', 0xE9, 0x263A, 0xFFFD, HostKeySymbol_Backspace}));
}

TEST_F(HostEventQueueTest, HeldKeysReportGoingDownAndUpButNotTheirRepeats)
{
    PushKey(SDLK_UP);
    PushKey(SDLK_UP, SDL_KEYDOWN, 1);
    PushKey(SDLK_LEFT);
    PushKey(SDLK_UP, SDL_KEYUP);
    PushKey(SDLK_RIGHT);
    PushKey(SDLK_DOWN);
    PushKey(SDLK_w);
    PushKey(SDLK_w, SDL_KEYDOWN, 1);
    PushKey(SDLK_a, SDL_KEYUP);
    PushKey(SDLK_q);
    PushKey(SDLK_q, SDL_KEYDOWN, 1);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_SPACE, SDL_KEYUP);
    PushKey(SDLK_z, SDL_KEYUP);
    PushKey(SDLK_TAB);
    std::vector<std::pair<int, int>> keys;
    for (const CHostEvent& e : Drain())
    {
        EXPECT_EQ(e.Code, HostScreenEvent_Keyboard);
        keys.emplace_back(e.KeySymbol, e.KeyFlags);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{HostKeySymbol_Up, HostKeyFlag_Down},
                                                      {HostKeySymbol_Left, HostKeyFlag_Down},
                                                      {HostKeySymbol_Up, 0},
                                                      {HostKeySymbol_Right, HostKeyFlag_Down},
                                                      {HostKeySymbol_Down, HostKeyFlag_Down},
                                                      {HostKeySymbol_W, HostKeyFlag_Down},
                                                      {HostKeySymbol_A, 0},
                                                      {HostKeySymbol_LetterBase + 'Q', HostKeyFlag_Down},
                                                      {HostKeySymbol_Enter, HostKeyFlag_Down},
                                                      {HostKeySymbol_Space, 0},
                                                      {HostKeySymbol_LetterBase + 'Z', 0}}));
}

TEST_F(HostEventQueueTest, WindowAndGestureKeysBecomeNavigatorEvents)
{
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_F1);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<int> codes;
    for (const CHostEvent& e : Drain())
    {
        EXPECT_EQ(e.Domain, HostEventDomain_Navigator);
        codes.push_back(e.Code);
    }
    EXPECT_EQ(codes, (std::vector<int>{HostNavigatorEvent_Back, HostNavigatorEvent_SwipeDown,
                                       HostNavigatorEvent_WindowInactive, HostNavigatorEvent_WindowActive,
                                       HostNavigatorEvent_Exit, HostNavigatorEvent_Exit}));
}

TEST(HostEventQueue, NothingIsPumpedBeforeTheEventsStart)
{
    CHostEventQueue::Clear();
    CHostEventQueue::PumpSystemEvents();
    CHostEvent event;
    EXPECT_FALSE(CHostEventQueue::Pop(event));
}
