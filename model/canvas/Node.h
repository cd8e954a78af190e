#pragma once
// CNode: a rectangle, the call of an action, a behaviour or a method; it may be
// the network's initial, a final, the catch or the always rectangle.
// CMultiNode: a compound action, a rectangle whose content is a list of entries,
// each a binding or a call.
#include "model/canvas/Element.h"
#include "platform/Color.h"

#include <memory>
#include <vector>

class CBinding;
class CBrush;
class CCatalog;

class CNode : public CElement {
    DECLARE_SERIAL(CNode)

public:
    CNode() = default;

    // The element record, then the initial and final flags and (version 14 on)
    // the catch and always flags.
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    void DrawSelection(CDC* pDC) override;
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    CPoint GetAttachPoint(CPoint p) override;
    CPoint GetNearestBorderPoint(CPoint p) override;
    // "Node " and the called name, or "Node None".
    CString GetLabel() const override;

    // Whether the called name is a behaviour of the catalog, and whether that
    // behaviour runs other than multi-tick.
    void LinkToFunction(CCatalog& catalog);
    // The fill of the box by role: initial, final, catch, always; false for none
    // (the current brush).
    bool GetRoleColor(COLORREF& crFill) const;
    // Selects the role's fill as brush and text background. Without a role the
    // brush stays and the text background takes its colour (oldBk when none).
    void SelectRoleFill(CDC* pDC, const CBrush& oldBrush, COLORREF oldBk) const;

    int32_t m_bInitial = 0;
    int32_t m_bFinal = 0;
    int32_t m_bCatch = 0;
    int32_t m_bAlways = 0;
    int32_t m_bCallsBehavior = 0;       // derived: LinkToFunction
    int32_t m_bCallsNonMultiTick = 0;   // derived: LinkToFunction
    int32_t m_bReached = 0;             // compile checks only

protected:
    // The selection marks for one selection rectangle.
    void DrawSelectionRect(CDC* pDC, CRect rect) const;
    // The debugger's highlight behind the box.
    void DrawHighlight(CDC* pDC, CRect rect) const;
    void DrawLabel(CDC* pDC) const;
};

// One entry of a compound action: a binding when m_pBinding is set, else a call.
class CMultiEntry {
public:
    CMultiEntry() = default;
    explicit CMultiEntry(const CString& strName) : m_strName(strName) {}
    explicit CMultiEntry(const CBinding& binding);
    CMultiEntry(const CMultiEntry& other);
    CMultiEntry& operator=(const CMultiEntry& other);
    virtual ~CMultiEntry();

    // int32 kind (1 binding, 0 call), then the binding or the called name.
    virtual void Serialize(CArchive& ar);
    // Both bindings and equal, or both calls with the same name.
    bool Matches(const CMultiEntry& other) const;
    bool IsBinding() const { return m_pBinding != nullptr; }

    CString m_strName;                      // a call with its arguments
    std::unique_ptr<CBinding> m_pBinding;   // owned
};

class CMultiEntries {
public:
    CMultiEntries() = default;
    CMultiEntries(const CMultiEntries& other) { Assign(other); }
    CMultiEntries& operator=(const CMultiEntries& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    virtual ~CMultiEntries();

    // int32 count, then the entries.
    virtual void Serialize(CArchive& ar);
    // True unless both have the same length and every pair matches.
    bool Differs(const CMultiEntries& other) const;
    void Add(std::unique_ptr<CMultiEntry> pEntry);
    void RemoveAll() { m_entries.clear(); }
    void Assign(const CMultiEntries& other);
    // Where each entry stands in GetText: a binding's variable name, or a call.
    struct CSpan {
        int nStart = 0;
        int nLength = 0;
    };
    // Runs of bindings in brackets ("[a, b]"), calls on lines of their own; with
    // pSpans, one span per entry.
    CString GetText(std::vector<CSpan>* pSpans = nullptr) const;
    // The entry whose span holds the nLength characters at nOffset of GetText,
    // or -1 (brackets, separators, or a range over two entries).
    int EntryAt(int nOffset, int nLength) const;
    // Puts strNew in place of those characters: in the call, or in the
    // binding's variable name. False when no one entry holds them.
    bool ReplaceInText(int nOffset, int nLength, const CString& strNew);
    int GetSize() const { return int(m_entries.size()); }
    CMultiEntry* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_entries[size_t(i)].get() : nullptr; }

    std::vector<std::unique_ptr<CMultiEntry>> m_entries;
};

class CMultiNode : public CNode {
    DECLARE_SERIAL(CMultiNode)

public:
    CMultiNode() = default;

    // The rectangle record, then the entries.
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    void DrawSelection(CDC* pDC) override;
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    CString GetLabelExpression() const override;
    // The text of the entries, then the hits in each binding entry (its member
    // and expression: its name is in the text).
    int FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) override;

    // The entries change, and the expression with them.
    void SetEntries(const CMultiEntries& entries);
    // The expression becomes the entries' text again (after m_entries was
    // changed in place); the label is laid out anew when it changed.
    void UpdateExpression();

    CMultiEntries m_entries;

protected:
    bool IsFoundElsewhere(int nPos, int nLength) const override;
};
