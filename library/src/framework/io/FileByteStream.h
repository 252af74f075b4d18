// A byte stream holding the whole content of one file, loaded when it is built.
#pragma once

#include "framework/io/ByteStream.h"

class CFile;

class CFileByteStream : public CByteStream
{
public:
    // Only BS_Mode_ReadOnly reads the file; another mode is reported and leaves the content zeroed.
    CFileByteStream(const CFile& file, CByteStream::StreamMode mode);
    ~CFileByteStream() override;
};
