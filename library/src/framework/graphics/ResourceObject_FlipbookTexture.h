#pragma once
// An animated texture: frames, each a page texture and the frame's rectangle on it, with the playback settings. The
// flip-book has no current frame; whoever draws it takes an instance (CreateInstance), which plays on its own.

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_FlipbookTextureInstance;

enum EFlipbookLoopMode
{
    FLIPBOOK_Manual = 0,
    FLIPBOOK_Loop = 1,
    FLIPBOOK_PingPong = 2,
    FLIPBOOK_Once = 3,
};

class CEnumClass_EFlipbookLoopMode
{
public:
    static const unsigned int NumValues = 4;
    static const CString& GetString(EFlipbookLoopMode value);
    // "Manual", "Loop" or "PingPong" ignoring ASCII case; any other text is "Once".
    static EFlipbookLoopMode GetEnumFromString(const CString& text);
    static EFlipbookLoopMode GetEnumFromString(const CWString& text);
};

class CResourceObject_FlipbookTexture : public CResourceObject_Texture
{
public:
    DECLARE_OBJECT_CLASS()

    struct CFlipbookFrame
    {
        CSmartPointer<CResourceObject_Texture> Texture;
        C2DVector UVPos = C2DVector(0.0f, 0.0f);
        C2DVector UVSize = C2DVector(1.0f, 1.0f);
    };

    CResourceObject_FlipbookTexture();
    explicit CResourceObject_FlipbookTexture(const CString& resourceName);

    unsigned int GetNumFrames() const { return static_cast<unsigned int>(Frames.size()); }
    // Grows the list to frame + 1 when needed (negative frames are ignored), then sets the frame's page.
    void SetImageData(int frame, CResourceObject_Texture& page);
    // A missing frame is ignored.
    void SetFrameUVData(unsigned int frame, const C2DVector& pos, C2DVector size);
    C2DVector GetFrameUVPos(unsigned int frame) const;
    C2DVector GetFrameUVSize(unsigned int frame) const;
    // The frame's page; null for a missing frame.
    CResourceObject_Texture* GetTexture(int frame) const;

    // A new playing instance, registered with the frame manager; the caller keeps its own owning pointer.
    CResourceObject_FlipbookTextureInstance* CreateInstance();

    void GetDebugText(std::vector<CString>& lines) const override;
    bool WriteToFile(const CFile& file) const;

    float Interval = 1.0f;
    float IntervalRange = 0.0f;
    bool AutoUpdate = false;
    EFlipbookLoopMode LoopMode = FLIPBOOK_Loop;

    // Numbers the instances of every flip-book.
    static unsigned int InstanceCount;

private:
    std::vector<CFlipbookFrame> Frames;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTexture)
