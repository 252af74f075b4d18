/*
 * Moves a Lua file into a script resource and back by handing the whole job to the script's Bytes.
 */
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
    auto* script = new CResourceObject_Script(CResourceObject::GetResourceNameForFile(file));
    // The new script belongs to this function until the read succeeds; otherwise it is deleted
    // before null is returned.
    if (script->Bytes.ReadFile(file))
        return script;
    delete script;
    return nullptr;
}

bool CFileReader_LuaScript::WriteFile(const CFile& file, const CResourceObject_Script& script)
{
    return script.Bytes.WriteFile(file);
}
