#pragma once
// CDrawable: everything drawn on a canvas (rectangles, compound actions,
// conditions, connectors, texts, sub-behaviour frames). CDrawableComposite: an
// ordered, owning list of drawables that forwards the drawable operations to its
// children; the order is the z-order (drawn first to last, hit-tested last to
// first).
//
// Ids are dense per class within one composite (0 .. n-1); objects that point at
// one another are always detached (DetachSelected) before they are deleted
// (DeleteSelected).
//
// The selection mode: while one SerializeSelected call runs, composites and the
// objects in them write and read only the selected objects, which makes the
// clipboard image and the undo snapshots. CSelectionModeScope switches it on and
// always off again, so a failed read or write never leaves it on (the next save
// would then write only the selection).
#include "model/canvas/CanvasLimits.h"
#include "model/canvas/SpatialIndex.h"
#include "model/ModelSerial.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class CBindings;
class CDC;
class CDrawable;
class CNetwork;

bool IsSelectionMode();

class CSelectionModeScope {
public:
    CSelectionModeScope();
    ~CSelectionModeScope();
    CSelectionModeScope(const CSelectionModeScope&) = delete;
    CSelectionModeScope& operator=(const CSelectionModeScope&) = delete;

private:
    bool m_bSaved;
};

// The BTN version the records being read come from: the reader of the file or
// image sets it in the archive's load context, and the bindings read by the same rule.
int32_t GetCanvasReadVersion(CArchive& ar);

// Counts every change that can move, resize, add, remove or reorder canvas
// objects: the composites' spatial indexes are built anew after one. Anything
// that changes an object's bounds from outside the object's own operations
// (a field set directly) calls NoteCanvasChange.
void NoteCanvasChange();
// The same for a change of that object alone: its bounds, its route or its
// selection. NoteTouched names an object that changed with another's change
// (a route that followed its ends) without counting a change of its own.
void NoteCanvasChange(const CDrawable* pChanged);
void NoteTouched(const CDrawable* pChanged);
uint64_t GetCanvasChangeStamp();

// While one lives, the calling thread collects the objects its changes name, so
// that the indexes can be brought in step with those alone. A change noted
// without its object, or a change counted by another thread meanwhile, makes
// the collection incomplete. The objects are plain pointers: only a caller that
// knows none was destroyed meanwhile (a command that only moves things) may
// look at them.
class CTouchedScope {
public:
    CTouchedScope();
    ~CTouchedScope();
    CTouchedScope(const CTouchedScope&) = delete;
    CTouchedScope& operator=(const CTouchedScope&) = delete;

    // Every change since the scope began, on any thread, is among the objects.
    bool IsComplete() const;
    uint64_t GetStartStamp() const { return m_nStartStamp; }
    std::vector<const CDrawable*> Take() { return std::move(m_touched); }

private:
    friend void NoteCanvasChange();
    friend void NoteCanvasChange(const CDrawable* pChanged);
    friend void NoteTouched(const CDrawable* pChanged);
    CTouchedScope* m_pOuter;
    uint64_t m_nStartStamp;
    uint64_t m_nCounted = 0;
    bool m_bUnnamed = false;
    std::vector<const CDrawable*> m_touched;
};

// While one lives, the calling thread builds canvases that nothing shows or
// indexes yet (a behaviour file being read): their changes are noted once, when
// the last one ends, not each on the counter that the loading threads share.
class CFreshCanvasScope {
public:
    CFreshCanvasScope();
    ~CFreshCanvasScope();
    CFreshCanvasScope(const CFreshCanvasScope&) = delete;
    CFreshCanvasScope& operator=(const CFreshCanvasScope&) = delete;
};

// The paint bounds of an object that may paint anywhere (one still to be laid out).
constexpr CRect kUnboundedRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);

class CDrawable : public CObject {
    DECLARE_DYNAMIC(CDrawable)

public:
    ~CDrawable() override = default;
    CDrawable(const CDrawable&) = delete;
    CDrawable& operator=(const CDrawable&) = delete;

    // Loading: selects the object, then reads it; storing: writes it only when selected.
    virtual void SerializeSelected(CArchive& ar);
    virtual void Draw(CDC* pDC);
    // The object without its selection marks (the clipboard picture).
    virtual void DrawPlain(CDC* pDC);
    virtual void DrawSelection(CDC* pDC);
    virtual CDrawable* HitTest(CPoint point);
    virtual bool HitTestRect(const CRect& rect);
    virtual void Offset(int dx, int dy, bool bOnlySelected);
    virtual CRect UnionBounds(CRect rect, bool bOnlySelected);
    // Everything drawing the object may paint, marks and labels included. A
    // composite drawn into a clipped context skips the children outside the
    // clip. The default is never skipped.
    virtual CRect GetPaintBounds();
    virtual CPoint GetCenter();
    virtual bool IsSelected() const;
    virtual void Select(bool bSelect);
    virtual bool GetSavedSelection() const;
    virtual void SetSavedSelection(bool bSaved);
    virtual void SaveSelection();
    virtual void BringSelectedToFront();
    virtual void SelectInRectXorSaved(const CRect& rect);
    // The number of selected leaves.
    virtual int HasSelection() const;
    virtual CDrawable* GetIfSelected();
    // The only selected leaf, or null (none or several).
    virtual CDrawable* FindSelected();
    virtual void CollectSelected(std::vector<CDrawable*>& selected);
    virtual CBindings* GetBindings();
    virtual CString* GetComment();
    virtual CString* GetReminder();
    virtual bool IsComposite() const;
    // A leaf takes no children: the child is dropped and false answered.
    virtual bool AddChild(std::unique_ptr<CDrawable> pChild);
    virtual bool Contains(const CDrawable* pDrawable) const;
    virtual void DeleteSelected();
    virtual void DetachSelected();
    // Search kinds: 0 action, 1 behavior, 2 predicate, 3 global variable,
    // 4 parameter, 5 local variable, 6 constant, 7 text, 8 text matching case,
    // 9 whole words, 10 whole words matching case. Hits go to the Find page with
    // the canvas as context; the number of hits.
    virtual int FindOccurrences(const CString& strName, int nKind, CNetwork* pContext);
    virtual CString GetLabel() const;

    bool m_bSelected = false;
    bool m_bSavedSelection = false;   // m_bSelected when a Ctrl rubber band started
    int32_t m_nId = -1;               // within its composite and class; -1 none
    int32_t m_nPrevId = -1;           // before the last renumbering that changed it; -1 unchanged
    int32_t m_nIndexPos = -1;         // its position when its composite's index was built or last checked
    // Which object this is, whatever its id: output lines name it by this. An
    // undo that rebuilds a canvas gives the objects it brings back their serials.
    uint64_t m_nSerial = NewModelSerial();

protected:
    CDrawable() = default;
};

class CDrawableComposite : public CDrawable {
    DECLARE_DYNAMIC(CDrawableComposite)

public:
    CDrawableComposite() = default;
    ~CDrawableComposite() override;

    // An int32 count and that many objects; in the selection mode only the
    // selected children, and reading selects what it reads. Reading appends.
    void Serialize(CArchive& ar) override;
    // Switches the selection mode on for the call; loading first deselects all.
    void SerializeSelected(CArchive& ar) override;

    void Draw(CDC* pDC) override;
    void DrawPlain(CDC* pDC) override;
    void DrawSelection(CDC* pDC) override;
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    void Offset(int dx, int dy, bool bOnlySelected) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    CPoint GetCenter() override;
    bool IsSelected() const override;
    void Select(bool bSelect) override;
    bool GetSavedSelection() const override;
    void SetSavedSelection(bool bSaved) override;
    void SaveSelection() override;
    void BringSelectedToFront() override;
    void SelectInRectXorSaved(const CRect& rect) override;
    int HasSelection() const override;
    CDrawable* GetIfSelected() override;
    CDrawable* FindSelected() override;
    void CollectSelected(std::vector<CDrawable*>& selected) override;
    CBindings* GetBindings() override;
    CString* GetComment() override;
    CString* GetReminder() override;
    bool IsComposite() const override;
    bool AddChild(std::unique_ptr<CDrawable> pChild) override;
    bool Contains(const CDrawable* pDrawable) const override;
    void DeleteSelected() override;
    void DetachSelected() override;
    int FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) override;
    CString GetLabel() const override;

    // Leaf children only; a null class means every leaf.
    int CountOfClass(const CRuntimeClass* pClass) const;
    // Ids 0 .. n-1 for the leaves of the class: ids below n stay, the others fill
    // the gaps from the smallest upward in child order and keep the old id in m_nPrevId.
    void AssignIds(const CRuntimeClass* pClass);
    void ClearIds(bool bOnlySelected);
    void BuildIdMap(std::map<int, CDrawable*>& idMap, const CRuntimeClass* pClass) const;
    CDrawable* FindById(int nId, const CRuntimeClass* pClass) const;

    int GetChildCount() const { return int(m_children.size()); }
    CDrawable* GetChild(int i) const { return i >= 0 && i < int(m_children.size()) ? m_children[size_t(i)].get() : nullptr; }
    // Takes a child out without deleting it; null when it is not a child.
    std::unique_ptr<CDrawable> RemoveChild(const CDrawable* pChild);
    int IndexOfChild(const CDrawable* pChild) const;

    std::vector<std::unique_ptr<CDrawable>> m_children;   // z-order: last on top

    // The positions of the children that may meet the rect, ascending: those whose
    // bounds meet it and those whose bounds are not known yet. The context, when
    // given, lets children still to be laid out be placed by where laying out can
    // put them. The answer lives until the next call.
    const std::vector<int32_t>& ChildrenNear(const CRect& rect, CDC* pDC = nullptr);
    // The bounds the child was indexed by, while the index is that of the canvas
    // as it is now; false otherwise.
    bool GetIndexedBounds(const CDrawable& child, CRect& bounds) const;
    // Brings the index in step with the canvas when it changed since: only the
    // children whose bounds or places changed are indexed again. Given a context,
    // an index built without one or with another font is built anew.
    void UpdateIndex(CDC* pDC);
    // What the changes the index was brought in step with since the last call
    // touched, added to rects: the old and new bounds of each child that moved,
    // was resized, changed its place in the order or its selection, came or went.
    // False when that is not known (the index was built anew).
    bool TakeIndexDamage(std::vector<CRect>& rects);
    // Brings an index that was in step at the stamp in step with the changes of
    // the objects alone (those of other composites are passed over); false,
    // doing nothing, when it was not in step then.
    bool UpdateIndexFor(const std::vector<const CDrawable*>& touched, uint64_t nInStepAt);

protected:
    // The class every child read from an archive must have.
    virtual const CRuntimeClass* GetChildClass() const;
    // Draws one child that meets the clip (or every child, unclipped).
    virtual void DrawChild(CDrawable& child, CDC* pDC);
    // The bounds a child is indexed by: its paint bounds, or, for a child still to
    // be laid out and the metrics of the font to lay it out with, where it can end up.
    virtual CRect GetIndexBounds(CDrawable& child, const TEXTMETRIC* pMetrics);
    // Called before the index is built anew.
    virtual void PrepareIndex(CDC* pDC);

private:
    void BuildIndex(const TEXTMETRIC* pMetrics);
    void RefreshIndex(const TEXTMETRIC* pMetrics);
    void AddDamage(const CRect& rect);

    // Composites smaller than this are walked whole.
    static constexpr size_t kIndexFrom = 32;
    CSpatialIndex m_index;
    std::vector<CRect> m_indexBounds;
    std::vector<const CDrawable*> m_indexed;   // the children as they were indexed
    std::vector<bool> m_indexSelected;         // and whether each was selected
    std::vector<CRect> m_damage;
    bool m_bDamageKnown = false;
    uint64_t m_nIndexStamp = 0;      // the change count it was built at; 0 never
    CFont m_indexFont;               // the font of the last context, whose metrics estimates use
    TEXTMETRIC m_indexMetrics;
    bool m_bIndexEstimated = false;  // a context's metrics are known
    std::vector<int32_t> m_near;
};
