// The desktop's events (SDL) become device events in the one queue.

#include "Platform/host/HostEventQueue.h"
#include "support/AllocationCounter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Runs a test between StartSystemEvents and StopSystemEvents. The helpers put made-up SDL events
// into SDL's queue, and Drain then turns them into device events to compare.
class HostEventQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CHostEventQueue::StartSystemEvents());
        // Starting SDL can queue events of its own, so both queues are emptied after the start and
        // not before it.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        CHostEventQueue::Clear();
    }
    void TearDown() override
    {
        CHostEventQueue::StopSystemEvents();
        CHostEventQueue::Clear();
    }

    // SDL gives finger positions as fractions of the touch surface, from 0 to 1, and not as
    // pixels.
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
        // Motion and button events use different members of SDL's event union, so the position has
        // to go into the one that matches the type.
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

    // One pump translates what SDL holds, then the device queue is popped until it is empty, so
    // the result is in the order of arrival.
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

// The fields a touch test compares. The stream operator below lets a failed comparison print them
// in readable form.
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
    // Finger 5000 gets contact 0 and 5001 gets 1. Lifting 5000 frees 0, which 5002 then takes,
    // although 1 is still in use.
    PushFinger(SDL_FINGERDOWN, 5000, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 5001, 0.25f, 0.0f);
    PushFinger(SDL_FINGERMOTION, 5000, 0.75f, 0.5f);
    PushFinger(SDL_FINGERUP, 5000, 0.75f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 5002, 0.0f, 1.0f);
    PushFinger(SDL_FINGERMOTION, 9999, 0.1f, 0.1f);  // never went down
    const int S = HostEventDomain_Screen;
    // Positions are scaled to 1024 by 600, so (0.5, 0.5) becomes (512, 300). The far edge is not
    // pulled in: a y of 1.0 gives 600. The finger that never went down produces no event.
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
    // SDL can report a finger a second time as a mouse with this id. It is dropped, or one touch
    // would arrive both as a contact and as the pointer.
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
    // Moves are reported with or without the button, and the button state tells them apart: the
    // second move carries 1 because the press before it still holds.
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(HostEventQueueTest, TypedTextGivesOneKeyEventPerCharacter)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    // UTF-8 text is decoded into code points: C3 A9 gives 0xE9 and E2 98 BA gives 0x263A. FF
    // cannot begin a character and becomes 0xFFFD, the replacement character.
    std::strcpy(event.text.text, "a\xC3\xA9\xE2\x98\xBA\xFF");
    SDL_PushEvent(&event);
    // Backspace produces no text, so it has to come from the key event. The digit's key event is
    // ignored, or typing it would count twice.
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
    // A release is the same symbol without the down flag. Arrows, W, A, Enter and Space have
    // symbols of their own, while Q and Z are the letter base plus the capital letter. The repeats
    // and Tab yield nothing.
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
    // Escape stands in for the back gesture and F1 for the swipe down. Closing the window and
    // SDL's quit event both yield an exit, so a reader of the queue must accept two in a row.
    EXPECT_EQ(codes, (std::vector<int>{HostNavigatorEvent_Back, HostNavigatorEvent_SwipeDown,
                                       HostNavigatorEvent_WindowInactive, HostNavigatorEvent_WindowActive,
                                       HostNavigatorEvent_Exit, HostNavigatorEvent_Exit}));
}

// Uses no fixture, so the system events are not started here and the pump has to leave the queue
// empty.
TEST(HostEventQueue, NothingIsPumpedBeforeTheEventsStart)
{
    CHostEventQueue::Clear();
    CHostEventQueue::PumpSystemEvents();
    CHostEvent event;
    EXPECT_FALSE(CHostEventQueue::Pop(event));
}

namespace
{
// Every fourth event carries a path too long for a string's own room, so texts survive the ring's moves.
CHostEvent Numbered(int n)
{
    // Events 3, 7, 11 and so on carry a text, the others are plain touches.
    if (n % 4 != 3)
        return CHostEvent::Touch(HostScreenEvent_TouchMove, 0, n, -n);
    CHostEvent event = CHostEvent::Property(CString("game.settings.a.rather.long.path.") + CString(n), CString(n));
    // The number is stored in X here as well, so the order can be read from the same field for
    // both kinds.
    event.X = n;
    return event;
}
} // namespace

TEST(HostEventRing, EventsComeOutInTheOrderTheyWentInAsTheRingWrapsAndGrows)
{
    // The steps are written in terms of the first capacity, so they still hit the edges of the
    // ring if that constant changes.
    const int C = static_cast<int>(CHostEventRing::FirstCapacity);
    struct SCase
    {
        const char* Name;
        std::vector<int> Steps; // > 0 pushes that many events, < 0 pops that many (fewer when fewer are pending)
        size_t Capacity;        // after the steps
    };
    // No room is taken before the first push, and a full ring doubles. In "grown while wrapped", C
    // - 5 pushed and C - 10 popped leave 5, so C more make C + 5 and force the growth while the
    // contents cross the ring's end. 4 * C + 1 events need three doublings, to 8 * C.
    const std::vector<SCase> cases = {
        {"nothing pushed", {-3}, 0},
        {"filled exactly", {C, -C}, C},
        {"popped past the end", {2, -5, 1}, C},
        {"wrapped around twice", {C - 3, -(C - 3), C, -(C - 1), C - 1, -C}, C},
        {"one more than it holds", {C + 1, -3}, 2 * C},
        {"grown while wrapped", {C - 5, -(C - 10), C, -7}, 2 * C},
        {"grown several times over", {4 * C + 1}, 8 * C},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        CHostEventRing ring;
        int pushed = 0;
        std::vector<int> out;
        CHostEvent event;
        // One of the two loops runs per step, because the other's bound is negative.
        for (const int step : test.Steps)
        {
            for (int i = 0; i < step; ++i)
                ring.Push(Numbered(pushed++));
            for (int i = 0; i < -step && ring.Pop(event); ++i)
                out.push_back(event.X);
        }
        EXPECT_EQ(ring.Capacity(), test.Capacity);
        EXPECT_EQ(ring.Size(), static_cast<size_t>(pushed) - out.size());
        // Empties the ring so that events which were moved during a growth are read back too, with
        // their texts checked against their numbers.
        while (ring.Pop(event))
        {
            if (event.X % 4 == 3)
            {
                EXPECT_EQ(event.PropertyPath, CString("game.settings.a.rather.long.path.") + CString(event.X));
            }
            out.push_back(event.X);
        }
        EXPECT_FALSE(ring.Pop(event));
        EXPECT_EQ(ring.Size(), 0u);
        // The numbers from 0 to pushed - 1 in order show that nothing was lost, doubled or
        // swapped.
        std::vector<int> expected(static_cast<size_t>(pushed));
        for (int n = 0; n < pushed; ++n)
            expected[static_cast<size_t>(n)] = n;
        EXPECT_EQ(out, expected);
    }
}

TEST(HostEventRing, ClearDropsThePendingEventsAndKeepsTheRoom)
{
    CHostEventRing ring;
    for (int n = 0; n < 100; ++n)
        ring.Push(Numbered(n));
    CHostEvent event;
    ASSERT_TRUE(ring.Pop(event));
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    EXPECT_FALSE(ring.Pop(event));
    // The 100 events have to exceed the first capacity but not twice that. A change to the
    // constant may need a different count here.
    EXPECT_EQ(ring.Capacity(), 2 * CHostEventRing::FirstCapacity);
    // 7 is one of the numbers that carry a text, so this also checks that a ring emptied by Clear
    // takes and returns strings correctly.
    ring.Push(Numbered(7));
    ASSERT_TRUE(ring.Pop(event));
    EXPECT_EQ(event.X, 7);
    EXPECT_EQ(event.PropertyPath, CString("game.settings.a.rather.long.path.7"));
    EXPECT_FALSE(ring.Pop(event));
}

TEST(HostEventQueue, FramesOfEventsTakeNoBlockOnceTheQueueHasHeldAsMany)
{
    CHostEventQueue::Clear();
    CHostEvent event;
    // The busiest frame so far: the ring grows to it once.
    for (int n = 0; n < 400; ++n)
        CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_Up, n % 2 == 0));
    while (CHostEventQueue::Pop(event))
    {
    }
    // Taken after the warm-up, so the growth of the ring itself is not counted.
    const size_t before = AllocationCounter::Count();
    // Frames of fingers, keys and tilt, fewer or as many as before, wrapping around the ring.
    for (int frame = 0; frame < 50; ++frame)
    {
        for (int n = 0; n < 3 + frame * 4; ++n)
        {
            CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchMove, n % 5, n, frame));
            CHostEventQueue::Push(CHostEvent::Tilt(0.0f, static_cast<float>(n), 1.0f));
        }
        CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Back));
        // The queue is emptied once per frame. Without that the frames would add up, outgrow the
        // ring and allocate.
        while (CHostEventQueue::Pop(event))
        {
        }
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
}
