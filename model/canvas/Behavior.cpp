/*
 * Reads and writes a behaviour as a declaration part followed by its version, parameter
 * descriptions, canvases, modes and package, and manages the canvases it owns. Loading a file goes
 * through ReadBehaviorImage, which sets up the archive's context, lets Serialize convert older
 * records, and checks the object graph before handing the behaviour out. The version published in
 * that context tells the nested record readers which layout to expect. Searches, counts and edits
 * are passed on to the canvases one after another.
 */
#include "model/canvas/Behavior.h"

#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/ModelHooks.h"
#include "model/canvas/Network.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"
#include "platform/FileNameText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

IMPLEMENT_SERIAL(CBehavior, CFunction, 0)

const char* const kMainSimPackage = "<sim file>";

namespace {

// A canvas record takes at least its size, the element and connector counts, the
// local count and an empty index list.
constexpr size_t kMinCanvasRecordBytes = 8 + 4 + 4 + 4 + 2;

}  // namespace

// Keeps a reference to the context's flag, so the context must outlive the scope. The old value is
// saved rather than assumed false, which lets scopes nest.
CEmbeddedBehaviorScope::CEmbeddedBehaviorScope(CArchive& ar)
    : m_bFlag(LoadContextOf(ar).bReadingEmbedded), m_bSaved(m_bFlag) {
    m_bFlag = true;
}
CEmbeddedBehaviorScope::~CEmbeddedBehaviorScope() { m_bFlag = m_bSaved; }

CBehavior::CBehavior() : m_strPackage(kMainSimPackage) {}

// The canvases go before the declaration part: their elements' destructors may
// still ask the behaviour for its name (breakpoint rows).
CBehavior::~CBehavior() { m_polymorphisms.clear(); }

// Must write in the order Serialize reads. Saving runs this for several behaviours at once, so it
// may change only its own behaviour. The title and flag are updated before the bytes reach the
// disk; the behaviour list puts them back when the write fails.
void CBehavior::SerializeStore(CArchive& ar) {
    CFunction::Serialize(ar);
    ar << int32_t(kCurrentBtnVersion);
    // No count is written: the reader takes it from the parameters already read with the
    // declaration part.
    for (const auto& pParam : m_params)
        ar << pParam->m_strDescription;
    ar << int32_t(m_polymorphisms.size());
    for (const auto& pNetwork : m_polymorphisms)
        pNetwork->Serialize(ar);
    ar << m_nExecMode << m_nInterruptMode << m_strPackage;
    m_strFileTitle = m_strName;
    m_bModified = 0;
}

void CBehavior::ReadCanvases(CArchive& ar) {
    const int32_t nCanvases = ar.ReadCount32(kMinCanvasRecordBytes);
    m_polymorphisms.clear();
    m_polymorphisms.reserve(size_t(nCanvases));
    for (int32_t i = 0; i < nCanvases; ++i) {
        auto pNetwork = std::make_unique<CNetwork>();
        // Set before reading, so that the canvas can already reach its behaviour while its record
        // is read.
        pNetwork->m_pBehavior = this;
        pNetwork->Serialize(ar);
        m_polymorphisms.push_back(std::move(pNetwork));
    }
}

// Sets both modes from either layout. An old 2 becomes kExecOneTick (4) with kNonInterruptible
// (1), whereas a 2 in a newer file is kExecUntilBlocked and stays as it is.
void CBehavior::ReadExecModes(CArchive& ar, int32_t nVersion) {
    int32_t nExecMode = 0;
    ar >> nExecMode;
    if (nVersion >= kBtnInterruptModeFrom) {
        m_nExecMode = nExecMode;
        ar >> m_nInterruptMode;
    } else {
        // Old files kept one mode: 1 was one tick, 2 one tick without interrupts.
        switch (nExecMode) {
        case 1:
            m_nExecMode = kExecOneTick;
            m_nInterruptMode = kInterruptible;
            break;
        case 2:
            m_nExecMode = kExecOneTick;
            m_nInterruptMode = kNonInterruptible;
            break;
        // Other old values pass through unchanged: 0 is still multi-tick, while 3 is no mode and
        // fails the check below.
        default:
            m_nExecMode = nExecMode;
            m_nInterruptMode = kInterruptible;
            break;
        }
    }
    if (!IsExecMode(m_nExecMode) || (m_nInterruptMode != kInterruptible && m_nInterruptMode != kNonInterruptible))
        ar.Fail(CArchiveException::badValue);
}

void CBehavior::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        SerializeStore(ar);
        return;
    }

    // The version is published to the record readers for this read only. The
    // declaration part is the same in every version: read it as the one that
    // takes the parameters' type ids as they stand.
    CLoadContext& context = LoadContextOf(ar);
    const CVersionScope restoreVersion(context.versions.nBtn, kBtnDeclarationVersion);
    CFunction::Serialize(ar);
    int32_t nVersion = kBtnDeclarationVersion;
    if (!context.bReadingEmbedded) {
        ar >> nVersion;
        // Thrown as its own type, so that the caller can tell a file from a newer editor from a
        // damaged one.
        if (nVersion > kCurrentBtnVersion)
            throw CLoadException("Orvalent must be updated to open BTN file.   ");
        if (nVersion < 1)
            ar.Fail(CArchiveException::badSchema);
    }
    // Replaces the declaration's version before the canvases are read, since their records follow
    // the file's real version.
    context.versions.nBtn = nVersion;
    m_nBtnVersion = nVersion;
    // Brings the ids, read unconverted above, to today's numbering; this has to wait until the
    // version is known.
    for (const auto& pParam : m_params)
        pParam->m_nType = ConvertBtnTypeId(pParam->m_nType, nVersion);
    if (nVersion >= kBtnDescriptionsFrom) {
        for (const auto& pParam : m_params)
            ar >> pParam->m_strDescription;
    }

    ReadCanvases(ar);
    ReadExecModes(ar, nVersion);
    if (nVersion >= kBtnPackageFrom)
        ar >> m_strPackage;
    else
        m_strPackage = kMainSimPackage;

    m_strFileTitle = m_strName;
    m_bModified = 0;
}

CString CBehavior::MakeLoadLine(int32_t nVersion, const CString& strPath) {
    CString line;
    line.Format("Loaded BTN file (v%d%s) [%s]", nVersion, nVersion < kCurrentBtnVersion ? " *converted*" : "",
                FileNameText(strPath).GetString());
    return line;
}

std::unique_ptr<CBehavior> ReadBehaviorImage(CFile& file, const CString& strFileName) {
    const CFreshCanvasScope fresh;   // a new behaviour: nothing shows it yet
    CArchive ar(&file, CArchive::load, 4096);
    CLoadContext context;   // this file's read alone: others may run beside it
    ar.SetContext(&context);
    ar.SetFileName(strFileName);
    std::unique_ptr<CBehavior> pBehavior = ar.ReadNewObject<CBehavior>();
    // Both checks come before the behaviour is handed out. If either throws, the local pointer
    // destroys what was read.
    ar.CheckAllAdopted();
    pBehavior->CheckLoaded();
    ar.Close();
    return pBehavior;
}

void CBehavior::CheckLoaded() const {
    for (const auto& pNetwork : m_polymorphisms)
        pNetwork->CheckLoaded();
}

// Takes ownership and sets the back pointer. The returned address stays good when the vector
// grows, because the vector holds pointers, not canvases.
CNetwork* CBehavior::AddPolymorphism(std::unique_ptr<CNetwork> pNetwork) {
    if (!pNetwork)
        return nullptr;
    pNetwork->m_pBehavior = this;
    m_polymorphisms.push_back(std::move(pNetwork));
    return m_polymorphisms.back().get();
}

// Destroys the canvas, so pointers to it die, and later canvases move down one index. An index out
// of range does nothing.
void CBehavior::DeletePolymorphism(int nIndex) {
    if (nIndex < 0 || nIndex >= GetPolymorphismCount())
        return;
    m_polymorphisms.erase(m_polymorphisms.begin() + nIndex);
}

void CBehavior::SwapPolymorphisms(int i, int j) {
    const int n = GetPolymorphismCount();
    if (i < 0 || j < 0 || i >= n || j >= n)
        return;
    // Only the owning pointers change places; each canvas keeps its address, so pointers to it
    // stay good.
    std::swap(m_polymorphisms[size_t(i)], m_polymorphisms[size_t(j)]);
}

int CBehavior::IndexOfPolymorphism(const CNetwork* pNetwork) const {
    for (size_t i = 0; i < m_polymorphisms.size(); ++i)
        if (m_polymorphisms[i].get() == pNetwork)
            return int(i);
    // GetPolymorphism answers null for -1, so a failed search can be passed straight on.
    return -1;
}

CNetwork* CBehavior::GetPolymorphism(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetPolymorphismCount())
        return nullptr;
    return m_polymorphisms[size_t(nIndex)].get();
}

CNetwork* CBehavior::FindPolymorphism(const std::vector<CString>& indices) const {
    // The lists must agree in length, order and exact text; an empty list matches only a canvas
    // without indices.
    for (const auto& pNetwork : m_polymorphisms)
        if (pNetwork->m_indices.items() == indices)
            return pNetwork.get();
    return nullptr;
}

CNetwork* CBehavior::FindPolymorphismByIndices(const CStringArray& indices) const {
    return FindPolymorphism(indices.items());
}

// Clearing the flag leaves the document's own state alone. Serialize writes m_bModified directly,
// so loading does not mark the document modified.
void CBehavior::SetModified(bool bModified) {
    m_bModified = bModified ? 1 : 0;
    if (bModified)
        MarkDocumentModified();
}

int CBehavior::FindOccurrences(const CString& strName, int nKind) {
    int nCount = 0;
    for (const auto& pNetwork : m_polymorphisms)
        nCount += pNetwork->FindOccurrences(strName, nKind);
    return nCount;
}

void CBehavior::ClearDebugValues() {
    m_params.ClearValues();
    for (const auto& pNetwork : m_polymorphisms)
        pNetwork->ClearDebugValues();
}

int CBehavior::CountObjectsOfClass(const CRuntimeClass* pClass) const {
    int nCount = 0;
    for (const auto& pNetwork : m_polymorphisms)
        nCount += pNetwork->CountObjectsOfClass(pClass);
    return nCount;
}

void CBehavior::UpdateDescriptorIndices(const CHierarchyEdit& edit) {
    // A write-protected behaviour could not be saved after the edit, as the behaviour list refuses
    // to write it.
    if (IsReadOnly())
        return;
    for (const auto& pNetwork : m_polymorphisms)
        pNetwork->ApplyHierarchyEdit(edit);
}

void CBehavior::RelinkNodes(CCatalog& catalog) {
    for (const auto& pNetwork : m_polymorphisms)
        pNetwork->RelinkNodes(catalog);
}

// The behaviour list runs this for several behaviours at once, so anything added here must not
// depend on their order or change unguarded shared data.
void CBehavior::MarkUsedTypes(CCatalog& catalog) {
    CFunction::MarkUsedTypes(catalog);
    for (const auto& pNetwork : m_polymorphisms)
        pNetwork->MarkUsedTypes(catalog);
}
