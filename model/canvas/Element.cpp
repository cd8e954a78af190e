/*
 * Implements what nodes and conditions share on the canvas, and the composite that holds them. An
 * element builds its label from its bindings and expression, or from its comment, and sizes its
 * box around that text when it is drawn with a layout due. Until then the composite's index works
 * with an estimate, and DrawChild notes the elements whose box changed so that TakeResized can
 * hand them over. An element's outgoing connectors are kept in priority order, and the methods
 * here that change that list renumber it. The remaining methods search expressions, collect
 * variables, mark used types and follow connectors to the nodes they reach.
 */
#include "model/canvas/Element.h"

#include "model/project/FileVersions.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/decl/ExprCheck.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"
#include "model/canvas/SubBehavior.h"
#include "model/TextHelpers.h"
#include "model/canvas/ViewState.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CElement, CDrawable)
IMPLEMENT_DYNAMIC(CElementComposite, CDrawableComposite)

namespace {

enum : int {
    kFindAction = 0,
    kFindBehavior = 1,
    kFindPredicate = 2,
    kFindConstant = 6,
    kFindText = 7,
    kFindTextMatchCase = 8,
    kFindWholeWords = 9,
    kFindWholeWordsMatchCase = 10,
};

constexpr const char* kDelimiters = ",()[]=\"<>!";

}  // namespace

CBindingOwner MakeCanvasFindOwner(const CNetwork* pNetwork) {
    CBindingOwner owner;
    // Without a network or its behaviour the owner stays as constructed; MakeElementFindOwner
    // still adds the element's own kind, id and serial to it.
    if (!pNetwork || !pNetwork->m_pBehavior)
        return owner;
    const CBehavior& behavior = *pNetwork->m_pBehavior;
    owner.link.network.strBehavior = behavior.GetName();
    owner.link.network.indices = pNetwork->GetIndices();
    owner.link.network.nPosition = behavior.IndexOfPolymorphism(pNetwork);
    owner.link.network.nSerial = pNetwork->m_nSerial;
    owner.strPrefix = MakeElementPrefix(behavior.GetName(), pNetwork->GetIndicesText());
    return owner;
}

CBindingOwner MakeElementFindOwner(const CElement& element, const CNetwork* pNetwork) {
    CBindingOwner owner = MakeCanvasFindOwner(pNetwork);
    owner.link.nElementKind = element.IsKindOf(RUNTIME_CLASS(CCondition)) ? 1 : 0;
    owner.link.nElementId = element.m_nId;
    owner.link.nObjectSerial = element.m_nSerial;
    return owner;
}

// ---------------------------------------------------------------- labels

CString TruncateLabel(const CString& strText) {
    const std::string& t = strText.str();
    const int n = int(t.size());
    std::string out;
    // True only between an opening bracket at the very start of the text and the first closing
    // bracket met as a delimiter; line breaks are put in only there.
    bool bInside = false;
    int nLine = 0;
    int i = 0;
    if (n > 0 && t[0] == '[') {
        out = "[";
        bInside = true;
        i = 1;
    }
    while (i < n) {
        if (t[size_t(i)] == '"') {
            // Quoted texts are cut alone and do not count toward the line.
            size_t close = t.find('"', size_t(i) + 1);
            // An unclosed quote runs to the end of the text. A quoted text of 16 characters or
            // more, quotes included, keeps its first 12 and gets dots and a closing quote, 16 in
            // all, so cutting never makes it longer.
            const int j = close == std::string::npos ? n - 1 : int(close);
            if (j - i > 14)
                out += t.substr(size_t(i), 12) + "...\"";
            else
                out += t.substr(size_t(i), size_t(j - i + 1));
            i = j + 1;
            continue;
        }
        const size_t found = t.find_first_of(kDelimiters, size_t(i) + 1);
        char delimiter = '\0';
        int e = n;
        if (found != std::string::npos) {
            delimiter = t[found];
            // A quote is left out of the piece, so that the next round starts on it and treats the
            // quoted text as a whole; other delimiters end the piece they follow.
            e = delimiter == '"' ? int(found) - 1 : int(found);
        }
        std::string piece;
        // A name before an opening parenthesis is kept whole however long it is. Other pieces are
        // cut from 15 characters on, so "Move(aVeryLongArgumentName,1)" becomes
        // "Move(aVeryLongArg...,1)".
        if (e - i < 15 || delimiter == '(') {
            piece = t.substr(size_t(i), size_t(std::min(e, n - 1) - i + 1));
        } else {
            piece = t.substr(size_t(i), 12) + "...";
            if (delimiter != '\0' && delimiter != '"')
                piece += delimiter;
        }
        if (delimiter == ']')
            bInside = false;
        // The break goes in front of the piece that would take the line beyond 48 characters, so
        // no piece is split. bInside is already false for the piece that ends in the closing
        // bracket, which therefore stays on its line.
        if (bInside && nLine + int(piece.size()) > 48) {
            out += '\n';
            nLine = 0;
        }
        out += piece;
        nLine += int(piece.size());
        i = e + 1;
    }
    return CString(std::move(out));
}

// ---------------------------------------------------------------- CElement

CElement::~CElement() { DropBreakpoint(); }

void CElement::Serialize(CArchive& ar) {
    // A selection image holds only the selected connectors and, if selected, the owning frame, and
    // it has the extra m_nPrevId. Writing and reading must go through the fields in the same order
    // and under the same mode.
    const bool bSelection = IsSelectionMode();
    if (ar.IsStoring()) {
        ar << m_rect << m_strComment << m_strReminder << m_strExpression;
        m_bindings.Serialize(ar);
        int32_t nCount = 0;
        // Counted beforehand because the number precedes the connectors; the condition here must
        // stay the same as the one in the writing loop below.
        for (CConnector* pConnector : m_outgoing)
            nCount += (!bSelection || pConnector->IsSelected()) ? 1 : 0;
        ar << nCount;
        for (CConnector* pConnector : m_outgoing)
            if (!bSelection || pConnector->IsSelected())
                ar.WriteObject(pConnector);
        ar << m_nId;
        if (bSelection)
            ar << m_nPrevId;
        ar << m_nLabelMode;
        // A frame that is not part of the selection is written as null, so the element read back
        // belongs to no frame.
        const bool bFrame = m_pOwnerFrame && (!bSelection || m_pOwnerFrame->IsSelected());
        ar.WriteObject(bFrame ? m_pOwnerFrame : nullptr);
        return;
    }

    const int32_t nVersion = GetCanvasReadVersion(ar);
    ar >> m_rect >> m_strComment;
    if (!IsStoredRect(m_rect))
        ar.Fail(CArchiveException::badValue);
    // Versions before kBtnRemindersFrom have no reminder to read, so it is emptied rather than
    // left with an earlier value. The label mode and the frame below get their defaults for the
    // same reason.
    m_strReminder.Empty();
    if (nVersion >= kBtnRemindersFrom)
        ar >> m_strReminder;
    ar >> m_strExpression;
    m_bindings.Serialize(ar);
    const int32_t nCount = ar.ReadCount32(2);
    std::vector<CConnector*> outgoing;
    outgoing.reserve(size_t(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        CConnector* pConnector = ar.ReadObjectAs<CConnector>();
        // A hole or a connector listed twice would break the priorities.
        if (!pConnector || std::find(outgoing.begin(), outgoing.end(), pConnector) != outgoing.end())
            ar.Fail(CArchiveException::badIndex);
        outgoing.push_back(pConnector);
    }
    // The check above keeps null out of this list, and the loops over m_outgoing rely on that:
    // they use the pointers without testing them.
    m_outgoing = std::move(outgoing);
    ar >> m_nId;
    if (bSelection)
        ar >> m_nPrevId;
    m_nLabelMode = kLabelTruncated;
    if (nVersion >= kBtnLabelModeFrom)
        ar >> m_nLabelMode;
    if (m_nLabelMode != kLabelFull && m_nLabelMode != kLabelTruncated && m_nLabelMode != kLabelComment)
        ar.Fail(CArchiveException::badValue);
    m_pOwnerFrame = nullptr;
    if (nVersion >= kBtnFramesFrom)
        m_pOwnerFrame = ar.ReadObjectAs<CSubBehavior>();
    m_bNeedsLayout = true;
    NoteCanvasChange();
    if (bSelection)   // connectors left out of the image leave gaps
        RenumberPriorities();
}

CString CElement::GetLabelText(bool bFullBindings) const {
    const CString strSummary = m_bindings.GetSummary(bFullBindings);
    const CString strExpression = GetLabelExpression();
    // The label is never empty: with neither bindings nor an expression it is a single blank.
    if (strSummary.IsEmpty())
        return strExpression.IsEmpty() ? CString(" ") : strExpression;
    if (strExpression.IsEmpty())
        return strSummary;
    return strSummary + "\n" + strExpression;
}

// Selection handles, breakpoint and debugging marks, thick borders reach this
// far out of the box.
constexpr int kPaintMargin = 20;

CString CElement::GetDisplayText(bool bFullBindings) const {
    if (m_nLabelMode == kLabelFull)
        return GetLabelText(bFullBindings);
    // Truncating works on the bindings and the expression together, so a bracket at the start of
    // the bindings' summary is what turns on its line breaking.
    if (m_nLabelMode == kLabelTruncated)
        return TruncateLabel(GetLabelText(bFullBindings));
    const CString strComment = GetCommentText();
    return strComment.IsEmpty() ? CString("(no user comment)") : strComment;
}

namespace {

// The box around a label of the given size, centred on c.
CRect BoxAroundLabel(CPoint c, int nWidth, int nHeight, bool bCondition) {
    // Only the size of the result matters: the rectangle starts at c, and both callers place it
    // around the centre themselves. A text of 100 by 20 gives 100 by 13 after the trim and 130 by
    // 43 with the padding; for a condition, 43 is over 37 and the box becomes 138 by 47.
    CRect r(c.x, c.y, c.x + nWidth, c.y + nHeight);
    r.bottom -= 7;
    if (r.Width() < 19)
        r.right = r.left + 19;
    r.InflateRect(15, 15);
    if (bCondition && r.Height() > 37)
        r.InflateRect(4, 2);
    return r;
}

}  // namespace

void CElement::LayoutLabel(CDC* pDC) {
    // Taken before the box is replaced, since the new one is centred on the same point.
    const CPoint c = GetCenter();
    // Remembered with the label, so that IsLayoutDueFor notices when a context shows bindings the
    // other way, even though nothing raised the flag.
    m_bLaidOutFull = CanvasEnvironmentOf(pDC).bFullBindings;
    m_strDisplay = GetDisplayText(m_bLaidOutFull);
    CRect text(c.x, c.y, c.x, c.y);
    pDC->DrawText(m_strDisplay, text, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_CENTER);
    CRect r = BoxAroundLabel(c, text.Width(), text.Height(), IsKindOf(RUNTIME_CLASS(CCondition)));
    // A box that keeps its size stays where it is: laying out again never moves it.
    // The box stays within where its composite's index expects it (no change to
    // note): laying out only ever follows the estimate or an unbounded entry.
    if (r.Width() != m_rect.Width() || r.Height() != m_rect.Height()) {
        m_rect = r;
        CenterOn(c);
        m_rect = ClampStoredRect(m_rect);
    }
    // Lowering the flag leaves its raise count alone, so an extent measured earlier stays usable
    // until the next raise.
    m_bNeedsLayout = false;
}

bool CElement::IsLayoutDueFor(const CDC* pDC) const {
    return m_bNeedsLayout || m_bLaidOutFull != CanvasEnvironmentOf(pDC).bFullBindings;
}

void CElement::Draw(CDC* pDC) {
    if (IsLayoutDueFor(pDC))
        LayoutLabel(pDC);
    if (m_bSelected)
        DrawSelection(pDC);
}

void CElement::DrawBreakpoint(CDC* pDC, const CRect& box) const {
    const CBreakpoint* pBreakpoint = m_pBreakpoint;
    if (!pBreakpoint)
        return;
    const bool bEnabled = pBreakpoint->m_bEnabled != 0;
    const CPen oldPen = pDC->SelectObject(CPen(PS_SOLID, 1, RGB(128, 0, 0)));
    CBrush brush;
    // An enabled breakpoint is a filled disc; a disabled one gets the null brush and shows as a
    // ring.
    if (bEnabled)
        brush.CreateSolidBrush(RGB(128, 0, 0));
    else
        brush.CreateNullBrush();
    const CBrush oldBrush = pDC->SelectObject(brush);
    pDC->Ellipse(box);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CElement::DrawReminder(CDC* pDC, const CRect& box) const {
    if (m_strReminder.IsEmpty())
        return;
    const CBrush oldBrush = pDC->SelectObject(CBrush(RGB(102, 255, 255)));
    pDC->Rectangle(box);
    pDC->SelectObject(oldBrush);
}

void CElement::Offset(int dx, int dy, bool bOnlySelected) {
    if (!bOnlySelected || m_bSelected) {
        m_rect.OffsetRect(dx, dy);
        NoteCanvasChange(this);
    }
}

CRect CElement::UnionBounds(CRect rect, bool bOnlySelected) {
    // An element that does not count passes the rectangle through unchanged, so a caller can chain
    // the call over many elements.
    if (!bOnlySelected || m_bSelected)
        rect.UnionRect(rect, m_rect);
    return rect;
}

CRect CElement::EstimatePaintBounds(const TEXTMETRIC& tm) const {
    // Lines as the layout splits them (CR LF, LF, a lone CR); a tab counts as a
    // run of blanks. Without bindings and comments the label is the expression,
    // whose lines truncating only shortens (unless it opens a bracket, where it
    // may break lines): the expression itself is measured then, without copies.
    // Bindings are measured both short and with their expressions, whichever
    // the frame shows.
    // A compound action's label is its entries' text, which it takes as it is drawn.
    // The extent is measured once per label and kept for the next estimate.
    int nLines = 1, nLongest = 0;
    // One number stands for the sizes of the label's inputs. Mode 32945, a bindings size of 2 and
    // an expression of 10 characters give (32945 * 31 + 2) * 31 + 10 = 31660217. A text replaced
    // by another of the same length gives the same number, so such a change is noticed only
    // through the raised flag.
    const uint32_t nInputs = SharedLabelInputs() * 31u + uint32_t(m_strExpression.GetLength());
    // Both results are maxima over the calls, so measuring the short and the full text yields an
    // extent that covers either. The text "ab", CR LF, a tab and "c" counts as 2 lines with a
    // longest of 9.
    const auto measure = [&](const std::string& s) {
        int nLinesOf = 1, nLine = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const char ch = s[i];
            if (ch == '\r' || ch == '\n') {
                if (ch == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                    ++i;
                ++nLinesOf;
                nLine = 0;
                continue;
            }
            nLine += ch == '\t' ? 8 : 1;
            nLongest = std::max(nLongest, nLine);
        }
        nLines = std::max(nLines, nLinesOf);
    };
    // A failed lookup leaves both numbers untouched, so measuring starts from 1 line and length 0.
    if (!FindLabelExtent(nInputs, nLines, nLongest)) {
        const bool bExpressionOnly = m_bindings.IsEmpty() && m_nLabelMode != kLabelComment &&
                                     !IsKindOf(RUNTIME_CLASS(CMultiNode)) && !m_strExpression.IsEmpty() &&
                                     m_strExpression.str()[0] != '[';
        if (bExpressionOnly) {
            measure(m_strExpression.str());
        } else {
            measure(GetDisplayText(false).str());
            if (!m_bindings.IsEmpty())
                measure(GetDisplayText(true).str());
        }
        KeepLabelExtent(nInputs, nLines, nLongest);
    }
    // Deliberately generous, and in 64 bits because a very long label could overflow an int. With
    // 20 characters, a maximum width of 14 and an average of 7, the width is 20 * 14 + 8 = 288.
    const int64_t nWidth = int64_t(nLongest) * std::max(tm.tmMaxCharWidth, tm.tmAveCharWidth * 2) + 8;
    const int64_t nHeight = int64_t(nLines) * tm.tmHeight;
    CRect r = m_rect;
    if (nWidth < kMaxStoredCoordinate && nHeight < kMaxStoredCoordinate) {
        const CPoint c = m_rect.CenterPoint();
        const CRect box = BoxAroundLabel(c, int(nWidth), int(nHeight), IsKindOf(RUNTIME_CLASS(CCondition)));
        // Centred on the box's centre as laying out centres it, whatever the rounding.
        r.UnionRect(r, CRect(c.x - box.Width() / 2 - 1, c.y - box.Height() / 2 - 1, c.x + box.Width() / 2 + 1,
                             c.y + box.Height() / 2 + 1));
    } else {
        return kUnboundedRect;
    }
    r.InflateRect(kPaintMargin, kPaintMargin);
    return r;
}

CRect CElement::GetPaintBounds() {
    // While a layout is due, m_rect may not fit the label yet, so the base class answers instead.
    if (m_bNeedsLayout)
        return CDrawable::GetPaintBounds();
    CRect r = m_rect;
    r.InflateRect(kPaintMargin, kPaintMargin);
    return r;
}

CPoint CElement::GetCenter() {
    return m_rect.CenterPoint();
}

void CElement::DetachSelected() {
    // Only the pointers leave the list; the connectors themselves are not destroyed here. Closing
    // the gaps in the numbering follows at once.
    std::erase_if(m_outgoing, [](CConnector* pConnector) { return pConnector->IsSelected(); });
    RenumberPriorities();
}

int CElement::FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) {
    // An empty name is refused also because the search below advances by the name's length and
    // would never move on.
    if (strName.IsEmpty() || nKind < kFindAction || nKind > kFindWholeWordsMatchCase)
        return 0;
    const CBindingOwner owner = MakeElementFindOwner(*this, pContext);
    COutputElementTexts texts;
    texts.strPrefix = owner.strPrefix;
    texts.strExpression = m_strExpression;

    int nHits = 0;
    // These two kinds compare the whole called name and report at most one hit for an element, at
    // position 0.
    if (nKind == kFindAction || nKind == kFindBehavior) {
        // Only the called name counts, and bindings call nothing.
        if (GetNameBeforeParen(m_strExpression) == strName) {
            GetFindPage().AddElementMessage(owner.link, texts, 0);
            ++nHits;
        }
        return nHits;
    }
    // Kinds up to kFindConstant match case and whole words. Of the text kinds, 7 asks for neither,
    // 8 for case, 9 for whole words and 10 for both.
    const bool bCaseSensitive = nKind <= kFindConstant || nKind == kFindTextMatchCase ||
                                nKind == kFindWholeWordsMatchCase;
    const bool bWholeWord = nKind <= kFindConstant || nKind == kFindWholeWords || nKind == kFindWholeWordsMatchCase;
    // Each search resumes behind the previous match, so overlapping matches are not counted twice.
    for (int nPos = FindWholeWord(m_strExpression, strName, bCaseSensitive, bWholeWord, 0); nPos >= 0;
         nPos = FindWholeWord(m_strExpression, strName, bCaseSensitive, bWholeWord, nPos + strName.GetLength())) {
        if (IsFoundElsewhere(nPos, strName.GetLength()))
            continue;
        GetFindPage().AddElementMessage(owner.link, texts, nPos);
        ++nHits;
    }
    return nHits + m_bindings.FindOccurrences(strName, nKind, owner);
}

CPoint CElement::GetAttachPoint(CPoint) { return CPoint(0, 0); }
CPoint CElement::GetNearestBorderPoint(CPoint) { return CPoint(0, 0); }
bool CElement::IsConnectable() const { return true; }

// Refuses null and a connector already listed, which keeps the positions unambiguous. A new
// connector comes last and so gets the highest number.
bool CElement::AddOutgoing(CConnector* pConnector) {
    if (!pConnector || std::find(m_outgoing.begin(), m_outgoing.end(), pConnector) != m_outgoing.end())
        return false;
    m_outgoing.push_back(pConnector);
    RenumberPriorities();
    return true;
}

bool CElement::RemoveOutgoing(CConnector* pConnector) {
    auto it = std::find(m_outgoing.begin(), m_outgoing.end(), pConnector);
    if (it == m_outgoing.end())
        return false;
    m_outgoing.erase(it);
    RenumberPriorities();
    return true;
}

void CElement::RenumberPriorities() {
    // A connector's priority is its position in the list plus one. Removing the first of three
    // turns 2 and 3 into 1 and 2. Only connectors whose number changes are laid out again and
    // reported.
    for (size_t i = 0; i < m_outgoing.size(); ++i) {
        CConnector* pConnector = m_outgoing[i];
        if (pConnector->m_nPriority != int32_t(i + 1)) {
            pConnector->m_nPriority = int32_t(i + 1);
            pConnector->m_bNeedsLayout = true;
            NoteCanvasChange(pConnector);
        }
    }
}

CRect CElement::GetSelectionRect() const {
    CRect r = m_rect;
    // One pixel more on the right and bottom: a box from 10 to 50 is framed from 7 to 54.
    r.InflateRect(3, 3, 4, 4);
    return r;
}

void CElement::MoveCenterTo(CPoint point) {
    // The move is reported here and not in CenterOn, because LayoutLabel centres through CenterOn
    // too and must not count as a change to the canvas.
    CenterOn(point);
    NoteCanvasChange(this);
}

void CElement::CenterOn(CPoint point) {
    // A box from -4 to -1 has its centre at -2. Moving that to 10 shifts the box by 12, to 8 and
    // 11, whose centre is 9; the second step shifts it by 1, to 9 and 12, and the centre is 10.
    CPoint c = m_rect.CenterPoint();
    m_rect.OffsetRect(point.x - c.x, point.y - c.y);
    // Halving rounds towards zero, so an odd-sized box left of or above the
    // origin can land one off; the second step puts its centre on the point, and
    // laying a label out again leaves the box where it is.
    c = m_rect.CenterPoint();
    m_rect.OffsetRect(point.x - c.x, point.y - c.y);
}

void CElement::SetConnectorPriority(CConnector* pConnector, int nPriority) {
    // Taken out first, so the range below is checked against the other connectors. With A, B, C,
    // giving A priority 2 yields B, A, C; 3 exceeds the two that are left and puts A last, as does
    // 0 or any number out of range. A connector not listed before is added.
    std::erase(m_outgoing, pConnector);
    if (nPriority >= 1 && size_t(nPriority) <= m_outgoing.size())
        m_outgoing.insert(m_outgoing.begin() + (nPriority - 1), pConnector);
    else
        m_outgoing.push_back(pConnector);
    RenumberPriorities();
}

CConnector* CElement::FindOutgoingTo(const CElement* pElement) const {
    // The list is in priority order, so of several connectors to the same element the one with the
    // lowest number is returned.
    for (CConnector* pConnector : m_outgoing)
        if (pConnector->m_pEnd == pElement)
            return pConnector;
    return nullptr;
}

bool CElement::SetTwinTo(CElement* pElement, bool bTwin) {
    bool bFound = false;
    // Goes on after the first match, since several connectors may lead to the same element.
    // Connectors running the other way are in pElement's own list and are not touched.
    for (CConnector* pConnector : m_outgoing) {
        if (pConnector->m_pEnd != pElement)
            continue;
        pConnector->m_bTwin = bTwin ? 1 : 0;
        pConnector->Reroute();
        bFound = true;
    }
    return bFound;
}

void CElement::SetExpression(const CString& strExpression) {
    m_strExpression = strExpression;
    m_bNeedsLayout = true;
    NoteCanvasChange();
}

int CElement::HasWildcardArgument() const {
    // The result is a position, or -1 when no argument is a lone asterisk at its end: "Go(a,*)"
    // gives 5. An asterisk before a comma is looked for first, even if one before a parenthesis
    // stands further left.
    const int nComma = m_strExpression.Find("*,");
    if (nComma >= 0)
        return nComma;
    return m_strExpression.Find("*)");
}

void CElement::MarkReachable(std::set<CElement*>& visited) {
    // A worklist in place of recursion: long chains of conditions stay off the stack.
    std::vector<CElement*> pending{this};
    while (!pending.empty()) {
        CElement* pElement = pending.back();
        pending.pop_back();
        // A node is marked and the walk stops there, so what lies behind it is not reached through
        // it. Called on a node, the method marks just that node.
        if (auto* pNode = DynamicDowncast<CNode>(pElement)) {
            pNode->m_bReached = 1;
            continue;
        }
        // Conditions can lead back to each other; passing each one once ends the walk. Nodes never
        // enter this set.
        if (!visited.insert(pElement).second)
            continue;
        // Pushed in reverse, so that the connector with the lowest priority number is followed
        // first.
        for (auto it = pElement->m_outgoing.rbegin(); it != pElement->m_outgoing.rend(); ++it)
            if ((*it)->m_pEnd)
                pending.push_back((*it)->m_pEnd);
    }
}

void CElement::CollectVariables(CVariableCollection& list, const CCheckingContext& context) {
    // Constants are substituted in a copy, so the stored expression keeps what the user entered.
    // The bindings are collected even when the expression does not parse.
    CString strExpression = m_strExpression;
    if (CCatalog* pCatalog = context.pCatalog)
        pCatalog->SubstituteConstants(strExpression);
    QX_ParseNodePtr tree = ParseExpression(strExpression, context);
    if (tree->IsValid() && context.pCanvas)
        CollectNamesUsed(*context.pCanvas, *tree, list);
    m_bindings.CollectVariables(list, context);
}

void CElement::MarkUsedTypes(CCatalog& catalog, CCanvasContext& canvas) {
    CString strExpression = m_strExpression;
    catalog.SubstituteConstants(strExpression);
    // Parsing marks the classes, members and methods it resolves.
    if (catalog.MayReachClass(strExpression, &canvas))
        ParseExpression(strExpression, CCheckingContext::ForCatalog(catalog, &canvas));
    m_bindings.MarkUsedTypes(catalog, &canvas);
}

// ---------------------------------------------------------------- CElementComposite

const CRuntimeClass* CElementComposite::GetChildClass() const {
    return RUNTIME_CLASS(CElement);
}

std::vector<CElement*> CElementComposite::GetElements() const {
    std::vector<CElement*> out;
    for (const auto& pChild : m_children)
        if (CElement* pElement = AsElement(pChild.get()))
            out.push_back(pElement);
    return out;
}

namespace {

template <int32_t CNode::*Flag>
CNode* GetFlagged(const CElementComposite& composite) {
    // The first flagged node in stored order wins if several carry the flag.
    for (CElement* pElement : composite.GetElements())
        if (auto* pNode = DynamicDowncast<CNode>(pElement); pNode && pNode->*Flag)
            return pNode;
    return nullptr;
}

template <int32_t CNode::*Flag>
void SetFlagged(const CElementComposite& composite, CNode* pTarget) {
    // Visits all nodes, so at most the target keeps the flag; a null target clears it everywhere.
    for (CElement* pElement : composite.GetElements())
        if (auto* pNode = DynamicDowncast<CNode>(pElement))
            pNode->*Flag = pNode == pTarget ? 1 : 0;
}

}  // namespace

CNode* CElementComposite::GetInitialNode() const { return GetFlagged<&CNode::m_bInitial>(*this); }
void CElementComposite::SetInitialNode(CNode* pNode) { SetFlagged<&CNode::m_bInitial>(*this, pNode); }
CNode* CElementComposite::GetCatchNode() const { return GetFlagged<&CNode::m_bCatch>(*this); }
void CElementComposite::SetCatchNode(CNode* pNode) { SetFlagged<&CNode::m_bCatch>(*this, pNode); }
CNode* CElementComposite::GetAlwaysNode() const { return GetFlagged<&CNode::m_bAlways>(*this); }
void CElementComposite::SetAlwaysNode(CNode* pNode) { SetFlagged<&CNode::m_bAlways>(*this, pNode); }

bool CElementComposite::HasRoleTwice(bool bOnlySelected) const {
    int nInitial = 0, nCatch = 0, nAlways = 0;
    // The setters leave at most one node per role, but the flags can also be set on nodes
    // directly, so the roles are counted. With bOnlySelected only the selected nodes are compared
    // with each other.
    for (CElement* pElement : GetElements())
        if (auto* pNode = DynamicDowncast<CNode>(pElement); pNode && (!bOnlySelected || pNode->IsSelected())) {
            nInitial += pNode->m_bInitial ? 1 : 0;
            nCatch += pNode->m_bCatch ? 1 : 0;
            nAlways += pNode->m_bAlways ? 1 : 0;
        }
    return nInitial > 1 || nCatch > 1 || nAlways > 1;
}

bool CElementComposite::EnsureInitialNode(const CConnectorComposite& connectors) {
    if (GetInitialNode())
        return true;
    // Takes the first node in stored order that nothing leads to. If every node has an incoming
    // connector, as in a closed ring, none is chosen and the answer is false.
    for (CElement* pElement : GetElements()) {
        auto* pNode = DynamicDowncast<CNode>(pElement);
        if (pNode && connectors.HasNoIncoming(pNode)) {
            SetInitialNode(pNode);
            return true;
        }
    }
    return false;
}

void CElementComposite::DrawChild(CDrawable& child, CDC* pDC) {
    CElement* pElement = AsElement(&child);
    // Only an element with a layout due can change its box in Draw, so the others are drawn
    // without comparing.
    if (!pElement || !pElement->IsLayoutDueFor(pDC)) {
        child.Draw(pDC);
        return;
    }
    const CRect before = pElement->m_rect;
    pElement->Draw(pDC);
    if (pElement->m_rect != before)
        m_resized.push_back(pElement);
}

CRect CElementComposite::GetIndexBounds(CDrawable& child, const TEXTMETRIC* pMetrics) {
    CElement* pElement = AsElement(&child);
    // The estimate needs the font's metrics; without them, or for an element already laid out, the
    // child's own paint bounds are used.
    if (!pElement || !pElement->m_bNeedsLayout || !pMetrics)
        return child.GetPaintBounds();
    return pElement->EstimatePaintBounds(*pMetrics);
}

std::vector<CElement*> CElementComposite::TakeResized() {
    // Handing the list over empties it, so a resize is reported once. The pointers are not owned.
    return std::exchange(m_resized, {});
}

bool CElementComposite::NeedsLayout() const {
    for (CElement* pElement : GetElements())
        if (pElement->m_bNeedsLayout)
            return true;
    return false;
}

void CElementComposite::SetNeedsLayout(bool bNeeds) {
    NoteCanvasChange();
    // Raising a flag that is already up still increases its count, so label extents kept so far
    // are measured anew.
    for (CElement* pElement : GetElements())
        pElement->m_bNeedsLayout = bNeeds;
}

void CElementComposite::RelinkNodes(CCatalog& catalog) {
    for (CElement* pElement : GetElements())
        if (auto* pNode = DynamicDowncast<CNode>(pElement))
            pNode->LinkToFunction(catalog);
}

void CElementComposite::ClearReached() {
    for (CElement* pElement : GetElements())
        if (auto* pNode = DynamicDowncast<CNode>(pElement))
            pNode->m_bReached = 0;
}

void CElementComposite::ClearMarks() {
    for (CElement* pElement : GetElements())
        pElement->m_bHighlight = false;
}

void CElementComposite::CollectVariables(CVariableCollection& list, const CCheckingContext& context) {
    for (CElement* pElement : GetElements())
        if (pElement->IsSelected())
            pElement->CollectVariables(list, context);
}

void CElementComposite::MarkUsedTypes(CCatalog& catalog, CCanvasContext& canvas) {
    // Takes every element, unlike CollectVariables, which keeps to the selected ones.
    for (CElement* pElement : GetElements())
        pElement->MarkUsedTypes(catalog, canvas);
}

void WriteBreakpointMark(CArchive& ar, int32_t nMark) {
    ar << nMark;
}
