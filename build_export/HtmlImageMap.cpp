/*
 * Writes the clickable areas of a canvas picture and the text sections those areas jump to.
 * Elements and connectors follow one pattern: a first pass over the ids emits AREA tags, a
 * horizontal rule follows, and a second pass emits a named anchor with the comment and bindings. A
 * link finds its section because both passes build the anchor from the same word and id. The
 * canvas is only read, so its positions and label rectangles must be up to date beforehand.
 */
#include "build_export/HtmlImageMap.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "model/decl/Variable.h"
#include "platform/String.h"

#include <cmath>
#include <numbers>

namespace {

void Put(std::ostream& out, const CString& text) { out.write(text.GetString(), text.GetLength()); }

// rect is a copy, so the shift into picture coordinates leaves the canvas untouched.
void PutRectArea(std::ostream& out, const char* pszShape, const char* pszAnchor, int nId, CRect rect, CPoint ptShift) {
    rect.OffsetRect(ptShift);
    out << "<AREA shape=\"" << pszShape << "\" href=\"#" << pszAnchor << nId << "\" coords=\"" << rect.left << ","
        << rect.top << "," << rect.right << "," << rect.bottom << "\">\n";
}

void PutSegmentArea(std::ostream& out, int nId, CPoint p1, CPoint p2, CPoint ptShift) {
    const CSegmentArea area = GetSegmentArea(p1, p2, ptShift);
    out << "<AREA shape=\"poly\" href=\"#connector" << nId << "\" coords=\"";
    for (int i = 0; i < 8; ++i)
        out << (i ? "," : "") << area.coords[i];
    out << "\">\n";
}

bool HasElbow(const CConnector& connector) {
    return connector.m_nElbow == kElbowCounterClockwise || connector.m_nElbow == kElbowClockwise;
}

void PutComment(std::ostream& out, const CString& strComment) {
    out << "<EM>";
    if (strComment.IsEmpty())
        out << "No user comment.";
    else
        Put(out, HtmlEscapeLess(strComment));
    out << "</EM><BR>\n";
}

// One kind of element: the areas, the rule, then the sections.
void WriteElementKind(std::ostream& out, const CElementComposite& elements, const CRuntimeClass* pClass,
                      const char* pszShape, const char* pszAnchor, const char* pszTitle, const char* pszNone,
                      CPoint ptShift) {
    // Ids are looked up from 0 to n - 1 within the class. A gap in that range is skipped in both
    // passes, so no area points to a section that was not written.
    const int n = elements.CountOfClass(pClass);
    for (int i = 0; i < n; ++i)
        if (const auto* pElement = dynamic_cast<const CElement*>(elements.FindById(i, pClass)))
            PutRectArea(out, pszShape, pszAnchor, i, pElement->GetSelectionRect(), ptShift);
    out << "<HR size=1><BR>\n";
    if (n == 0)
        out << pszNone << "\n<P>\n";
    for (int i = 0; i < n; ++i) {
        const auto* pElement = dynamic_cast<const CElement*>(elements.FindById(i, pClass));
        if (!pElement)
            continue;
        out << "<A name=\"" << pszAnchor << i << "\">\n";
        out << "<B>" << pszTitle << " " << i << "</B><BR>\n";
        PutComment(out, pElement->m_strComment);
        pElement->m_bindings.WriteHtml(out);
        if (pElement->m_strExpression.IsEmpty())
            out << "None";
        else
            Put(out, HtmlEscapeLess(pElement->m_strExpression));
        out << "\n";
        out << "<P>\n";
    }
}

}  // namespace

// Offsets both ends by 5 pixels at right angles to the segment, going from p1 to p2 on one side
// and back on the other, so the outline does not cross itself. For p1 (20,20), p2 (120,20) and
// shift (-10,-10) the result is 10,5,110,5,110,15,10,15. With equal ends atan2 gives 0 and the
// shape has no width.
CSegmentArea GetSegmentArea(CPoint p1, CPoint p2, CPoint ptShift) {
    constexpr double pi = std::numbers::pi;
    const double a = std::atan2(double(p2.y - p1.y), double(p2.x - p1.x)) - pi;
    const double dxLeft = 5 * std::cos(a + pi / 2), dyLeft = 5 * std::sin(a + pi / 2);
    const double dxRight = 5 * std::cos(a - pi / 2), dyRight = 5 * std::sin(a - pi / 2);
    // Truncated toward zero, as an integer conversion does.
    auto x = [&](CPoint p, double d) { return int(p.x + d + ptShift.x); };
    auto y = [&](CPoint p, double d) { return int(p.y + d + ptShift.y); };
    return CSegmentArea{{x(p1, dxLeft), y(p1, dyLeft), x(p2, dxLeft), y(p2, dyLeft), x(p2, dxRight), y(p2, dyRight),
                         x(p1, dxRight), y(p1, dyRight)}};
}

CRect GetConnectorLabelArea(const CConnector& connector) {
    CRect area = connector.m_rcLabel;
    // The priority is part of the area when the label mode is full, or when the start has more
    // than one connector. m_pStart is tested first because a connector may have no start.
    const bool bPriority = connector.m_nLabelMode == kLabelFull ||
                           (connector.m_pStart && connector.m_pStart->GetConnectorCount() > 1);
    if (bPriority)
        area.UnionRect(connector.m_rcPriority, connector.m_rcLabel);
    // A reminder widens the area by 12 to the right: a label from 10 to 50 then reaches 62.
    if (!connector.m_strReminder.IsEmpty())
        area.right += 12;
    return area;
}

void WriteHtmlImageMap(std::ostream& out, const CElementComposite& elements, CPoint ptShift) {
    WriteElementKind(out, elements, RUNTIME_CLASS(CNode), "rect", "rectangle", "Rectangle", "(no rectangles)", ptShift);
    WriteElementKind(out, elements, RUNTIME_CLASS(CCondition), "oval", "condition", "Condition", "(no conditions)",
                     ptShift);
}

void WriteConnectorsHtml(std::ostream& out, const CConnectorComposite& connectors, CPoint ptShift) {
    const CRuntimeClass* pClass = RUNTIME_CLASS(CConnector);
    const int n = connectors.CountOfClass(pClass);
    for (int i = 0; i < n; ++i) {
        const auto* pConnector = dynamic_cast<const CConnector*>(connectors.FindById(i, pClass));
        if (!pConnector)
            continue;
        const bool bBetweenElements = pConnector->m_pStart && pConnector->m_pEnd;
        // The order of the tests decides the shape. A twin joined at both ends and without an
        // elbow bends at its control point, so it takes two segments. A self-loop is tested before
        // the elbow and therefore gets its loop rectangle even when it has one. What remains,
        // including a connector with an open end and no elbow, is a single straight segment.
        if (bBetweenElements && pConnector->m_bTwin && !HasElbow(*pConnector)) {
            PutSegmentArea(out, i, pConnector->m_ptStart, pConnector->m_ptControl, ptShift);
            PutSegmentArea(out, i, pConnector->m_ptControl, pConnector->m_ptEnd, ptShift);
        } else if (pConnector->IsNodeSelfLoop()) {
            PutRectArea(out, "rect", "connector", i, pConnector->GetLoopRect(), ptShift);
        } else if (HasElbow(*pConnector)) {
            PutSegmentArea(out, i, pConnector->m_ptStart, pConnector->m_ptElbow, ptShift);
            PutSegmentArea(out, i, pConnector->m_ptElbow, pConnector->m_ptEnd, ptShift);
        } else {
            PutSegmentArea(out, i, pConnector->m_ptStart, pConnector->m_ptEnd, ptShift);
        }
        // The label is a further area with the same anchor, so clicking the line or its label
        // leads to the same section.
        const CRect label = GetConnectorLabelArea(*pConnector);
        if (!label.IsRectEmpty())
            PutRectArea(out, "rect", "connector", i, label, ptShift);
    }
    out << "<HR size=1><BR>\n";
    if (n == 0)
        out << "(no connectors)\n<P>\n";
    for (int i = 0; i < n; ++i) {
        const auto* pConnector = dynamic_cast<const CConnector*>(connectors.FindById(i, pClass));
        if (!pConnector)
            continue;
        out << "<A name=\"connector" << i << "\">\n";
        out << "<B>Connector " << i << "</B><BR>\n";
        PutComment(out, pConnector->m_strComment);
        pConnector->m_bindings.WriteHtml(out);
        out << "<P>\n";
    }
}
