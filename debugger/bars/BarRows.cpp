/*
 * Turns the debug session's data into the rows of the debugger bars, and the user's edits in them
 * back into engine messages and breakpoint changes. Entity and frame rows hold an id or a level
 * and look their object up at each use, so one that is gone is simply not drawn. An edited value
 * runs through EndVariableEdit: CheckTypedValue has to accept the text before GetValueParam
 * converts it, and the variable and the session's copy change only once the message is sent.
 * ArrayGridCells cuts an array's text into the cells of the Array/Table grid.
 */
#include "debugger/bars/BarRows.h"

#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/DebugState.h"
#include "debugger/bars/BarSource.h"
#include "expr/AI_Exception.h"
#include "expr/AI_Param.h"
#include "expr/ParseNode.h"
#include "expr/Parser.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/decl/ArrayValueText.h"
#include "model/canvas/BreakpointList.h"
#include "model/decl/ExprCheck.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/Variable.h"
#include "platform/MessageBox.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <memory>

// A column's place in these tables is the number that the fill code passes to SetItemText and its
// relatives, so columns moved here must be renumbered there too.
const CListColumn kEntityColumns[6] = {
    {"ID", 30, true},     {"Entity Name", 75, false}, {"Current Behavior", 100, false},
    {"Stack", 45, true},  {"H:M:S", 50, true, "23:59:59"},        {"Watch", 45, true},
};
const CListColumn kExecStackColumns[4] = {
    {"Level", 42, true}, {"Behavior", 100, false}, {"Current Rectangle", 100, false}, {"Invoking Frame", 85, true},
};
const CListColumn kVariableColumns[5] = {
    {"G/L/P", 45, true}, {"Variable Name", 100, false}, {"Type", 70, true}, {"Value", 100, false},
    {"Breakpoint", 70, true},
};
const CListColumn kBreakpointColumns[5] = {
    {"Enabled", 55, true}, {"Breakpoint", 325, false}, {"Entity", 50, true}, {"#", 45, true},
    {"Constraint", 120, false},
};

namespace {
CString Number(int32_t n) {
    CString text;
    text.Format("%d", n);
    return text;
}

CString BehaviorNameOf(const CNetwork* pCanvas) {
    return pCanvas && pCanvas->m_pBehavior ? pCanvas->m_pBehavior->GetName() : CString();
}
}  // namespace

// ---------------------------------------------------------------- entities

CEntity* CEntityRow::GetEntity() const { return m_source.FindEntity(m_nId); }

void CEntityRow::FillRow(CEntryList& list, int nRow) {
    const CEntity* pEntity = GetEntity();
    if (!pEntity)
        return;
    const bool bPaused = m_source.IsPaused();
    list.SetItemText(nRow, 0, Number(pEntity->m_nId));
    list.SetItemText(nRow, 1, pEntity->m_strName);
    // Behavior and time are blanked while the engine runs; name, stack size and the watch box are
    // shown in both states. The time also needs a behavior name, so an entity without one shows
    // none.
    list.SetItemText(nRow, 2, bPaused ? pEntity->m_strBehaviorName : CString());
    list.SetItemText(nRow, 3, pEntity->m_nStackSize > 0 ? Number(pEntity->m_nStackSize) : CString());
    list.SetItemText(nRow, 4,
                     bPaused && !pEntity->m_strBehaviorName.IsEmpty() ? FormatEntityTime(pEntity->m_nAlive) : CString());
    list.SetItemText(nRow, kWatchColumn, CString());
    list.SetCheckbox(nRow, kWatchColumn, pEntity->m_bWatched ? 1 : 0);
}

void CEntityRow::OnCheckChanged(int nColumn, int nNewState) {
    if (nColumn != kWatchColumn)
        return;
    // The entity is looked up again because it may have gone since the row was filled; the click
    // then does nothing.
    if (CEntity* pEntity = GetEntity())
        m_source.SetWatched(*pEntity, nNewState == 1);
}

// The source has one current frame, and it belongs to the current entity of a paused engine. For
// another entity, or while the engine runs, INT_MAX is returned instead.
int FrameToShowFor(const CDebugBarSource& source, int32_t nEntity) {
    return nEntity == source.GetCurrentEntity() && source.IsPaused() ? source.GetCurrentFrame() : INT_MAX;
}

// ---------------------------------------------------------------- stack frames

CExecStackEntry* CExecStackRow::GetFrame() const {
    // Both steps may come up empty, the entity or the level within it, so callers test the result
    // for null.
    CEntity* pEntity = m_source.FindEntity(m_nEntity);
    return pEntity ? pEntity->GetFrame(m_nLevel) : nullptr;
}

void CExecStackRow::FillRow(CEntryList& list, int nRow) {
    const CExecStackEntry* pFrame = GetFrame();
    if (!pFrame)
        return;
    // Three outcomes: no element leaves the cell empty, an element whose expression has no name
    // before its parenthesis gives "None", and any other gives that name.
    CString strRectangle;
    if (const CNode* pNode = pFrame->GetElement()) {
        strRectangle = GetNameBeforeParen(pNode->GetExpression());
        if (strRectangle.IsEmpty())
            strRectangle = "None";
    }
    // An invoking frame of -1 means that the level just below made the call: level 3 then shows 2,
    // and level 1, with nothing below it, shows "-". Another number is shown as it is and also
    // colours the whole row's text.
    CString strInvoking;
    if (pFrame->m_nInvokingFrame != -1)
        strInvoking = Number(pFrame->m_nInvokingFrame);
    else
        strInvoking = m_nLevel == 1 ? CString("-") : Number(m_nLevel - 1);
    const COLORREF crText = pFrame->m_nInvokingFrame != -1 ? kInterruptFrameColour : 0;
    const CString texts[4] = {Number(m_nLevel), BehaviorNameOf(pFrame->GetCanvas()), strRectangle, strInvoking};
    for (int nColumn = 0; nColumn < 4; ++nColumn)
        list.SetItemTextAndColors(nRow, nColumn, texts[nColumn], crText, kWhite);
}

// ---------------------------------------------------------------- variables

CString VariableKindText(const CVariable& variable) {
    if (variable.IsGlobal())
        return "G";
    return variable.IsParam() ? "P" : "L";
}

CString VariableTypeText(const CVariable& variable) {
    CString text = TypeNameOf(variable.GetType());
    text.MakeUpper();
    return text;
}

// Decides only whether the cell opens for editing. EndVariableEdit can still refuse what was
// typed, for instance for an array.
bool IsValueEditable(int nType) { return nType != AI_Param::kEntity && nType != AI_Param::kData; }
bool IsArrayType(int nType) { return nType == 8 || nType == 9; }

namespace {
// The cast gives null both for no breakpoint and for an object of another class, so callers need a
// single test.
CBreakpoint* WatchBreakpointOf(const CVariable& variable) {
    return dynamic_cast<CBreakpoint*>(variable.GetWatchBreakpoint());
}
}  // namespace

void FillVariableRow(const CVariable& variable, bool bPaused, CEntryList& list, int nRow) {
    list.SetItemText(nRow, 0, VariableKindText(variable));
    list.SetItemText(nRow, 1, variable.GetName());
    list.SetItemText(nRow, 2, VariableTypeText(variable));
    if (bPaused)
        list.SetItemTextAndColors(nRow, 3, variable.GetValueText(), variable.IsChanged() ? kChangedValueColour : 0,
                                  kWhite);
    else
        list.SetItemTextAndColors(nRow, 3, CString(), 0, kWhite);
    list.SetItemEditable(nRow, 3, IsValueEditable(variable.GetType()));
    const CBreakpoint* pBreakpoint = WatchBreakpointOf(variable);
    // A disabled breakpoint keeps its box checked; the grey text colour is what tells it from an
    // enabled one.
    list.SetItemTextAndColors(nRow, 4, CString(), pBreakpoint && !pBreakpoint->m_bEnabled ? kGrayTextColour : 0,
                              COLORREF(-1));
    list.SetCheckbox(nRow, 4, pBreakpoint ? 1 : 0);
}

namespace {
// A constant, or a negated numeric constant.
const QX_ConstantNode* LiteralOf(const QX_ParseNode& root, bool& bNegated) {
    // For -5 this returns the node of the 5 and sets bNegated, so the caller must look at both. A
    // negated string, or a negation of a negation, has no number directly under the operator and
    // gives null.
    bNegated = false;
    if (const auto* pConstant = dynamic_cast<const QX_ConstantNode*>(&root))
        return pConstant;
    const auto* pUnary = dynamic_cast<const QX_UnaryOpNode*>(&root);
    if (!pUnary || pUnary->GetOperator() != 1 || !pUnary->GetOperand())
        return nullptr;
    const auto* pOperand = pUnary->GetOperand();
    if (!dynamic_cast<const QX_IntegerConstantNode*>(pOperand) && !dynamic_cast<const QX_FloatConstantNode*>(pOperand))
        return nullptr;
    bNegated = true;
    return static_cast<const QX_ConstantNode*>(pOperand);
}

const char* SkipBlanks(const char* p, const char* pEnd) {
    while (p < pEnd && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f'))
        ++p;
    return p;
}

// Reads a number as "%f" or "%d" would (blanks first, the rest ignored), without
// the locale.
template <typename T>
const char* ScanNumber(const char* p, const char* pEnd, T& value) {
    // std::from_chars takes neither leading blanks nor a plus sign, hence the two skips. It stops
    // at the first character that does not belong: "12 7" gives 12 and a pointer to " 7", from
    // which the next number can be read. When no number fits, the result is null and value keeps
    // what the caller put in it.
    p = SkipBlanks(p, pEnd);
    if (p < pEnd && *p == '+')
        ++p;
    const auto result = std::from_chars(p, pEnd, value);
    return result.ec == std::errc() ? result.ptr : nullptr;
}
}  // namespace

namespace {

// Why a literal of another kind was refused: what the variable's type takes.
CString ExpectedValueText(int nType) {
    switch (nType) {
    case AI_Param::kFloat: return "a number is expected.";
    case AI_Param::kInteger: return "an integer is expected.";
    case AI_Param::kString: return "a string in double quotes is expected.";
    case AI_Param::kVector: return "a vector such as [1, 2, 3] is expected.";
    case AI_Param::kBoolean: return "true or false is expected.";
    default: return "a value of this type cannot be set.";
    }
}

// A refused edit is never silent: the cell goes back to its value and this says why.
bool RefuseEdit(const CVariable& variable, const CString& strReason) {
    // The result is false in every case, so that EndVariableEdit can refuse and explain in one
    // return statement.
    AfxMessageBox("Cannot set " + variable.GetName() + ": " + strReason, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

// An empty result means that the text fits the type; otherwise the result is the reason, worded to
// follow "Cannot set <name>: " in RefuseEdit. The value itself is not handed back: GetValueParam
// reads the text again.
CString CheckTypedValue(int nType, const CString& strText) {
    if (nType != AI_Param::kFloat && nType != AI_Param::kString && nType != AI_Param::kVector &&
        nType != AI_Param::kInteger && nType != AI_Param::kBoolean)
        return "a value of this type cannot be set.";
    QX_ParseNodePtr pRoot = ParseExpression(strText, kParseNoVariables | kParseNoFunctionCalls);
    if (!pRoot)
        return "not a valid constant.";
    if (!pRoot->IsValid()) {
        const QX_ErrorNode* cursor = nullptr;
        const QX_ErrorNode* pError = pRoot->GetNextError(cursor);
        return pError && !pError->GetMessage().empty() ? CString(pError->GetMessage()) : CString("not a valid constant.");
    }
    bool bNegated = false;
    const QX_ConstantNode* pLiteral = LiteralOf(*pRoot, bNegated);
    if (!pLiteral)
        return "only a constant value can be set.";
    const bool bInteger = dynamic_cast<const QX_IntegerConstantNode*>(pLiteral) != nullptr;
    const bool bFloat = dynamic_cast<const QX_FloatConstantNode*>(pLiteral) != nullptr;
    // The kinds are matched one way only: 5 fits a float variable, but 5.0 does not fit an integer
    // one. A minus needs no test for the number types, since LiteralOf lets it through for numbers
    // alone.
    bool bFits = false;
    switch (nType) {
    case AI_Param::kFloat: bFits = bInteger || bFloat; break;
    case AI_Param::kInteger: bFits = bInteger; break;
    case AI_Param::kString: {
        const auto* pString = dynamic_cast<const QX_StringConstantNode*>(pLiteral);
        bFits = pString && !pString->IsBare();
        break;
    }
    case AI_Param::kVector: bFits = dynamic_cast<const QX_VectorConstantNode*>(pLiteral) != nullptr; break;
    // Here the sign does matter: -1 is an integer literal and would otherwise pass as a boolean.
    case AI_Param::kBoolean:
        // The engine reports booleans as 1 and 0, so those are taken too.
        bFits = (dynamic_cast<const QX_BooleanConstantNode*>(pLiteral) != nullptr || bInteger) && !bNegated;
        break;
    }
    return bFits ? CString() : ExpectedValueText(nType);
}

// Reports no failure: a number that cannot be read stays 0, and an unsupported type stays
// kInvalid. The text must therefore have passed CheckTypedValue for the same type first.
AI_Param GetValueParam(int nType, const CString& strText) {
    AI_Param value;
    const std::string& text = strText.str();
    const char* p = text.data();
    const char* pEnd = p + text.size();
    switch (nType) {
    case AI_Param::kFloat: {
        float f = 0;
        ScanNumber(p, pEnd, f);
        value.SetFloat(f);
        break;
    }
    case AI_Param::kString: value.SetString(text); break;
    case AI_Param::kVector: {
        // Brackets and commas become blanks in a copy, so "[1, 2, 3]" turns into three numbers
        // with blanks between them, which ScanNumber skips by itself.
        std::string blanked = text;
        for (char& c : blanked)
            if (c == '[' || c == ',' || c == ']')
                c = ' ';
        float xyz[3] = {0, 0, 0};
        const char* q = blanked.data();
        const char* qEnd = q + blanked.size();
        // Each scan starts where the last one stopped. The first failure ends the loop and leaves
        // the remaining components at 0, so "1 2" would give (1, 2, 0).
        for (float& f : xyz)
            if (!q || !(q = ScanNumber(q, qEnd, f)))
                break;
        value.SetVector(xyz[0], xyz[1], xyz[2]);
        break;
    }
    case AI_Param::kInteger: {
        int32_t n = 0;
        ScanNumber(p, pEnd, n);
        value.SetInteger(n);
        break;
    }
    case AI_Param::kBoolean: {
        if (text == "true" || text == "false") {
            value.SetBoolean(text == "true");
        } else {
            // An integer literal is also accepted for a boolean: 0 gives false and any other
            // number true.
            int32_t n = 0;
            ScanNumber(p, pEnd, n);
            value.SetBoolean(n != 0);
        }
        break;
    }
    default: break;   // stays kInvalid
    }
    return value;
}

// True means that the engine was sent the new value and the stored texts follow it; false means
// that nothing was changed here. The order of the checks decides which reason the user reads, and
// an untouched text leaves before any of them, so closing the cell unchanged shows no message even
// while the engine runs.
bool EndVariableEdit(CDebugBarSource& source, CVariable& variable, int nColumn, CString& text) {
    if (nColumn != 3)
        return false;
    if (text == variable.GetValueText())
        return false;   // nothing changed: nothing to refuse
    if (!source.IsPaused())
        return RefuseEdit(variable, "values can be set only while the engine is paused.");
    // Tested before CheckTypedValue, whose answer for such a type would be the general one.
    if (IsArrayType(variable.GetType()))
        return RefuseEdit(variable, "an array or a table cannot be set as a whole.");
    if (const CString strReason = CheckTypedValue(variable.GetType(), text); !strReason.IsEmpty())
        return RefuseEdit(variable, strReason);
    // Nothing to send it to: the cell must not show a value the engine never got.
    const int nEntity = source.GetSelectedEntityId();
    // Levels count from 1, so a smaller one means that no frame is chosen. Only a local needs a
    // frame; a global can be set with just an entity selected.
    const int nLevel = source.GetSelectedLevel();
    if (nEntity == -1)
        return RefuseEdit(variable, "no entity is selected in the Entities bar.");
    if (!variable.IsGlobal() && nLevel < 1)
        return RefuseEdit(variable, "no frame is selected in the Execution Stack bar.");
    // Whatever is thrown while the message is built or sent ends as a log line and a refusal. The
    // texts are stored after this block, so the variable still has its old value then.
    try {
        auto pMessage = std::make_unique<QX_DebugMessage>(variable.IsGlobal() ? QX_DM::gui_set_global
                                                                              : QX_DM::gui_set_local);
        pMessage->SetInt("entity", nEntity);
        if (!variable.IsGlobal())
            pMessage->SetInt("frame", nLevel);
        pMessage->SetString("varName", variable.GetName().str());
        pMessage->SetParam("varValue", GetValueParam(variable.GetType(), text));
        source.SendDebugMessage(std::move(pMessage));
    } catch (const std::exception& e) {
        source.LogDebug(e.what(), CDebugSession::kRed);
        return RefuseEdit(variable, e.what());
    }
    variable.SetValueText(text);
    // The session's copy follows, so showing the frame again keeps the value
    // the engine now has; the step mark stays, so it does not turn red.
    if (variable.IsGlobal()) {
        // The index operator adds an entry when the map has none for this name. With no selected
        // entity or frame object the copy is skipped, though the message has already gone out.
        if (CEntity* pEntity = source.GetSelectedEntity())
            pEntity->m_globals[variable.GetName().str()].strText = text;
    } else if (CExecStackEntry* pFrame = source.GetSelectedFrame()) {
        pFrame->m_locals[variable.GetName().str()].strText = text;
    }
    CString line;
    line.Format(variable.IsGlobal() ? "Sent gui_set_global [var = %s, value = %s]"
                                    : "Sent gui_set_local [var = %s, value = %s]",
                variable.GetName().GetString(), text.GetString());
    source.LogDebug(line, CDebugSession::kBlack);
    return true;
}

// Returns false in one case only, when an enabled breakpoint has been removed. Unchecking thus has
// two steps for a disabled breakpoint: the first click enables it, the next one removes it.
bool ToggleVariableBreakpoint(CBreakpointList& list, CNetwork* pCanvas, CVariable& variable, int nNewState) {
    CBreakpoint* pBreakpoint = WatchBreakpointOf(variable);
    if (nNewState == 1) {
        // The list takes ownership of the new breakpoint. A variable that already has one gets no
        // second.
        if (!pBreakpoint)
            list.AddBreakpoint(std::make_unique<CBreakpoint>(pCanvas, &variable));
        return true;
    }
    if (!pBreakpoint)
        return true;
    if (pBreakpoint->m_bEnabled) {
        // The list owns the breakpoint, so pBreakpoint must not be used after this call.
        list.RemoveVariableBreakpoint(variable);
        return false;
    }
    // A disabled breakpoint is enabled rather than removed: its box stays checked.
    pBreakpoint->m_bEnabled = 1;
    // Without a sender the breakpoint is still enabled here, and just nobody is told.
    if (CBreakpointSender* pSender = list.GetSender()) {
        pSender->OnEnabledChanged(*pBreakpoint);
        pSender->SendEnable(*pBreakpoint);
    }
    list.SelectVariableBreakpoint(variable);
    list.Changed();
    return true;
}

// ---------------------------------------------------------------- breakpoint window

CWindowRect BreakpointWindowFirstRect(const CWindowRect& parent) {
    // The top is worked out from the bottom, which keeps the height at 175 whatever the parent's
    // size. A parent of (0, 0, 1000, 800) gives left 115, top 550, right 885 and bottom 725.
    CWindowRect rect{parent.left + 115, 0, parent.right - 115, parent.bottom - 75};
    rect.top = rect.bottom - 175;
    return rect;
}

void BreakpointColumnWidths(int nClientWidth, int& nBreakpoint, int& nConstraint) {
    const int w = nClientWidth - 180;
    // Two thirds and one third of what is left: a client width of 780 leaves 600, split into 400
    // and 200. Multiplying before dividing keeps the rounding loss below one pixel.
    nBreakpoint = 2 * w / 3;
    nConstraint = w / 3;
}

// ---------------------------------------------------------------- the Array/Table bar

std::vector<std::vector<CString>> ArrayGridCells(const CString& strValue, int& nColumns) {
    const CArrayExpressionParse parse = [](const std::string& text) { return ParseExpression(CString(text), 0); };
    std::vector<std::vector<CString>> grid;
    // Set before the early return, so that an empty grid always comes with 0 columns.
    nColumns = 0;
    // The text is parsed in two passes: this one yields the rows, and the calls with true as
    // second argument split one row into its cells.
    const CStringArray rows = ParseArrayExpression(strValue, false, false, parse);
    if (rows.GetSize() == 0)
        return grid;
    // The first row fixes the width for the whole grid. With 3 cells there, a later row of 5 loses
    // its last two and a row of 2 ends in an empty cell, so every row has exactly nColumns cells.
    nColumns = int(ParseArrayExpression(rows[0], true, false, parse).GetSize());
    for (int r = 0; r < int(rows.GetSize()); ++r) {
        const CStringArray cells = ParseArrayExpression(rows[r], true, false, parse);
        std::vector<CString> line(static_cast<size_t>(nColumns));
        for (int i = 0; i < nColumns && i < int(cells.GetSize()); ++i)
            line[size_t(i)] = cells[i];
        grid.push_back(std::move(line));
    }
    return grid;
}
