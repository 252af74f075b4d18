/*
 * Keeps a stack of the objects each thread is reading and puts it in front of that thread's editor
 * warnings. The constructor pushes an entry and the destructor pops it, so instances must be
 * scoped and nested. Both printf functions format into a fixed local buffer and pass the text to
 * OutputEditorWarning, which walks the stack from oldest to newest and logs one line.
 */
#include "framework/core/ObjectReferenceStack.h"

#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectBase.h"

#include <cstdarg>
#include <cstdio>
#include <string>

thread_local std::vector<CObjectReferenceStack::CStackElement> CObjectReferenceStack::ReferenceStack;

CObjectReferenceStack::CObjectReferenceStack(const CObjectBase& object, const CIndexedString& templateName,
                                             const CString& templateText)
    : Object(&object)
{
    // Copied before emplace_back: afterwards back() is the new entry, and a reference to the old
    // one could dangle if the vector grew.
    const CIndexedString inherited =
        ReferenceStack.empty() ? CIndexedString::EmptyString : ReferenceStack.back().TemplateName;
    ReferenceStack.emplace_back();
    CStackElement& entry = ReferenceStack.back();
    entry.Object = &object;
    entry.ObjectName = object.GetName();
    if (templateName == CIndexedString::EmptyString)
    {
        // Only the name is inherited. Description stays empty, so the template shows once, at the
        // entry that named it.
        entry.TemplateName = inherited;
    }
    else
    {
        entry.TemplateName = templateName;
        entry.Description = CString(" [Template: ") + templateText + "]";
    }
}

CObjectReferenceStack::~CObjectReferenceStack()
{
    // Scopes end in reverse order of their start, so this object's entry is on top.
    if (!ReferenceStack.empty() && ReferenceStack.back().Object == Object)
        ReferenceStack.pop_back();
}

namespace
{
const unsigned int MessageBufferSize = 2048;

int OutputEditorWarning(const char* message, unsigned int length)
{
    // With House read through template text T and Door inside it, the stack part reads: House
    // [Template: T],Door.
    std::string line("EditorWarning: <ObjStack>");
    bool first = true;
    for (const CObjectReferenceStack::CStackElement& entry : CObjectReferenceStack::ReferenceStack)
    {
        if (!first)
            line += ',';
        first = false;
        const CString name = entry.ObjectName.GetString();
        line.append(name.c_str(), name.length());
        line.append(entry.Description.c_str(), entry.Description.length());
    }
    line += "</ObjStack> ";
    line.append(message, length);
    // An empty message gets the line feed too; testing the length first keeps the index from
    // falling below zero.
    if (length == 0 || message[length - 1] != '\n')
        line += '\n';
    CLogOutput::OutputString(CString(line.c_str(), static_cast<unsigned int>(line.size())));
    return static_cast<int>(line.size());
}

} // namespace

int RQEditorWarningPrintf(const char* format, ...)
{
    char buffer[MessageBufferSize];
    va_list args;
    va_start(args, format);
    const int length = VSPRINTF(buffer, MessageBufferSize, format, args);
    va_end(args);
    return OutputEditorWarning(buffer, static_cast<unsigned int>(length));
}

int RQEditorWarningPrintf(const wchar_t* format, ...)
{
    wchar_t wide[MessageBufferSize];
    va_list args;
    va_start(args, format);
    VSPRINTF(wide, MessageBufferSize, format, args); // counts conversions, not characters
    va_end(args);
    char narrow[MessageBufferSize];
    unsigned int length = 0;
    // Stops at the terminator or after 2047 characters. Each character keeps its low 8 bits, so
    // 0x0141 becomes 0x41. The length goes along, so narrow needs no terminator.
    for (; length < MessageBufferSize - 1 && wide[length]; ++length)
        narrow[length] = static_cast<char>(wide[length] & 0xFF);
    return OutputEditorWarning(narrow, length);
}
