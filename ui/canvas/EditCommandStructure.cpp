// The commands that move, create or delete objects: moves, connector ends,
// inserts, paste, delete, and making and dissolving sub-behaviour frames.
#include "ui/canvas/EditCommand.h"

#include "ui/canvas/EditCommandSupport.h"

#include "model/decl/CheckingContext.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "platform/Archive.h"
#include "platform/Exception.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace edit_command;

namespace {

// The selection-mode image of the selected objects.
void WriteSelectionImage(CNetwork& network, CMemFile& file) {
    // Emptied first, so a second write replaces the old image instead of leaving its tail behind.
    // SerializeSelected writes only what is selected, so the caller sets the selection beforehand:
    // the pasted objects for a paste, the whole canvas for a delete.
    file.SetLength(0);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::store);
    network.SerializeSelected(ar);
    ar.Close();
}

// Adds the image's objects, selected. The image is one this canvas wrote; should
// it still fail, the canvas is left as the reader left it (unchanged).
bool ReadSelectionImage(CNetwork& network, CMemFile& file) {
    // Writing leaves the position at the end, and one image is read again by each later Redo or
    // Undo, so reading has to rewind.
    file.SeekToBegin();
    try {
        CArchive ar(&file, CArchive::load);
        network.SerializeSelected(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Acts on whatever is selected at the time. Callers set the selection first, and call
// m_removed.Keep before this if something of the objects must survive, because afterwards they are
// gone.
void DeleteSelection(CNetwork& network) {
    ForgetCurrentObject(network);
    network.DetachSelected();
    network.DeleteSelected();
}

// A connector end went elsewhere: the pairs drawn as twins may have changed, and
// with them the curves of connectors this one does not touch.
void RerouteAfterReattach(CNetwork& network) {
    network.Connectors().UpdateTwins();
    network.Connectors().RerouteAll();
}

// Commands hold a connector by id and look it up on each run, since undoing and redoing an insert
// or a delete destroys the object and builds a new one, which would leave a stored pointer
// dangling. Null when no connector has the id.
CConnector* FindConnector(CNetwork& network, int nId) {
    return dynamic_cast<CConnector*>(network.Connectors().FindById(nId, RUNTIME_CLASS(CConnector)));
}

}  // namespace

// ---------------------------------------------------------------- moving

CMoveCommand::CMoveCommand(CNetwork* pNetwork, int dx, int dy) : CCommand(pNetwork), m_dx(dx), m_dy(dy) {
    // The objects to move are the ones selected when the command is constructed. Do and Undo
    // select them again, so what the user selects in between does not matter.
    SaveSelectionRefs(*m_pNetwork, m_selection);
}

void CMoveCommand::Do() {
    RestoreSelectionRefs(*m_pNetwork, m_selection);
    // The order mirrors Undo: here the objects are raised and then moved, there they are moved
    // back and then lowered. With m_raised empty the drawing order stays as it is.
    if (!m_raised.IsEmpty())
        m_pNetwork->BringSelectedToFront();
    Apply(m_dx, m_dy);
}

void CMoveCommand::Undo() {
    RestoreSelectionRefs(*m_pNetwork, m_selection);
    Apply(-m_dx, -m_dy);
    LowerRaised(*m_pNetwork, m_raised);
}

void CMoveCommand::Apply(int dx, int dy) {
    m_pNetwork->MoveSelected(dx, dy);
}

CStartPointCommand::CStartPointCommand(CNetwork* pNetwork, int nConnectorId, const CElemRef& start, int dx, int dy,
                                       int nPriority)
    : CCommand(pNetwork), m_nConnectorId(nConnectorId), m_start(start), m_dx(dx), m_dy(dy), m_nPriority(nPriority) {}

// Apply comes first because it leaves the connector selected alone, and BringSelectedToFront works
// on the selection.
void CStartPointCommand::Do() {
    Apply(m_dx, m_dy);
    if (!m_raised.IsEmpty())
        m_pNetwork->BringSelectedToFront();
}

void CStartPointCommand::Undo() {
    // The same exchange with the offset negated: Do left the former start and priority in m_start
    // and m_nPriority, so this call attaches them again.
    Apply(-m_dx, -m_dy);
    LowerRaised(*m_pNetwork, m_raised);
}

// Exchanges the connector's start with the stored one. If it hangs on A with priority 2 while
// m_start names B and m_nPriority is 1, the call attaches B with priority 1 and keeps A and 2 for
// the next call. Do and Undo must therefore alternate.
void CStartPointCommand::Apply(int dx, int dy) {
    CConnector* pConnector = FindConnector(*m_pNetwork, m_nConnectorId);
    if (!pConnector)
        return;
    // Both are read before the connector is detached and given its new priority; later they could
    // no longer be recovered for the way back.
    const CElemRef previous(pConnector->m_pStart);
    const int nPreviousPriority = pConnector->m_nPriority;
    SelectOnly(*m_pNetwork, pConnector);
    pConnector->SetStartElement(nullptr);
    pConnector->MoveStartPoint(dx, dy);
    // A start that is empty or cannot be found leaves the connector unattached at the moved point.
    // The priority is then not applied either, as it is set through the start element.
    if (auto* pStart = dynamic_cast<CElement*>(m_start.Resolve(*m_pNetwork))) {
        pConnector->SetStartElement(pStart);
        pStart->SetConnectorPriority(pConnector, m_nPriority);
    }
    RerouteAfterReattach(*m_pNetwork);
    m_start = previous;
    m_nPriority = nPreviousPriority;
}

CEndPointCommand::CEndPointCommand(CNetwork* pNetwork, int nConnectorId, const CElemRef& end, int dx, int dy)
    : CCommand(pNetwork), m_nConnectorId(nConnectorId), m_end(end), m_dx(dx), m_dy(dy) {}

void CEndPointCommand::Do() {
    Apply(m_dx, m_dy);
    if (!m_raised.IsEmpty())
        m_pNetwork->BringSelectedToFront();
}

void CEndPointCommand::Undo() {
    Apply(-m_dx, -m_dy);
    LowerRaised(*m_pNetwork, m_raised);
}

// The same exchange as for a start point, with Do and Undo alternating, but an end carries no
// priority, so only the element reference is swapped.
void CEndPointCommand::Apply(int dx, int dy) {
    CConnector* pConnector = FindConnector(*m_pNetwork, m_nConnectorId);
    if (!pConnector)
        return;
    const CElemRef previous(pConnector->m_pEnd);
    SelectOnly(*m_pNetwork, pConnector);
    pConnector->SetEndElement(nullptr);
    pConnector->MoveEndPoint(dx, dy);
    if (auto* pEnd = dynamic_cast<CElement*>(m_end.Resolve(*m_pNetwork)))
        pConnector->SetEndElement(pEnd);
    RerouteAfterReattach(*m_pNetwork);
    m_end = previous;
}

// ---------------------------------------------------------------- inserting

CInsertCommand::CInsertCommand(CNetwork* pNetwork, int nType, const CString& strExpression,
                               const CBindings* pBindings, int x, int y)
    : CCommand(pNetwork), m_ref(nType, -1), m_strText(strExpression), m_ptCenter(x, y) {
    // The command keeps its own copy, so the caller's bindings may change or go away before a
    // Redo. Null means that the element is created without any being assigned.
    if (pBindings)
        m_pBindings = std::make_unique<CBindings>(*pBindings);
}

CInsertCommand::CInsertCommand(CNetwork* pNetwork, const CElemRef& connector, const CElemRef& start,
                               const CElemRef& end, CPoint ptStart, CPoint ptEnd)
    : CCommand(pNetwork), m_ref(connector), m_start(start), m_end(end), m_ptStart(ptStart), m_ptEnd(ptEnd) {}

CInsertCommand::CInsertCommand(CNetwork* pNetwork, const CElemRef& text, const CString& strText, const CRect& box)
    : CCommand(pNetwork), m_ref(text), m_strText(strText), m_rcBox(box) {}

// Builds a new object on every run, from the stored values that its type uses, and writes the new
// id into m_ref, through which Undo finds it. The raw pointers stay usable after the move because
// the network then owns the object.
void CInsertCommand::Do() {
    CNetwork& network = *m_pNetwork;
    switch (m_ref.m_nType) {
    case CElemRef::kConnector: {
        auto pOwned = std::make_unique<CConnector>();
        CConnector* pConnector = pOwned.get();
        // An end whose reference does not resolve to an element stays null, so a connector can be
        // inserted with one or both ends loose.
        pConnector->SetStartElement(dynamic_cast<CElement*>(m_start.Resolve(network)));
        pConnector->SetEndElement(dynamic_cast<CElement*>(m_end.Resolve(network)));
        // From (0, 0), so both ends land on the stored points.
        pConnector->MoveStartPoint(m_ptStart.x, m_ptStart.y);
        pConnector->MoveEndPoint(m_ptEnd.x, m_ptEnd.y);
        pConnector->Reroute();
        network.AddConnector(std::move(pOwned));
        RerouteAfterReattach(network);
        SelectOnly(network, pConnector);
        m_ref.m_nId = pConnector->m_nId;
        break;
    }
    case CElemRef::kText: {
        auto pOwned = std::make_unique<CText>();
        CText* pText = pOwned.get();
        pText->m_strText = m_strText;
        pText->m_rect = m_rcBox;
        network.AddText(std::move(pOwned));
        SelectOnly(network, pText);
        m_ref.m_nId = pText->m_nId;
        break;
    }
    case CElemRef::kRectangle:
    case CElemRef::kCondition:
    case CElemRef::kMultiNode: {
        std::unique_ptr<CElement> pOwned;
        if (m_ref.m_nType == CElemRef::kRectangle)
            pOwned = std::make_unique<CNode>();
        else if (m_ref.m_nType == CElemRef::kCondition)
            pOwned = std::make_unique<CCondition>();
        else
            pOwned = std::make_unique<CMultiNode>();
        CElement* pElement = pOwned.get();
        // The expression is set before LinkToFunction below, which runs only for rectangles and
        // only while there is a current catalog.
        pElement->SetExpression(m_strText);
        if (m_pBindings && m_ref.m_nType != CElemRef::kMultiNode)
            pElement->m_bindings = *m_pBindings;
        pElement->MoveCenterTo(m_ptCenter);
        if (m_ref.m_nType == CElemRef::kRectangle)
            if (CCatalog* pCatalog = GetCurrentCatalog())
                static_cast<CNode*>(pElement)->LinkToFunction(*pCatalog);
        network.AddElement(std::move(pOwned));
        SelectOnly(network, pElement);
        m_ref.m_nId = pElement->m_nId;
        m_removed.Restore(network);   // a Redo: the id is the one Undo took it from
        break;
    }
    default:
        break;
    }
}

void CInsertCommand::Undo() {
    CDrawable* pObject = m_ref.Resolve(*m_pNetwork);
    if (!pObject)
        return;
    SelectOnly(*m_pNetwork, pObject);
    // Must run while the object still exists and is selected; Do hands back what was kept after it
    // has recreated the element.
    m_removed.Keep(*m_pNetwork);
    DeleteSelection(*m_pNetwork);
    if (m_ref.m_nType == CElemRef::kConnector)
        RerouteAfterReattach(*m_pNetwork);
}

// ---------------------------------------------------------------- paste and delete

CPasteCommand::CPasteCommand(CNetwork* pNetwork) : CCommand(pNetwork) { SaveSelectionRefs(*m_pNetwork, m_selection); }

// Serves as Redo: the constructor records objects that are already pasted and selected, and the
// image is first written by Undo.
void CPasteCommand::Do() {
    if (!ReadSelectionImage(*m_pNetwork, m_image))
        return;
    // The flag has to match the one SaveSerials was given: true in this command, false in
    // CDeleteCommand, where the whole canvas is saved.
    RestoreSerials(*m_pNetwork, m_serials, true);
    m_pNetwork->Connectors().UpdateTwins();
    m_pNetwork->Connectors().RerouteAll();
    RelinkToCatalog(*m_pNetwork);
    m_removed.Restore(*m_pNetwork);   // the image gives the pasted objects their ids again
}

void CPasteCommand::Undo() {
    RestoreSelectionRefs(*m_pNetwork, m_selection);
    // An empty image means that this is the first Undo. The image and serials are taken once and
    // reused by each later Redo.
    if (m_image.GetLength() == 0) {
        WriteSelectionImage(*m_pNetwork, m_image);
        m_serials = SaveSerials(*m_pNetwork, true);
    }
    m_removed.Keep(*m_pNetwork);
    DeleteSelection(*m_pNetwork);
}

CDeleteCommand::CDeleteCommand(CNetwork* pNetwork) : CCommand(pNetwork) { SaveSelectionRefs(*m_pNetwork, m_selection); }

// Saves the whole canvas rather than just the objects to delete, because the deletion also
// renumbers those that remain. Undo can then rebuild everything with its former ids instead of
// merging objects back in.
void CDeleteCommand::Do() {
    CNetwork& network = *m_pNetwork;
    network.Select(true);
    if (m_image.GetLength() == 0) {
        WriteSelectionImage(network, m_image);
        m_serials = SaveSerials(network, false);
    }
    // Selecting everything was only for the snapshot; the deletion must see the recorded selection
    // again.
    RestoreSelectionRefs(network, m_selection);
    // A selected frame takes its members along. This widens the selection only for the deletion:
    // m_selection is unchanged, so Undo selects just what was selected before.
    network.Frames().SelectMembersOfSelected(true);
    m_removed.Keep(network);
    DeleteSelection(network);
    network.ResetIds();
    network.Connectors().UpdateTwins();
    network.Connectors().RerouteAll();
}

void CDeleteCommand::Undo() {
    CNetwork& network = *m_pNetwork;
    // The breakpoints name their elements by the ids the snapshot knows, so that
    // they find them again once the canvas is rebuilt from it. They go back to
    // the list that holds them, and so do those of the elements coming back.
    std::optional<CBreakpointImageContext> breakpoints;
    if (CBreakpointList* pList = CBreakpointList::HoldingBreakpointsOf(network))
        breakpoints.emplace(*pList);
    // Filled before the canvas is emptied below, as the breakpoints refer to elements that are
    // about to be destroyed, and read back once the rebuilt elements exist.
    CMemFile records;
    if (breakpoints) {
        CArchive ar(&records, CArchive::store);
        network.SerializeBreakpoints(ar, *breakpoints);
        ar.Close();
    }
    // Everything goes, including what the deletion left, since the snapshot holds those objects
    // too and they would otherwise appear twice.
    network.Select(true);
    DeleteSelection(network);
    ReadSelectionImage(network, m_image);
    RestoreSerials(network, m_serials, false);
    network.Connectors().UpdateTwins();
    network.Connectors().RerouteAll();
    RelinkToCatalog(network);
    // Possible only now: the references are resolved by id, and the snapshot has just brought the
    // old ids back.
    RestoreSelectionRefs(network, m_selection);
    if (breakpoints) {
        records.SeekToBegin();
        try {
            CArchive ar(&records, CArchive::load);
            network.SerializeBreakpoints(ar, *breakpoints);
        } catch (const CException&) {
            // Records we wrote ourselves; a breakpoint that cannot be read back is dropped.
        }
    }
    m_removed.Restore(network);
}

// ---------------------------------------------------------------- sub-behaviour frames

CCreateSubBehavCommand::CCreateSubBehavCommand(CNetwork* pNetwork) : CCommand(pNetwork) {
    SaveSelectionRefs(*m_pNetwork, m_selection);
}

void CCreateSubBehavCommand::Do() {
    RestoreSelectionRefs(*m_pNetwork, m_selection);
    // Nothing is added when no frame can be made from the selection. The -1 asks for no particular
    // id, whereas undoing a dissolved frame passes the old one.
    if (auto pFrame = CSubBehavior::CreateFromSelection(*m_pNetwork))
        m_pNetwork->AddSubBehavior(std::move(pFrame), -1);
}

void CCreateSubBehavCommand::Undo() {
    CSubBehaviorComposite& frames = m_pNetwork->Frames();
    // Relies on frame ids running from 0 without gaps and on the new frame having the highest:
    // with three frames, the one to remove has id 2.
    const int nLast = frames.CountOfClass(RUNTIME_CLASS(CSubBehavior)) - 1;
    if (auto* pFrame = dynamic_cast<CSubBehavior*>(frames.FindById(nLast, RUNTIME_CLASS(CSubBehavior)))) {
        ForgetCurrentObject(*m_pNetwork);
        frames.Remove(pFrame);
    }
    RestoreSelectionRefs(*m_pNetwork, m_selection);
}

CDestroySubBehavCommand::CDestroySubBehavCommand(CNetwork* pNetwork, CSubBehavior& frame)
    : CCommand(pNetwork), m_nFrameId(frame.m_nId), m_nExecMode(frame.m_nExecMode), m_nFrameIndex(0) {
    // The position is kept apart from the id because it decides where the frame is stored and
    // drawn; a frame not found in the list counts as position 0.
    const int nIndex = pNetwork->Frames().IndexOfChild(&frame);
    m_nFrameIndex = nIndex < 0 ? 0 : size_t(nIndex);
    // The members are kept in the frame's own order, which a frame made anew from the selection
    // need not follow.
    for (CDrawable* pMember : frame.m_members)
        m_members.emplace_back(pMember);
    // Ids of all frames in list order, taken before the removal renumbers them; Undo assigns them
    // back by position.
    for (const auto& pFrame : pNetwork->Frames().m_children)
        m_frameIds.push_back(pFrame->m_nId);
    // Constructing the command changes the selection: the members are selected and the frame is
    // not. Undo builds the frame from exactly this saved selection.
    for (CDrawable* pMember : frame.m_members)
        pMember->Select(true);
    frame.Select(false);
    SaveSelectionRefs(*m_pNetwork, m_selection);
}

void CDestroySubBehavCommand::Do() {
    CSubBehaviorComposite& frames = m_pNetwork->Frames();
    if (auto* pFrame = dynamic_cast<CSubBehavior*>(frames.FindById(m_nFrameId, RUNTIME_CLASS(CSubBehavior)))) {
        ForgetCurrentObject(*m_pNetwork);
        frames.Remove(pFrame);
        // Closes the gap the removed frame leaves, keeping the numbering that undoing a created
        // frame depends on.
        frames.AssignIds(RUNTIME_CLASS(CSubBehavior));
    }
    m_pNetwork->Select(false);
}

void CDestroySubBehavCommand::Undo() {
    RestoreSelectionRefs(*m_pNetwork, m_selection);
    auto pOwned = CSubBehavior::CreateFromSelection(*m_pNetwork);
    if (!pOwned)
        return;
    pOwned->m_nExecMode = m_nExecMode;
    std::vector<CDrawable*> members;
    for (const CElemRef& ref : m_members)
        if (CDrawable* pMember = ref.Resolve(*m_pNetwork))
            members.push_back(pMember);
    // The saved order is taken over only if as many members were found as the new frame has;
    // otherwise the frame keeps the list it was created with.
    if (members.size() == pOwned->m_members.size())
        pOwned->m_members = std::move(members);
    CSubBehavior* pFrame = m_pNetwork->AddSubBehavior(std::move(pOwned), m_nFrameId);
    // Added last; it goes back to where it was drawn and stored.
    auto& children = m_pNetwork->Frames().m_children;
    // Rotating the tail moves the last frame to its old position and keeps the others in order:
    // with index 1, A C D B becomes A B C D. The list holds at least the frame just added, so
    // size() - 1 cannot wrap around.
    if (m_nFrameIndex < children.size() - 1)
        std::rotate(children.begin() + std::ptrdiff_t(m_nFrameIndex), children.end() - 1, children.end());
    // Removing renumbered the frames after it other than inserting shifts them:
    // every frame takes back the id it had.
    if (children.size() == m_frameIds.size())
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->m_nId = m_frameIds[i];
    SelectOnly(*m_pNetwork, pFrame);
}
