#include "framework/core/PropertyUtil.h"

#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"

#include <algorithm>

namespace
{
// A property whose text names itself ("x" holding "(x)") would otherwise expand for ever; real macros take a
// handful of steps.
constexpr int MacroStepLimit = 64;

struct CMacroBudget
{
    int Steps = MacroStepLimit;
    bool Exhausted = false;

    bool Take()
    {
        if (Steps == 0)
        {
            Exhausted = true;
            return false;
        }
        --Steps;
        return true;
    }
};

// The first "(" and the last ")"; false unless both exist and the ")" follows the "(".
bool FindParentheses(const char* text, unsigned int length, unsigned int& open, unsigned int& close)
{
    open = length;
    for (unsigned int i = 0; i < length; ++i)
        if (text[i] == '(')
        {
            open = i;
            break;
        }
    for (unsigned int i = length; i > 0; --i)
        if (text[i - 1] == ')')
        {
            close = i - 1;
            return open < close;
        }
    return false;
}

bool FindParentheses(CString const& text, unsigned int& open, unsigned int& close)
{
    return FindParentheses(text.c_str(), text.length(), open, close);
}

// Replaces the first "(" ... last ")" of text by what evaluate makes of the part between them.
template <typename Evaluate>
CString ReplaceParenthesised(CString const& text, unsigned int open, unsigned int close, Evaluate evaluate)
{
    return text.substr(0, open) + evaluate(text.substr(open + 1, close - open - 1)) + text.substr(close + 1);
}

// The property's text, read under the tree's lock so that no other thread can replace or change it meanwhile.
CString LookUp(CString const& path)
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return CString();
    CPropertyTree& tree = game->GetGameProperties();
    CThreadCriticalSection::CScopedLock lock(tree.GetLock());
    CProperty* property = tree.GetProperty(path, PropertyType_Null);
    return property ? property->ToString() : CString();
}

CString Evaluate(CString const& expression, CMacroBudget& budget)
{
    CString text = expression;
    unsigned int open = 0, close = 0;
    while (FindParentheses(text, open, close))
    {
        if (!budget.Take())
            return CString();
        text = ReplaceParenthesised(text, open, close, [&](CString const& inner) { return Evaluate(inner, budget); });
    }
    return LookUp(text);
}

CString Expand(CString const& word, CMacroBudget& budget)
{
    CString text = word;
    unsigned int open = 0, close = 0;
    while (FindParentheses(text, open, close) && budget.Take())
        text = ReplaceParenthesised(text, open, close, [&](CString const& inner) { return Evaluate(inner, budget); });
    return text;
}

void ReportExhausted(CMacroBudget const& budget, CString const& text)
{
    if (budget.Exhausted)
        CLogOutput::Printf("WARNING: property macro '%s' does not end; expansion stopped\n", text.c_str());
}

// Where the tokeniser ends a word: a blank, or a control byte or a byte above 127 (negative as a signed char).
bool IsWordBreak(char c) { return c == ' ' || static_cast<signed char>(c) < 32; }

bool IsWordStart(CString const& text, unsigned int i)
{
    if (i == 0 || IsWordBreak(text[i - 1]))
        return true;
    // After a double quote that itself opens a word.
    return text[i - 1] == '"' && (i == 1 || IsWordBreak(text[i - 2]));
}

// Appends the expansion of the word text[begin, end) to out. A word whose one parenthesised part is a plain path
// ("(a.b)", text around it kept) is expanded in place, in out's room: text widgets expand theirs every frame. That is
// what the general way makes of it unless the property's text holds a "(" (which it would expand again), or the path
// holds parentheses; those go the general way.
void AppendExpanded(CString const& text, unsigned int begin, unsigned int end, CString& out)
{
    const char* word = text.c_str() + begin;
    const unsigned int length = end - begin;
    unsigned int open = 0, close = 0;
    if (!FindParentheses(word, length, open, close))
    {
        out.append(word, length);
        return;
    }
    bool plain = true;
    for (unsigned int i = open + 1; i < close; ++i)
        plain = plain && word[i] != '(' && word[i] != ')';
    CGameFramework* game = CGameFramework::Game.Get();
    if (plain && game)
    {
        thread_local CString path;
        path.assign(word + open + 1, close - open - 1);
        CPropertyTree& tree = game->GetGameProperties();
        CThreadCriticalSection::CScopedLock lock(tree.GetLock());
        const CProperty* property = tree.GetProperty(path, PropertyType_Null);
        const CString* shown = property && property->GetType() == PropertyType_String
                                   ? &static_cast<const CProperty_String*>(property)->GetValue()
                                   : nullptr;
        const char* value = shown ? shown->c_str() : "";
        const unsigned int valueLength = shown ? shown->length() : 0;
        if (!property || (shown && std::find(value, value + valueLength, '(') == value + valueLength))
        {
            out.append(word, open);
            out.append(value, valueLength);
            out.append(word + close + 1, length - close - 1);
            return;
        }
    }
    out += CPropertyUtil::ExpandPropertyMacro(text.substr(begin, length));
}
} // namespace

CString CPropertyUtil::ProcessMacros(CString const& text)
{
    CString result;
    ProcessMacros(text, result);
    return result;
}

void CPropertyUtil::ProcessMacros(CString const& text, CString& out)
{
    out = "";
    unsigned int copied = 0;
    for (unsigned int i = 0; i < text.length(); ++i)
    {
        if (text[i] != '@' || !IsWordStart(text, i))
            continue;
        unsigned int end = i + 1;
        while (end < text.length() && !IsWordBreak(text[end]) && text[end] != '"')
            ++end;
        out.append(text.c_str() + copied, i - copied);
        AppendExpanded(text, i + 1, end, out);
        copied = end;
        i = end - 1;
    }
    out.append(text.c_str() + copied, text.length() - copied);
}

CString CPropertyUtil::ExpandPropertyMacro(CString const& word)
{
    CMacroBudget budget;
    CString result = Expand(word, budget);
    ReportExhausted(budget, word);
    return result;
}

CString CPropertyUtil::EvaluatePropertyMacro(CString const& expression)
{
    CMacroBudget budget;
    CString result = Evaluate(expression, budget);
    ReportExhausted(budget, expression);
    return result;
}
