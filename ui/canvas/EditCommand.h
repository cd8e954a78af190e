#pragma once
// The undoable edits of a canvas. Each command names what it changes by element
// references and resolves them against its canvas when it is done or undone, so
// it stays valid while other commands delete and recreate objects. "Swap"
// commands keep the value they put in place of the object's own: one call undoes
// the previous one, so Do and Undo are the same operation.
//
// Commands from menus and dialogs are executed (Do) and then appended to the
// canvas history; those describing a change the mouse, the in-place editor or a
// paste already made are appended without Do, and their Do runs only as Redo.
//
// No display here: what a command shows in the main frame (the bindings box, the
// expression field, the view's scroll size) goes through the CEditCommandSink of
// the view that shows its canvas.
#include "model/decl/Binding.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Command.h"
#include "model/canvas/Node.h"
#include "platform/File.h"
#include "platform/Geometry.h"
#include "platform/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CConnector;
class CDC;
class CDrawable;
class CElement;
class CNetwork;
class CSubBehavior;

// What the commands on a canvas show in the windows around the view that shows
// it. The frame gives its views one (CGraphView::Hooks::commandSink); a command
// on a canvas that no view shows, or on a view without one, shows nothing.
class CEditCommandSink {
public:
    virtual ~CEditCommandSink() = default;
    // The canvas view takes the canvas's single selected object as its current one.
    virtual void RefreshCurrent(CNetwork& network) { (void)network; }
    // The entry selected in the bindings box that shows the canvas's current
    // object, or -1.
    virtual int GetBindingSelection(const CNetwork& network) const { return (void)network, -1; }
    // The bindings box is refilled from the list of an object of the canvas;
    // nSelect other than -1 selects that entry and shows its binding's
    // expression in the binding field.
    virtual void ShowBindings(CNetwork& network, const CBindings& bindings, int nSelect) {
        (void)network, (void)bindings, (void)nSelect;
    }
    // The expression field shows the new expression of an element of the canvas.
    virtual void ShowExpression(CNetwork& network, const CString& strExpression) {
        (void)network, (void)strExpression;
    }
    // The canvas view takes the canvas's size as its scroll size.
    virtual void CanvasResized(CNetwork& network) { (void)network; }
    // The view's current object was on the canvas and is going: the fields
    // that show it are cleared.
    virtual void CurrentObjectGone(CNetwork& network) { (void)network; }
    // A context that measures labels as the canvas is drawn, so that a command
    // lays out at once the label it changes; null leaves that to the next paint.
    virtual CDC* GetMeasureDC() { return nullptr; }
};

// The sink of the view that shows the canvas; a sink that shows nothing when
// no view shows it.
CEditCommandSink& CommandSinkOf(const CNetwork& network);

// A command that is its own inverse: Swap exchanges the object's value with the
// one the command holds (or flips a flag), so Do and Undo are the same call.
class CSwapCommand : public CCommand {
public:
    using CCommand::CCommand;
    void Do() override { Swap(); }
    void Undo() override { Swap(); }

protected:
    virtual void Swap() = 0;
};

class CMoveCommand : public CCommand {
public:
    // The selected objects, moved (or to be moved) by (dx, dy).
    CMoveCommand(CNetwork* pNetwork, int dx, int dy);
    void Do() override;
    void Undo() override;
    bool ChangesOnlyPlaces() const override { return true; }
    // The drag brought them to the front from there: undo puts them back.
    void SetRaised(CRaisedObjects raised) { m_raised = std::move(raised); }

private:
    void Apply(int dx, int dy);
    int m_dx;
    int m_dy;
    std::vector<CElemRef> m_selection;
    CRaisedObjects m_raised;
};

class CStartPointCommand : public CCommand {
public:
    // The connector's start was moved by (dx, dy) and attached to start (null:
    // left free) at the priority.
    CStartPointCommand(CNetwork* pNetwork, int nConnectorId, const CElemRef& start, int dx, int dy, int nPriority);
    void Do() override;
    void Undo() override;
    bool ChangesOnlyPlaces() const override { return true; }
    void SetRaised(CRaisedObjects raised) { m_raised = std::move(raised); }

private:
    void Apply(int dx, int dy);
    int m_nConnectorId;
    CElemRef m_start;
    int m_dx;
    int m_dy;
    int m_nPriority;
    CRaisedObjects m_raised;
};

class CEndPointCommand : public CCommand {
public:
    CEndPointCommand(CNetwork* pNetwork, int nConnectorId, const CElemRef& end, int dx, int dy);
    void Do() override;
    void Undo() override;
    bool ChangesOnlyPlaces() const override { return true; }
    void SetRaised(CRaisedObjects raised) { m_raised = std::move(raised); }

private:
    void Apply(int dx, int dy);
    int m_nConnectorId;
    CElemRef m_end;
    int m_dx;
    int m_dy;
    CRaisedObjects m_raised;
};

class CInsertCommand : public CCommand {
public:
    // An element: type code 0 rectangle, 1 condition, 5 compound action, with its
    // expression, bindings (null: none) and centre.
    CInsertCommand(CNetwork* pNetwork, int nType, const CString& strExpression, const CBindings* pBindings, int x,
                   int y);
    // A connector between start and end (either may be null) with its end points.
    CInsertCommand(CNetwork* pNetwork, const CElemRef& connector, const CElemRef& start, const CElemRef& end,
                   CPoint ptStart, CPoint ptEnd);
    // A text with its box.
    CInsertCommand(CNetwork* pNetwork, const CElemRef& text, const CString& strText, const CRect& box);

    void Do() override;
    void Undo() override;

    // Completing a command just appended: an inserted copy's centre, a dropped
    // variable's binding.
    void SetCenter(CPoint point) { m_ptCenter = point; }
    void SetBindings(const CBindings& bindings) { m_pBindings = std::make_unique<CBindings>(bindings); }
    const CElemRef& GetRef() const { return m_ref; }

private:
    CElemRef m_ref;                         // the created object; an element's id is known once done
    CString m_strText;                      // expression, or a text's text
    std::unique_ptr<CBindings> m_pBindings;
    CPoint m_ptCenter;
    CElemRef m_start;
    CElemRef m_end;
    CPoint m_ptStart;
    CPoint m_ptEnd;
    CRect m_rcBox;
    CRemovedBreakpoints m_removed;   // the element's, taken by Undo, back on Redo
};

class CPasteCommand : public CCommand {
public:
    // After the pasted objects were added and selected.
    explicit CPasteCommand(CNetwork* pNetwork);
    void Do() override;
    void Undo() override;

private:
    std::vector<CElemRef> m_selection;
    CMemFile m_image{1024};   // the pasted objects, written at the first Undo
    std::vector<uint64_t> m_serials;   // of the objects in the image, in its order
    CRemovedBreakpoints m_removed;   // those of the pasted elements, taken by Undo, back on Redo
};

class CDeleteCommand : public CCommand {
public:
    // With the objects to delete selected.
    explicit CDeleteCommand(CNetwork* pNetwork);
    void Do() override;
    void Undo() override;

private:
    std::vector<CElemRef> m_selection;
    CMemFile m_image{1024};   // the whole canvas before the first delete
    CRemovedBreakpoints m_removed;   // those of the deleted elements, for Undo
    std::vector<uint64_t> m_serials;   // of the objects in the image, in its order
};

// The box of an element whose label a command changes. The first change lays
// the grown or shrunk label out at once and keeps it on the canvas, so that the
// move is part of the change; from then on each swap exchanges the element's
// box with the one held, and undo and redo give each box back as it was.
class CLabelBoxSwap {
public:
    // Before the label of the object changes, and after.
    void Begin(CDrawable* pObject);
    void End(CNetwork& network, CDrawable* pObject);

private:
    // Elements that lay their label out from their own fields: a compound
    // action takes its label from its entries when it is drawn.
    static CElement* LaidOutElement(CDrawable* pObject);

    CRect m_rcBefore;
    CRect m_rcBox;
    bool m_bLaidOut = false;
};

class CBindingsCommand : public CCommand {
public:
    CBindingsCommand(CNetwork* pNetwork, const CElemRef& ref, const CBindings& bindings, int nNewSel);
    void Do() override { Apply(m_nNewSel); }
    void Undo() override { Apply(m_nOldSel); }

private:
    void Apply(int nSel);
    CElemRef m_ref;
    CBindings m_bindings;
    int m_nNewSel;
    int m_nOldSel;
    CLabelBoxSwap m_box;
};

class CBindingCommand : public CSwapCommand {
public:
    CBindingCommand(CNetwork* pNetwork, const CElemRef& ref, const CBinding& binding, int nIndex);

private:
    void Swap() override;
    CElemRef m_ref;
    CBinding m_binding;
    int m_nIndex;
    CLabelBoxSwap m_box;
};

class CExprCommand : public CSwapCommand {
public:
    CExprCommand(CNetwork* pNetwork, const CElemRef& ref, const CString& strExpression);

private:
    void Swap() override;
    CElemRef m_ref;
    CString m_strExpression;
    CLabelBoxSwap m_box;
};

class CReprioritizeCommand : public CSwapCommand {
public:
    CReprioritizeCommand(CNetwork* pNetwork, const CElemRef& connector, int nPriority);

private:
    void Swap() override;
    CElemRef m_ref;
    int m_nPriority;
};

// Comment, reminder and label mode of an element or connector.
class CCommentCommand : public CSwapCommand {
public:
    CCommentCommand(CNetwork* pNetwork, const CElemRef& ref, const CString& strText);

private:
    void Swap() override;
    CElemRef m_ref;
    CString m_strText;
};

class CReminderCommand : public CSwapCommand {
public:
    CReminderCommand(CNetwork* pNetwork, const CElemRef& ref, const CString& strText);

private:
    void Swap() override;
    CElemRef m_ref;
    CString m_strText;
};

class CLabelCommand : public CSwapCommand {
public:
    CLabelCommand(CNetwork* pNetwork, const CElemRef& ref, int nLabelMode);

private:
    void Swap() override;
    CElemRef m_ref;
    int32_t m_nLabelMode;
};

class CResizeCommand : public CSwapCommand {
public:
    CResizeCommand(CNetwork* pNetwork, int nWidth, int nHeight);

private:
    void Swap() override;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

// The initial rectangle: the stored one (or none) takes the role.
class CInitialCommand : public CSwapCommand {
public:
    CInitialCommand(CNetwork* pNetwork, const CElemRef& rectangle);

private:
    void Swap() override;
    CElemRef m_ref;
};

class CFinalCommand : public CSwapCommand {
public:
    CFinalCommand(CNetwork* pNetwork, const CElemRef& rectangle);

private:
    void Swap() override;   // flips the flag
    CElemRef m_ref;
};

// Catch and always: like the initial role, except that naming the rectangle that
// has the role takes the role away.
class CCatchCommand : public CSwapCommand {
public:
    CCatchCommand(CNetwork* pNetwork, const CElemRef& rectangle);

private:
    void Swap() override;
    CElemRef m_ref;
};

class CAlwaysCommand : public CSwapCommand {
public:
    CAlwaysCommand(CNetwork* pNetwork, const CElemRef& rectangle);

private:
    void Swap() override;
    CElemRef m_ref;
};

class CInterruptCommand : public CSwapCommand {
public:
    CInterruptCommand(CNetwork* pNetwork, const CElemRef& connector);

private:
    void Swap() override;   // flips the flag
    CElemRef m_ref;
};

class CElbowCommand : public CSwapCommand {
public:
    CElbowCommand(CNetwork* pNetwork, const CElemRef& connector, int nElbow);

private:
    void Swap() override;
    CElemRef m_ref;
    int32_t m_nElbow;
};

class CTextCommand : public CSwapCommand {
public:
    CTextCommand(CNetwork* pNetwork, const CElemRef& text, const CString& strText, const CRect& box);

private:
    void Swap() override;
    CElemRef m_ref;
    CString m_strText;
    CRect m_rcBox;
};

class CCreateSubBehavCommand : public CCommand {
public:
    // A frame around the selection.
    explicit CCreateSubBehavCommand(CNetwork* pNetwork);
    void Do() override;
    void Undo() override;

private:
    std::vector<CElemRef> m_selection;
};

class CExecCommand : public CSwapCommand {
public:
    CExecCommand(CNetwork* pNetwork, const CElemRef& frame, int nExecMode);

private:
    void Swap() override;
    CElemRef m_ref;
    int32_t m_nExecMode;
};

class CDestroySubBehavCommand : public CCommand {
public:
    // Selects the frame's members (not the frame) for the snapshot.
    CDestroySubBehavCommand(CNetwork* pNetwork, CSubBehavior& frame);
    void Do() override;
    void Undo() override;

private:
    std::vector<CElemRef> m_selection;
    int32_t m_nFrameId;
    int32_t m_nExecMode;   // the frame comes back with the mode it had
    size_t m_nFrameIndex;  // and at its place among the frames
    std::vector<CElemRef> m_members;   // in the frame's own order
    std::vector<int32_t> m_frameIds;   // every frame's id, in stored order, before
};

class CMultiNodeCommand : public CSwapCommand {
public:
    CMultiNodeCommand(CNetwork* pNetwork, const CElemRef& multiNode, const CMultiEntries& entries);

private:
    void Swap() override;
    CElemRef m_ref;
    CMultiEntries m_entries;
};
