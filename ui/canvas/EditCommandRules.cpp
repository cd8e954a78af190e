/*
 * Decides which canvas commands are enabled and checked, runs those that need no dialog or
 * clipboard, and describes the context menus that offer them. A table pairs command ids with an
 * update rule and an optional run function. GetCanvasCommandState applies the rule, and
 * ExecuteCanvasCommand tests that same rule before running anything, so run functions can rely on
 * what it established. New edits go through Record, while undo and redo act on the network
 * directly. For a context menu, PrepareCanvasContextMenu settles the selection first and
 * BuildCanvasContextMenu then chooses the menu from it.
 */
#include "ui/canvas/EditCommandRules.h"

#include "ui/canvas/EditCommand.h"
#include "ui/canvas/EditCommandSupport.h"

#include "model/canvas/CanvasLimits.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/ElemConnData.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// These casts give null for a null pointer as well as for another type, so a RuleSubject can be
// filled without a current object.
CElemConnData* AsData(CDrawable* p) { return dynamic_cast<CElemConnData*>(p); }
CNode* AsNode(CDrawable* p) { return dynamic_cast<CNode*>(p); }
CSubBehavior* AsFrame(CDrawable* p) { return dynamic_cast<CSubBehavior*>(p); }

// The run-until-blocked id takes the default and gives 2. The values have to agree with the
// ExecMode rule and FrameMenu, which test for 0 and 4.
int ExecModeOf(UINT nId) {
    switch (nId) {
    case ID_EXEC_MULTI_TICK: return 0;
    case ID_EXEC_ONE_TICK: return 4;
    default: return 2;
    }
}

// ID_STRAIGHT has no case of its own and falls to the default, a connector without an elbow.
int ElbowOf(UINT nId) {
    switch (nId) {
    case ID_COUNTER_CLOCKWISE: return kElbowCounterClockwise;
    case ID_CLOCKWISE: return kElbowClockwise;
    default: return kElbowNone;
    }
}

// A connector's start element and how many connectors leave it.
int OutgoingCount(const CConnector& connector) {
    // This count is also the highest priority a connector may be given; 0 without a start element
    // leaves no room for one.
    return connector.m_pStart ? connector.m_pStart->GetConnectorCount() : 0;
}

// The command takes effect before the network receives it, as pCommand can no longer be used after
// the move. The result is constantly true, so a run function that finds nothing to change must
// return false before calling this.
template <class Command, class... Args>
bool Record(CNetwork& network, Args&&... args) {
    auto pCommand = std::make_unique<Command>(&network, std::forward<Args>(args)...);
    pCommand->Do();
    network.AddCommand(std::move(pCommand));
    return true;
}

// What the update rules read, worked out once per query.
struct RuleSubject {
    UINT nId;
    const CCanvasCommandContext& context;
    // May be null. Rules reach it only after bEdit or bSelection has held, and both imply a
    // network.
    CNetwork* pNetwork;
    CDrawable* pCurrent;
    bool bEdit;
    // This and the next three are the current object seen as a particular type, null when it is
    // not of that type.
    CConnector* pConnector;
    CNode* pNode;
    CSubBehavior* pFrame;
    CElemConnData* pData;
    bool bSelection;
};

// What the run functions act on; they run only when the update rule holds.
struct RunSubject {
    UINT nId;
    // A reference, because ExecuteCanvasCommand has already turned away a null network.
    CNetwork& network;
    CDrawable* pCurrent;
    // Refers to a local of ExecuteCanvasCommand, so it is valid only while the run function
    // executes.
    const CElemRef& ref;
    CPoint ptInsert;
};

using UpdateRule = CCanvasCommandState (*)(const RuleSubject&);
using RunFunction = bool (*)(const RunSubject&);

// One canvas command: its id, when it is enabled and checked, and what it does
// here (null: the view runs it, with a dialog or the clipboard).
struct CanvasCommand {
    UINT nId;
    UpdateRule update;
    RunFunction run;
    // The edit commands belong to the focused window: the canvas's only while it
    // has the focus (else the field or tree with the focus takes them).
    bool bFocus = false;
};

// The check mark is passed separately from the enabled state, so an item greyed on a read-only
// canvas can still show the current setting.
CCanvasCommandState Enabled(bool bEnabled, bool bChecked = false) { return CCanvasCommandState{bEnabled, bChecked}; }

// ---- update rules

CCanvasCommandState Always(const RuleSubject&) { return Enabled(true); }
CCanvasCommandState NotDebugging(const RuleSubject& s) { return Enabled(!s.context.bDebugging); }
CCanvasCommandState Editable(const RuleSubject& s) { return Enabled(s.bEdit); }
CCanvasCommandState HasSelection(const RuleSubject& s) { return Enabled(s.bSelection); }
// Serves ID_EDIT_DELETE too, so a selection that the frames do not allow to be cut cannot be
// deleted either.
CCanvasCommandState CanCut(const RuleSubject& s) {
    return Enabled(s.bEdit && s.bSelection && s.pNetwork->Frames().CanCut());
}
CCanvasCommandState CanPaste(const RuleSubject& s) { return Enabled(s.bEdit && s.context.bClipboardHasFormat); }
CCanvasCommandState CanUndo(const RuleSubject& s) { return Enabled(s.bEdit && s.pNetwork->CanUndo()); }
CCanvasCommandState CanRedo(const RuleSubject& s) { return Enabled(s.bEdit && s.pNetwork->CanRedo()); }
CCanvasCommandState IsElement(const RuleSubject& s) { return Enabled(dynamic_cast<CElement*>(s.pCurrent) != nullptr); }
CCanvasCommandState HasBindings(const RuleSubject& s) { return Enabled(s.pCurrent && s.pCurrent->GetBindings()); }
CCanvasCommandState HasBinding(const RuleSubject& s) {
    return Enabled(s.pCurrent && s.pCurrent->GetBindings() && !s.pCurrent->GetBindings()->IsEmpty());
}
CCanvasCommandState HasComment(const RuleSubject& s) { return Enabled(s.pCurrent && s.pCurrent->GetComment()); }
CCanvasCommandState HasReminder(const RuleSubject& s) { return Enabled(s.pCurrent && s.pCurrent->GetReminder()); }
// A label mode is stored as the command id itself, hence the direct comparison. Any current object
// enables the item, so RunLabelMode has to check for label data again.
CCanvasCommandState LabelMode(const RuleSubject& s) {
    return Enabled(s.bEdit && s.pCurrent, s.pData && s.pData->m_nLabelMode == int32_t(s.nId));
}
// The offset from ID_SET_PRIORITY_NONE is the priority: the id three above it is checked when the
// connector's priority is 3. The connector and the upper limit are tested in RunSetPriority, not
// here.
CCanvasCommandState SetPriority(const RuleSubject& s) {
    return Enabled(s.bEdit && s.pCurrent,
                   s.pConnector && s.pConnector->m_nPriority == int(s.nId - ID_SET_PRIORITY_NONE));
}
// Priorities end at the number of connectors leaving the start element: with three of them,
// priority 2 can be raised and 3 cannot.
CCanvasCommandState CanIncrementPriority(const RuleSubject& s) {
    return Enabled(s.bEdit && s.pConnector && s.pConnector->m_pStart &&
                   s.pConnector->m_nPriority < OutgoingCount(*s.pConnector));
}
// Priority 1 is the lowest that decrementing can reach.
CCanvasCommandState CanDecrementPriority(const RuleSubject& s) {
    return Enabled(s.bEdit && s.pConnector && s.pConnector->m_nPriority > 1);
}
CCanvasCommandState Interrupt(const RuleSubject& s) {
    return Enabled(s.bEdit && s.pConnector, s.pConnector && s.pConnector->m_bInterrupt);
}
CCanvasCommandState Elbow(const RuleSubject& s) {
    return Enabled(s.bEdit && s.pConnector, s.pConnector && s.pConnector->m_nElbow == ElbowOf(s.nId));
}
// A rectangle has one role at most.
CCanvasCommandState Initial(const RuleSubject& s) {
    // A node's own role does not disable its item: with m_bInitial set, Initial stays enabled and
    // checked while Final, Catch and Always are greyed.
    const CNode* p = s.pNode;
    return Enabled(s.bEdit && p && !p->m_bFinal && !p->m_bCatch && !p->m_bAlways, p && p->m_bInitial);
}
CCanvasCommandState Final(const RuleSubject& s) {
    const CNode* p = s.pNode;
    return Enabled(s.bEdit && p && !p->m_bInitial && !p->m_bCatch && !p->m_bAlways, p && p->m_bFinal);
}
CCanvasCommandState Catch(const RuleSubject& s) {
    const CNode* p = s.pNode;
    return Enabled(s.bEdit && p && !p->m_bInitial && !p->m_bFinal && !p->m_bAlways, p && p->m_bCatch);
}
CCanvasCommandState AlwaysRole(const RuleSubject& s) {
    const CNode* p = s.pNode;
    return Enabled(s.bEdit && p && !p->m_bInitial && !p->m_bFinal && !p->m_bCatch, p && p->m_bAlways);
}
CCanvasCommandState CanCreateFrame(const RuleSubject& s) {
    // bEdit is tested first because it guarantees the network that is dereferenced next.
    return Enabled(s.bEdit && CSubBehavior::CanCreateFromSelection(*s.pNetwork));
}
// Only the frame's own menu offers it; its handler needs the frame.
CCanvasCommandState IsFrame(const RuleSubject& s) { return Enabled(s.bEdit && s.pFrame); }
CCanvasCommandState ExecMode(const RuleSubject& s) {
    CCanvasCommandState state = Enabled(s.bEdit && s.pFrame);
    if (s.pFrame) {
        // Modes other than 0 and 4 all count as run until blocked, so one of the three items is
        // checked whatever the frame holds.
        const int nMode = s.pFrame->m_nExecMode;
        state.bChecked = s.nId == ID_EXEC_MULTI_TICK  ? nMode == 0
                         : s.nId == ID_EXEC_ONE_TICK  ? nMode == 4
                                                      : nMode != 0 && nMode != 4;
    }
    return state;
}

// ---- run functions

bool RunDelete(const RunSubject& r) {
    // The current object is given up before the command runs, since the delete may remove that
    // very object.
    edit_command::ForgetCurrentObject(r.network);
    return Record<CDeleteCommand>(r.network);
}
bool RunUndo(const RunSubject& r) {
    // Undoing can take objects off the canvas, so the current object is given up first here too.
    // No command is recorded, because this only steps through those already there.
    edit_command::ForgetCurrentObject(r.network);
    r.network.Undo();
    return true;
}
bool RunRedo(const RunSubject& r) {
    edit_command::ForgetCurrentObject(r.network);
    r.network.Redo();
    return true;
}
bool RunSelectAll(const RunSubject& r) {
    // Changes the selection alone, so there is no command to undo, yet true is still returned.
    r.network.Select(true);
    return true;
}
bool RunLabelMode(const RunSubject& r) {
    CElemConnData* pData = AsData(r.pCurrent);
    // The rule lets through objects without label data, which are refused here. Choosing the mode
    // already set adds no undo entry.
    if (!pData || pData->m_nLabelMode == int32_t(r.nId))
        return false;
    return Record<CLabelCommand>(r.network, r.ref, int(r.nId));
}
bool RunSetPriority(const RunSubject& r) {
    CConnector* pConnector = AsConnector(r.pCurrent);
    const int nPriority = int(r.nId - ID_SET_PRIORITY_NONE);
    // The rule does not check these conditions, so they are checked here. With two connectors
    // leaving the start element, priority 3 is refused; so is the priority already held.
    if (!pConnector || !pConnector->m_pStart || pConnector->m_nPriority == nPriority ||
        nPriority > OutgoingCount(*pConnector))
        return false;
    return Record<CReprioritizeCommand>(r.network, r.ref, nPriority);
}
bool RunIncrementPriority(const RunSubject& r) {
    // The cast needs no null test: CanIncrementPriority has established that there is a connector
    // and that one more is still within the count.
    return Record<CReprioritizeCommand>(r.network, r.ref, AsConnector(r.pCurrent)->m_nPriority + 1);
}
bool RunDecrementPriority(const RunSubject& r) {
    // CanDecrementPriority has ensured a connector with a priority above 1, so the result is at
    // least 1.
    return Record<CReprioritizeCommand>(r.network, r.ref, AsConnector(r.pCurrent)->m_nPriority - 1);
}
bool RunInterrupt(const RunSubject& r) { return Record<CInterruptCommand>(r.network, r.ref); }
bool RunElbow(const RunSubject& r) { return Record<CElbowCommand>(r.network, r.ref, ElbowOf(r.nId)); }
bool RunInitial(const RunSubject& r) {
    // The Initial rule guarantees a node. It also leaves the item enabled on a node that is
    // already initial, and that case is turned away here without a command.
    if (AsNode(r.pCurrent)->m_bInitial)
        return false;
    return Record<CInitialCommand>(r.network, r.ref);
}
bool RunFinal(const RunSubject& r) { return Record<CFinalCommand>(r.network, r.ref); }
bool RunCatch(const RunSubject& r) { return Record<CCatchCommand>(r.network, r.ref); }
bool RunAlways(const RunSubject& r) { return Record<CAlwaysCommand>(r.network, r.ref); }
bool RunCreateFrame(const RunSubject& r) { return Record<CCreateSubBehavCommand>(r.network); }
bool RunDestroyFrame(const RunSubject& r) {
    // Taken from the subject's own pointer before the current object is forgotten; the IsFrame
    // rule ensures that the cast succeeds.
    CSubBehavior& frame = *AsFrame(r.pCurrent);
    edit_command::ForgetCurrentObject(r.network);
    return Record<CDestroySubBehavCommand>(r.network, frame);
}
bool RunExecMode(const RunSubject& r) {
    // Compares stored values, not check marks: a frame in mode 3 shows run until blocked as
    // checked, yet choosing that item records a change to 2.
    if (AsFrame(r.pCurrent)->m_nExecMode == ExecModeOf(r.nId))
        return false;
    return Record<CExecCommand>(r.network, r.ref, ExecModeOf(r.nId));
}
// The element type is a template argument, so each instance fits the RunFunction signature and the
// table needs no extra column for it.
template <int32_t nType>
bool RunInsert(const RunSubject& r) {
    return Record<CInsertCommand>(r.network, int(nType), CString(), nullptr, r.ptInsert.x, r.ptInsert.y);
}

// Row order has no meaning, as lookups go through an index by id. The "insert" and "new" ids of
// one kind share a run function. Adding a command here is enough for both its state and its
// execution.
const std::vector<CanvasCommand> kCanvasCommands = {
    {ID_EDIT_COPY, HasSelection, nullptr, true},
    {ID_EDIT_CUT, CanCut, nullptr, true},
    {ID_EDIT_DELETE, CanCut, RunDelete, true},
    {ID_EDIT_PASTE, CanPaste, nullptr, true},
    {ID_EDIT_UNDO, CanUndo, RunUndo, true},
    {ID_EDIT_REDO, CanRedo, RunRedo, true},
    {ID_EDIT_SELECT_ALL, Always, RunSelectAll},
    {ID_EDIT_FIND, Always, nullptr},
    {ID_LOCALS, Always, nullptr},
    {ID_EDIT_REPLACE, NotDebugging, nullptr},
    {ID_EXTRACT_BEHAVIOR, NotDebugging, nullptr},
    {ID_QUICK_ZOOM, NotDebugging, nullptr},
    {ID_NEW_LOCAL, NotDebugging, nullptr},
    {ID_EXPRESSION, IsElement, nullptr},
    {ID_BREAKPOINT, IsElement, nullptr},
    {ID_BINDINGS, HasBindings, nullptr},
    {ID_BINDING, HasBinding, nullptr},
    {ID_COMMENT, HasComment, nullptr},
    {ID_REMINDER, HasReminder, nullptr},
    {ID_LABEL_FULL, LabelMode, RunLabelMode},
    {ID_LABEL_TRUNCATED, LabelMode, RunLabelMode},
    {ID_LABEL_COMMENT, LabelMode, RunLabelMode},
    {ID_INCREMENT_PRIORITY, CanIncrementPriority, RunIncrementPriority},
    {ID_DECREMENT_PRIORITY, CanDecrementPriority, RunDecrementPriority},
    {ID_INTERRUPT, Interrupt, RunInterrupt},
    {ID_STRAIGHT, Elbow, RunElbow},
    {ID_COUNTER_CLOCKWISE, Elbow, RunElbow},
    {ID_CLOCKWISE, Elbow, RunElbow},
    {ID_INITIAL, Initial, RunInitial},
    {ID_FINAL, Final, RunFinal},
    {ID_CATCH, Catch, RunCatch},
    {ID_ALWAYS, AlwaysRole, RunAlways},
    {ID_CREATE_SUBBEHAVIOR, CanCreateFrame, RunCreateFrame},
    {ID_DESTROY_SUBBEHAVIOR, IsFrame, RunDestroyFrame},
    {ID_EXEC_MULTI_TICK, ExecMode, RunExecMode},
    {ID_EXEC_ONE_TICK, ExecMode, RunExecMode},
    {ID_EXEC_RUN_UNTIL_BLOCKED, ExecMode, RunExecMode},
    {ID_CANVAS_SIZE, Editable, nullptr},
    {ID_INSERT_ACTION, Editable, RunInsert<CElemRef::kRectangle>},
    {ID_NEW_RECTANGLE, Editable, RunInsert<CElemRef::kRectangle>},
    {ID_INSERT_CONDITION, Editable, RunInsert<CElemRef::kCondition>},
    {ID_NEW_CONDITION, Editable, RunInsert<CElemRef::kCondition>},
    {ID_INSERT_COMPOUND, Editable, RunInsert<CElemRef::kMultiNode>},
    {ID_NEW_COMPOUND, Editable, RunInsert<CElemRef::kMultiNode>},
};

// The "Set Priority" items share one row.
const CanvasCommand kSetPriorityCommand = {ID_SET_PRIORITY_FIRST, SetPriority, RunSetPriority};

// The priority ids are caught by range before the index is consulted. Since they share a row whose
// nId is just the first of them, rules and run functions must take the id from their subject, not
// from the row.
const CanvasCommand* FindCanvasCommand(UINT nId) {
    if (nId >= ID_SET_PRIORITY_FIRST && nId <= ID_SET_PRIORITY_LAST)
        return &kSetPriorityCommand;
    // Built once, on the first lookup. It stores pointers into kCanvasCommands, which stay valid
    // because that vector is const; emplace would keep the first row if an id appeared twice.
    static const std::unordered_map<UINT, const CanvasCommand*> index = [] {
        std::unordered_map<UINT, const CanvasCommand*> map;
        for (const CanvasCommand& command : kCanvasCommands)
            map.emplace(command.nId, &command);
        return map;
    }();
    const auto it = index.find(nId);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace

CCanvasCommandState GetCanvasCommandState(UINT nId, const CCanvasCommandContext& context) {
    const CanvasCommand* pCommand = FindCanvasCommand(nId);
    // An unknown id and an edit command without canvas focus both get the default state, and no
    // rule is run.
    if (!pCommand || (pCommand->bFocus && !context.bCanvasFocus))
        return CCanvasCommandState();
    CDrawable* pCurrent = context.pCurrent;
    // The initialisers follow the member order of RuleSubject, so a new member has to be added at
    // the same place in both. The subject keeps a reference to context and lives only for this
    // call.
    const RuleSubject subject{nId,
                              context,
                              context.pNetwork,
                              pCurrent,
                              context.bEditable && context.pNetwork,
                              AsConnector(pCurrent),
                              AsNode(pCurrent),
                              AsFrame(pCurrent),
                              AsData(pCurrent),
                              context.pNetwork && context.pNetwork->HasSelection() > 0};
    return pCommand->update(subject);
}

CPoint InsertPointInside(const CNetwork& network, CPoint ptInsert) {
    // A temporary default node supplies the size of the box to be inserted. The box is centred on
    // the requested point, and the offset that brings it inside the canvas is then added to that
    // point: if 15 to the right is needed, (5, 80) becomes (20, 80).
    CRect box = CNode().m_rect;
    box.OffsetRect(ptInsert.x - box.CenterPoint().x, ptInsert.y - box.CenterPoint().y);
    const CSize d = OffsetIntoCanvas(box, network.m_nWidth, network.m_nHeight);
    return CPoint(ptInsert.x + d.cx, ptInsert.y + d.cy);
}

// Looks for a centre that no element has yet, so repeated inserts at one point do not cover each
// other exactly. With elements centred on (100, 100) and (110, 110), a request for (100, 100)
// yields (120, 120), provided the canvas has room there. Only centres are compared, so boxes may
// still overlap.
CPoint FreeInsertPoint(const CNetwork& network, CPoint ptInsert) {
    constexpr int kStep = 10;
    std::set<std::pair<int32_t, int32_t>> taken;
    for (CElement* pElement : network.Elements().GetElements()) {
        const CPoint c = pElement->m_rect.CenterPoint();
        taken.emplace(c.x, c.y);
    }
    const CPoint first = InsertPointInside(network, ptInsert);
    CPoint p = first;
    // The count limits the search to taken.size() + 1 moves, so it ends even if positions repeat;
    // the point reached last is then returned.
    for (size_t n = 0; n <= taken.size() && taken.count({p.x, p.y}) != 0; ++n) {
        const CPoint next = InsertPointInside(network, CPoint(p.x + kStep, p.y + kStep));
        // An unchanged point means the canvas limits cancelled the whole step, as in the bottom
        // right corner; the search goes on from the top left. At a single edge the other
        // coordinate still advances.
        p = next == p ? InsertPointInside(network, CPoint(0, 0)) : next;
    }
    return p;
}

bool ExecuteCanvasCommand(UINT nId, const CCanvasCommandContext& context, CPoint ptInsert) {
    // The network is tested separately because some rules, such as Always, enable a command
    // without one. Using the update rule here keeps a greyed command from running through another
    // route.
    if (!context.pNetwork || !GetCanvasCommandState(nId, context).bEnabled)
        return false;
    const CanvasCommand* pCommand = FindCanvasCommand(nId);
    // False for a command without a run function also tells the caller that nothing has been done
    // here.
    if (!pCommand || !pCommand->run)
        return false;
    const CElemRef ref(context.pCurrent);
    return pCommand->run(RunSubject{nId, *context.pNetwork, context.pCurrent, ref, ptInsert});
}

// ---------------------------------------------------------------- context menus

namespace {

CCanvasMenuItem Item(UINT nId, const char* pszText) {
    CCanvasMenuItem item;
    item.nId = nId;
    item.strText = pszText;
    return item;
}

// A default-constructed item stands for a separator, so command items and popups must be given
// their id or text.
CCanvasMenuItem Separator() { return CCanvasMenuItem(); }

CCanvasMenuItem Popup(const char* pszText, std::vector<CCanvasMenuItem> items) {
    CCanvasMenuItem item;
    item.strText = pszText;
    item.submenu = std::move(items);
    return item;
}

std::vector<CCanvasMenuItem> EditItems() {
    return {Item(ID_EDIT_CUT, "Cu&t"), Item(ID_EDIT_COPY, "&Copy"), Item(ID_EDIT_DELETE, "&Delete")};
}

CCanvasMenuItem LabelPopup(int32_t nMode) {
    CCanvasMenuItem popup = Popup("Set Label", {Item(ID_LABEL_FULL, "Full"), Item(ID_LABEL_TRUNCATED, "Truncated"),
                                                Item(ID_LABEL_COMMENT, "Comment/Reminder")});
    // The ids double as the stored modes, so comparing them finds the current one; if none
    // matches, no item is checked.
    for (CCanvasMenuItem& item : popup.submenu) {
        item.bRadio = true;
        item.bChecked = int32_t(item.nId) == nMode;
    }
    return popup;
}

// A position beyond the end is clamped, so the item is appended instead of the iterator running
// past the list.
void Insert(std::vector<CCanvasMenuItem>& items, size_t nPosition, CCanvasMenuItem item) {
    items.insert(items.begin() + std::ptrdiff_t(std::min(nPosition, items.size())), std::move(item));
}

CCanvasMenu CanvasMenu() {
    CCanvasMenu menu;
    menu.nResource = 189;
    menu.items = {Item(ID_EDIT_PASTE, "&Paste"),          Separator(),
                  Item(ID_INSERT_ACTION, "Insert &Action"), Item(ID_INSERT_CONDITION, "Insert &Condition"),
                  Separator(),                             Item(ID_INSERT_COMPOUND, "Insert Co&mpound Action")};
    return menu;
}

CCanvasMenu SelectionMenu() {
    CCanvasMenu menu;
    menu.nResource = 228;
    menu.items = EditItems();
    menu.items.push_back(Separator());
    menu.items.push_back(Item(ID_CREATE_SUBBEHAVIOR, "Create &Sub-Behavior"));
    return menu;
}

CCanvasMenu ElementMenu(CElement& element) {
    CCanvasMenu menu;
    menu.nResource = 190;
    menu.items = EditItems();
    menu.items.push_back(Separator());
    menu.items.push_back(Item(ID_EXPRESSION, "Edit &Expression..."));
    menu.items.push_back(Item(ID_BINDINGS, "Edit &Bindings..."));
    menu.items.push_back(Separator());
    menu.items.push_back(LabelPopup(element.m_nLabelMode));
    menu.items.push_back(Item(ID_COMMENT, "Edit Comment..."));
    menu.items.push_back(Item(ID_REMINDER, "Edit Reminder..."));
    if (auto* pNode = dynamic_cast<CNode*>(&element)) {
        const CCanvasMenuItem roles[] = {Separator(), Item(ID_INITIAL, "Initial"), Item(ID_FINAL, "Final"),
                                         Separator(), Item(ID_CATCH, "Catch"),     Item(ID_ALWAYS, "Always")};
        // Position 6 is the separator after the bindings item: three edit items, a separator,
        // expression and bindings fill 0 to 5. The roles take 6 to 11 and push that separator and
        // the label popup down to 12 and 13. Items added earlier in this menu shift these
        // positions.
        for (size_t i = 0; i < std::size(roles); ++i)
            Insert(menu.items, 6 + i, roles[i]);
        // Runs parallel to roles, with 0 in the two separator places, so both arrays have to
        // change together.
        const int32_t flags[] = {0, pNode->m_bInitial, pNode->m_bFinal, 0, pNode->m_bCatch, pNode->m_bAlways};
        for (size_t i = 0; i < std::size(flags); ++i)
            menu.items[6 + i].bChecked = flags[i] != 0;
    }
    return menu;
}

// One radio item per connector leaving the start element; without a start
// element, an item that does nothing.
CCanvasMenuItem PriorityItem(const CConnector& connector) {
    if (!connector.m_pStart)
        return Item(ID_SET_PRIORITY_NONE, "Set Priority");
    std::vector<CCanvasMenuItem> priorities;
    // Limited to the ids reserved for priorities, so a start element with very many connectors
    // cannot produce an id outside the range that FindCanvasCommand recognises.
    const int n = std::min(OutgoingCount(connector), int(ID_SET_PRIORITY_LAST - ID_SET_PRIORITY_NONE));
    for (int i = 1; i <= n; ++i) {
        // The number is encoded in the id, and SetPriority and RunSetPriority recover it by
        // subtracting ID_SET_PRIORITY_NONE.
        CCanvasMenuItem item = Item(ID_SET_PRIORITY_NONE + UINT(i), "");
        item.strText.Format("%d", i);
        item.bRadio = true;
        item.bChecked = connector.m_nPriority == i;
        priorities.push_back(std::move(item));
    }
    return Popup("Set Priority", std::move(priorities));
}

CCanvasMenu ConnectorMenu(CConnector& connector) {
    CCanvasMenu menu;
    menu.nResource = 191;
    menu.items = EditItems();
    menu.items.push_back(Separator());
    menu.items.push_back(Item(ID_BINDINGS, "Edit &Bindings..."));
    menu.items.push_back(Separator());
    menu.items.push_back(LabelPopup(connector.m_nLabelMode));
    menu.items.push_back(Item(ID_COMMENT, "Edit Comment..."));
    menu.items.push_back(Item(ID_REMINDER, "Edit Reminder..."));
    // The first five places hold the edit items, a separator and the bindings item. Inserting at
    // 5, 6 and 7 in rising order puts the priority and interrupt items between there and the label
    // group, whose separator moves from 5 to 8.
    Insert(menu.items, 5, Separator());
    Insert(menu.items, 6, PriorityItem(connector));
    CCanvasMenuItem interrupt = Item(ID_INTERRUPT, "Interrupt");
    interrupt.bChecked = connector.m_bInterrupt != 0;
    Insert(menu.items, 7, interrupt);
    return menu;
}

CCanvasMenu FrameMenu(CSubBehavior& frame) {
    CCanvasMenu menu;
    menu.nResource = 229;
    menu.items = EditItems();
    menu.items.push_back(Separator());
    CCanvasMenuItem modes = Popup("Set &Execution Mode", {Item(ID_EXEC_MULTI_TICK, "&Multi-Tick"),
                                                           Item(ID_EXEC_ONE_TICK, "&One-Tick"),
                                                           Item(ID_EXEC_RUN_UNTIL_BLOCKED, "&Run Until Blocked")});
    const int nMode = frame.m_nExecMode;
    // An index into the popup just built, so it depends on the order of its items: mode 0 gives
    // the first, 4 the second and any other value the third.
    const size_t nChecked = nMode == 0 ? 0 : nMode == 4 ? 1 : 2;
    modes.submenu[nChecked].bChecked = true;
    menu.items.push_back(std::move(modes));
    menu.items.push_back(Item(ID_DESTROY_SUBBEHAVIOR, "Destroy &Sub-Behavior"));
    menu.items.push_back(Separator());
    menu.items.push_back(Item(ID_EXTRACT_BEHAVIOR, "Extract &Behavior"));
    return menu;
}

}  // namespace

CCanvasMenu BuildCanvasContextMenu(CNetwork& network) {
    CDrawable* pCurrent = network.FindSelected();
    // An empty selection is tested first, so a null current object after this point is taken to
    // mean that several objects are selected.
    if (network.HasSelection() == 0)
        return CanvasMenu();
    if (!pCurrent)
        return SelectionMenu();
    // The type decides the menu; an object that is neither element, connector nor frame falls
    // through to the plain edit items at the end.
    if (auto* pElement = dynamic_cast<CElement*>(pCurrent))
        return ElementMenu(*pElement);
    if (auto* pConnector = dynamic_cast<CConnector*>(pCurrent))
        return ConnectorMenu(*pConnector);
    if (auto* pFrame = dynamic_cast<CSubBehavior*>(pCurrent))
        return FrameMenu(*pFrame);
    CCanvasMenu menu;
    menu.nResource = 214;   // a text
    menu.items = EditItems();
    return menu;
}

CCanvasMenu PrepareCanvasContextMenu(CNetwork& network, CPoint ptCanvas) {
    // A hit on an object that is already selected leaves the whole selection alone, so the menu
    // can act on several objects. A hit on an unselected one selects just that object, and a miss
    // clears the selection and leads to the canvas menu.
    CDrawable* pHit = network.HitTest(ptCanvas);
    if (!pHit)
        network.Select(false);
    else if (!pHit->IsSelected())
        edit_command::SelectOnly(network, pHit);
    return BuildCanvasContextMenu(network);
}

void ExtractFrameBehavior(CNetwork& network, CSubBehavior& frame,
                          const std::function<void(CNetwork& network, int nExecMode)>& extract) {
    std::vector<CElemRef> selection;
    // Saved before anything is changed, and as references instead of object pointers, so that it
    // can be put back after the callback.
    SaveSelectionRefs(network, selection);
    // The frame is deselected and its members selected instead, so that extract finds the contents
    // of the frame as the selection.
    frame.Select(false);
    for (CDrawable* pMember : frame.m_members)
        pMember->Select(true);
    // Read before the callback, so frame is not touched again once extract has had the network in
    // its hands.
    const int nExecMode = frame.m_nExecMode;
    if (extract)
        extract(network, nExecMode);
    // Runs for an empty callback too, so the temporary selection of the members does not remain.
    RestoreSelectionRefs(network, selection);
}
