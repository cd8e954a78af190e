/*
 * Stores values as little-endian bytes and reads them back, with objects as numbered references.
 * Storing gathers bytes in m_store and passes them to the file in Flush; loading takes the rest of
 * the file into m_load at construction and moves m_pos through it. WriteObject and ReadObject
 * number classes and objects from one shared sequence, so both sides must count in the same order.
 * New objects stay in m_created until AdoptObject hands them out. A loading archive borrows its
 * buffers from a per-thread spare set and offers them back when destroyed.
 */
#include "platform/Archive.h"

#include "platform/File.h"
#include "platform/StackRoom.h"
#include "platform/StringArray.h"

#include <bit>
#include <cstring>
#include <exception>

namespace {

constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Numbers from 0x7FFF up take the long form: this word, then a 32-bit tag.
constexpr uint16_t kBigObjectTag = 0x7FFF;
// Keeps the numbers clear of the top bit, which marks a class in a 32-bit tag.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
constexpr size_t kMaxClassNameLength = 64;

// What one thread's last loading archive grew, for its next one. A project's
// files are read one after another on each reading thread: reusing the input
// and the object tables spares a large allocation per file, and each large
// allocation makes the heap sort through every small block freed before it.
// Tables that grew beyond these are let go, not kept: clearing the index costs
// its whole size at each later archive.
constexpr size_t kMaxKeptBytes = size_t(4) << 20;
constexpr size_t kMaxKeptIndexBytes = size_t(1) << 20;

}  // namespace

struct CArchive::LoadBuffers {
    std::vector<uint8_t> bytes;
    std::vector<LoadEntry> entries;
    std::vector<std::unique_ptr<CObject>> created;
    CPointerIndex index;
};

CArchive::LoadBuffers& CArchive::SpareLoadBuffers() {
    thread_local LoadBuffers spare;
    return spare;
}

// The spare set gets this archive's empty buffers in exchange, so a second loading archive open on
// the same thread starts with its own and shares nothing.
void CArchive::TakeSpareLoadBuffers() {
    LoadBuffers& spare = SpareLoadBuffers();
    m_load.swap(spare.bytes);
    m_loadEntries.swap(spare.entries);
    m_created.swap(spare.created);
    std::swap(m_createdIndex, spare.index);
}

void CArchive::KeepLoadBuffers() {
    LoadBuffers& spare = SpareLoadBuffers();
    // Capacity counts, not size, since that is the memory that would be held. One table over its
    // limit is enough to let the whole set go with the archive.
    if (m_load.capacity() > kMaxKeptBytes || m_loadEntries.capacity() * sizeof(LoadEntry) > kMaxKeptBytes ||
        m_created.capacity() * sizeof(m_created[0]) > kMaxKeptBytes ||
        m_createdIndex.GetTableBytes() > kMaxKeptIndexBytes)
        return;
    // Emptied but not shrunk: the next archive must start without old entries, as an entry's index
    // is its number.
    m_load.clear();
    m_loadEntries.clear();
    m_created.clear();
    m_createdIndex.Clear();
    spare.bytes.swap(m_load);
    spare.entries.swap(m_loadEntries);
    spare.created.swap(m_created);
    std::swap(spare.index, m_createdIndex);
}

CString CArchiveException::GetErrorMessage() const {
    const char* what = "An unknown error occurred while accessing";
    switch (m_cause) {
    case none: what = "No error occurred while accessing"; break;
    case readOnly: what = "Tried to write to an archive opened for reading:"; break;
    case endOfFile: what = "Unexpected end of file while reading"; break;
    case writeOnly: what = "Tried to read from an archive opened for writing:"; break;
    case badIndex:
    case badClass:
    case badValue: what = "Unexpected file format in"; break;
    case badSchema: what = "Unsupported version of an object in"; break;
    case bufferFull: what = "Archive buffer full while accessing"; break;
    case unicodeString: what = "Unsupported wide-character text in"; break;
    case tooDeep: what = "Objects nested too deeply in"; break;
    default: break;
    }
    CString msg;
    msg.Format("%s %s.", what, m_strFileName.IsEmpty() ? "the archive" : m_strFileName.GetString());
    return msg;
}

// The exceptions in flight are counted here so that the destructor can tell a failure that began
// later from one already under way when the archive was made.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile),
      m_bLoading((nMode & load) != 0),
      m_bNoFlushOnDelete((nMode & bNoFlushOnDelete) != 0),
      m_nBufSize(nBufSize > 0 ? size_t(nBufSize) : 4096),
      m_nUncaught(std::uncaught_exceptions()) {
    if (m_pFile)
        m_strFileName = m_pFile->GetFilePath();
    if (m_bLoading)
        TakeSpareLoadBuffers();
    m_loadEntries.push_back({nullptr, nullptr});   // number 0 is null
    // A loading archive without a file has no input: the first read that wants a byte throws
    // endOfFile.
    if (!m_bLoading || !m_pFile)
        return;
    ReadRestOfFile(*m_pFile, m_load);
}

CArchive::~CArchive() {
    // Storing archives hand over what is buffered, unless we are unwinding from a
    // failure: then the partial image must not reach the file.
    if (m_pFile && !m_bLoading && !m_bNoFlushOnDelete && std::uncaught_exceptions() == m_nUncaught) {
        // A destructor must not throw, so a failed write goes unreported here. Call Close() or
        // Flush() first to learn of it.
        try {
            Flush();
        } catch (...) {
        }
    }
    // Unadopted objects go in reverse order of creation.
    while (!m_created.empty())
        m_created.pop_back();
    if (m_bLoading)
        KeepLoadBuffers();
}

void CArchive::Fail(int cause) const {
    throw CArchiveException(cause, m_strFileName);
}

void CArchive::CheckLoading() const {
    if (!m_bLoading)
        Fail(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
    if (m_bLoading)
        Fail(CArchiveException::readOnly);
}

void CArchive::Flush() {
    if (m_bLoading || !m_pFile || m_store.empty())
        return;
    size_t done = 0;
    while (done < m_store.size()) {
        // A size_t may exceed what UINT counts, so the data goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes three writes.
        const size_t n = std::min<size_t>(m_store.size() - done, 0x40000000u);
        m_pFile->Write(m_store.data() + done, UINT(n));
        done += n;
    }
    m_store.clear();
}

void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    // With the buffer empty and the file detached, the destructor has nothing left to flush.
    m_store.clear();
    m_pFile = nullptr;
}

void CArchive::Read(void* lpBuf, size_t nCount) {
    const uint8_t* p = Take(nCount);
    if (nCount > 0)
        std::memcpy(lpBuf, p, nCount);
}

void CArchive::FailTake(size_t nCount) const {
    // Checked first, because a storing archive also fails Take and should answer writeOnly rather
    // than endOfFile.
    CheckLoading();
    if (nCount > Remaining())
        Fail(CArchiveException::endOfFile);
    Fail(CArchiveException::genericException);   // not reached: Take failed for one of the two
}

void CArchive::Write(const void* lpBuf, size_t nCount) {
    CheckStoring();
    const auto* p = static_cast<const uint8_t*>(lpBuf);
    m_store.insert(m_store.end(), p, p + nCount);
    // The size is a threshold, not a limit: a larger block is buffered whole and then flushed.
    // Without a file the bytes stay in m_store.
    if (m_pFile && m_store.size() >= m_nBufSize)
        Flush();
}

float CArchive::ReadFloat() {
    return std::bit_cast<float>(ReadDWord());
}

double CArchive::ReadDouble() {
    // Two statements fix the order, low half first; inside one expression the compiler could make
    // the two reads in either order.
    const uint64_t lo = ReadDWord();
    const uint64_t hi = ReadDWord();
    return std::bit_cast<double>(lo | (hi << 32));
}

void CArchive::WriteWord(uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Write(b, 2);
}

void CArchive::WriteDWord(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Write(b, 4);
}

void CArchive::WriteFloat(float v) {
    WriteDWord(std::bit_cast<uint32_t>(v));
}

void CArchive::WriteDouble(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    WriteDWord(uint32_t(bits));
    WriteDWord(uint32_t(bits >> 32));
}

CArchive& CArchive::operator<<(const CRect& r) {
    WriteInt32(r.left);
    WriteInt32(r.top);
    WriteInt32(r.right);
    WriteInt32(r.bottom);
    return *this;
}

CArchive& CArchive::operator>>(CRect& r) {
    r.left = ReadInt32();
    r.top = ReadInt32();
    r.right = ReadInt32();
    r.bottom = ReadInt32();
    return *this;
}

int32_t CArchive::ReadCount32(size_t nMinRecordBytes) {
    const int32_t n = ReadInt32();
    // Dividing avoids an overflow in n * nMinRecordBytes. With 30 bytes left and 8 a record the
    // limit is 3.
    if (n < 0 || (nMinRecordBytes > 0 && size_t(n) > Remaining() / nMinRecordBytes))
        Fail(CArchiveException::endOfFile);
    return n;
}

void CArchive::WriteCString(const std::string& s) {
    const size_t len = s.size();
    if (len < 0xFF) {
        WriteByte(uint8_t(len));
    } else if (len < 0xFFFE) {
        // 0xFFFE is kept out of the 16-bit form because it marks wide text. Length 300 gives FF 2C
        // 01; length 65534 gives FF FF FF FE FF 00 00.
        WriteByte(0xFF);
        WriteWord(uint16_t(len));
    } else {
        if (len > 0xFFFFFFFFu)
            Fail(CArchiveException::bufferFull);
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(uint32_t(len));
    }
    Write(s.data(), len);
}

CString CArchive::ReadCString() {
    CString s;
    ReadCString(s);
    return s;
}

void CArchive::ReadCString(CString& into) {
    size_t len = ReadByte();
    if (len == 0xFF) {
        len = ReadWord();
        if (len == 0xFFFE)
            Fail(CArchiveException::unicodeString);
        if (len == 0xFFFF)
            len = ReadDWord();
    }
    // Checked before the assign, so a damaged 32-bit length throws instead of causing a huge
    // allocation.
    if (len > Remaining())
        Fail(CArchiveException::endOfFile);
    into.str().assign(reinterpret_cast<const char*>(m_load.data() + m_pos), len);
    m_pos += len;
}

void CArchive::WriteCount(size_t nCount) {
    if (nCount < 0xFFFF) {
        WriteWord(uint16_t(nCount));
    } else {
        if (nCount > 0xFFFFFFFFu)
            Fail(CArchiveException::bufferFull);
        WriteWord(0xFFFF);
        WriteDWord(uint32_t(nCount));
    }
}

size_t CArchive::ReadCount() {
    const uint16_t w = ReadWord();
    if (w != 0xFFFF)
        return w;
    return ReadDWord();
}

void CArchive::WriteStringArray(const CStringArray& arr) {
    WriteCount(size_t(arr.GetSize()));
    for (const CString& s : arr)
        WriteCString(s);
}

void CArchive::ReadStringArray(CStringArray& arr) {
    const size_t n = ReadCount();
    if (n > Remaining())   // every string takes at least its length byte
        Fail(CArchiveException::endOfFile);
    arr.RemoveAll();
    arr.items().reserve(n);
    for (size_t i = 0; i < n; ++i)
        arr.Add(ReadCString());
}

void CStringArray::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar.WriteStringArray(*this);
    else
        ar.ReadStringArray(*this);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (!pClassRef->IsSerializable() || pClassRef->m_wSchema == 0xFFFF)
        Fail(CArchiveException::badClass);
    const auto it = m_storeClasses.find(pClassRef);
    if (it != m_storeClasses.end()) {
        const uint32_t n = it->second;
        // Class 5 becomes 0x8005. Number 0x7FFF would become 0xFFFF, the mark of a new class, so
        // it takes the long form.
        if (n < kBigObjectTag) {
            WriteWord(uint16_t(kClassTag | n));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | n);
        }
        return;
    }
    const size_t len = std::strlen(pClassRef->m_lpszClassName);
    WriteWord(kNewClassTag);
    WriteWord(pClassRef->m_wSchema);
    WriteWord(uint16_t(len));
    Write(pClassRef->m_lpszClassName, len);
    if (m_nMapCount >= kMaxMapCount)
        Fail(CArchiveException::badIndex);
    // Numbered after its record and before the object that brought it: the first object written
    // makes its class 1 and itself 2, and the next one of that class gets 3 if the first held no
    // others.
    m_storeClasses.emplace(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
    CheckStoring();
    if (!pOb) {
        WriteWord(kNullTag);
        return;
    }
    const auto it = m_storeObjects.find(pOb);
    if (it != m_storeObjects.end()) {
        const uint32_t n = it->second;
        if (n < kBigObjectTag) {
            WriteWord(uint16_t(n));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(n);
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    if (m_nMapCount >= kMaxMapCount)
        Fail(CArchiveException::badIndex);
    // Numbered before its record, so references back to it from inside resolve.
    m_storeObjects.emplace(pOb, m_nMapCount++);
    // Serialize serves loading as well, so it needs a non-const object even when storing.
    SerializeNested(const_cast<CObject*>(pOb));
}

void CArchive::SerializeNested(CObject* pOb) {
    // The objects inside this one may nest far deeper than one stack holds.
    if (!RunWithStackRoom([&] { pOb->Serialize(*this); }))
        Fail(CArchiveException::tooDeep);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    CheckLoading();
    const uint16_t wTag = ReadWord();
    // Widens a short tag to the 32-bit form: 0x8005 becomes 0x80000005, a class, and 0x0005 stays
    // object 5. 0xFFFF becomes 0x80007FFF, which also has the class bit, so the test on wTag below
    // must catch it before the number is used.
    const uint32_t obTag = wTag == kBigObjectTag ? ReadDWord()
                                                 : ((uint32_t(wTag & kClassTag) << 16) | (wTag & ~kClassTag));

    if (!(obTag & kBigClassTag)) {
        // Null, or an object read before.
        if (obTag == 0)
            return nullptr;
        // An entry without pObject is a class number used where an object belongs.
        if (obTag >= m_loadEntries.size() || !m_loadEntries[obTag].pObject)
            Fail(CArchiveException::badIndex);
        CObject* pOb = m_loadEntries[obTag].pObject;
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            Fail(CArchiveException::badClass);
        return pOb;
    }

    const CRuntimeClass* pClass = nullptr;
    if (wTag == kNewClassTag) {
        const uint16_t wSchema = ReadWord();
        const uint16_t nLen = ReadWord();
        if (nLen == 0 || nLen > kMaxClassNameLength)
            Fail(CArchiveException::badClass);
        if (nLen > Remaining())
            Fail(CArchiveException::endOfFile);
        const std::string_view name(reinterpret_cast<const char*>(m_load.data() + m_pos), nLen);
        m_pos += nLen;
        pClass = CRuntimeClass::FromName(name);
        if (!pClass)
            Fail(CArchiveException::badClass);
        if (pClass->m_wSchema != wSchema)
            Fail(CArchiveException::badSchema);
        if (m_loadEntries.size() >= kMaxMapCount)
            Fail(CArchiveException::badIndex);
        // The entry's index must equal the number WriteClass gave the class, so it is added before
        // the object's own.
        m_loadEntries.push_back({nullptr, pClass});
    } else {
        const uint32_t nClassIndex = obTag & ~kBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= m_loadEntries.size() || !m_loadEntries[nClassIndex].pClass)
            Fail(CArchiveException::badIndex);
        pClass = m_loadEntries[nClassIndex].pClass;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
        Fail(CArchiveException::badClass);

    if (m_nDepth >= m_nMaxDepth)
        Fail(CArchiveException::tooDeep);
    std::unique_ptr<CObject> created = pClass->CreateObject();
    if (!created)
        Fail(CArchiveException::badClass);
    CObject* pOb = created.get();
    // The size before push_back is the slot the object is about to take.
    m_createdIndex.Set(pOb, m_created.size());
    m_created.push_back(std::move(created));
    ++m_nUnadopted;
    if (m_loadEntries.size() >= kMaxMapCount)
        Fail(CArchiveException::badIndex);
    // Numbered before its record is read, as the writer numbered it.
    m_loadEntries.push_back({pOb, nullptr});

    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        // Lowers the depth on every way out, also when a nested read throws.
        ~DepthGuard() { --depth; }
    } guard(m_nDepth);
    SerializeNested(pOb);
    return pOb;
}

std::unique_ptr<CObject> CArchive::AdoptObject(CObject* pOb) {
    // The slot stays behind empty, so adopting the same object twice fails here with badIndex. The
    // entry in m_loadEntries is kept, and later references still return the pointer.
    const size_t nSlot = m_createdIndex.Find(pOb);
    if (nSlot == CPointerIndex::npos || !m_created[nSlot])
        Fail(CArchiveException::badIndex);
    --m_nUnadopted;
    return std::move(m_created[nSlot]);
}

void CArchive::CheckAllAdopted() const {
    // ReadObject raises the count and AdoptObject lowers it; anything above zero is an object that
    // the file stored but no reader took over.
    if (m_nUnadopted != 0)
        Fail(CArchiveException::badIndex);
}
