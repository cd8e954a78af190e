#pragma once
// CSubBehavior: a frame grouping at least two rectangles, the conditions among
// them and the connectors between them, with an execution mode. It never owns
// its members; each member points back through m_pOwnerFrame.
// CSubBehaviorComposite: the frames of one canvas.
#include "model/canvas/Drawable.h"
#include "platform/Geometry.h"

#include <memory>
#include <vector>

class CNetwork;

class CSubBehavior : public CDrawable {
    DECLARE_SERIAL(CSubBehavior)

public:
    CSubBehavior() = default;

    // Member count, members, box, execution mode, id.
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    void DrawSelection(CDC* pDC) override;
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    // Moves the box and the members that their own composites do not move.
    void Offset(int dx, int dy, bool bOnlySelected) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    CRect GetPaintBounds() override;
    CPoint GetCenter() override;

    // The members' bounds grown by 10.
    void UpdateBounds();
    // The members leave the frame.
    void Dissolve();
    // On a canvas (or any composite holding its objects): the selected elements in
    // element order and the selected connectors between them; empty unless two
    // rectangles or more are selected.
    static void CollectSelection(CDrawable& canvas, std::vector<CDrawable*>& list);
    // No frame selected, and a selection none of whose objects is in a frame.
    static bool CanCreateFromSelection(CDrawable& canvas);
    // A new frame (one-tick) of the selection, or null; the caller adds it.
    static std::unique_ptr<CSubBehavior> CreateFromSelection(CDrawable& canvas);

    std::vector<CDrawable*> m_members;   // elements and connectors; not owned
    CRect m_rect;
    int32_t m_nExecMode = 4;             // 0 "Multi-Tick", 4 "One-Tick", 2 "Run Until Blocked"
};

class CSubBehaviorComposite : public CDrawableComposite {
    DECLARE_DYNAMIC(CSubBehaviorComposite)

public:
    CSubBehaviorComposite() = default;

    void UpdateBounds();
    void SelectMembersOfSelected(bool bSelect);
    // False when a frame that is not selected has a selected member.
    bool CanCut() const;
    // Dissolves, removes and deletes the frame; false when it is not here.
    bool Remove(CSubBehavior* pFrame);

    std::vector<CSubBehavior*> GetFrames() const;

protected:
    const CRuntimeClass* GetChildClass() const override;
};
