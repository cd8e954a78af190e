#include "ui/canvas/EditCommandRules.h"

#include "ui/canvas/EditCommand.h"
#include "ui/canvas/EditCommandSupport.h"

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

namespace {

CElemConnData* AsData(CDrawable* p) { return dynamic_cast<CElemConnData*>(p); }
CConnector* AsConnector(CDrawable* p) { return dynamic_cast<CConnector*>(p); }
CNode* AsNode(CDrawable* p) { return dynamic_cast<CNode*>(p); }
CSubBehavior* AsFrame(CDrawable* p) { return dynamic_cast<CSubBehavior*>(p); }

int ExecModeOf(UINT nId) {
    switch (nId) {
    case ID_EXEC_MULTI_TICK: return 0;
    case ID_EXEC_ONE_TICK: return 4;
    default: return 2;
    }
}

int ElbowOf(UINT nId) {
    switch (nId) {
    case ID_COUNTER_CLOCKWISE: return kElbowCounterClockwise;
    case ID_CLOCKWISE: return kElbowClockwise;
    default: return kElbowNone;
    }
}

// A connector's start element and how many connectors leave it.
int OutgoingCount(const CConnector& connector) {
    return connector.m_pStart ? connector.m_pStart->GetConnectorCount() : 0;
}

template <class Command, class... Args>
bool Record(CNetwork& network, Args&&... args) {
    auto pCommand = std::make_unique<Command>(&network, std::forward<Args>(args)...);
    pCommand->Do();
    network.AddCommand(std::move(pCommand));
    return true;
}

}  // namespace

CCanvasCommandState GetCanvasCommandState(UINT nId, const CCanvasCommandContext& context) {
    CCanvasCommandState state;
    CNetwork* pNetwork = context.pNetwork;
    CDrawable* pCurrent = context.pCurrent;
    const bool bEdit = context.bEditable && pNetwork;
    CConnector* pConnector = AsConnector(pCurrent);
    CNode* pNode = AsNode(pCurrent);
    CSubBehavior* pFrame = AsFrame(pCurrent);
    CElemConnData* pData = AsData(pCurrent);
    const bool bSelection = pNetwork && pNetwork->HasSelection() > 0;

    if (nId >= ID_SET_PRIORITY_FIRST && nId <= ID_SET_PRIORITY_LAST) {
        state.bEnabled = bEdit && pCurrent;
        state.bChecked = pConnector && pConnector->m_nPriority == int(nId - ID_SET_PRIORITY_NONE);
        return state;
    }
    switch (nId) {
    case ID_EDIT_COPY:
        state.bEnabled = bSelection;
        break;
    case ID_EDIT_CUT:
    case ID_EDIT_DELETE:
        state.bEnabled = bEdit && bSelection && pNetwork->Frames().CanCut();
        break;
    case ID_EDIT_PASTE:
        state.bEnabled = bEdit && context.bClipboardHasFormat;
        break;
    case ID_EDIT_UNDO:
        state.bEnabled = bEdit && pNetwork->CanUndo();
        break;
    case ID_EDIT_REDO:
        state.bEnabled = context.bCanvasFocus && bEdit && pNetwork->CanRedo();
        break;
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_FIND:
    case ID_LOCALS:
        state.bEnabled = true;
        break;
    case ID_EDIT_REPLACE:
    case ID_EXTRACT_BEHAVIOR:
    case ID_QUICK_ZOOM:
    case ID_NEW_LOCAL:
        state.bEnabled = !context.bDebugging;
        break;
    case ID_EXPRESSION:
    case ID_BREAKPOINT:
        state.bEnabled = dynamic_cast<CElement*>(pCurrent) != nullptr;
        break;
    case ID_BINDINGS:
        state.bEnabled = pCurrent && pCurrent->GetBindings();
        break;
    case ID_BINDING:
        state.bEnabled = pCurrent && pCurrent->GetBindings() && !pCurrent->GetBindings()->IsEmpty();
        break;
    case ID_COMMENT:
        state.bEnabled = pCurrent && pCurrent->GetComment();
        break;
    case ID_REMINDER:
        state.bEnabled = pCurrent && pCurrent->GetReminder();
        break;
    case ID_LABEL_FULL:
    case ID_LABEL_TRUNCATED:
    case ID_LABEL_COMMENT:
        state.bEnabled = bEdit && pCurrent;
        state.bChecked = pData && pData->m_nLabelMode == int32_t(nId);
        break;
    case ID_INCREMENT_PRIORITY:
        state.bEnabled = bEdit && pConnector && pConnector->m_pStart &&
                         pConnector->m_nPriority < OutgoingCount(*pConnector);
        break;
    case ID_DECREMENT_PRIORITY:
        state.bEnabled = bEdit && pConnector && pConnector->m_nPriority > 1;
        break;
    case ID_INTERRUPT:
        state.bEnabled = bEdit && pConnector;
        state.bChecked = pConnector && pConnector->m_bInterrupt;
        break;
    case ID_STRAIGHT:
    case ID_COUNTER_CLOCKWISE:
    case ID_CLOCKWISE:
        state.bEnabled = bEdit && pConnector;
        state.bChecked = pConnector && pConnector->m_nElbow == ElbowOf(nId);
        break;
    case ID_INITIAL:
        state.bEnabled = bEdit && pNode && !pNode->m_bFinal && !pNode->m_bCatch && !pNode->m_bAlways;
        state.bChecked = pNode && pNode->m_bInitial;
        break;
    case ID_FINAL:
        state.bEnabled = bEdit && pNode && !pNode->m_bInitial && !pNode->m_bCatch && !pNode->m_bAlways;
        state.bChecked = pNode && pNode->m_bFinal;
        break;
    case ID_CATCH:
        state.bEnabled = bEdit && pNode && !pNode->m_bInitial && !pNode->m_bFinal && !pNode->m_bAlways;
        state.bChecked = pNode && pNode->m_bCatch;
        break;
    case ID_ALWAYS:
        state.bEnabled = bEdit && pNode && !pNode->m_bInitial && !pNode->m_bFinal && !pNode->m_bCatch;
        state.bChecked = pNode && pNode->m_bAlways;
        break;
    case ID_CREATE_SUBBEHAVIOR:
        state.bEnabled = bEdit && CSubBehavior::CanCreateFromSelection(*pNetwork);
        break;
    case ID_DESTROY_SUBBEHAVIOR:
        // Only the frame's own menu offers it; its handler needs the frame.
        state.bEnabled = bEdit && pFrame;
        break;
    case ID_EXEC_MULTI_TICK:
    case ID_EXEC_ONE_TICK:
    case ID_EXEC_RUN_UNTIL_BLOCKED:
        state.bEnabled = bEdit && pFrame;
        if (pFrame) {
            const int nMode = pFrame->m_nExecMode;
            state.bChecked = nId == ID_EXEC_MULTI_TICK    ? nMode == 0
                             : nId == ID_EXEC_ONE_TICK    ? nMode == 4
                                                          : nMode != 0 && nMode != 4;
        }
        break;
    case ID_CANVAS_SIZE:
    case ID_INSERT_ACTION:
    case ID_INSERT_CONDITION:
    case ID_INSERT_COMPOUND:
    case ID_NEW_RECTANGLE:
    case ID_NEW_CONDITION:
    case ID_NEW_COMPOUND:
        state.bEnabled = bEdit;
        break;
    default:
        break;
    }
    return state;
}

bool ExecuteCanvasCommand(UINT nId, const CCanvasCommandContext& context, CPoint ptInsert) {
    if (!context.pNetwork || !GetCanvasCommandState(nId, context).bEnabled)
        return false;
    CNetwork& network = *context.pNetwork;
    CDrawable* pCurrent = context.pCurrent;
    const CElemRef ref(pCurrent);

    if (nId >= ID_SET_PRIORITY_FIRST && nId <= ID_SET_PRIORITY_LAST) {
        CConnector* pConnector = AsConnector(pCurrent);
        const int nPriority = int(nId - ID_SET_PRIORITY_NONE);
        if (!pConnector || !pConnector->m_pStart || pConnector->m_nPriority == nPriority ||
            nPriority > OutgoingCount(*pConnector))
            return false;
        return Record<CReprioritizeCommand>(network, ref, nPriority);
    }
    switch (nId) {
    case ID_EDIT_DELETE: {
        edit_command::ForgetCurrentObject(network);
        return Record<CDeleteCommand>(network);
    }
    case ID_EDIT_UNDO:
        edit_command::ForgetCurrentObject(network);
        network.Undo();
        return true;
    case ID_EDIT_REDO:
        edit_command::ForgetCurrentObject(network);
        network.Redo();
        return true;
    case ID_EDIT_SELECT_ALL:
        network.Select(true);
        return true;
    case ID_LABEL_FULL:
    case ID_LABEL_TRUNCATED:
    case ID_LABEL_COMMENT: {
        CElemConnData* pData = AsData(pCurrent);
        if (!pData || pData->m_nLabelMode == int32_t(nId))
            return false;
        return Record<CLabelCommand>(network, ref, int(nId));
    }
    case ID_INCREMENT_PRIORITY:
        return Record<CReprioritizeCommand>(network, ref, AsConnector(pCurrent)->m_nPriority + 1);
    case ID_DECREMENT_PRIORITY:
        return Record<CReprioritizeCommand>(network, ref, AsConnector(pCurrent)->m_nPriority - 1);
    case ID_INTERRUPT:
        return Record<CInterruptCommand>(network, ref);
    case ID_STRAIGHT:
    case ID_COUNTER_CLOCKWISE:
    case ID_CLOCKWISE:
        return Record<CElbowCommand>(network, ref, ElbowOf(nId));
    case ID_INITIAL:
        if (AsNode(pCurrent)->m_bInitial)
            return false;
        return Record<CInitialCommand>(network, ref);
    case ID_FINAL:
        return Record<CFinalCommand>(network, ref);
    case ID_CATCH:
        return Record<CCatchCommand>(network, ref);
    case ID_ALWAYS:
        return Record<CAlwaysCommand>(network, ref);
    case ID_CREATE_SUBBEHAVIOR:
        return Record<CCreateSubBehavCommand>(network);
    case ID_DESTROY_SUBBEHAVIOR: {
        CSubBehavior& frame = *AsFrame(pCurrent);
        edit_command::ForgetCurrentObject(network);
        return Record<CDestroySubBehavCommand>(network, frame);
    }
    case ID_EXEC_MULTI_TICK:
    case ID_EXEC_ONE_TICK:
    case ID_EXEC_RUN_UNTIL_BLOCKED:
        if (AsFrame(pCurrent)->m_nExecMode == ExecModeOf(nId))
            return false;
        return Record<CExecCommand>(network, ref, ExecModeOf(nId));
    case ID_INSERT_ACTION:
    case ID_NEW_RECTANGLE:
        return Record<CInsertCommand>(network, int(CElemRef::kRectangle), CString(), nullptr, ptInsert.x, ptInsert.y);
    case ID_INSERT_CONDITION:
    case ID_NEW_CONDITION:
        return Record<CInsertCommand>(network, int(CElemRef::kCondition), CString(), nullptr, ptInsert.x, ptInsert.y);
    case ID_INSERT_COMPOUND:
    case ID_NEW_COMPOUND:
        return Record<CInsertCommand>(network, int(CElemRef::kMultiNode), CString(), nullptr, ptInsert.x, ptInsert.y);
    default:
        return false;
    }
}

// ---------------------------------------------------------------- context menus

namespace {

CCanvasMenuItem Item(UINT nId, const char* pszText) {
    CCanvasMenuItem item;
    item.nId = nId;
    item.strText = pszText;
    return item;
}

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
    for (CCanvasMenuItem& item : popup.submenu) {
        item.bRadio = true;
        item.bChecked = int32_t(item.nId) == nMode;
    }
    return popup;
}

void Insert(std::vector<CCanvasMenuItem>& items, size_t nPosition, CCanvasMenuItem item) {
    items.insert(items.begin() + std::ptrdiff_t(std::min(nPosition, items.size())), std::move(item));
}

}  // namespace

CCanvasMenu BuildCanvasContextMenu(CNetwork& network) {
    CCanvasMenu menu;
    CDrawable* pCurrent = network.FindSelected();
    if (network.HasSelection() == 0) {
        menu.nResource = 189;
        menu.items = {Item(ID_EDIT_PASTE, "&Paste"),          Separator(),
                      Item(ID_INSERT_ACTION, "Insert &Action"), Item(ID_INSERT_CONDITION, "Insert &Condition"),
                      Separator(),                             Item(ID_INSERT_COMPOUND, "Insert Co&mpound Action")};
        return menu;
    }
    if (!pCurrent) {
        menu.nResource = 228;
        menu.items = EditItems();
        menu.items.push_back(Separator());
        menu.items.push_back(Item(ID_CREATE_SUBBEHAVIOR, "Create &Sub-Behavior"));
        return menu;
    }
    if (auto* pElement = dynamic_cast<CElement*>(pCurrent)) {
        menu.nResource = 190;
        menu.items = EditItems();
        menu.items.push_back(Separator());
        menu.items.push_back(Item(ID_EXPRESSION, "Edit &Expression..."));
        menu.items.push_back(Item(ID_BINDINGS, "Edit &Bindings..."));
        menu.items.push_back(Separator());
        menu.items.push_back(LabelPopup(pElement->m_nLabelMode));
        menu.items.push_back(Item(ID_COMMENT, "Edit Comment..."));
        menu.items.push_back(Item(ID_REMINDER, "Edit Reminder..."));
        if (auto* pNode = dynamic_cast<CNode*>(pElement)) {
            const CCanvasMenuItem roles[] = {Separator(), Item(ID_INITIAL, "Initial"), Item(ID_FINAL, "Final"),
                                             Separator(), Item(ID_CATCH, "Catch"),     Item(ID_ALWAYS, "Always")};
            for (size_t i = 0; i < std::size(roles); ++i)
                Insert(menu.items, 6 + i, roles[i]);
            const int32_t flags[] = {0, pNode->m_bInitial, pNode->m_bFinal, 0, pNode->m_bCatch, pNode->m_bAlways};
            for (size_t i = 0; i < std::size(flags); ++i)
                menu.items[6 + i].bChecked = flags[i] != 0;
        }
        return menu;
    }
    if (auto* pConnector = dynamic_cast<CConnector*>(pCurrent)) {
        menu.nResource = 191;
        menu.items = EditItems();
        menu.items.push_back(Separator());
        menu.items.push_back(Item(ID_BINDINGS, "Edit &Bindings..."));
        menu.items.push_back(Separator());
        menu.items.push_back(LabelPopup(pConnector->m_nLabelMode));
        menu.items.push_back(Item(ID_COMMENT, "Edit Comment..."));
        menu.items.push_back(Item(ID_REMINDER, "Edit Reminder..."));
        Insert(menu.items, 5, Separator());
        if (pConnector->m_pStart) {
            std::vector<CCanvasMenuItem> priorities;
            const int n = std::min(OutgoingCount(*pConnector), int(ID_SET_PRIORITY_LAST - ID_SET_PRIORITY_NONE));
            for (int i = 1; i <= n; ++i) {
                CCanvasMenuItem item = Item(ID_SET_PRIORITY_NONE + UINT(i), "");
                item.strText.Format("%d", i);
                item.bRadio = true;
                item.bChecked = pConnector->m_nPriority == i;
                priorities.push_back(std::move(item));
            }
            Insert(menu.items, 6, Popup("Set Priority", std::move(priorities)));
        } else {
            Insert(menu.items, 6, Item(ID_SET_PRIORITY_NONE, "Set Priority"));
        }
        CCanvasMenuItem interrupt = Item(ID_INTERRUPT, "Interrupt");
        interrupt.bChecked = pConnector->m_bInterrupt != 0;
        Insert(menu.items, 7, interrupt);
        return menu;
    }
    if (auto* pFrame = dynamic_cast<CSubBehavior*>(pCurrent)) {
        menu.nResource = 229;
        menu.items = EditItems();
        menu.items.push_back(Separator());
        CCanvasMenuItem modes = Popup("Set &Execution Mode", {Item(ID_EXEC_MULTI_TICK, "&Multi-Tick"),
                                                               Item(ID_EXEC_ONE_TICK, "&One-Tick"),
                                                               Item(ID_EXEC_RUN_UNTIL_BLOCKED, "&Run Until Blocked")});
        const int nMode = pFrame->m_nExecMode;
        const size_t nChecked = nMode == 0 ? 0 : nMode == 4 ? 1 : 2;
        modes.submenu[nChecked].bChecked = true;
        menu.items.push_back(std::move(modes));
        menu.items.push_back(Item(ID_DESTROY_SUBBEHAVIOR, "Destroy &Sub-Behavior"));
        menu.items.push_back(Separator());
        menu.items.push_back(Item(ID_EXTRACT_BEHAVIOR, "Extract &Behavior"));
        return menu;
    }
    menu.nResource = 214;   // a text
    menu.items = EditItems();
    return menu;
}

CCanvasMenu PrepareCanvasContextMenu(CNetwork& network, CPoint ptCanvas) {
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
    SaveSelectionRefs(network, selection);
    frame.Select(false);
    for (CDrawable* pMember : frame.m_members)
        pMember->Select(true);
    const int nExecMode = frame.m_nExecMode;
    if (extract)
        extract(network, nExecMode);
    RestoreSelectionRefs(network, selection);
}
