/*
 * Holds a script's bytes in the same way as the raw-data resource, and separately scans script
 * files for function names. The scan does not use a loaded resource: ParseScriptFunctionNames
 * opens the file itself and has LuaFileReadLine split it line by line into tokens.
 */
#include "framework/core/ResourceObject_Script.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/io/FileByteStream.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_Script, &Class_CResourceObject, return new CResourceObject_Script();)

CResourceObject_Script::CResourceObject_Script(const CString& resourceName) : CResourceObject(resourceName) {}

CResourceObject_Script::CResourceObject_Script() : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    RQWarning(false, "0", "library/src/framework/core/Script", 57, "Assert!");
    RQDebugBreak();
}

CResourceObject_Script::CResourceObject_Script(const CResourceObject_Script& other)
    : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    Bytes.CopyFrom(other.Bytes);
}

CResourceObject_Script::~CResourceObject_Script() = default;

CResourceObject_Script& CResourceObject_Script::operator=(const CResourceObject_Script& other)
{
    // The names, file source and registration of the target stay; only the script's bytes are
    // replaced.
    Bytes.CopyFrom(other.Bytes);
    return *this;
}

void CResourceObject_Script::ForceReload()
{
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    // A load that yields another class leaves the present bytes alone.
    if (auto* script = dynamic_cast<CResourceObject_Script*>(loaded))
        Bytes.CopyFrom(script->Bytes);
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
        // A zero byte ends a line just as a newline does. The terminator is consumed but not
        // stored; a carriage return before it stays in the line.
        if (byte == '\n' || byte == 0)
            break;
        line += static_cast<char>(byte);
    }
    // False means an empty line, not only the end of the stream, so a caller must test the stream
    // position to know when to stop.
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
        // A line counts only when its first token is "function", so "local function f()" is passed
        // over. Skipping with continue is enough, since the loop condition ends the scan.
        if (!LuaFileReadLine(stream, tokens) || tokens.size() < 2 || tokens[0] != "function")
            continue;
        std::vector<CString> pieces;
        // Cuts the name off at the first bracket or dot: "OnHit(a" gives "OnHit", and
        // "Door.Open()" gives "Door". Repeated names are added again.
        if (TokeniseQuoted(tokens[1], pieces, CString(" (.\n")) > 0)
            names.push_back(pieces[0]);
    }
    // Counts the whole list, including names the caller had in it before the call.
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
