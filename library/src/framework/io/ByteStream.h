#pragma once
// The engine's binary buffer in memory: a growable byte array with one position that reads and writes both advance.
// Every typed value goes in and out little-endian, byte by byte, so the layout never depends on the host.
//
// A stream never fails loudly: a read that does not fit leaves its target as it was, and an operation that the mode
// forbids is reported and then carried out all the same.

#include "framework/core/BaseString.h"

class C2DVector;
class C3DVector;
class CByteColor;
class CColor;
class CCryptoEncoder;

class CByteStream
{
public:
    enum StreamMode
    {
        BS_Mode_ReadOnly = 0,
        BS_Mode_WriteOnly = 1,
        BS_Mode_ReadWrite = 2,
        BS_Mode_Append = 3, // read and write, the position starting at the end of the given data
    };

    // Borrows the caller's buffer (which must outlive the stream) until the first growth copies it into an owned one.
    CByteStream(StreamMode mode, unsigned char* data, unsigned int size);
    CByteStream(CByteStream const& other);
    CByteStream& operator=(CByteStream const& other);
    virtual ~CByteStream();

    // Hands the stream a buffer without copying; an owned buffer held before is released first.
    void SetRawData(unsigned char* data, unsigned int size, bool owns);
    // Makes Position + n bytes addressable and the stream at least that long; the caller fills them.
    void PreallocateForWrite(unsigned int n);
    void Write(void const* src, unsigned int n);
    // Copies what is there of n bytes; returns the count copied.
    unsigned int Read(void* dst, unsigned int n);
    void Encode(CCryptoEncoder const& encoder);

    unsigned int GetSize() const { return ByteStreamSize; }
    unsigned int GetPosition() const { return Position; }
    // The bytes between the position and the end: what a count read from the data can be checked against.
    unsigned int GetRemaining() const { return ByteStreamSize - Position; }
    void SetPosition(unsigned int new_position);
    // The buffer for callers that fill or hand on written bytes; null unless the mode writes from the start.
    unsigned char* GetWriteData() const;

    CByteStream& operator<<(unsigned char value);
    CByteStream& operator<<(signed char value);
    CByteStream& operator<<(unsigned short value);
    CByteStream& operator<<(short value);
    CByteStream& operator<<(unsigned int value);
    CByteStream& operator<<(int value);
    CByteStream& operator<<(unsigned long long value);
    CByteStream& operator<<(long long value);
    CByteStream& operator<<(float value);
    CByteStream& operator<<(double value);
    CByteStream& operator<<(C2DVector const& value);
    CByteStream& operator<<(C3DVector const& value);
    CByteStream& operator<<(CColor const& value);
    CByteStream& operator<<(CByteColor const& value);

    CByteStream& operator>>(unsigned char& value);
    CByteStream& operator>>(signed char& value);
    CByteStream& operator>>(unsigned short& value);
    CByteStream& operator>>(short& value);
    CByteStream& operator>>(unsigned int& value);
    CByteStream& operator>>(int& value);
    CByteStream& operator>>(unsigned long long& value);
    CByteStream& operator>>(long long& value);
    CByteStream& operator>>(float& value);
    CByteStream& operator>>(double& value);
    // Composites change no component unless the whole of them is there.
    CByteStream& operator>>(C2DVector& value);
    CByteStream& operator>>(C3DVector& value);
    CByteStream& operator>>(CColor& value);
    CByteStream& operator>>(CByteColor& value);

    // Strings carry no length prefix: a known count of characters, or up to a zero unit.
    void WriteString(char const* text, unsigned int n);
    // Wide units are the character taken as a signed byte and widened (0xE9 gives 0xFFE9).
    void WriteString(CString const& text, bool terminate, bool wide);
    // Appends up to max_count characters (0: no limit), stopping after a zero unit or at the end of the stream.
    void ReadString(CString& text, bool wide, unsigned int max_count);
    void ReadString(CWString& text, bool wide, unsigned int max_count);

    // Appends the other stream's bytes up to its position (not its size).
    CByteStream& operator<<(CByteStream const& in_buffer);
    CByteStream& operator>>(CByteStream& out);

    StreamMode Mode;
    bool OwnsData;
    unsigned char* Data;
    unsigned int ByteStreamSize;
    unsigned int AllocatedSize;
    unsigned int Position;

private:
    void ReportWrite() const;
    void ReportRead() const;
    void ReleaseData();
    bool CanRead(unsigned int n) const { return GetRemaining() >= n; }
    unsigned long long LoadLE(unsigned int n);
    void StoreLE(unsigned long long value, unsigned int n);
    template <class T> CByteStream& WriteValue(T value);
    template <class T> CByteStream& ReadValue(T& value);
    template <class S> void ReadStringInto(S& text, bool wide, unsigned int max_count);
};
