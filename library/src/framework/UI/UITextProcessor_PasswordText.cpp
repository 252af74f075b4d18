/*
 * Replaces the text by as many mask characters as it has bytes, so "abc" becomes "***": the length
 * shows, the content does not.
 */
#include "framework/UI/UITextProcessor_PasswordText.h"

#include <string>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(
    CUITextProcessor_PasswordText, &Class_CUITextProcessor,
    return new CUITextProcessor_PasswordText(Class_CObjectBase.GetUniqueObjectName());)

CString CUITextProcessor_PasswordText::ProcessText(const CString& text)
{
    const std::string masked(text.length(), GetMaskCharacter());
    return CString(masked.c_str(), static_cast<unsigned int>(masked.size()));
}
