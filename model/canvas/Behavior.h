#pragma once
// CBehavior: a behaviour declaration whose body is a set of polymorphisms (one
// canvas per combination of descriptor indices), with its execution and interrupt
// modes and its compile package. Each behaviour lives in its own BTN file in the
// project folder.
//
// CBehaviorComposite: the catalog's behaviour list. It saves, loads and reloads
// the BTN files, notices files changed or write-protected outside the editor, and
// searches all behaviours.
#include "model/decl/Function.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class CCatalog;
class CFile;
class CNetwork;
struct CRuntimeClass;

// "<sim file>": the main compiled file, the default package.
extern const char* const kMainSimPackage;

// Execution modes of a behaviour (and of a sub-behaviour frame).
enum : int32_t {
    kExecMultiTick = 0,
    kExecUntilBlocked = 2,
    kExecOneTick = 4,
};
inline bool IsExecMode(int32_t nMode) {
    return nMode == kExecMultiTick || nMode == kExecUntilBlocked || nMode == kExecOneTick;
}
// Interrupt modes.
enum : int32_t {
    kInterruptible = 0,
    kNonInterruptible = 1,
};

// A change of the descriptor hierarchies that every polymorphism follows
// (CNetwork::ApplyHierarchyEdit).
struct CHierarchyEdit {
    enum Kind : int32_t { append = 0, remove = 1, exchange = 2, rename = 3 };
    int32_t nKind = append;
    int32_t nIndex = 0;
    CString strValue;      // append, rename: the new index value
    CString strOldValue;   // rename: the value it replaces
    int32_t nValue = 0;    // remove: the hierarchy count before the removal; exchange: the other index
};

class CBehavior : public CFunction {
    DECLARE_SERIAL(CBehavior)

public:
    CBehavior();
    ~CBehavior() override;
    CBehavior(const CBehavior&) = delete;
    CBehavior& operator=(const CBehavior&) = delete;

    // The BTN record. Afterwards the file title is the current name and the
    // modified flag is clear.
    void Serialize(CArchive& ar) override;

    // Polymorphisms.
    CNetwork* AddPolymorphism(std::unique_ptr<CNetwork> pNetwork);
    void DeletePolymorphism(int nIndex);
    void SwapPolymorphisms(int i, int j);
    int IndexOfPolymorphism(const CNetwork* pNetwork) const;
    int GetPolymorphismCount() const { return int(m_polymorphisms.size()); }
    CNetwork* GetPolymorphism(int nIndex) const;
    const std::vector<std::unique_ptr<CNetwork>>& GetPolymorphisms() const { return m_polymorphisms; }
    // The first canvas whose indices equal the texts one by one, or null.
    CNetwork* FindPolymorphism(const std::vector<CString>& indices) const;
    CNetwork* FindPolymorphismByIndices(const CStringArray& indices) const;

    // Stores the flag; setting it also marks the open document modified.
    void SetModified(bool bModified);
    bool IsModified() const { return m_bModified != 0; }
    // The core flag of a behaviour: its BTN file is write-protected.
    bool IsReadOnly() const { return m_bCore != 0; }
    void SetReadOnly(bool bReadOnly) { m_bCore = bReadOnly ? 1 : 0; }

    CString GetFileTitle() const { return m_strFileTitle; }
    void SetFileTitle(const CString& strTitle) { m_strFileTitle = strTitle; }
    int64_t GetFileTime() const { return m_nFileTime; }
    void SetFileTime(int64_t nTime) { m_nFileTime = nTime; }
    CString GetPackage() const { return m_strPackage; }
    void SetPackage(const CString& strPackage) { m_strPackage = strPackage; }
    CString GetWorkingPackage() const { return m_strWorkingPackage; }
    void SetWorkingPackage(const CString& strPackage) { m_strWorkingPackage = strPackage; }
    int32_t GetExecMode() const { return m_nExecMode; }
    void SetExecMode(int32_t nMode) { m_nExecMode = nMode; }
    int32_t GetInterruptMode() const { return m_nInterruptMode; }
    void SetInterruptMode(int32_t nMode) { m_nInterruptMode = nMode; }
    int32_t GetCurrentPolymorphism() const { return m_nCurrentPoly; }
    void SetCurrentPolymorphism(int32_t nIndex) { m_nCurrentPoly = nIndex; }
    // Version of the BTN file the behaviour was read from.
    int32_t GetBtnVersion() const { return m_nBtnVersion; }

    // Forwarders to every canvas.
    int FindOccurrences(const CString& strName, int nKind);
    void ClearDebugValues();
    int CountObjectsOfClass(const CRuntimeClass* pClass) const;
    // Nothing for a read-only behaviour.
    void UpdateDescriptorIndices(const CHierarchyEdit& edit);
    void RelinkNodes(CCatalog& catalog);
    // The declaration's types, then each canvas's.
    void MarkUsedTypes(CCatalog& catalog) override;

    // "Loaded BTN file (v16) [path]", " *converted*" after the version of an old file.
    static CString MakeLoadLine(int32_t nVersion, const CString& strPath);

    // Checks the object graph of every canvas after loading; throws the archive's
    // failure when the file described objects that cannot belong together.
    void CheckLoaded() const;

    std::vector<std::unique_ptr<CNetwork>> m_polymorphisms;
    int32_t m_nExecMode = kExecMultiTick;
    int32_t m_nInterruptMode = kInterruptible;
    int32_t m_nCurrentPoly = 0;
    int32_t m_nBtnVersion = 16;
    CString m_strFileTitle;
    int64_t m_nFileTime = 0;           // seconds; 0 = none remembered
    int32_t m_bModified = 0;
    CString m_strPackage;
    CString m_strWorkingPackage;

private:
    // Steps of Serialize.
    void SerializeStore(CArchive& ar);
    void ReadCanvases(CArchive& ar);
    void ReadExecModes(CArchive& ar, int32_t nVersion);
};

// Reads one behaviour, the whole content of a BTN file, and checks what it
// describes. A file from a newer editor throws CLoadException; damaged data throws
// the archive's failure (CArchiveException) and leaves nothing behind.
std::unique_ptr<CBehavior> ReadBehaviorImage(CFile& file, const CString& strFileName = CString());

// Behaviour records inside project files older than the version marker carry no
// version of their own; the project reader reads them inside this scope.
class CEmbeddedBehaviorScope {
public:
    explicit CEmbeddedBehaviorScope(CArchive& ar);
    ~CEmbeddedBehaviorScope();
    CEmbeddedBehaviorScope(const CEmbeddedBehaviorScope&) = delete;
    CEmbeddedBehaviorScope& operator=(const CEmbeddedBehaviorScope&) = delete;

private:
    bool& m_bFlag;
    bool m_bSaved;
};
