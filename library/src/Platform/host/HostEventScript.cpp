/*
 * Reads a text script of timed input and plays it into CHostEventQueue frame by frame. Parse turns
 * each line into an entry of Lines, a frame step or a scale for touch positions, then sorts by
 * frame; QueueFrame, called with a rising frame number, pushes what has come due. A wait line
 * stops the script until Condition holds or time runs out, and Held counts the frames lost that
 * way, so frame - Held is the script's own frame. Hold rules are separate: each QueueFrame asks
 * Condition about them and presses or releases keys to match.
 */
#include "Platform/host/HostEventScript.h"

#include "Platform/host/HostScreen.h"
#include "Platform/host/HostWindow.h"
#include "framework/core/LogOutput.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const CHostEventScript::EnvironmentVariable = "HOLLOWPINE_EVENT_SCRIPT";

namespace
{
bool IsBlank(char c)
{
    // The carriage return counts as a blank so that lines ending in CR LF leave none on their last
    // word.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits at blanks; the position after each word is kept so "text" can take the rest of the line.
std::vector<std::pair<std::string, size_t>> Words(const std::string& line)
{
    // Each word comes with the index just past it: in "5 text hi" the word "text" comes with 6.
    std::vector<std::pair<std::string, size_t>> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.emplace_back(line.substr(start, i - start), i);
    }
    return words;
}

// The whole word must be a decimal number: "12x" and an empty word fail. errno is cleared first
// because strtol reports overflow only through it. On failure value may still have been
// overwritten.
bool ToLong(const std::string& word, long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && end != word.c_str() && *end == '\0';
}

bool ToInt(const std::string& word, int& value)
{
    long wide = 0;
    // long can be wider than int, so the range is checked before the cast. The lowest int,
    // -2147483648, is refused too.
    if (!ToLong(word, wide) || wide < -2147483647L || wide > 2147483647L)
        return false;
    value = static_cast<int>(wide);
    return true;
}

bool ToFloat(const std::string& word, float& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    // strtof reads "inf" and "nan" without an error, so they are turned away here; a script number
    // such as a wait time must be finite.
    return errno == 0 && end != word.c_str() && *end == '\0' && std::isfinite(value);
}

// An orientation reading in degrees never goes further round than this either way.
const float MaxDegrees = 360.0f;
// A wait is for another process on this machine: ten minutes of game time is far more than any needs.
const float MaxWaitSeconds = 600.0f;

// A property path is names of letters, digits and underscores joined by single dots: nothing the property tree would
// read as a macro or an empty name.
bool IsPropertyPath(const std::string& path)
{
    const size_t MaxPathLength = 256;
    if (path.empty() || path.size() > MaxPathLength || path.front() == '.' || path.back() == '.')
        return false;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // A dot needs a character other than a dot before it, so "a..b" fails. Reading path[i - 1]
        // is in bounds because the first character was already found not to be a dot. isalnum
        // needs the unsigned value.
        if (c == '.' ? path[i - 1] == '.' : !(std::isalnum(c) || c == '_'))
            return false;
    }
    return true;
}
// The key a name stands for: up, down, left, right, a letter from a to z, enter, space, f4 or f6; 0 for any other.
int KeySymbol(const std::string& name)
{
    static const struct
    {
        const char* Name;
        int Symbol;
    } keys[] = {{"up", HostKeySymbol_Up},       {"down", HostKeySymbol_Down},   {"left", HostKeySymbol_Left},
                {"right", HostKeySymbol_Right}, {"enter", HostKeySymbol_Enter}, {"space", HostKeySymbol_Space},
                {"f4", HostKeySymbol_F4},       {"f6", HostKeySymbol_F6}};
    // Only small letters count here, although HostLetterKeySymbol takes both cases: "w" gives
    // 0xF157 and "W" gives 0.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return HostLetterKeySymbol(name[0]);
    for (const auto& entry : keys)
        if (name == entry.Name)
            return entry.Symbol;
    return 0;
}
} // namespace

// Replaces the whole script and its playing state, so playing starts again from the first line. A
// bad line is logged and left out while the others still count. Loaded stays false here; Load sets
// it afterwards.
void CHostEventScript::Parse(const CString& text)
{
    Loaded = false;
    Lines.clear();
    Steps.clear();
    Waits.clear();
    Holds.clear();
    Rules.clear();
    HeldKeys.clear();
    Next = 0;
    Held = 0;
    Waiting = false;
    Tilts = false;
    PositionsWidth = PositionsHeight = 0;
    const std::string all(text.c_str(), text.length());
    size_t start = 0;
    int lineNumber = 0;
    // The comparison includes the end so that a last line without a newline is read. A text ending
    // in a newline gives one more empty line, which ParseLine passes over.
    while (start <= all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        ++lineNumber;
        ParseLine(CString(all.c_str() + start, static_cast<unsigned int>(end - start)), lineNumber);
        start = end + 1;
    }
    // The sort must be stable: lines of one frame keep their order in the text, so a touch down
    // stays before its up. Waits and Holds are not sorted, since lines refer to them by position.
    std::stable_sort(Lines.begin(), Lines.end(), [](const SLine& a, const SLine& b) { return a.Frame < b.Frame; });
    std::stable_sort(Steps.begin(), Steps.end(), [](const SStep& a, const SStep& b) { return a.Frame < b.Frame; });
}

// Reads one line of the form frame, command, arguments: words[0] is the frame, words[1] the
// command and words[2] the first argument. Gives true for a line taken in, and for blank lines and
// those starting with #; false after logging a warning, with nothing added.
bool CHostEventScript::ParseLine(const CString& lineText, int lineNumber)
{
    const std::string line(lineText.c_str(), lineText.length());
    const auto words = Words(line);
    if (words.empty() || words[0].first[0] == '#')
        return true;

    // Returns false so that a branch can log its reason and leave in one statement.
    auto fail = [&](const char* why) {
        CLogOutput::Printf("WARNING: event script line %d: %s: '%s'\n", lineNumber, why, lineText.c_str());
        return false;
    };

    long frame = 0;
    if (!ToLong(words[0].first, frame) || frame < 1)
        return fail("the frame is not a number from 1");
    if (words.size() < 2)
        return fail("no command");
    const std::string& command = words[1].first;
    // Every branch checks this count before it reads words[2] and beyond, which keeps the indexing
    // in bounds.
    const size_t arguments = words.size() - 2;
    CHostEvent event;

    if (command == "step")
    {
        float seconds = 0.0f;
        // The count is tested first because words[3] exists only with two arguments.
        const bool paced = arguments == 2 && words[3].first == "paced";
        if ((arguments != 1 && !paced) || !ToFloat(words[2].first, seconds) || seconds < 0.0f || seconds > 0.1f)
            return fail("step takes a frame time from 0 to 0.1 seconds, and maybe paced");
        // A step lasts until the next one. A step of 0 ends it: FrameTime then gives 0, just as
        // before the first step.
        Steps.push_back({frame, seconds, paced});
        return true;
    }
    if (command == "touch")
    {
        int id = 0;
        int x = 0;
        int y = 0;
        if (arguments != 4)
            return fail("touch takes down, move or up, an id and a position");
        const std::string& phase = words[2].first;
        const int code = phase == "down" ? HostScreenEvent_TouchDown
                         : phase == "move" ? HostScreenEvent_TouchMove
                         : phase == "up"   ? HostScreenEvent_TouchRelease
                                           : 0;
        // No touch code is 0, so 0 can stand for an unknown phase.
        if (code == 0)
            return fail("touch takes down, move or up");
        if (!ToInt(words[3].first, id) || !ToInt(words[4].first, x) || !ToInt(words[5].first, y))
            return fail("touch takes whole numbers");
        // The size is taken while the script is read, so a resize during play does not move the
        // touches already stored.
        const CHostDisplayDescription& display = CHostScreen::GetDisplay();
        // Without an earlier positions line, x and y are pixels of the window. With "positions
        // 1024 600" and a window 2048 wide, x = 512 becomes 512 * 2048 / 1024 = 1024.
        if (PositionsWidth > 0)
        {
            if (x < 0 || y < 0 || x >= PositionsWidth || y >= PositionsHeight)
                return fail(CString::Printf("the position is outside the %d x %d of the positions line", PositionsWidth,
                                            PositionsHeight)
                                .c_str());
            // The same place on the window's own size: the screens lay themselves out by the window's size.
            x = static_cast<int>(static_cast<long long>(x) * display.Width / PositionsWidth);
            // The product is made in long long so that it cannot overflow int. Rounding down keeps
            // a position inside the positions area inside the window as well.
            y = static_cast<int>(static_cast<long long>(y) * display.Height / PositionsHeight);
        }
        // A screen reports touches on itself only.
        if (x < 0 || y < 0 || x >= display.Width || y >= display.Height)
            return fail(CString::Printf("the position is outside the %d x %d window", display.Width, display.Height)
                            .c_str());
        event = CHostEvent::Touch(code, id, x, y);
    }
    else if (command == "tilt")
    {
        float azimuth = 0.0f;
        float pitch = 0.0f;
        float roll = 0.0f;
        if (arguments != 3 || !ToFloat(words[2].first, azimuth) || !ToFloat(words[3].first, pitch) ||
            !ToFloat(words[4].first, roll))
            return fail("tilt takes azimuth, pitch and roll in degrees");
        if (std::fabs(azimuth) > MaxDegrees || std::fabs(pitch) > MaxDegrees || std::fabs(roll) > MaxDegrees)
            return fail("tilt angles lie between -360 and 360 degrees");
        event = CHostEvent::Tilt(azimuth, pitch, roll);
        // Remembers that the script has at least one tilt line; Parse clears it.
        Tilts = true;
    }
    else if (command == "text")
    {
        if (arguments == 0)
            return fail("text takes characters");
        // Everything after the one blank that follows the command, blanks included.
        size_t i = words[1].second + 1;
        // For "5 text  hi" with two blanks, "text" ends at 6, so the typed part starts at 7 and
        // keeps the second blank: " hi".
        const std::string typed = line.substr(std::min(i, line.size()));
        size_t end = typed.size();
        // Words skips a carriage return by itself, but this branch takes the raw line and has to
        // cut it off.
        while (end > 0 && typed[end - 1] == '\r')
            --end;
        const unsigned char* next = reinterpret_cast<const unsigned char*>(typed.data());
        const unsigned char* last = next + end;
        // Each character becomes a line of its own with the same frame, and the stable sort in
        // Parse keeps them in typed order.
        while (next < last)
            Lines.push_back({frame, CHostEvent::KeyDown(static_cast<int>(CHostEventQueue::NextCodePoint(next, last)))});
        return true;
    }
    else if (command == "key")
    {
        // A wrong count gives symbol 0 and a null phase, so the check below fails before words[3]
        // could be read.
        const int symbol = arguments == 2 ? KeySymbol(words[2].first) : 0;
        const std::string* phase = arguments == 2 ? &words[3].first : nullptr;
        if (symbol == 0 || !phase || (*phase != "down" && *phase != "up"))
            return fail("key takes up, down, left, right, a letter from a to z, enter, space, f4 or f6 and then down "
                        "or up");
        event = CHostEvent::Key(symbol, *phase == "down");
    }
    else if (command == "hold")
    {
        SHold hold;
        hold.Symbol = arguments >= 2 ? KeySymbol(words[2].first) : 0;
        const bool off = arguments == 2 && words[3].first == "off";
        // Used only to check that the word is a number; the rule keeps the word itself as text for
        // Condition.
        float number = 0.0f;
        const bool rule = arguments == 5 && words[3].first == "while" && IsPropertyPath(words[4].first) &&
                          (words[5].first == "above" || words[5].first == "below") &&
                          ToFloat(words[6].first, number);
        if (hold.Symbol == 0 || (!off && !rule))
            return fail("hold takes a key as key does and then off, or while, a property path, above or below and a "
                        "number");
        // For off, Kind stays empty, and that is how StartHold knows it from a rule.
        if (rule)
        {
            hold.Kind = CString(words[5].first.c_str());
            hold.Path = CString(words[4].first.c_str());
            hold.Value = CString(words[6].first.c_str());
        }
        Holds.push_back(hold);
        // The entry carries the hold's number counted from 1, because 0 means that the line has no
        // hold. Its event stays at the defaults and is not pushed.
        Lines.push_back({frame, CHostEvent(), 0, Holds.size()});
        return true;
    }
    else if (command == "resize")
    {
        int width = 0;
        int height = 0;
        if (arguments != 2 || !ToInt(words[2].first, width) || !ToInt(words[3].first, height) ||
            width < 1 || height < 1 || width > CHostWindow::MaxSide || height > CHostWindow::MaxSide)
            return fail(CString::Printf("resize takes a width and a height from 1 to %d", CHostWindow::MaxSide).c_str());
        event = CHostEvent::Resize(width, height);
    }
    else if (command == "positions")
    {
        int width = 0;
        int height = 0;
        if (arguments != 2 || !ToInt(words[2].first, width) || !ToInt(words[3].first, height) || width < 1 ||
            height < 1 || width > CHostWindow::MaxSide || height > CHostWindow::MaxSide)
            return fail(
                CString::Printf("positions takes a width and a height from 1 to %d", CHostWindow::MaxSide).c_str());
        // Takes effect while the text is read: it applies to the touch lines further down,
        // whatever frame it names, until another positions line. The frame must still be valid.
        PositionsWidth = width;
        PositionsHeight = height;
        return true;
    }
    else if (command == "set")
    {
        // Words splits at blanks, so a value containing one counts as two arguments and is
        // refused.
        if (arguments != 2 || !IsPropertyPath(words[2].first))
            return fail("set takes a property path (names joined by dots) and one value");
        event = CHostEvent::Property(CString(words[2].first.c_str()), CString(words[3].first.c_str()));
    }
    else if (command == "wait")
    {
        SWait wait;
        // A property wait has three arguments, or four with a value: "5 wait 30 property a.b 7".
        // The count is tested before words[4] is read.
        const bool property = arguments >= 3 && words[3].first == "property" && arguments <= 4 &&
                              IsPropertyPath(words[4].first);
        const bool widget = arguments == 3 && words[3].first == "widget";
        // An absent time is passed on as an empty word, which ToFloat refuses. Zero is refused
        // too, so a wait always has some time to run.
        if (!ToFloat(words.size() > 2 ? words[2].first : std::string(), wait.Seconds) || wait.Seconds <= 0.0f ||
            wait.Seconds > MaxWaitSeconds || (!property && !widget))
            return fail(CString::Printf("wait takes up to %g seconds and then property, a property path and maybe a "
                                        "value, or widget and a name",
                                        static_cast<double>(MaxWaitSeconds))
                            .c_str());
        wait.Kind = CString(words[3].first.c_str());
        wait.Name = CString(words[4].first.c_str());
        if (arguments == 4)
            wait.Value = CString(words[5].first.c_str());
        Waits.push_back(wait);
        // The wait's number counts from 1, as 0 marks a line without a wait. Having its own entry
        // in Lines puts the wait in order among the events of its frame.
        Lines.push_back({frame, CHostEvent(), Waits.size()});
        return true;
    }
    else if (command == "capture")
    {
        // The name is a single word, so it cannot contain blanks.
        if (arguments != 1)
            return fail("capture takes one file name");
        event = CHostEvent::Capture(CString(words[2].first.c_str()));
    }
    else
    {
        static const struct
        {
            const char* Name;
            int Code;
        } navigator[] = {{"back", HostNavigatorEvent_Back},
                         {"swipe-down", HostNavigatorEvent_SwipeDown},
                         {"inactive", HostNavigatorEvent_WindowInactive},
                         {"active", HostNavigatorEvent_WindowActive},
                         {"exit", HostNavigatorEvent_Exit}};
        int code = 0;
        for (const auto& entry : navigator)
            if (command == entry.Name)
                code = entry.Code;
        // No navigator event has the code 0, so it means that no name matched. The command is
        // checked before its arguments so that the warning names the real mistake.
        if (code == 0)
            return fail("unknown command");
        if (arguments != 0)
            return fail("the command takes no arguments");
        event = CHostEvent::Navigator(code);
    }
    Lines.push_back({frame, event});
    return true;
}

// Gives false only when the file cannot be read; bad lines inside it are just logged. A failed
// load also drops the previous script, so none of it goes on playing.
bool CHostEventScript::Load(const CString& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    // A folder opens but reads nothing: its read error counts as unreadable too.
    int error = file ? 0 : errno;
    if (file)
    {
        char block[4096];
        size_t got = 0;
        // Cleared so that an old error is not reported as the reason for a failed read.
        errno = 0;
        while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
            text.append(block, got);
        // fread gives 0 both at the end of the file and on an error, and only ferror tells them
        // apart. EIO stands in when no reason was set.
        if (std::ferror(file))
            error = errno ? errno : EIO;
        std::fclose(file);
    }
    if (error != 0)
    {
        CLogOutput::Printf("ERROR: cannot read the event script '%s': %s\n", path.c_str(), std::strerror(error));
        Parse(CString());
        return false;
    }
    Parse(CString(text.c_str(), static_cast<unsigned int>(text.size())));
    // Comes after Parse, which resets it.
    Loaded = true;
    return true;
}

bool CHostEventScript::LoadFromEnvironment()
{
    const char* path = std::getenv(EnvironmentVariable);
    // Having no script is not a failure: the result is true with an empty script, and Loaded stays
    // false.
    if (!path || !*path)
    {
        Parse(CString());
        return true;
    }
    return Load(CString(path));
}

long CHostEventScript::GetLastLineFrame() const
{
    // Both lists are in frame order.
    const long lastLine = Lines.empty() ? 0 : Lines.back().Frame;
    const long lastStep = Steps.empty() ? 0 : Steps.back().Frame;
    // Frames spent waiting push the rest of the script back: a last line at frame 100 with 7 held
    // frames is due at 107. The result can therefore still grow while the script plays.
    return std::max(lastLine, lastStep) + Held;
}

// The step in force at a frame, or null before the first. With steps at 10 and 50 and 5 held
// frames, frame 54 is script frame 49 and still has the step from 10.
const CHostEventScript::SStep* CHostEventScript::StepOf(long frame) const
{
    frame -= Held;
    const SStep* found = nullptr;
    for (const SStep& step : Steps)
    {
        // The steps are sorted, so none after this one can apply. Of several with the same frame,
        // the last in the text wins.
        if (step.Frame > frame)
            break;
        found = &step;
    }
    return found;
}

// Seconds of game time for the frame; 0 means that the script sets none.
float CHostEventScript::FrameTime(long frame) const
{
    const SStep* step = StepOf(frame);
    return step ? step->Seconds : 0.0f;
}

bool CHostEventScript::FramePaced(long frame) const
{
    const SStep* step = StepOf(frame);
    return step && step->Paced && step->Seconds > 0.0f;
}

// Asked once a frame while its wait is the next line. True means that the script may go on,
// whether the condition came true or the time ran out; only the log tells which.
bool CHostEventScript::WaitOver(const SWait& wait, long frame)
{
    const char* what = wait.Kind == "widget" ? "the widget" : "the property";
    const auto now = std::chrono::steady_clock::now();
    if (!Waiting)
    {
        // The first ask starts the clocks and then goes straight on to the condition, so a wait
        // already fulfilled costs no frame.
        Waiting = true;
        WaitStart = WaitLast = now;
        WaitedFrames = 0;
        WaitedSeconds = 0.0;
    }
    // Without a Condition no wait can be fulfilled, and each one runs until its time is over.
    if (Condition && Condition(wait.Kind, wait.Name, wait.Value))
    {
        // No count of the frames it took: that follows the other process's speed, and the log stays the same.
        CLogOutput::Printf("event script: waited for %s %s%s%s\n", what, wait.Name.c_str(), wait.Value.empty() ? "" : " = ",
                           wait.Value.c_str());
        Waiting = false;
        return true;
    }
    // The wait counts the game time of the frames that run meanwhile (the clock's, without a step): a machine that
    // draws slowly waits as many frames as a fast one. The real time only stops a run whose frames barely move.
    const float step = FrameTime(frame);
    // With a step of 0.05 s, a wait of 1 s gives up at the 20th ask, however long those frames
    // really took.
    WaitedSeconds += step > 0.0f ? static_cast<double>(step) : std::chrono::duration<double>(now - WaitLast).count();
    WaitLast = now;
    ++WaitedFrames;
    const double real = std::chrono::duration<double>(now - WaitStart).count();
    // A wait of 30 s has a real limit of 10 * 30 + 300 = 600 s.
    const double realLimit = 10.0 * static_cast<double>(wait.Seconds) + 300.0;
    if (WaitedSeconds < static_cast<double>(wait.Seconds) && real < realLimit)
        return false;
    if (real >= realLimit)
        CLogOutput::Printf("WARNING: event script: gave up waiting for %s %s%s%s after %.0f s of real time: %ld frames, "
                           "%.1f s of game time, had run\n",
                           what, wait.Name.c_str(), wait.Value.empty() ? "" : " = ", wait.Value.c_str(), real,
                           WaitedFrames, WaitedSeconds);
    else
        CLogOutput::Printf("WARNING: event script: waited %g s (%ld frames) for %s %s%s%s in vain\n",
                           static_cast<double>(wait.Seconds), WaitedFrames, what, wait.Name.c_str(),
                           wait.Value.empty() ? "" : " = ", wait.Value.c_str());
    // Cleared so that the next wait line starts its own clocks.
    Waiting = false;
    return true;
}

// Pushes every line due by this frame, in order, and stops at a wait that is not over. Lines of
// skipped frames are caught up, because the test is for frames up to this one.
void CHostEventScript::QueueFrame(long frame)
{
    while (Next < Lines.size() && Lines[Next].Frame <= frame - Held)
    {
        // Hold and Wait are numbers counted from 1, hence the - 1 below; with both at 0 the line
        // is a plain event.
        const SLine& line = Lines[Next];
        if (line.Hold != 0)
            StartHold(Holds[line.Hold - 1]);
        else if (line.Wait == 0)
            CHostEventQueue::Push(line.Event);
        else if (!WaitOver(Waits[line.Wait - 1], frame))
        {
            // This frame runs without the script: the lines after the wait come a frame later.
            ++Held;
            // Next stays on the wait. If it is met at frame 10 and not over, Held becomes 1, and
            // at frame 11 the script frame is 10 again, so the same line is asked once more.
            break;
        }
        ++Next;
    }
    // Runs after the lines, so a hold begun or ended in this frame acts at once. It also runs
    // during a wait, so keys go on following their rules while the script stands still.
    ApplyHolds();
}

void CHostEventScript::StartHold(const SHold& hold)
{
    // An off line removes every rule of its key, and ApplyHolds then releases the key in the same
    // frame. A new rule is added to those the key already has and does not replace them.
    if (hold.Kind.empty())
        Rules.erase(std::remove_if(Rules.begin(), Rules.end(),
                                   [&](const SHold& rule) { return rule.Symbol == hold.Symbol; }),
                    Rules.end());
    else
        Rules.push_back(hold);
}

// Works out which keys should be down now, compares them with HeldKeys, the keys pressed by
// earlier calls, and pushes only the differences. A key held for many frames thus sends one down
// and later one up. Presses from key lines are not recorded in HeldKeys.
void CHostEventScript::ApplyHolds()
{
    // Both must be empty: after the last rule has gone, keys in HeldKeys still need their release.
    if (Rules.empty() && HeldKeys.empty())
        return;
    // Each key's rules are asked once per frame, in the order they came; a key is down while any holds.
    std::vector<int>& down = DownKeys;
    // DownKeys is a member only to keep its room from frame to frame; its old content means
    // nothing.
    down.clear();
    // Once one rule has put a key down, its later rules are not asked. Without a Condition no key
    // counts as down, and held ones are released below.
    for (const SHold& rule : Rules)
        if (std::find(down.begin(), down.end(), rule.Symbol) == down.end() && Condition &&
            Condition(rule.Kind, rule.Path, rule.Value))
            down.push_back(rule.Symbol);
    // Goes backwards because erasing moves the later entries down, and a forward loop would skip
    // one.
    for (size_t i = HeldKeys.size(); i-- > 0;)
        if (std::find(down.begin(), down.end(), HeldKeys[i]) == down.end())
        {
            CHostEventQueue::Push(CHostEvent::Key(HeldKeys[i], false));
            HeldKeys.erase(HeldKeys.begin() + static_cast<std::ptrdiff_t>(i));
        }
    // Presses follow the releases, so a change from left to right in one frame gives left up and
    // then right down.
    for (const int symbol : down)
        if (std::find(HeldKeys.begin(), HeldKeys.end(), symbol) == HeldKeys.end())
        {
            CHostEventQueue::Push(CHostEvent::Key(symbol, true));
            HeldKeys.push_back(symbol);
        }
}
