#include "framework/core/ResourceObject_Script.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/io/FileByteStream.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"

#include <cstring>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/Script";
}

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Script, &Class_CResourceObject, return new CResourceObject_Script();)

CResourceObject_Script::CResourceObject_Script(const CString& resourceName) : CResourceObject(resourceName) {}

CResourceObject_Script::CResourceObject_Script() : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    RQWarning(false, "0", "library/src/framework/core/Script", 57, "Assert!");
}

CResourceObject_Script::CResourceObject_Script(const CResourceObject_Script& other)
    : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    CThreadCriticalSection::CScopedLock hold(other.Lock, SourceFile, __LINE__);
    SetText(other.Text, other.Size, false);
}

CResourceObject_Script::~CResourceObject_Script()
{
    delete[] Text;
}

CResourceObject_Script& CResourceObject_Script::operator=(const CResourceObject_Script& other)
{
    if (&other == this)
        return *this;
    char* copy = other.Size ? new char[other.Size] : nullptr;
    if (copy)
        std::memcpy(copy, other.Text, other.Size);
    delete[] Text;
    Text = copy;
    Size = copy ? other.Size : 0;
    return *this;
}

const char* CResourceObject_Script::GetText() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Text;
}

unsigned int CResourceObject_Script::GetSize() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Size;
}

void CResourceObject_Script::SetText(char* text, unsigned int size, bool adopt)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (text == Text && adopt)
    {
        Size = text ? size : 0;
        return;
    }
    char* kept = adopt ? text : nullptr;
    if (!adopt && text && size)
    {
        kept = new char[size];
        std::memcpy(kept, text, size);
    }
    if (Text != text)
        delete[] Text;
    Text = kept;
    Size = kept ? size : 0;
}

void CResourceObject_Script::ForceReload()
{
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    if (loaded->GetClass().IsA(Class_CResourceObject_Script))
        *this = *static_cast<CResourceObject_Script*>(loaded);
    delete loaded;
}

// [SECTION] Function-name scan

bool LuaFileReadLine(CByteStream& stream, std::vector<CString>& tokens)
{
    CString line;
    unsigned char byte = 0;
    while (stream.GetPosition() < stream.GetSize())
    {
        stream >> byte;
        if (byte == '\n' || byte == 0)
            break;
        line += static_cast<char>(byte);
    }
    if (line.empty())
        return false;
    TokeniseQuoted(line, tokens);
    return true;
}

int ParseScriptFunctionNames(const CFile& file, std::vector<CString>& names)
{
    CFileByteStream stream(file, CByteStream::BS_Mode_ReadOnly);
    while (stream.GetPosition() < stream.GetSize())
    {
        std::vector<CString> tokens;
        if (!LuaFileReadLine(stream, tokens) || tokens.size() < 2 || tokens[0] != "function")
            continue;
        std::vector<CString> pieces;
        if (TokeniseQuoted(tokens[1], pieces, CString(" (.\n")) > 0)
            names.push_back(pieces[0]);
    }
    return static_cast<int>(names.size());
}

int TestCallback(CScript*)
{
    CLogOutput::OutputString(CString("BADABOOM!\n"));
    return 0;
}

bool CResourceObject_Script::WriteToFile(const CFile& file) const
{
    return CFileReader_LuaScript::WriteFile(file, *this);
}
