#pragma once
// Property macros in texts shown to the user: a word "@(player.cash)" becomes the current text of that property of
// the game property tree, "@(players.(player.index).name)" evaluates the inner path first, and text after the ")"
// in the same word is kept. Safe on any thread: every look-up holds the tree's lock while it reads the property.

#include "framework/core/BaseString.h"

class CPropertyUtil
{
public:
    // Every word that begins with "@" expanded where it stands; every other byte of the text is kept as it is. A word
    // begins at the start, after a blank, a control byte, a byte above 127 or an opening double quote, and runs up to
    // the next such byte.
    static CString ProcessMacros(CString const& text);
    // The same written into out (another string than text), in the room it has when that suffices.
    static void ProcessMacros(CString const& text, CString& out);
    // The word (without its "@") with the part between its first "(" and last ")" replaced by the property's text,
    // again until nothing is left to replace; a ")" before the "(" is no macro.
    static CString ExpandPropertyMacro(CString const& word);
    // The text of the game property the expression names once its inner parenthesised parts are evaluated; the empty
    // text when there is none.
    static CString EvaluatePropertyMacro(CString const& expression);
};
