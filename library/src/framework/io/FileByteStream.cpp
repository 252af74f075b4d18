/*
 * Loads a file's content whole into a buffer owned by the stream, and closes the file again after
 * a read-only load.
 */
#include "framework/io/FileByteStream.h"

#include "framework/io/File.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <cstring>

CFileByteStream::CFileByteStream(const CFile& file, CByteStream::StreamMode mode) : CByteStream(mode, nullptr, 0)
{
    const unsigned int size = file.GetFileSize();
    // An empty file still gets one byte, so Data points at a real allocation while the stream size
    // stays 0.
    Data = new unsigned char[size ? size : 1];
    // Bytes a failed or short read leaves behind read as zeros.
    std::memset(Data, 0, size ? size : 1);
    ByteStreamSize = AllocatedSize = size;
    OwnsData = true;
    Position = mode == BS_Mode_Append ? size : 0;

    if (mode != BS_Mode_ReadOnly)
    {
        RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    if (file.Open(nullptr, CFile::OpenMode_ReadBinary))
        file.Read(Data, 1, size);
    file.Close();
}

CFileByteStream::~CFileByteStream() = default;
