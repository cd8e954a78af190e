// The behaviour records of the compiled files and the checks of behaviours,
// polymorphisms, rectangles, conditions, transitions and their bindings.
#include "build_export/SimBehavior.h"

#include "build_export/SimSections.h"
#include "build_export/SimText.h"
#include "expr/ParseNode.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Binding.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/decl/ExprCheck.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/StreamHelpers.h"
#include "model/canvas/SubBehavior.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace {

// Kinds of the rectangle line.
enum : int { kRectCall = 0, kRectBehavior = 1, kRectFinal = 2, kRectCompound = 5 };
// Kinds of element references in links.
enum : int32_t { kRefRectangle = 0, kRefCondition = 1, kRefConnector = 2 };

// Takes the list by value, so a caller may move its own in. Elements with equal ids keep the order
// they were given in.
template <class T>
std::vector<T*> SortedById(std::vector<T*> items) {
    std::stable_sort(items.begin(), items.end(), [](const T* a, const T* b) { return a->m_nId < b->m_nId; });
    return items;
}

// The name a rectangle calls: the expression before "(", "None" when empty.
CString CalledName(const CString& strExpression) {
    CString strName = GetNameBeforeParen(strExpression);
    strName.Trim();
    return strName.IsEmpty() ? CString("None") : strName;
}

// A compound action cut into segments: each call closes a segment of the
// bindings before it and that call; bindings after the last call form one more.
struct CSegment {
    CString strCall;           // empty: a trailing segment of bindings only
    CBindings bindings;
    std::vector<int32_t> entryPositions;   // of each binding among the compound's entries
};

// With the entries b1, A(), B(), b2 the result is three segments: b1 with A() and position 0, B()
// with no bindings, and b2 alone with an empty call and position 3. Entry order is kept, and an
// empty list gives no segments.
std::vector<CSegment> CutIntoSegments(const CMultiEntries& entries) {
    std::vector<CSegment> segments;
    CSegment current;
    bool bOpen = false;
    for (size_t i = 0; i < entries.m_entries.size(); ++i) {
        const auto& pEntry = entries.m_entries[i];
        if (pEntry->IsBinding()) {
            current.bindings.Add(*pEntry->m_pBinding);
            current.entryPositions.push_back(int32_t(i));
            bOpen = true;
            continue;
        }
        current.strCall = pEntry->m_strName;
        segments.push_back(std::move(current));
        // The content of a moved-from segment is not to be relied on, so a fresh one is assigned
        // before the next entry is collected.
        current = CSegment();
        bOpen = false;
    }
    // bOpen is set only by a binding, so a list that ends with a call adds no empty segment here.
    if (bOpen)
        segments.push_back(std::move(current));
    return segments;
}

// Stands in for a compound's name in warnings: the first call's name with dots after it, so a
// binding followed by Move(1) and Stop() gives "Move...", and bindings alone give "None...".
CString CompoundCalledName(const CMultiNode& node) {
    for (const auto& pEntry : node.m_entries.m_entries)
        if (!pEntry->IsBinding())
            return CalledName(pEntry->m_strName) + "...";
    return "None...";
}

// Writes one polymorphism: variables, rectangles, conditions, then transitions, checking them as
// they are written. Errors and warnings add to the caller's counters, and an error in one element
// does not stop the walk to the next. An object serves one call of Write: the sets and maps below
// are filled along the way, and later steps read what earlier ones stored.
class CPolyWriter {
public:
    CPolyWriter(std::ostream& out, const CCompileContext& context, CNetwork& network,
                const COutputNetworkRef& ref, int& nErrors, int& nWarnings, CCompiledCounts* pCounts)
        : m_out(out), m_context(context), m_network(network), m_ref(ref),
          m_nErrors(nErrors), m_nWarnings(nWarnings), m_pCounts(pCounts) {
        // The network reference and the prefix stay the same for the whole polymorphism, so both
        // are set once here; ElementLink and WriteBindingLines fill in what changes from element
        // to element.
        m_elementLink.network = ref;
        m_owner.strPrefix = MakeElementPrefix(ref.strBehavior, network.GetIndicesText());
    }

    void Write();

private:
    // One rectangle record (or a compound's segment, as a temporary rectangle).
    struct CRectangle {
        int nId = -1;
        CString strExpression;
        // The pointers in this record are borrowed: what they point at belongs to the network, the
        // segment list or the writer and must outlive the WriteRectangle call.
        const CBindings* pBindings = nullptr;
        const std::vector<int32_t>* pEntryPositions = nullptr;   // a segment's bindings
        bool bFinal = false;
        const CMultiNode* pCompound = nullptr;
        const CNode* pNode = nullptr;          // null for a segment
        int nFrame = 0;
        int nCatch = 0;
        int nAlways = 0;
        const COutputLink* pLink = nullptr;    // the element's, shared with its segments
    };

    void WriteLocals();
    void MarkInterruptTargets(const std::vector<CConnector*>& connectors);
    // The call a rectangle's expression names; pCall points into tree.
    struct CResolvedCall {
        // Owns the parsed nodes that pCall points into, so the whole struct has to last until the
        // arguments are written.
        QX_ParseNodePtr tree;
        const CFunction* pCalled = nullptr;
        const QX_FunctionNode* pCall = nullptr;
    };

    void WriteRectangle(const CRectangle& rect);
    bool ResolveCall(const CRectangle& rect, const CString& strCalled, CResolvedCall& call);
    void WriteArguments(const CRectangle& rect, const CResolvedCall& call, bool bCallsBehavior);
    void WriteSegments(const CRectangle& rect);
    void CheckReachability(const CRectangle& rect, bool bCallsBehavior, const CString& strCalled);
    void WriteCondition(const CCondition& condition);
    void CheckIsDone(const std::vector<CNode*>& rectangles);
    bool IsDoneHolds(const CCondition* pCondition, std::set<const CCondition*>& path, bool& bCycle);
    void WriteTransition(const CConnector& connector);
    void WriteBindingLines(const CBindings& bindings, const COutputLink& link,
                           const std::vector<int32_t>* pEntryPositions = nullptr);
    void WriteTransIndices(const std::vector<CConnector*>& outgoing);

    // The link of the element being written, filled in place: copying the
    // polymorphism's reference for every element cost more than most elements'
    // checks, and few ever need their link. Valid until the next call.
    const COutputLink& ElementLink(int32_t nKind, const CDrawable& object) {
        m_elementLink.nElementKind = nKind;
        m_elementLink.nElementId = object.m_nId;
        m_elementLink.nObjectSerial = object.m_nSerial;
        return m_elementLink;
    }
    COutputLink NetworkLink(int32_t nKind = kLinkNone) const {
        COutputLink link;
        link.network = m_ref;
        link.nKind = nKind;
        return link;
    }
    void Error(const CString& text, const COutputLink& link) { m_context.Error(text, link, m_nErrors); }
    void Warning(const CString& text, const COutputLink& link, bool bHideable = true) {
        m_context.Warning(text, link, m_nWarnings, bHideable);
    }
    bool CallsBehavior(const CString& strName) const {
        return m_context.FindBehavior(strName) != nullptr;
    }
    bool HasIncoming(const CElement* pElement) const { return m_incoming.count(pElement) != 0; }

    CSimText m_out;
    const CCompileContext& m_context;
    CNetwork& m_network;
    COutputNetworkRef m_ref;
    COutputLink m_elementLink;
    int& m_nErrors;
    int& m_nWarnings;
    CCompiledCounts* m_pCounts;
    CBindingOwner m_owner;                            // of every binding check; the prefix is set once
    std::unordered_set<const CElement*> m_incoming;  // elements some connector ends at
    std::set<const CNode*> m_endOfInterrupt;
    std::map<const CCondition*, bool> m_refersIsDone;
    // Answers of IsDoneHolds that do not depend on the path taken to the condition.
    std::map<const CCondition*, bool> m_isDoneMemo;
};

void CPolyWriter::Write() {
    // Listed once: each listing walks and casts every child.
    const std::vector<CConnector*> allConnectors = m_network.Connectors().GetConnectors();
    m_incoming.reserve(allConnectors.size());
    // Connectors with no end attached are left out, so they make nothing reachable.
    for (CConnector* pConnector : allConnectors)
        if (pConnector->m_pEnd)
            m_incoming.insert(pConnector->m_pEnd);

    WriteLocals();

    std::vector<CNode*> rectangles;
    std::vector<CCondition*> conditions;
    const CNode* pInitial = nullptr;   // the first one flagged, as the canvas finds it
    // One pass in canvas order, before the sorting: the first flagged rectangle in this order
    // becomes the initial one, not the one with the lowest id.
    for (const auto& pChild : m_network.Elements().m_children) {
        CDrawable* pElement = pChild.get();
        if (auto* pNode = DynamicDowncast<CNode>(pElement)) {
            rectangles.push_back(pNode);
            if (!pInitial && pNode->m_bInitial)
                pInitial = pNode;
            // The rectangle's link to the behaviour it calls, as relinking after a
            // load makes it, but through the run's name index: a project's every
            // rectangle would otherwise search the whole behaviour list.
            // Set only when it changes: the window may be painting the canvas.
            const CBehavior* pCalled = m_context.FindBehavior(GetNameBeforeParen(pNode->m_strExpression));
            if (const int32_t bCalls = pCalled ? 1 : 0; pNode->m_bCallsBehavior != bCalls)
                pNode->m_bCallsBehavior = bCalls;
            if (const int32_t bNonMultiTick = pCalled && pCalled->GetExecMode() != kExecMultiTick ? 1 : 0;
                pNode->m_bCallsNonMultiTick != bNonMultiTick)
                pNode->m_bCallsNonMultiTick = bNonMultiTick;
        } else if (auto* pCondition = DynamicDowncast<CCondition>(pElement))
            conditions.push_back(pCondition);
    }
    rectangles = SortedById(std::move(rectangles));
    conditions = SortedById(std::move(conditions));
    if (m_pCounts) {   // counted here, while the canvas is at hand
        // Added to, not assigned: the counts run on over the polymorphisms that share pCounts.
        m_pCounts->nRectangles += int(rectangles.size());
        m_pCounts->nConditions += int(conditions.size());
        m_pCounts->nConnectors += int(allConnectors.size());
    }

    // A missing initial node is an error, yet the section is still written, with -1 as the initial
    // id, so the remaining elements get their checks.
    if (!pInitial)
        Error("ERROR: Missing initial node.", NetworkLink());
    m_out << "\t\t\t\tNodes " << (pInitial ? pInitial->m_nId : -1) << ' ' << rectangles.size() << '\n';
    // Has to come before the rectangles are written, because CheckReachability asks for each
    // whether an interrupt ends there.
    MarkInterruptTargets(allConnectors);
    for (CNode* pNode : rectangles) {
        CRectangle rect;
        rect.nId = pNode->m_nId;
        rect.strExpression = pNode->m_strExpression;
        rect.pBindings = &pNode->m_bindings;
        rect.bFinal = pNode->m_bFinal != 0;
        rect.pCompound = DynamicDowncast<CMultiNode>(static_cast<const CNode*>(pNode));
        rect.pNode = pNode;
        if (const CSubBehavior* pFrame = pNode->m_pOwnerFrame) {
            // The added 1 keeps 0 free for a rectangle outside any frame, even when a frame's id
            // is 0. A frame with id 3 gives 4, or 260 when it runs until blocked and 516 when it
            // runs one tick.
            rect.nFrame = pFrame->m_nId + 1;
            if (pFrame->m_nExecMode == kExecUntilBlocked)
                rect.nFrame += 256;
            else if (pFrame->m_nExecMode == kExecOneTick)
                rect.nFrame += 512;
        }
        rect.nCatch = pNode->m_bCatch ? 1 : 0;
        rect.nAlways = pNode->m_bAlways ? 1 : 0;
        // The link lives in m_elementLink, so nothing reached from WriteRectangle may call
        // ElementLink for another element, or the reports that follow would point there.
        rect.pLink = &ElementLink(kRefRectangle, *pNode);
        WriteRectangle(rect);
    }

    m_out << "\t\t\t\tConditions " << ' ' << conditions.size() << '\n';
    for (CCondition* pCondition : conditions)
        WriteCondition(*pCondition);
    // Needs the conditions written first, because WriteCondition records in m_refersIsDone which
    // of them name IsDone; one not yet recorded would read as false.
    CheckIsDone(rectangles);

    const std::vector<CConnector*> connectors = SortedById(allConnectors);
    m_out << "\t\t\t\tTransitions " << connectors.size() << '\n';
    for (CConnector* pConnector : connectors)
        WriteTransition(*pConnector);
    // The caller goes on writing to the underlying stream, so text still held here has to be
    // passed on first or the order of the file would break.
    m_out.Flush();
}

void CPolyWriter::WriteLocals() {
    m_out << "\t\t\t\tVariables " << m_network.m_locals.GetSize() << '\n';
    for (const auto& pLocal : m_network.m_locals) {
        // The line is written even for an undefined type, so the number of lines matches the count
        // above.
        if (m_context.IsUndefinedType(pLocal->GetType())) {
            CString text;
            text.Format("ERROR: Local '%s' has unknown user-defined type.", pLocal->GetName().GetString());
            COutputLink link = NetworkLink(kLinkLocal);
            link.strObject = pLocal->GetName();
            Error(text, link);
        }
        m_out << "\t\t\t\t\t";
        WriteLengthPrefixedString(m_out, pLocal->GetName());
        m_out << ' ' << m_context.PublishedType(pLocal->GetType()) << '\n';
    }
}

// An end-of-interrupt rectangle is one an interrupt transition reaches, directly
// or through conditions.
void CPolyWriter::MarkInterruptTargets(const std::vector<CConnector*>& connectors) {
    for (CConnector* pConnector : connectors) {
        if (!pConnector->m_bInterrupt || !pConnector->m_pEnd)
            continue;
        // Fresh for each interrupt connector. Only conditions and other elements that are not
        // rectangles are recorded, which is enough to end loops, since the walk stops at a
        // rectangle and does not follow what leaves it.
        std::set<const CElement*> visited;
        std::vector<const CElement*> pending{pConnector->m_pEnd};
        while (!pending.empty()) {
            const CElement* pElement = pending.back();
            pending.pop_back();
            if (const auto* pNode = DynamicDowncast<CNode>(pElement)) {
                m_endOfInterrupt.insert(pNode);
                continue;
            }
            if (!visited.insert(pElement).second)
                continue;
            for (const CConnector* pNext : pElement->m_outgoing)
                if (pNext->m_pEnd)
                    pending.push_back(pNext->m_pEnd);
        }
    }
}

// Written in the order the element holds its connectors, which is not sorted by id as the
// Transitions section is.
void CPolyWriter::WriteTransIndices(const std::vector<CConnector*>& outgoing) {
    m_out << "\t\t\t\t\t\tTrans-Indices " << outgoing.size() << '\n';
    for (const CConnector* pConnector : outgoing)
        m_out << "\t\t\t\t\t\t\t" << pConnector->m_nId << '\n';
}

void CPolyWriter::WriteBindingLines(const CBindings& bindings, const COutputLink& link,
                                    const std::vector<int32_t>* pEntryPositions) {
    // One owner for every element: assigning into it reuses its storage.
    m_owner.link = link;
    // Cleared when there are none, because the shared owner would otherwise still hold the
    // positions of a segment written before.
    if (pEntryPositions)
        m_owner.entryPositions = *pEntryPositions;
    else
        m_owner.entryPositions.clear();
    // Check gets the raw stream and writes past m_out, so the text held in m_out has to go out
    // first.
    bindings.Check(m_out.Flush(), m_context.Checks(&m_network), m_owner, m_nErrors);
}

// An early return after an error leaves the record cut off after its first line, so a rectangle
// whose call does not resolve gets no reachability report; the caller still goes on to the next
// one. For a compound the method is entered again for its segments, with pNode and pCompound null,
// which ends the recursion after one level.
void CPolyWriter::WriteRectangle(const CRectangle& rect) {
    const CString strCalled = CalledName(rect.strExpression);
    CString strTrimmed = rect.strExpression;
    strTrimmed.Trim();
    const bool bHasExpression = !strTrimmed.IsEmpty() && !rect.pCompound;   // blanks alone call nothing
    const bool bCallsBehavior = bHasExpression && CallsBehavior(strCalled);

    // The order of the tests decides: a compound stays 5 even when it is flagged final, and a
    // final rectangle stays 2 whatever its expression names.
    int nKind = kRectCall;
    if (rect.pCompound)
        nKind = kRectCompound;
    else if (rect.bFinal)
        nKind = kRectFinal;
    else if (bCallsBehavior)
        nKind = kRectBehavior;
    m_out << "\t\t\t\t\t" << rect.nId << ' ' << nKind << ' ' << rect.nFrame << ' ' << rect.nCatch << ' '
          << rect.nAlways << '\n';

    // 1. A final rectangle runs nothing.
    if (rect.bFinal && (!strTrimmed.IsEmpty() || rect.pCompound)) {
        Error("ERROR: Final can only be specified on 'None' action.", *rect.pLink);
        return;
    }
    // Past this second test a final rectangle has neither an expression nor bindings, so what
    // follows writes a Bindings count of 0 for it.
    if (rect.bFinal && rect.pBindings && !rect.pBindings->IsEmpty()) {
        Error("ERROR: No bindings allowed on final.", *rect.pLink);
        return;
    }

    // 2. and 3. The call must parse and name an action, a behaviour or a method.
    CResolvedCall call;
    if (bHasExpression && !ResolveCall(rect, strCalled, call))
        return;

    // 4. Reachability and termination (not for segments).
    if (rect.pNode != nullptr)
        CheckReachability(rect, bCallsBehavior, strCalled);

    // 5. The arguments, one per parameter, as the parser prints them.
    WriteArguments(rect, call, bCallsBehavior);

    // 6. The rectangle's own bindings.
    if (rect.pBindings)
        WriteBindingLines(*rect.pBindings, *rect.pLink, rect.pEntryPositions);

    // A segment has no transitions of its own and writes a count of 0; the transitions stand in
    // the compound's record, ahead of its segments.
    static const std::vector<CConnector*> s_none;
    WriteTransIndices(rect.pNode ? rect.pNode->m_outgoing : s_none);

    if (rect.pCompound) {
        WriteSegments(rect);
        return;
    }
    // A final rectangle has no name line. An empty expression, such as that of a trailing segment
    // of bindings, writes None.
    if (!rect.bFinal) {
        m_out << "\t\t\t\t\t\t";
        WriteLengthPrefixedString(m_out, strCalled);
        m_out << '\n';
    }
}

// Parses the expression and finds the declaration it names. Two shapes are accepted: a binary node
// with a method on its right, as in object.Method(1), and a plain function call. When the result
// is false the error has already been reported, and the caller must not go on to the arguments.
bool CPolyWriter::ResolveCall(const CRectangle& rect, const CString& strCalled, CResolvedCall& call) {
    CCatalog& catalog = m_context.Catalog();
    CString strText = rect.strExpression;
    // Done on the text before parsing, so both the parser and the arguments printed from its tree
    // see the constants already replaced.
    catalog.SubstituteConstants(strText);
    // The arguments are written as the parser prints them: a line break in
    // a string must already be the blank it is everywhere else.
    strText = SimExpressionText(strText);
    call.tree = ParseExpression(strText, m_context.Checks(&m_network).context);
    if (!call.tree->IsValid()) {
        for (const std::string& message : GetErrorMessages(*call.tree))
            Error("ERROR: " + CString(message), *rect.pLink);
        return false;
    }
    // The method is looked up by the class name and overload index stored in the parsed node. A
    // class missing from the catalog leaves pCalled null and ends in the error below.
    if (const auto* pBinary = dynamic_cast<const QX_BinaryOpNode*>(call.tree.get())) {
        if (const auto* pMethod = dynamic_cast<const QX_MethodNode*>(pBinary->GetRight())) {
            if (const CClass* pClass = catalog.FindClass(CString(pMethod->GetClassName())))
                call.pCalled = pClass->FindMethod(CString(pMethod->GetName()), pMethod->GetOverloadIndex());
            call.pCall = pMethod;
        }
    } else if (const auto* pFunction = dynamic_cast<const QX_FunctionNode*>(call.tree.get());
               pFunction && !dynamic_cast<const QX_MethodNode*>(pFunction)) {
        // An action comes before a behaviour of the same name. A module function that is not an
        // action is passed over, and the name is then tried as a behaviour.
        const CString strName(pFunction->GetName());
        if (CFunction* pAction = m_context.FindModuleFunction(strName); pAction && pAction->IsAction())
            call.pCalled = pAction;
        else
            call.pCalled = m_context.FindBehavior(strName);
        call.pCall = pFunction;
    }
    if (!call.pCalled) {
        Error("ERROR: '" + strCalled + "' is not an action, behavior, or class method.", *rect.pLink);
        return false;
    }
    return true;
}

// pCalled is null for compounds and for None, which then have no arguments. The count covers the
// arguments written here and the bindings that WriteBindingLines adds afterwards: 2 parameters and
// 3 bindings give "Bindings 5", so the two calls must stay together and in this order.
void CPolyWriter::WriteArguments(const CRectangle& rect, const CResolvedCall& call, bool bCallsBehavior) {
    CCatalog& catalog = m_context.Catalog();
    const int nArguments = call.pCalled ? call.pCalled->GetParams().GetSize() : 0;
    const int nBindings = rect.pBindings ? rect.pBindings->GetSize() : 0;
    m_out << "\t\t\t\t\t\tBindings " << nArguments + nBindings << '\n';
    for (int i = 0; i < nArguments; ++i) {
        CString strArgument;
        // The called declaration sets the number of lines, not the call. With two parameters and
        // one argument, the second line still names its parameter and carries an empty text.
        if (call.pCall && size_t(i) < call.pCall->GetArgumentCount()) {
            const QX_ParseNode* pArgument = call.pCall->GetArgument(size_t(i));
            for (const std::string& message : GetErrorMessages(*pArgument))
                Error("ERROR: " + CString(message), *rect.pLink);
            // Enumeration names are replaced in the printed text, not in the tree, so the printing
            // has to come first.
            strArgument = CString(pArgument->ToString());
            catalog.SubstituteEnumValues(strArgument);
        }
        m_out << "\t\t\t\t\t\t\t" << (bCallsBehavior ? 1 : 2) << ' ';
        WriteLengthPrefixedString(m_out, call.pCalled->GetParams().GetAt(i)->GetName());
        m_out << ' ';
        WriteLengthPrefixedString(m_out, SimExpressionText(strArgument));
        m_out << '\n';
    }
}

// A compound's entries run as segments, each written as a rectangle of its own.
void CPolyWriter::WriteSegments(const CRectangle& rect) {
    std::vector<CSegment> segments = CutIntoSegments(rect.pCompound->m_entries);
    m_out << "\t\t\t\t\t\t" << segments.size() << '\n';
    for (const CSegment& segment : segments) {
        // Takes the compound's id and link, so a report on a segment leads to the compound on the
        // canvas. Frame, catch and always stay 0 here; the compound's own line carries their
        // values.
        CRectangle part;
        part.nId = rect.nId;
        part.strExpression = segment.strCall;
        part.pBindings = &segment.bindings;
        part.pEntryPositions = &segment.entryPositions;
        part.pLink = rect.pLink;
        WriteRectangle(part);
    }
}

// Sorts a rectangle into one of three cases: unreachable, with ways on, or terminal. The cases
// exclude each other, so an unreachable rectangle gets no report on how it ends. An initial
// rectangle counts as reachable without incoming connectors. For a terminal one the two flags
// decide: final alone or end-of-interrupt alone passes, neither gives a warning, and both give an
// error.
void CPolyWriter::CheckReachability(const CRectangle& rect, bool bCallsBehavior, const CString& strCalled) {
    const CNode& node = *rect.pNode;
    const CString strName = rect.pCompound ? CompoundCalledName(*rect.pCompound) : strCalled;
    const char* pszKind = rect.pCompound ? "multi-action" : bCallsBehavior ? "behavior" : "action";
    const bool bEndOfInterrupt = m_endOfInterrupt.count(&node) != 0;
    if (!node.m_bInitial && !HasIncoming(&node)) {
        Warning("WARNING: '" + strName + "' " + pszKind + " is unreachable.", *rect.pLink);
    } else if (!node.m_outgoing.empty()) {
        if (node.m_bFinal)
            Warning("WARNING: '" + strName + "' " + pszKind + " is non-terminal, final.", *rect.pLink);
        if (bEndOfInterrupt)
            Error("ERROR: End-of-interrupt must be terminal.", *rect.pLink);
    } else {
        if (!node.m_bFinal && !bEndOfInterrupt)
            Warning("WARNING: '" + strName + "' " + pszKind + " is terminal, non-final.", *rect.pLink);
        else if (node.m_bFinal && bEndOfInterrupt)
            Error("ERROR: End-of-interrupt must not be final.", *rect.pLink);
    }
    // Shown even while warnings are suppressed: an interrupt that ends in an
    // action leaves the behaviour with nothing to resume.
    if (bEndOfInterrupt && !bCallsBehavior)
        Warning("WARNING: End-of-interrupt should run a behavior.", *rect.pLink, false);
}

// Unlike a rectangle, a condition gets its full record whatever is wrong with it: a bad expression
// is reported and its text still written.
void CPolyWriter::WriteCondition(const CCondition& condition) {
    const COutputLink& link = ElementLink(kRefCondition, condition);
    m_out << "\t\t\t\t\t" << condition.m_nId << '\n';
    if (!HasIncoming(&condition)) {
        const CString strExpression =
            condition.m_strExpression.IsEmpty() ? CString("None") : condition.m_strExpression;
        Warning("WARNING: '" + strExpression + "' condition is unreachable.", link);
    }
    m_out << "\t\t\t\t\t\tBindings " << condition.m_bindings.GetSize() << '\n';
    WriteBindingLines(condition.m_bindings, link);
    WriteTransIndices(condition.m_outgoing);

    CString strText = condition.m_strExpression;
    m_context.Catalog().SubstituteConstants(strText);
    // Parsed with constants replaced but enumeration names still in place; those are replaced
    // further down, only in the text that is written.
    QX_ParseNodePtr tree = ParseExpression(strText, m_context.Checks(&m_network).context);
    bool bIsDone = false;
    if (!tree->IsValid()) {
        for (const std::string& message : GetErrorMessages(*tree))
            Error("ERROR: " + CString(message), link);
    } else {
        // A condition needs a value to test, and a void type means the expression yields none.
        if (tree->GetType() == kTypeVoid)
            Error("ERROR: Incorrect use of action.", link);
        bIsDone = tree->ReferencesFunction("IsDone");
    }
    // Stored as false for an expression that does not parse, so CheckIsDone may warn about the
    // same condition as well.
    m_refersIsDone[&condition] = bIsDone;
    m_context.Catalog().SubstituteEnumValues(strText);
    m_out << "\t\t\t\t\t\t";
    WriteLengthPrefixedString(m_out, SimExpressionText(strText));
    m_out << '\n';
}

// Whether every way on from the condition tests IsDone before it reaches a
// rectangle. A condition met again on the same path counts as holding; results
// that did not lean on such a cycle are remembered.
bool CPolyWriter::IsDoneHolds(const CCondition* pCondition, std::set<const CCondition*>& path, bool& bCycle) {
    if (m_refersIsDone[pCondition])
        return true;
    // Take A leading only to B and B only back to A, with no IsDone in either: B meets A on the
    // path, both count as holding and no warning follows, since this loop reaches no rectangle.
    if (path.count(pCondition)) {
        bCycle = true;
        return true;
    }
    if (auto it = m_isDoneMemo.find(pCondition); it != m_isDoneMemo.end())
        return it->second;
    // A condition that leads nowhere does not hold; without this start value the loop below would
    // have nothing to disprove.
    bool bHolds = !pCondition->m_outgoing.empty();
    bool bLeansOnCycle = false;
    // On the path only while its successors are looked at. It is erased again below, so that two
    // branches meeting in one condition are not taken for a cycle.
    path.insert(pCondition);
    for (const CConnector* pConnector : pCondition->m_outgoing) {
        const auto* pNext = DynamicDowncast<CCondition>(static_cast<const CElement*>(pConnector->m_pEnd));
        if (!pNext || !IsDoneHolds(pNext, path, bLeansOnCycle)) {
            bHolds = false;
            break;
        }
    }
    path.erase(pCondition);
    // Not stored when a cycle was met below, because the answer may rest on the assumption that a
    // condition still being worked on holds. The flag goes up to the callers, so their answers are
    // not stored either.
    if (bLeansOnCycle)
        bCycle = true;
    else
        m_isDoneMemo[pCondition] = bHolds;
    return bHolds;
}

// Warns for a transition from an interruptible behaviour into a condition when some way on from
// there reaches a rectangle or a dead end without IsDone. A transition straight to a rectangle
// gets no such warning, and compounds and empty expressions are passed over.
void CPolyWriter::CheckIsDone(const std::vector<CNode*>& rectangles) {
    for (const CNode* pNode : rectangles) {
        if (DynamicDowncast<CMultiNode>(pNode) || pNode->m_strExpression.IsEmpty())
            continue;
        const CString strCalled = CalledName(pNode->m_strExpression);
        const CBehavior* pCalled = m_context.FindBehavior(strCalled);
        if (!pCalled || pCalled->GetInterruptMode() != kInterruptible)
            continue;
        for (const CConnector* pConnector : pNode->m_outgoing) {
            const auto* pCondition = DynamicDowncast<CCondition>(static_cast<const CElement*>(pConnector->m_pEnd));
            if (!pCondition)
                continue;
            // The path starts empty for each transition, while the memo is kept over all of them.
            std::set<const CCondition*> path;
            bool bCycle = false;
            if (!IsDoneHolds(pCondition, path, bCycle))
                Warning("WARNING: Transition from '" + strCalled + "' behavior does not contain IsDone.",
                        ElementLink(kRefConnector, *pConnector));
        }
    }
}

void CPolyWriter::WriteTransition(const CConnector& connector) {
    const COutputLink& link = ElementLink(kRefConnector, connector);
    if (!connector.m_pStart)
        Error("ERROR: Disconnected start point.", link);
    if (!connector.m_pEnd)
        Error("ERROR: Disconnected end point.", link);
    int nEndId = -1;
    int nEndKind = -1;
    if (connector.m_pEnd) {
        nEndId = connector.m_pEnd->m_nId;
        nEndKind = DynamicDowncast<CCondition>(static_cast<const CElement*>(connector.m_pEnd)) ? kRefCondition : kRefRectangle;
    }
    m_out << "\t\t\t\t\t" << connector.m_nId << ' ' << (connector.m_bInterrupt ? 1 : 0) << ' ' << nEndId << ' '
          << nEndKind << '\n';
    m_out << "\t\t\t\t\t\tBindings " << connector.m_bindings.GetSize() << '\n';
    WriteBindingLines(connector.m_bindings, link);
}

void WriteParameter(std::ostream& out, const CCompileContext& context, const CParam& param) {
    out << "\t\t\t";
    WriteLengthPrefixedString(out, param.GetName());
    out << ' ' << context.PublishedType(param.GetType()) << ' ' << param.GetDirection() << '\n';
}

}  // namespace

// Writes one behaviour: its name and modes, its parameters, then the polymorphisms, each through a
// CPolyWriter of its own. Links for the behaviour and its parameters carry the reference of the
// first polymorphism. An unknown parameter type or a bad index is reported and counted, and the
// writing goes on.
void CompileBehavior(std::ostream& out, const CCompileContext& context, const CHierarchyIndex& hierarchies,
                     CBehavior& behavior, int& nErrors, int& nWarnings, CCompiledCounts* pCounts) {
    COutputPage& page = context.Page();
    const CNetwork* pFirst = behavior.GetPolymorphism(0);
    const COutputNetworkRef firstRef =
        pFirst ? MakeNetworkRef(behavior.GetName(), *pFirst, 0) : COutputNetworkRef();

    COutputLink behaviorLink;
    behaviorLink.network = firstRef;
    behaviorLink.nKind = kLinkBehavior;
    context.Progress(behavior.GetName(), behaviorLink);

    page.SetTextColor(COutputPage::kRed);
    out << '\t';
    WriteLengthPrefixedString(out, behavior.GetName());
    // Execution mode and interrupt mode are added into one number, which can be taken apart again
    // only as long as no two pairs of modes give the same sum.
    out << ' ' << behavior.GetExecMode() + behavior.GetInterruptMode() << '\n';
    out << "\t\tParameters " << behavior.GetParams().GetSize() << '\n';
    for (const auto& pParam : behavior.GetParams()) {
        if (context.IsUndefinedType(pParam->GetType())) {
            CString text;
            text.Format("ERROR: Parameter '%s' has unknown user-defined type.", pParam->GetName().GetString());
            COutputLink link;
            link.network = firstRef;
            link.nKind = kLinkBehavior | kLinkParameter;
            link.strObject = pParam->GetName();
            context.Error(text, link, nErrors);
        }
        WriteParameter(out, context, *pParam);
    }
    page.SetTextColor(COutputPage::kBlack);

    out << "\t\tPolys " << behavior.GetPolymorphismCount() << '\n';
    // Index texts already met. A later polymorphism with the same text is reported, so three alike
    // give two errors.
    std::vector<CString> seen;
    for (int i = 0; i < behavior.GetPolymorphismCount(); ++i) {
        CNetwork& network = *behavior.GetPolymorphism(i);
        const COutputNetworkRef ref = MakeNetworkRef(behavior.GetName(), network, i);
        const CString strIndices = network.GetIndicesText();
        COutputLink polyLink;
        polyLink.network = ref;
        context.Progress(strIndices, polyLink);
        page.SetTextColor(COutputPage::kRed);

        polyLink.nKind = kLinkPolymorphism;
        if (std::find(seen.begin(), seen.end(), strIndices) != seen.end())
            context.Error("ERROR: Repeated hierarchy index '" + strIndices + "'.", polyLink, nErrors);
        seen.push_back(strIndices);
        // Separate from the test for repeats, so one polymorphism can get both errors.
        if (!hierarchies.Matches(network.GetIndices()))
            context.Error("ERROR: Invalid hierarchy index '" + strIndices + "'.", polyLink, nErrors);

        // Without indices the line has no end: the next line's tabs follow on it.
        const CStringArray& indices = network.GetIndices();
        out << "\t\t\t";
        for (int k = 0; k < indices.GetSize(); ++k) {
            if (k > 0)
                out << ' ';
            WriteLengthPrefixedString(out, indices[k]);
        }
        if (indices.GetSize() > 0)
            out << '\n';
        // Built, used and dropped in one statement, so the sets of element pointers do not carry
        // over to the next polymorphism.
        CPolyWriter(out, context, network, ref, nErrors, nWarnings, pCounts).Write();
    }
}
