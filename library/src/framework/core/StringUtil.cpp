#include "framework/core/StringUtil.h"

#include <cstddef>

namespace
{
// The shared scheme: a separator outside quotes ends the open token; a double quote outside quotes opens a new slot
// (text gathered for an unfinished token carries into it) and the next one ends it. Returns the slots opened.
int Split(char const* text, std::vector<CString>& tokens, char separator)
{
    if (!text)
        return 0;
    std::size_t count = 0;
    bool open = false;
    bool quoted = false;
    CString gathered;

    auto openSlot = [&]() {
        ++count;
        if (tokens.size() < count)
            tokens.emplace_back();
        else
            tokens[count - 1] = CString::EmptyString;
        open = true;
    };
    auto finish = [&]() {
        tokens[count - 1] = gathered;
        gathered = CString::EmptyString;
        open = false;
    };

    for (; *text; ++text)
    {
        char c = *text;
        if (c == separator && !quoted)
        {
            if (open)
                finish();
        }
        else if (c == '"')
        {
            if (quoted)
                finish();
            else
                openSlot();
            quoted = !quoted;
        }
        else
        {
            if (!open)
                openSlot();
            gathered += c;
        }
    }
    if (open && !gathered.empty())
        finish();
    return static_cast<int>(count);
}
}

int CStringUtil::tokenise(char const* text, std::vector<CString>& tokens)
{
    return Split(text, tokens, ' ');
}

void CStringUtil::ParseCsv(char const* text, std::vector<CString>& fields)
{
    // Nothing tells the caller how many fields were found, so none of an earlier call's may be left behind.
    fields.resize(static_cast<std::size_t>(Split(text, fields, ',')));
}
