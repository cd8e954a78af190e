#pragma once
// CArchive: the binary form of the DQX and BTN files, the clipboard image and the
// undo snapshots. Little-endian primitives, the archive-string and string-array
// forms, and the object protocol (class records and object numbers counted from 1
// in order of first appearance, 0 for null) byte for byte as the stored files hold them.
//
// Loading reads everything from the file's current position into memory first, so
// every length and count can be checked against Remaining() before it is trusted.
// Damaged input never crashes: it throws CArchiveException.
//
// Objects read from an archive: the archive creates each new object and owns it
// until a reader adopts it with Adopt() (normally the composite that lists it).
// Back-references return the same pointer again without transferring ownership.
// Objects nobody adopted are deleted with the archive; a reader that expects every
// object to be owned calls CheckAllAdopted() before it trusts the result.
// Destructors of archived classes must therefore never follow borrowed pointers.
#include "platform/Exception.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/PointerIndex.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CFile;
class CStringArray;

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        readOnly,          // write on a loading archive
        endOfFile,         // the data ends early, or a length/count exceeds what remains
        writeOnly,         // read on a storing archive
        badIndex,          // an object or class number never written, or an object with two owners
        badClass,          // an unknown class name, or a class other than the one expected
        badSchema,         // a class version this program does not read
        bufferFull,
        unicodeString,     // a wide-character string, which these files never contain
        tooDeep,           // objects nested deeper than the reader allows
        badValue,          // a stored value outside the values its field can take
    };

    explicit CArchiveException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    CString GetErrorMessage() const override;

    int m_cause;
    CString m_strFileName;
};

// What the readers of one archive share beyond its bytes (the versions of the
// file being read, the reader's flags). The layers above derive their own.
class CArchiveContext {
public:
    virtual ~CArchiveContext() = default;
};

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // Nesting of objects inside objects that a reader follows. A chain of elements
    // linked by connectors nests two levels per element, so this allows chains of
    // 50,000 elements, far longer than any real canvas, while refusing a damaged
    // file that would nest without end. The recursion moves to a fresh stack
    // whenever one runs low, so the depth does not depend on the thread's stack.
    static constexpr int kDefaultMaxObjectDepth = 100000;

    // nBufSize is the size of the write-behind buffer when storing.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_bLoading; }
    bool IsStoring() const { return !m_bLoading; }
    CFile* GetFile() const { return m_pFile; }
    void SetFileName(const CString& name) { m_strFileName = name; }   // named in exceptions

    void Flush();       // storing: hands the buffered bytes to the file
    void Close();       // storing: flushes; then the archive is detached from the file
    void Abort();       // detaches without writing anything more

    // Bytes still unread (loading).
    size_t Remaining() const { return m_load.size() - m_pos; }

    void Read(void* lpBuf, size_t nCount);          // exactly nCount bytes or endOfFile
    void Write(const void* lpBuf, size_t nCount);

    // Primitives. The reads are inline: a canvas image is mostly small numbers.
    uint8_t ReadByte() { return *Take(1); }
    uint16_t ReadWord() {
        const uint8_t* b = Take(2);
        return uint16_t(b[0] | (b[1] << 8));
    }
    int16_t ReadShort() { return int16_t(ReadWord()); }
    uint32_t ReadDWord() {
        const uint8_t* b = Take(4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    int32_t ReadInt32() { return int32_t(ReadDWord()); }
    float ReadFloat();
    double ReadDouble();
    void WriteByte(uint8_t v) { Write(&v, 1); }
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteInt32(int32_t v) { WriteDWord(uint32_t(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);

    // An int32 count of records that each take at least nMinRecordBytes bytes;
    // endOfFile when negative or when that many records cannot fit in what remains.
    int32_t ReadCount32(size_t nMinRecordBytes = 1);

    // Archive string: length 0..254 in one byte; else 0xFF and a 16-bit length below
    // 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length; then the bytes.
    void WriteCString(const CString& s) { WriteCString(s.str()); }
    void WriteCString(const std::string& s);
    CString ReadCString();
    void ReadCString(CString& into);   // into's own buffer, where it has room
    // String-array count: 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
    void WriteCount(size_t nCount);
    size_t ReadCount();
    void WriteStringArray(const CStringArray& arr);
    void ReadStringArray(CStringArray& arr);

    // Objects.
    void WriteObject(const CObject* pOb);
    // Reads a reference: null, an object read before, or a new object. With
    // pClassRefRequested set, any other class throws badClass before creating it.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    template <class T>
    T* ReadObjectAs();                      // null allowed
    template <class T>
    std::unique_ptr<T> ReadNewObject();     // the reference must be to an object not yet owned
    // Takes ownership of an object this archive created and nobody adopted yet;
    // badIndex otherwise (a damaged file listing one object in two owners).
    template <class T>
    std::unique_ptr<T> Adopt(T* pOb);
    size_t GetUnadoptedCount() const { return m_nUnadopted; }
    void CheckAllAdopted() const;           // badIndex while objects are left unowned
    void SetMaxObjectDepth(int nDepth) { m_nMaxDepth = nDepth; }

    // The readers' context: one set by whoever starts the read (not owned), or
    // one handed over to the archive.
    void SetContext(CArchiveContext* pContext) { m_pContext = pContext; }
    CArchiveContext* GetContext() const { return m_pContext; }
    CArchiveContext& AdoptContext(std::unique_ptr<CArchiveContext> pContext) {
        m_pOwnedContext = std::move(pContext);
        m_pContext = m_pOwnedContext.get();
        return *m_pContext;
    }

    // Stream operators.
    CArchive& operator<<(uint8_t v) { WriteByte(v); return *this; }
    CArchive& operator<<(char v) { WriteByte(uint8_t(v)); return *this; }
    CArchive& operator<<(uint16_t v) { WriteWord(v); return *this; }
    CArchive& operator<<(int16_t v) { WriteWord(uint16_t(v)); return *this; }
    CArchive& operator<<(uint32_t v) { WriteDWord(v); return *this; }
    CArchive& operator<<(int32_t v) { WriteInt32(v); return *this; }
    CArchive& operator<<(float v) { WriteFloat(v); return *this; }
    CArchive& operator<<(double v) { WriteDouble(v); return *this; }
    CArchive& operator<<(const CString& s) { WriteCString(s); return *this; }
    CArchive& operator<<(const char* psz) { WriteCString(std::string(psz ? psz : "")); return *this; }
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }
    CArchive& operator<<(CPoint p) { WriteInt32(p.x); WriteInt32(p.y); return *this; }
    CArchive& operator<<(CSize s) { WriteInt32(s.cx); WriteInt32(s.cy); return *this; }
    CArchive& operator<<(const CRect& r);
    // The host's long is 8 bytes and a stored flag is 4: say which width is meant.
    CArchive& operator<<(bool) = delete;
    CArchive& operator<<(long) = delete;
    CArchive& operator<<(unsigned long) = delete;
    CArchive& operator<<(long long) = delete;
    CArchive& operator<<(unsigned long long) = delete;

    CArchive& operator>>(uint8_t& v) { v = ReadByte(); return *this; }
    CArchive& operator>>(char& v) { v = char(ReadByte()); return *this; }
    CArchive& operator>>(uint16_t& v) { v = ReadWord(); return *this; }
    CArchive& operator>>(int16_t& v) { v = ReadShort(); return *this; }
    CArchive& operator>>(uint32_t& v) { v = ReadDWord(); return *this; }
    CArchive& operator>>(int32_t& v) { v = ReadInt32(); return *this; }
    CArchive& operator>>(float& v) { v = ReadFloat(); return *this; }
    CArchive& operator>>(double& v) { v = ReadDouble(); return *this; }
    CArchive& operator>>(CString& s) { ReadCString(s); return *this; }
    CArchive& operator>>(CPoint& p) { p.x = ReadInt32(); p.y = ReadInt32(); return *this; }
    CArchive& operator>>(CSize& s) { s.cx = ReadInt32(); s.cy = ReadInt32(); return *this; }
    CArchive& operator>>(CRect& r);
    CArchive& operator>>(bool&) = delete;
    CArchive& operator>>(long&) = delete;
    CArchive& operator>>(unsigned long&) = delete;
    CArchive& operator>>(long long&) = delete;
    CArchive& operator>>(unsigned long long&) = delete;

    [[noreturn]] void Fail(int cause) const;

private:
    struct LoadEntry {
        CObject* pObject;                 // an object entry, or
        const CRuntimeClass* pClass;      // a class entry
    };

    // The next nCount bytes of the input, passed over; writeOnly on a storing
    // archive, endOfFile when fewer remain.
    const uint8_t* Take(size_t nCount) {
        if (!m_bLoading || nCount > m_load.size() - m_pos)
            FailTake(nCount);
        const uint8_t* p = m_load.data() + m_pos;
        m_pos += nCount;
        return p;
    }
    [[noreturn]] void FailTake(size_t nCount) const;

    void WriteClass(const CRuntimeClass* pClassRef);
    std::unique_ptr<CObject> AdoptObject(CObject* pOb);
    void CheckLoading() const;
    void CheckStoring() const;

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bNoFlushOnDelete;
    size_t m_nBufSize;
    int m_nUncaught;                      // exceptions in flight at construction
    CString m_strFileName;

    // Storing: bytes not yet handed to the file.
    std::vector<uint8_t> m_store;
    // Loading: the whole input and the read position.
    std::vector<uint8_t> m_load;
    size_t m_pos = 0;

    // Object protocol. One counter numbers classes and objects alike, from 1.
    uint32_t m_nMapCount = 1;
    std::unordered_map<const CObject*, uint32_t> m_storeObjects;
    std::unordered_map<const CRuntimeClass*, uint32_t> m_storeClasses;
    std::vector<LoadEntry> m_loadEntries;                 // index = number; [0] is null
    std::vector<std::unique_ptr<CObject>> m_created;      // owned until adopted
    CPointerIndex m_createdIndex;                         // where each stands in m_created
    size_t m_nUnadopted = 0;
    int m_nDepth = 0;
    int m_nMaxDepth = kDefaultMaxObjectDepth;
    CArchiveContext* m_pContext = nullptr;
    std::unique_ptr<CArchiveContext> m_pOwnedContext;

    void SerializeNested(CObject* pOb);
    struct LoadBuffers;
    static LoadBuffers& SpareLoadBuffers();   // this thread's
    void TakeSpareLoadBuffers();
    void KeepLoadBuffers();
};

template <class T>
T* CArchive::ReadObjectAs() {
    static_assert(std::is_base_of_v<CObject, T>);
    CObject* pOb = ReadObject(T::GetThisClass());
    if (!pOb)
        return nullptr;
    T* p = DynamicDowncast<T>(pOb);
    if (!p)
        Fail(CArchiveException::badClass);
    return p;
}

template <class T>
std::unique_ptr<T> CArchive::ReadNewObject() {
    T* p = ReadObjectAs<T>();
    if (!p)
        Fail(CArchiveException::badIndex);
    return Adopt(p);
}

template <class T>
std::unique_ptr<T> CArchive::Adopt(T* pOb) {
    static_assert(std::is_base_of_v<CObject, T>);
    std::unique_ptr<CObject> owned = AdoptObject(pOb);
    owned.release();   // same object, now typed
    return std::unique_ptr<T>(pOb);
}

// Typed read: `ar >> pNode` reads a reference that must be a CNode (or null).
template <class T, std::enable_if_t<std::is_base_of_v<CObject, T>, int> = 0>
CArchive& operator>>(CArchive& ar, T*& pOb) {
    pOb = ar.ReadObjectAs<T>();
    return ar;
}
