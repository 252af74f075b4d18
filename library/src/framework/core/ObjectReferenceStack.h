#pragma once
// Records which objects are being read, and through which template, so an editor warning can say where in a nest of
// objects it arose. A reader keeps a CObjectReferenceStack alive while it reads an object; its entry goes when the
// scope ends. Each thread has its own stack, since objects are read on worker threads too.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"

#include <vector>

class CObjectBase;

class CObjectReferenceStack
{
public:
    struct CStackElement
    {
        const CObjectBase* Object = nullptr;
        CIndexedString ObjectName = CIndexedString::EmptyString;
        // The given template name, or the one of the entry below when none was given.
        CIndexedString TemplateName = CIndexedString::EmptyString;
        // " [Template: <text>]" when a template name was given.
        CString Description;
    };

    // Pushes an entry for the object; CIndexedString::EmptyString as template name inherits the one below.
    CObjectReferenceStack(const CObjectBase& object, const CIndexedString& templateName, const CString& templateText);
    // Pops the entry.
    ~CObjectReferenceStack();

    CObjectReferenceStack(const CObjectReferenceStack&) = delete;
    CObjectReferenceStack& operator=(const CObjectReferenceStack&) = delete;

    // The calling thread's stack, oldest entry first.
    static thread_local std::vector<CStackElement> ReferenceStack;

private:
    const CObjectBase* Object;
};

// Outputs "EditorWarning: <ObjStack>...</ObjStack> " followed by the message and, when the message is not empty and
// lacks one, a line feed. Returns the line's length.
int RQEditorWarningPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int RQEditorWarningPrintf(const wchar_t* format, ...);
