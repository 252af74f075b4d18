#pragma once
// The text of one Lua script, as a resource: read from a .lua file or written inline in a level, and run by
// CScript::Open. The text is guarded by the resource's own lock. Beside it, the scan that lists the global functions
// a Lua file declares.

#include "framework/core/ResourceBytes.h"
#include "framework/core/ResourceObject.h"

#include <vector>

class CByteStream;
class CScript;

class CResourceObject_Script : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_Script(const CString& resourceName);
    // Only the factory uses it: reports an assertion and yields an empty, usable resource.
    CResourceObject_Script();
    // A fresh resource (no resource name, no file) holding a copy of the other's text.
    CResourceObject_Script(const CResourceObject_Script& other);
    ~CResourceObject_Script() override;

    // Replaces the text with a copy of the other's.
    CResourceObject_Script& operator=(const CResourceObject_Script& other);

    // Each read takes the lock for its own step.
    const char* GetText() const { return Bytes.GetText(); }
    unsigned int GetSize() const { return static_cast<unsigned int>(Bytes.GetSize()); }
    // adopt: the text becomes the given new[] array; otherwise the bytes are copied. The current text is freed
    // unless it is the given buffer.
    void SetText(char* text, unsigned int size, bool adopt) { Bytes.SetText(text, static_cast<int>(size), adopt); }
    // Held by CScript::Open while it loads the text, so the text and its size are read together.
    CThreadCriticalSection& GetLock() const { return Bytes.GetLock(); }

    // Loads the file afresh through the resource manager and takes its text; a failed load changes nothing.
    void ForceReload() override;
    // Writes the text unchanged through the Lua script reader's writer.
    bool WriteToFile(const CFile& file) const override;

private:
    friend class CFileReader_LuaScript;

    CResourceBytes Bytes;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Script)

// Appends the name of every function declared at the start of a line ("function Car.Update(dt)" gives "Car");
// returns the number of entries the list then holds.
int ParseScriptFunctionNames(const CFile& file, std::vector<CString>& names);
// One line of the stream split into tokens at blanks; false for an empty line, which leaves the tokens alone.
bool LuaFileReadLine(CByteStream& stream, std::vector<CString>& tokens);
// Logs "BADABOOM!\n"; nothing registers it.
int TestCallback(CScript* script);
