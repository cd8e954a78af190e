/*
 * Draws, hit-tests, stores and searches the box-shaped elements of a canvas: a plain node shows
 * one expression, a multi node shows a list of entries as one text on two stacked cards.
 * LinkToFunction sets the call flags, which Draw turns into borders and UnionBounds into a margin,
 * while the role flags choose the fill. In a multi node the entries are the source and
 * m_strExpression is derived from them, so an edit of the entries has to be carried into the text
 * before the text is used. GetText also yields the span of each entry, and searching and replacing
 * use these spans to get from a text offset back to its entry.
 */
#include "model/canvas/Node.h"

#include "model/project/FileVersions.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/SubBehavior.h"
#include "model/decl/Binding.h"
#include "model/decl/Catalog.h"
#include "model/OutputWindow.h"
#include "model/TextHelpers.h"
#include "model/canvas/ViewState.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"

#include <algorithm>

IMPLEMENT_SERIAL(CNode, CElement, 0)
IMPLEMENT_SERIAL(CMultiNode, CNode, 0)

namespace {

// The search kinds that compare the called name alone.
enum : int {
    kFindCalledName = 0,
    kFindCalledBehavior = 1,
};

}  // namespace

namespace {

constexpr COLORREF kHighlight = RGB(255, 255, 0);
constexpr COLORREF kSelection = RGB(153, 153, 255);

// Puts a in order first, because a rectangle dragged up or to the left has swapped edges and would
// intersect nothing. b must be in order already. Rectangles that only touch at an edge do not
// meet.
bool Meets(const CRect& a, const CRect& b) {
    CRect q = a;
    q.NormalizeRect();
    CRect both;
    return both.IntersectRect(q, b);
}

// Where the line from p toward the centre c enters the box. The point lies
// between p and c (a fraction of the way from 0 to 1) whatever the box.
CPoint AttachToBox(const CRect& r, CPoint p) {
    const CPoint c = r.CenterPoint();
    if (r.PtInRect(p))
        return c;
    // How far along the way from p to c one axis comes into the box's range, 0 when it is there
    // from the start. The first test also keeps the divisions below from dividing by zero.
    auto fraction = [](double pv, double lo, double hi, double cv) {
        if (cv == pv)
            return 0.0;
        if (pv < lo)
            return (lo - pv) / (cv - pv);
        if (pv > hi)
            return (hi - pv) / (cv - pv);
        return 0.0;
    };
    // The line is in the box only once both axes are in range, hence the larger fraction. For a
    // box (0,0)-(100,40) and p (-50,-80), the centre is (50,20), x gives 50/100 = 0.5 and y gives
    // 80/100 = 0.8; at 0.8 the point is (30,0), on the top edge.
    const double t = std::clamp(std::max(fraction(p.x, r.left, r.right, c.x), fraction(p.y, r.top, r.bottom, c.y)),
                                0.0, 1.0);
    // The differences are taken in double, so far-apart coordinates cannot overflow an integer
    // subtraction.
    return CPoint(ToStoredCoordinate(p.x + t * (double(c.x) - p.x)),
                  ToStoredCoordinate(p.y + t * (double(c.y) - p.y)));
}

}  // namespace

// ---------------------------------------------------------------- CNode

void CNode::Serialize(CArchive& ar) {
    CElement::Serialize(ar);
    // Storing writes all four flags whatever the version; only loading copes with records that
    // lack the last two.
    if (ar.IsStoring()) {
        ar << m_bInitial << m_bFinal << m_bCatch << m_bAlways;
        return;
    }
    ar >> m_bInitial >> m_bFinal;
    // Cleared before the version test, so that a node read from an older record does not keep
    // values it had before.
    m_bCatch = 0;
    m_bAlways = 0;
    if (GetCanvasReadVersion(ar) >= kBtnCatchAlwaysFrom)
        ar >> m_bCatch >> m_bAlways;
}

// Leaves the brush and background colour changed, so the caller must save both first and put them
// back. The background follows the fill to make the label's text background match the box; a null
// brush has no colour to match, and the old background stays.
void CNode::SelectRoleFill(CDC* pDC, const CBrush& oldBrush, COLORREF oldBk) const {
    COLORREF crFill = 0;
    if (GetRoleColor(crFill)) {
        pDC->SelectObject(CBrush(crFill));
        pDC->SetBkColor(crFill);
    } else {
        pDC->SetBkColor(oldBrush.IsNull() ? oldBk : oldBrush.GetColor());
    }
}

// The first flag set wins, so a node that is both initial and final gets the initial colour.
// Without a role, crFill is left as it was.
bool CNode::GetRoleColor(COLORREF& crFill) const {
    if (m_bInitial)
        crFill = RGB(96, 255, 96);
    else if (m_bFinal)
        crFill = RGB(255, 96, 96);
    else if (m_bCatch)
        crFill = RGB(96, 96, 255);
    else if (m_bAlways)
        crFill = RGB(255, 255, 96);
    else
        return false;
    return true;
}

// Has to run before the box is drawn: it fills the whole enlarged rectangle, and the box drawn on
// top leaves only a band of four units showing around it.
void CNode::DrawHighlight(CDC* pDC, CRect rect) const {
    const CPen oldPen = pDC->SelectObject(CPen(PS_NULL, 1, 0));
    const CBrush oldBrush = pDC->SelectObject(CBrush(kHighlight));
    rect.InflateRect(4, 4);
    pDC->Rectangle(rect);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

// The text starts 11 units below the top of the box. DT_NOCLIP lets a long label run on past the
// shifted rectangle, and DT_NOPREFIX shows an ampersand in an expression as it is instead of
// underlining the next letter.
void CNode::DrawLabel(CDC* pDC) const {
    CRect r = m_rect;
    r.OffsetRect(0, 11);
    pDC->DrawText(m_strDisplay, r, DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
}

void CNode::Draw(CDC* pDC) {
    CElement::Draw(pDC);
    if (m_bHighlight)
        DrawHighlight(pDC, m_rect);

    const CPen oldPen = pDC->GetCurrentPen();
    const CBrush oldBrush = pDC->GetCurrentBrush();
    const COLORREF oldBk = pDC->GetBkColor();
    SelectRoleFill(pDC, oldBrush, oldBk);
    // A call of a multi-tick behaviour gets one thick border, a call of another behaviour gets a
    // second, inner frame, and the rest get a plain box.
    const bool bThick = m_bCallsBehavior && !m_bCallsNonMultiTick;
    if (bThick)
        pDC->SelectObject(CPen(PS_SOLID, 2, RGB(0, 0, 0)));
    pDC->Rectangle(m_rect);
    if (m_bCallsNonMultiTick) {
        CRect inner = m_rect;
        inner.DeflateRect(2, 2);
        pDC->Rectangle(inner);
    }
    const int cy = (m_rect.top + m_rect.bottom) / 2;
    // One unit further in beside the thick border. The breakpoint mark is 7 by 7: with the box
    // from 0 to 40, cy is 20 and the mark goes from 16 to 23.
    const int l = m_rect.left + (bThick ? 4 : 3);
    DrawBreakpoint(pDC, CRect(l, cy - 4, l + 7, cy + 3));
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    DrawReminder(pDC, CRect(m_rect.right - 10, cy - 2, m_rect.right - 6, cy + 2));
    DrawLabel(pDC);
    // Restored last, since DrawLabel still needs the background that matches the fill.
    pDC->SetBkColor(oldBk);
}

void CNode::DrawSelectionRect(CDC* pDC, CRect rect) const {
    const CPen oldPen = pDC->SelectObject(CPen(PS_NULL, 1, 0));
    const CBrush oldBrush = pDC->SelectObject(CBrush(kSelection));
    // The highlight takes up four units around the box, so the selection of a highlighted node is
    // enlarged as well.
    if (m_bHighlight)
        rect.InflateRect(4, 4, 3, 3);
    pDC->Rectangle(rect);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CNode::DrawSelection(CDC* pDC) {
    DrawSelectionRect(pDC, GetSelectionRect());
}

// A point is tested against the selection rectangle, whereas HitTestRect tests an area against the
// box itself.
CDrawable* CNode::HitTest(CPoint point) {
    return GetSelectionRect().PtInRect(point) ? this : nullptr;
}

bool CNode::HitTestRect(const CRect& rect) {
    return Meets(rect, m_rect);
}

// The margin depends on m_bCallsBehavior alone, so nodes with the double frame get it too.
// LinkToFunction relies on this when it decides whether the bounds have changed.
CRect CNode::UnionBounds(CRect rect, bool bOnlySelected) {
    if (bOnlySelected && !m_bSelected)
        return rect;
    CRect r = m_rect;
    if (m_bCallsBehavior)   // the thick border reaches out
        r.InflateRect(1, 1, 0, 0);
    rect.UnionRect(rect, r);
    return rect;
}

CPoint CNode::GetAttachPoint(CPoint p) {
    return AttachToBox(m_rect, p);
}

// Moves the point straight across or straight up or down, never diagonally. For a box
// (0,0)-(100,40), (-20,10) becomes (0,10) and (50,60) becomes (50,40), while (-20,60), beyond a
// corner, and (50,20), inside, stay as they are.
CPoint CNode::GetNearestBorderPoint(CPoint p) {
    const CRect& r = m_rect;
    if (p.x < r.left || p.x > r.right) {
        if (p.y >= r.top && p.y <= r.bottom)
            p.x = p.x < r.left ? r.left : r.right;
        return p;
    }
    if (p.y >= r.bottom)
        p.y = r.bottom;
    else if (p.y <= r.top)
        p.y = r.top;
    return p;
}

CString CNode::GetLabel() const {
    const CString strName = GetNameBeforeParen(m_strExpression);
    return "Node " + (strName.IsEmpty() ? CString("None") : strName);
}

void CNode::LinkToFunction(CCatalog& catalog) {
    CFunction* pFound = catalog.GetBehaviorList().FindByName(GetNameBeforeParen(m_strExpression));
    // Gives null both when the name is not found and when it names a function that is no
    // behaviour; either way both flags are cleared. The second flag is set here only together with
    // the first.
    const auto* pBehavior = dynamic_cast<const CBehavior*>(pFound);
    const int32_t bWasCalling = m_bCallsBehavior;
    m_bCallsBehavior = pBehavior ? 1 : 0;
    m_bCallsNonMultiTick = (pBehavior && pBehavior->GetExecMode() != kExecMultiTick) ? 1 : 0;
    // The thick border widens the box's bounds: the frame follows now, not at
    // whatever layout comes next (which may be an undo's).
    if (m_bCallsBehavior != bWasCalling && m_pOwnerFrame) {
        NoteCanvasChange();
        m_pOwnerFrame->UpdateBounds();
    }
}

// ---------------------------------------------------------------- entries

CMultiEntry::CMultiEntry(const CBinding& binding) : m_pBinding(std::make_unique<CBinding>(binding)) {}

// Clones the binding, as the assignment below does, so that two entries never share one and
// editing a copy leaves its source alone.
CMultiEntry::CMultiEntry(const CMultiEntry& other)
    : m_strName(other.m_strName), m_pBinding(other.m_pBinding ? std::make_unique<CBinding>(*other.m_pBinding) : nullptr) {}

CMultiEntry& CMultiEntry::operator=(const CMultiEntry& other) {
    if (this != &other) {
        m_strName = other.m_strName;
        m_pBinding = other.m_pBinding ? std::make_unique<CBinding>(*other.m_pBinding) : nullptr;
    }
    return *this;
}

CMultiEntry::~CMultiEntry() = default;

// A kind number comes first: 1 for a binding, 0 for a call name. An entry is a binding exactly
// when m_pBinding is set, and m_strName counts only when it is not.
void CMultiEntry::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (m_pBinding) {
            ar << int32_t(1);
            m_pBinding->Serialize(ar);
        } else {
            ar << int32_t(0) << m_strName;
        }
        return;
    }
    const int32_t nKind = ar.ReadInt32();
    if (nKind == 1) {
        // Read into a local object first, so that a read that throws leaves the entry's own
        // binding in place.
        auto pBinding = std::make_unique<CBinding>();
        pBinding->Serialize(ar);
        m_pBinding = std::move(pBinding);
        m_strName.Empty();
    } else if (nKind == 0) {
        m_pBinding.reset();
        ar >> m_strName;
    } else {
        ar.Fail(CArchiveException::badIndex);   // neither a binding nor a call
    }
}

// A binding never matches a call, even when both would show the same text.
bool CMultiEntry::Matches(const CMultiEntry& other) const {
    if (m_pBinding && other.m_pBinding)
        return *m_pBinding == *other.m_pBinding;
    if (!m_pBinding && !other.m_pBinding)
        return m_strName == other.m_strName;
    return false;
}

CMultiEntries::~CMultiEntries() = default;

void CMultiEntries::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << int32_t(m_entries.size());
        for (const auto& pEntry : m_entries)
            pEntry->Serialize(ar);
        return;
    }
    // An entry is at least its kind and a one-byte string length.
    const int32_t nCount = ar.ReadCount32(5);
    // Built aside and moved in at the end: a failure halfway through leaves the old list whole.
    std::vector<std::unique_ptr<CMultiEntry>> entries;
    entries.reserve(size_t(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        auto pEntry = std::make_unique<CMultiEntry>();
        pEntry->Serialize(ar);
        entries.push_back(std::move(pEntry));
    }
    m_entries = std::move(entries);
}

// Order counts: the same entries in another sequence differ. The size test comes first because the
// loop indexes both lists.
bool CMultiEntries::Differs(const CMultiEntries& other) const {
    if (m_entries.size() != other.m_entries.size())
        return true;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i]->Matches(*other.m_entries[i]))
            return true;
    return false;
}

// A null entry is dropped, since the other methods dereference entries without a test.
void CMultiEntries::Add(std::unique_ptr<CMultiEntry> pEntry) {
    if (pEntry)
        m_entries.push_back(std::move(pEntry));
}

// The copies are complete before the old entries go, so assigning a list to itself works too.
void CMultiEntries::Assign(const CMultiEntries& other) {
    std::vector<std::unique_ptr<CMultiEntry>> entries;
    for (const auto& pEntry : other.m_entries)
        entries.push_back(std::make_unique<CMultiEntry>(*pEntry));
    m_entries = std::move(entries);
}

// Gathers neighbouring bindings in one pair of brackets and gives each call its own line. Bindings
// showing x and y followed by the calls Foo() and Bar() give "[x, y]", "Foo()" and "Bar()" on
// three lines, with spans starting at 1, 4, 7 and 13. There is one span per entry at the same
// index, and brackets, commas and line breaks belong to none.
CString CMultiEntries::GetText(std::vector<CSpan>* pSpans) const {
    CString text;
    bool bOpen = false;
    if (pSpans)
        pSpans->clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CMultiEntry& entry = *m_entries[i];
        CSpan span;
        if (entry.m_pBinding) {
            text += bOpen ? ", " : "[";
            span.nStart = text.GetLength();
            text += entry.m_pBinding->GetVariableText(false);
            bOpen = true;
        } else {
            if (bOpen)
                text += "]\n";
            span.nStart = text.GetLength();
            text += entry.m_strName;
            bOpen = false;
        }
        span.nLength = text.GetLength() - span.nStart;
        // Added after the span is measured, and only when another entry follows, so the text never
        // ends in a line break of its own.
        if (!entry.m_pBinding && i + 1 < m_entries.size())
            text += "\n";
        if (pSpans)
            pSpans->push_back(span);
    }
    if (bOpen)
        text += "]";
    return text;
}

namespace {

// The whole range must lie within one span. A range that takes in a bracket or reaches into a
// second entry gives -1; an empty range right at the end of a span still counts as inside it.
int EntryOfSpan(const std::vector<CMultiEntries::CSpan>& spans, int nOffset, int nLength) {
    for (size_t i = 0; i < spans.size(); ++i)
        if (nOffset >= spans[i].nStart && nOffset + nLength <= spans[i].nStart + spans[i].nLength)
            return int(i);
    return -1;
}

}  // namespace

int CMultiEntries::EntryAt(int nOffset, int nLength) const {
    std::vector<CSpan> spans;
    GetText(&spans);
    return EntryOfSpan(spans, nOffset, nLength);
}

// Offsets refer to the text as GetText gives it now. Replacing 3 characters at offset 7 in an
// entry "Foo(1)" that starts at 7 with "Quux" gives "Quux(1)" and shifts later entries by one, so
// several replacements must allow for the shift. The node's own text is not touched;
// UpdateExpression brings it up to date.
bool CMultiEntries::ReplaceInText(int nOffset, int nLength, const CString& strNew) {
    std::vector<CSpan> spans;
    GetText(&spans);
    const int nEntry = EntryOfSpan(spans, nOffset, nLength);
    if (nEntry < 0 || nLength < 0)
        return false;
    CMultiEntry& entry = *m_entries[size_t(nEntry)];
    const int nAt = nOffset - spans[size_t(nEntry)].nStart;
    if (!entry.m_pBinding) {
        entry.m_strName = entry.m_strName.Left(nAt) + strNew + entry.m_strName.Mid(nAt + nLength);
        return true;
    }
    // Only the name is in the text: the member stays.
    CVariable variable = entry.m_pBinding->GetVariable();
    const CString& strName = variable.GetName();
    // The new name is put together in full before SetName runs, so strName can refer to the very
    // variable being renamed.
    variable.SetName(strName.Left(nAt) + strNew + strName.Mid(nAt + nLength));
    entry.m_pBinding->SetVariable(variable);
    return true;
}

// ---------------------------------------------------------------- CMultiNode

void CMultiNode::Serialize(CArchive& ar) {
    CNode::Serialize(ar);
    m_entries.Serialize(ar);
    if (ar.IsLoading()) {
        m_bCallsBehavior = 0;
        // Its text is the entries', whatever the file kept: labels, breakpoint
        // rows and Find read it before the canvas is ever drawn.
        m_strExpression = m_entries.GetText();
    }
}

// While a layout is pending the stored text may lag behind the entries, so it is built from them
// instead, without changing the node.
CString CMultiNode::GetLabelExpression() const { return m_bNeedsLayout ? m_entries.GetText() : m_strExpression; }

void CMultiNode::SetEntries(const CMultiEntries& entries) {
    m_entries = entries;
    SetExpression(m_entries.GetText());
}

// To be called after entries were edited in place. SetExpression runs only when the text really
// differs, so a repeated call has no effect.
void CMultiNode::UpdateExpression() {
    CString strText = m_entries.GetText();
    if (strText != m_strExpression)
        SetExpression(strText);
}

// True for a range inside a binding's name. A range in a call entry, in a separator or across
// entries gives false.
bool CMultiNode::IsFoundElsewhere(int nPos, int nLength) const {
    const int nEntry = m_entries.EntryAt(nPos, nLength);
    return nEntry >= 0 && m_entries.GetAt(nEntry)->IsBinding();
}

// A binding entry's name is in the text too, but its hits are reported with
// the entry, where its member and expression are: each hit once, and a
// replacement in the entry never moves a hit still to come in the text.
int CMultiNode::FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) {
    // Comes first so that m_strExpression, which goes into the messages, agrees with the spans
    // computed from the entries.
    UpdateExpression();
    const CBindingOwner owner = MakeElementFindOwner(*this, pContext);
    if (nKind == kFindCalledName || nKind == kFindCalledBehavior) {
        // Each call entry is a call of its own.
        std::vector<CMultiEntries::CSpan> spans;
        m_entries.GetText(&spans);
        COutputElementTexts texts;
        texts.strPrefix = owner.strPrefix;
        texts.strExpression = m_strExpression;
        int nHits = 0;
        for (int i = 0; i < m_entries.GetSize(); ++i) {
            const CMultiEntry& entry = *m_entries.GetAt(i);
            // The whole called name has to be equal. The test for an empty name keeps a blank
            // search from hitting entries that have no name.
            if (!entry.m_pBinding && !strName.IsEmpty() && GetNameBeforeParen(entry.m_strName) == strName) {
                GetFindPage().AddElementMessage(owner.link, texts, spans[size_t(i)].nStart);
                ++nHits;
            }
        }
        return nHits;
    }
    int nHits = CElement::FindOccurrences(strName, nKind, pContext);
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        const CMultiEntry& entry = *m_entries.GetAt(i);
        if (!entry.m_pBinding)
            continue;
        // A fresh copy for each entry; nEntry then tells which binding the hit is in.
        COutputLink link = owner.link;
        link.nEntry = int32_t(i);
        nHits += FindBindingOccurrences(*entry.m_pBinding, strName, nKind, link, owner.strPrefix);
    }
    return nHits;
}

void CMultiNode::Draw(CDC* pDC) {
    // Done ahead of the base class's drawing so that it finds the current text. A plain assignment
    // is enough, as the layout is already pending.
    if (m_bNeedsLayout)
        m_strExpression = m_entries.GetText();
    CElement::Draw(pDC);
    // Both highlights are painted before either card, otherwise the second one would cover part of
    // a card already drawn.
    if (m_bHighlight) {
        DrawHighlight(pDC, m_rect);
        CRect card = m_rect;
        card.OffsetRect(-3, -3);
        DrawHighlight(pDC, card);
    }
    const CBrush oldBrush = pDC->GetCurrentBrush();
    const COLORREF oldBk = pDC->GetBkColor();
    SelectRoleFill(pDC, oldBrush, oldBk);
    CRect card = m_rect;
    card.OffsetRect(-3, -3);
    // The back card goes first, and the front one then covers all but a strip of three units at
    // its left and top.
    pDC->Rectangle(card);
    pDC->Rectangle(m_rect);
    const int cy = (m_rect.top + m_rect.bottom) / 2;
    const int l = m_rect.left + 3;
    DrawBreakpoint(pDC, CRect(l, cy - 4, l + 7, cy + 3));
    pDC->SelectObject(oldBrush);
    DrawReminder(pDC, CRect(m_rect.right - 10, cy - 2, m_rect.right - 6, cy + 2));
    DrawLabel(pDC);
    pDC->SetBkColor(oldBk);
}

void CMultiNode::DrawSelection(CDC* pDC) {
    CRect r = GetSelectionRect();
    DrawSelectionRect(pDC, r);
    r.OffsetRect(-3, -3);
    DrawSelectionRect(pDC, r);
}

// Tests the two cards separately, so the small corners at the top right and bottom left that
// neither card covers do not count as hits.
CDrawable* CMultiNode::HitTest(CPoint point) {
    CRect r = GetSelectionRect();
    if (r.PtInRect(point))
        return this;
    r.OffsetRect(-3, -3);
    return r.PtInRect(point) ? this : nullptr;
}

bool CMultiNode::HitTestRect(const CRect& rect) {
    CRect card = m_rect;
    card.OffsetRect(-3, -3);
    return Meets(rect, m_rect) || Meets(rect, card);
}

CRect CMultiNode::UnionBounds(CRect rect, bool bOnlySelected) {
    if (bOnlySelected && !m_bSelected)
        return rect;
    CRect r = m_rect;
    // Room for the back card, which sticks out only to the left and top: a box (10,10)-(60,40)
    // counts as (7,7)-(60,40). The margin must stay equal to the card's offset in Draw.
    r.InflateRect(3, 3, 0, 0);
    rect.UnionRect(rect, r);
    return rect;
}
