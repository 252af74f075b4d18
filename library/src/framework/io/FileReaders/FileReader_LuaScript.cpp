#include "framework/io/FileReaders/FileReader_LuaScript.h"

#include "framework/core/ResourceObject_Script.h"
#include "framework/io/File.h"

CFileReader_LuaScript::CFileReader_LuaScript()
{
    AddSupportedReadFormat("lua");
    AddOutputClass(Class_CResourceObject_Script);
}

CResourceObject* CFileReader_LuaScript::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    auto* script = new CResourceObject_Script(CResourceObject::GetResourceNameForFile(file));
    if (!bytes.empty())
        script->SetText(reinterpret_cast<char*>(bytes.data()), static_cast<unsigned int>(bytes.size()), false);
    return script;
}

bool CFileReader_LuaScript::WriteFile(const CFile& file, const CResourceObject_Script& script)
{
    // The text and its size are read together.
    CThreadCriticalSection::CScopedLock hold(script.GetLock());
    return WriteWholeFile(file, script.GetText(), script.GetSize());
}
