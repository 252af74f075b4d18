#include "framework/io/FileReaders/FileReader_DialogueTree.h"

#include "framework/components/ResourceObject_DialogueTree.h"

CFileReader_DialogueTree::CFileReader_DialogueTree()
{
    AddSupportedReadFormat("dlx");
    AddOutputClass(Class_CResourceObject_DialogueTree);
}

CResourceObject* CFileReader_DialogueTree::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
