#include "framework/graphics/ResourceObject_FlipbookTexture.h"

#include "framework/core/EnumText.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/io/FileReaders/FileReader_Flipbook.h"

namespace
{
const CString LoopModeNames[CEnumClass_EFlipbookLoopMode::NumValues] = {"Manual", "Loop", "PingPong", "Once"};
}

const CString& CEnumClass_EFlipbookLoopMode::GetString(EFlipbookLoopMode value)
{
    return LoopModeNames[static_cast<unsigned int>(value) < NumValues ? value : FLIPBOOK_Once];
}

EFlipbookLoopMode CEnumClass_EFlipbookLoopMode::GetEnumFromString(const CString& text)
{
    return EnumFromNames<EFlipbookLoopMode>(LoopModeNames, text);
}

EFlipbookLoopMode CEnumClass_EFlipbookLoopMode::GetEnumFromString(const CWString& text)
{
    return GetEnumFromString(NarrowLowBytes(text));
}

unsigned int CResourceObject_FlipbookTexture::InstanceCount = 0;

CResourceObject_FlipbookTexture::CResourceObject_FlipbookTexture() : CResourceObject_Texture(CString::EmptyString) {}

CResourceObject_FlipbookTexture::CResourceObject_FlipbookTexture(const CString& resourceName)
    : CResourceObject_Texture(resourceName)
{
}

void CResourceObject_FlipbookTexture::SetImageData(int frame, CResourceObject_Texture& page)
{
    if (frame < 0)
        return;
    if (static_cast<size_t>(frame) >= Frames.size())
        Frames.resize(static_cast<size_t>(frame) + 1);
    Frames[frame].Texture = &page;
}

void CResourceObject_FlipbookTexture::SetFrameUVData(unsigned int frame, const C2DVector& pos, C2DVector size)
{
    if (frame >= Frames.size())
        return;
    Frames[frame].UVPos = pos;
    Frames[frame].UVSize = size;
}

C2DVector CResourceObject_FlipbookTexture::GetFrameUVPos(unsigned int frame) const
{
    return frame < Frames.size() ? Frames[frame].UVPos : C2DVector(0.0f, 0.0f);
}

C2DVector CResourceObject_FlipbookTexture::GetFrameUVSize(unsigned int frame) const
{
    return frame < Frames.size() ? Frames[frame].UVSize : C2DVector(1.0f, 1.0f);
}

CResourceObject_Texture* CResourceObject_FlipbookTexture::GetTexture(int frame) const
{
    return frame >= 0 && static_cast<size_t>(frame) < Frames.size() ? Frames[frame].Texture.Get() : nullptr;
}

CResourceObject_FlipbookTextureInstance* CResourceObject_FlipbookTexture::CreateInstance()
{
    const CString name = GetName().GetString() + CString::Printf("_%u", InstanceCount);
    CResourceObject_FlipbookTextureInstance* instance = new CResourceObject_FlipbookTextureInstance(this, name);
    ++InstanceCount;
    return instance;
}

void CResourceObject_FlipbookTexture::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Frames: %u", GetNumFrames()));
    lines.push_back(CString::Printf("Fps: %f", 1.0f / Interval));
}

bool CResourceObject_FlipbookTexture::WriteToFile(const CFile& file) const
{
    return CFileReader_Flipbook::WriteFile(file, this);
}
