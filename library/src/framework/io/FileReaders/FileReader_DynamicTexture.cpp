#include "framework/io/FileReaders/FileReader_DynamicTexture.h"

#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_DynamicTexture_2DVectorGraphicsScene.h"

CFileReader_DynamicTexture::CFileReader_DynamicTexture()
{
    AddSupportedReadFormat("dtex");
    AddOutputClass(Class_CResourceObject_DynamicTexture);
    AddOutputClass(Class_CResourceObject_DynamicTexture_2DVectorGraphicsScene);
}

CResourceObject* CFileReader_DynamicTexture::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
