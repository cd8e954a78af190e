#pragma once
// CNetwork: one polymorphism of a behaviour. A fixed-size canvas holding texts,
// sub-behaviour frames, elements and connectors, the polymorphism's locals and
// hierarchy index values, and the bounded undo history of the edits made on it.
//
// Its four composites are created with it and are its only children, in the
// order texts, frames, elements, connectors (the hit-test order); drawing goes
// texts, elements, connectors, frames.
#include "model/canvas/CanvasContext.h"
#include "model/canvas/Command.h"
#include "model/canvas/Drawable.h"
#include "model/decl/Variable.h"
#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct CCheckingContext;

class CArchive;
class CBehavior;
class CCatalog;
class CConnector;
class CConnectorComposite;
class CDC;
class CElement;
class CElementComposite;
class CGraphView;
class CSubBehavior;
class CSubBehaviorComposite;
class CText;
class CTextComposite;
class CVariableCollection;
class QX_ParseNode;
struct CHierarchyEdit;

// Carries breakpoints across a rebuild of a canvas (the undo of a delete). The
// breakpoint records belong to the debugger, which implements this.
class CBreakpointContext {
public:
    virtual ~CBreakpointContext() = default;
    // Whether the element carries a breakpoint that has a record; by default
    // any it points at.
    virtual bool HasBreakpoint(const CElement& element) const;
    // Writes the record of the element's breakpoint, naming the element by its
    // previous id when it has one, else by its id.
    virtual void WriteBreakpoint(CArchive& ar, const CElement& element) = 0;
    // Reads one record and resolves its element on the canvas: found, the element
    // gets it and it joins the breakpoint list; else it is dropped.
    virtual void ReadBreakpoint(CArchive& ar, CNetwork& network) = 0;
};

class CNetwork : public CDrawableComposite, public CCanvasContext {
public:
    // The history keeps this many commands; the oldest goes first.
    static constexpr int kMaxHistory = 100;

    CNetwork();
    ~CNetwork() override;
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // The canvas record of the BTN file, read at the current BTN version.
    void Serialize(CArchive& ar) override;
    // The selection-mode image: the selected texts, elements, connectors and
    // frames. Reading deselects the canvas and selects what it reads; a damaged
    // image leaves the canvas as it was.
    void SerializeSelected(CArchive& ar) override;
    void SerializeBreakpoints(CArchive& ar, CBreakpointContext& context);
    // A copy through the canvas record (duplicating a polymorphism): the same
    // size, objects, locals and index values; no history, no owner yet.
    std::unique_ptr<CNetwork> Duplicate();

    void Draw(CDC* pDC) override;
    void BringSelectedToFront() override;
    // A canvas accepts no children after construction.
    bool AddChild(std::unique_ptr<CDrawable> pChild) override;
    int FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) override;
    int FindOccurrences(const CString& strName, int nKind) { return FindOccurrences(strName, nKind, this); }

    // Adding objects gives them the next id of their class.
    CText* AddText(std::unique_ptr<CText> pText);
    // The first rectangle of a canvas without initial rectangle becomes it.
    CElement* AddElement(std::unique_ptr<CElement> pElement);
    CConnector* AddConnector(std::unique_ptr<CConnector> pConnector);
    // nPosition -1: at the end; else the frame takes that id and the frames at or
    // after it move up by one.
    CSubBehavior* AddSubBehavior(std::unique_ptr<CSubBehavior> pFrame, int nPosition = -1);
    // Moves the selected objects by (dx, dy) (a frame moves whole once it or one of
    // its members is selected) and routes again only the connectors whose ends
    // moved with them.
    void MoveSelected(int dx, int dy);
    // Lays out at once the label of an element whose text changed; a box that
    // grew past an edge of the canvas moves back onto it as a drag would keep it
    // (one wider or taller than the canvas keeps its left or top edge on the
    // canvas's). Connectors and frames follow the box.
    void LayoutOnCanvas(CElement& element, CDC* pDC);
    // The element takes a box it had (undo and redo of a label change);
    // connectors and frames follow.
    void RestoreBox(CElement& element, const CRect& box);
    void ResetIds();
    bool EnsureInitialNode();
    bool HasMovableSelection() const;
    // True when every stored coordinate of the selected objects stays within
    // reach once they are moved by (dx, dy).
    bool CanOffsetSelection(int dx, int dy) const;

    // False when they are the same as now; else they replace the current ones.
    bool SetIndices(const CStringArray& indices);
    const CStringArray& GetIndices() const { return m_indices; }
    CString GetIndicesText() const;
    // Follows a change of the descriptor hierarchies; a change that does not fit
    // the canvas's values is refused and changes nothing.
    bool ApplyHierarchyEdit(const CHierarchyEdit& edit);
    // Whether the edit would change the canvas's values.
    bool WouldFollowHierarchyEdit(const CHierarchyEdit& edit) const;

    void ClearMarks();
    void ClearDebugValues();
    int CountObjectsOfClass(const CRuntimeClass* pClass) const;
    void RelinkNodes(CCatalog& catalog);
    // The parameters and locals the selected elements and connectors use (Extract
    // Behavior), names resolved against the context with this canvas; it also
    // becomes the editor's current canvas.
    void CollectFromSelection(CVariableCollection& list, const CCheckingContext& context);
    // Adds each parameter of the behaviour and each local whose name the tree uses.
    void CollectNamesUsed(CVariableCollection& list, const QX_ParseNode& tree);
    void MarkUsedTypes(CCatalog& catalog);

    // Undo history. A command passed in counts as done.
    void AddCommand(std::unique_ptr<CCommand> pCommand);
    bool CanUndo() const { return m_nHistoryPos > 0; }
    bool CanRedo() const { return m_nHistoryPos < int(m_history.size()); }
    void Undo();
    void Redo();
    // What the last Undo or Redo changed on screen, added to rects in canvas
    // coordinates: the old and new bounds of the objects it moved, reshaped,
    // reordered or (de)selected. False when that is not known: the command
    // changes what objects show, or the canvas changed again since. Answers
    // once per Undo or Redo.
    bool TakeUndoDamage(std::vector<CRect>& rects);
    // The last done command, or null.
    CCommand* GetCurrentCommand() const;
    void ClearHistory();
    int GetHistorySize() const { return int(m_history.size()); }
    int GetHistoryPos() const { return m_nHistoryPos; }

    // Checks what a read made of the canvas: objects in the composite of their
    // kind, connector ends and outgoing lists that agree, frame members that
    // belong to this canvas. Repairs what stored files may hold (gaps in ids,
    // priorities, owner back-pointers); throws the archive's failure otherwise.
    void CheckLoaded();

    // CCanvasContext
    CVariable* FindLocal(const CString& strName) const override;
    CParam* FindParameter(const CString& strName) const override;
    std::vector<CVariable*> GetLocals() const override;
    std::vector<CParam*> GetParameters() const override;

    CTextComposite& Texts() const { return *m_pTexts; }
    CElementComposite& Elements() const { return *m_pElements; }
    CConnectorComposite& Connectors() const { return *m_pConnectors; }
    CSubBehaviorComposite& Frames() const { return *m_pFrames; }

    CGraphView* m_pView = nullptr;         // the view showing the canvas; not owned
    int32_t m_nWidth = 1000;
    int32_t m_nHeight = 1000;
    CPoint m_ptScroll;                     // where the view was scrolled; not saved
    CBehavior* m_pBehavior = nullptr;      // the owner
    CTextComposite* m_pTexts = nullptr;
    CElementComposite* m_pElements = nullptr;
    CConnectorComposite* m_pConnectors = nullptr;
    CSubBehaviorComposite* m_pFrames = nullptr;
    CVariables<CVariable> m_locals;
    CStringArray m_indices;
    std::deque<std::unique_ptr<CCommand>> m_history;   // oldest first; a full one drops its first at once
    int m_nHistoryPos = 0;                 // commands before it are done

private:
    void ReadSelected(CArchive& ar);
    // Undo (bDo false) or Redo of a command of the history, what it touches
    // told apart from what changed before.
    void RunFromHistory(CCommand& command, bool bDo);
    void BoxChanged(CElement& element);

    uint64_t m_nUndoDamageStamp = 0;       // the change count after the last Undo or Redo; 0 none
    uint64_t m_nUndoInStepAt = 0;          // when the indexes were in step before it, if it named all it changed
    std::vector<const CDrawable*> m_undoTouched;
};
