// The canvas: ids, the undo history, index values and hierarchy edits, element
// references and the selection-mode image.
#include "model/canvas/Network.h"

#include "BtnTestCanvas.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/Command.h"
#include "model/canvas/Drawable.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace btn_test;

namespace {

// Ids of the leaves of one class, sorted.
std::vector<int> IdsOf(const CDrawableComposite& composite, const CRuntimeClass* pClass) {
    std::vector<int> ids;
    // Looks at direct children only. IsKindOf also accepts classes derived from pClass.
    for (const auto& p : composite.m_children)
        if (p->IsKindOf(pClass))
            ids.push_back(p->m_nId);
    // Sorting makes the result independent of the child order, so a test sees just which ids are
    // in use.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Deletes the selected objects the way the id tests need it. Detaching comes first, while the
// selected objects still exist, and the ids are reset last, because the gaps only appear once the
// objects are gone.
void DeleteSelection(CNetwork& net) {
    net.DetachSelected();
    net.DeleteSelected();
    net.ResetIds();
}

// Records the order of Do and Undo calls.
class CTraceCommand : public CCommand {
public:
    // With a pAlive counter the command counts itself in here and out in the destructor, which
    // shows when the history destroys it. A null pointer turns the counting off.
    CTraceCommand(CNetwork* pNet, int nTag, std::vector<std::string>& trace, int* pAlive = nullptr)
        : CCommand(pNet), m_nTag(nTag), m_trace(trace), m_pAlive(pAlive) {
        if (m_pAlive)
            ++*m_pAlive;
    }
    ~CTraceCommand() override {
        if (m_pAlive)
            --*m_pAlive;
    }
    void Do() override { m_trace.push_back("do" + std::to_string(m_nTag)); }
    void Undo() override { m_trace.push_back("undo" + std::to_string(m_nTag)); }

private:
    int m_nTag;
    std::vector<std::string>& m_trace;
    int* m_pAlive;
};

}  // namespace

// Each kind of object has its own id range from 0 without gaps, and ResetIds restores that after a
// delete while moving as few ids as it can.
TEST(NetworkIds, StayDenseAfterDeletes) {
    CNetwork net;
    std::vector<CNode*> nodes;
    for (int i = 0; i < 5; ++i)
        nodes.push_back(AddNode(net, "A()", 100 * i, 0));
    CCondition* c0 = AddCondition(net, "P()", 0, 200);
    AddCondition(net, "Q()", 100, 200);
    CConnector* k0 = Connect(net, nodes[0], nodes[1]);
    Connect(net, nodes[1], nodes[2]);
    Connect(net, nodes[3], nodes[4]);
    EXPECT_EQ(IdsOf(net.Elements(), RUNTIME_CLASS(CNode)), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(IdsOf(net.Elements(), RUNTIME_CLASS(CCondition)), (std::vector<int>{0, 1}));

    // Deleting rectangle 1 takes its two connectors' ends away; the connectors stay.
    nodes[1]->Select(true);
    c0->Select(true);
    k0->Select(true);
    DeleteSelection(net);
    EXPECT_EQ(IdsOf(net.Elements(), RUNTIME_CLASS(CNode)), (std::vector<int>{0, 1, 2, 3}));
    // Q() had id 1, which is out of range once a single condition is left, so it moves to 0.
    EXPECT_EQ(IdsOf(net.Elements(), RUNTIME_CLASS(CCondition)), (std::vector<int>{0}));
    EXPECT_EQ(IdsOf(net.Connectors(), RUNTIME_CLASS(CConnector)), (std::vector<int>{0, 1}));
    // Survivors keep their id where it is still in range; the moved one remembers.
    EXPECT_EQ(nodes[0]->m_nId, 0);
    // Four rectangles are left, so the valid ids are 0 to 3 and id 2 can stay. Id 4 cannot, and 1
    // is the free one.
    EXPECT_EQ(nodes[2]->m_nId, 2);
    EXPECT_EQ(nodes[4]->m_nId, 1);   // fills the gap
    EXPECT_EQ(nodes[4]->m_nPrevId, 4);
    // A compound action counts as a rectangle.
    auto multi = std::make_unique<CMultiNode>();
    // Ids 0 to 3 are taken by the nodes, and the compound action continues the same range with 4.
    EXPECT_EQ(net.AddElement(std::move(multi))->m_nId, 4);
}

TEST(NetworkIds, FirstRectangleBecomesInitialNeverACondition) {
    CNetwork net;
    CCondition* c = AddCondition(net, "P()", 0, 0);
    CNode* a = AddNode(net, "A()", 0, 100);
    CNode* b = AddNode(net, "B()", 0, 200);
    // The condition was added before both nodes, yet it is passed over; the second node does not
    // take the role from the first.
    EXPECT_EQ(net.Elements().GetInitialNode(), a);
    EXPECT_FALSE(b->m_bInitial);
    (void)c;
}

TEST(NetworkIds, FrameInsertedAtAPositionShiftsTheOthers) {
    CNetwork net;
    std::vector<CSubBehavior*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(net.AddSubBehavior(std::make_unique<CSubBehavior>()));
    // Position 1 becomes the id of the new frame, so the frames with ids 1 and 2 move up to 2 and
    // 3, while frame 0 stays.
    CSubBehavior* inserted = net.AddSubBehavior(std::make_unique<CSubBehavior>(), 1);
    EXPECT_EQ(frames[0]->m_nId, 0);
    EXPECT_EQ(frames[1]->m_nId, 2);
    EXPECT_EQ(frames[2]->m_nId, 3);
    EXPECT_EQ(inserted->m_nId, 1);
}

TEST(NetworkIds, CanvasTakesNoFurtherChildren) {
    CNetwork net;
    // The network's direct children are its four composites for elements, connectors, texts and
    // frames. Objects go in through calls such as AddElement, and a direct AddChild is refused.
    EXPECT_FALSE(net.AddChild(std::make_unique<CNode>()));
    EXPECT_EQ(net.GetChildCount(), 4);
}

TEST(NetworkHistory, KeepsTheLastHundredCommands) {
    CNetwork net;
    std::vector<std::string> trace;
    int alive = 0;
    // AddCommand only stores a command and does not call Do, which is why the trace later starts
    // with an undo. The 101st command pushes out number 0.
    for (int i = 0; i < 101; ++i)
        net.AddCommand(std::make_unique<CTraceCommand>(&net, i, trace, &alive));
    EXPECT_EQ(net.GetHistorySize(), 100);
    EXPECT_EQ(alive, 100);   // the oldest was destroyed
    int undos = 0;
    while (net.CanUndo()) {
        net.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 100);
    EXPECT_EQ(trace.back(), "undo1");   // command 0 is gone
    net.Undo();                         // nothing left: no call
    // Still 100 entries, so the extra Undo on an exhausted history did nothing.
    ASSERT_EQ(trace.size(), 100u);
    EXPECT_EQ(trace.front(), "undo100");
}

TEST(NetworkHistory, NewCommandDropsTheRedoSide) {
    CNetwork net;
    std::vector<std::string> trace;
    int alive = 0;
    for (int i = 0; i < 3; ++i)
        net.AddCommand(std::make_unique<CTraceCommand>(&net, i, trace, &alive));
    // Two undos leave only command 0 done, and the redo brings back command 1. Command 2 is then
    // the whole redo side.
    net.Undo();
    net.Undo();
    EXPECT_TRUE(net.CanRedo());
    net.Redo();
    EXPECT_EQ(trace, (std::vector<std::string>{"undo2", "undo1", "do1"}));
    net.AddCommand(std::make_unique<CTraceCommand>(&net, 9, trace, &alive));
    EXPECT_FALSE(net.CanRedo());
    // Commands 0, 1 and 9 are left.
    EXPECT_EQ(alive, 3);   // command 2 was deleted
    EXPECT_EQ(net.GetCurrentCommand(), net.m_history.back().get());
    // Clearing destroys the commands as well as forgetting them, and no current command remains.
    net.ClearHistory();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(net.GetCurrentCommand(), nullptr);
    EXPECT_FALSE(net.CanUndo());
}

TEST(NetworkIndices, TextAndReplacement) {
    CNetwork net;
    CStringArray values;
    values.Add("A");
    values.Add("");
    values.Add("B");
    EXPECT_TRUE(net.SetIndices(values));
    // Empty values stay in the list but are left out of the text, so there is one space between A
    // and B and not two.
    EXPECT_EQ(net.GetIndicesText(), "A B");
    // The return value tells whether anything changed; setting equal values again gives false.
    EXPECT_FALSE(net.SetIndices(values));
    CStringArray leadingEmpty;
    leadingEmpty.Add("");
    leadingEmpty.Add("X");
    net.SetIndices(leadingEmpty);
    // A skipped value at the front leaves no leading space either.
    EXPECT_EQ(net.GetIndicesText(), "X");
}

TEST(NetworkIndices, HierarchyEditsApplyOnlyWhenTheyFit) {
    struct Case {
        const char* what;
        CHierarchyEdit edit;
        bool applied;
        std::vector<CString> after;
    };
    // The meaning of n depends on the kind. For a removal (1) it is the number of values the
    // sender expects, for an exchange (2) it is the second position, and the append (0) and rename
    // (3) cases pass 0.
    auto edit = [](int kind, int index, const char* value, const char* old, int n) {
        CHierarchyEdit e;
        e.nKind = kind;
        e.nIndex = index;
        e.strValue = value;
        e.strOldValue = old;
        e.nValue = n;
        return e;
    };
    // Every case starts from A, B. An append fits only at index 2, the current count; a removal
    // needs a valid index and the matching count 2; an exchange needs both positions in range; a
    // rename needs the old value to be at the index. An edit that does not fit changes nothing.
    const Case cases[] = {
        {"append at the end", edit(0, 2, "Z", "", 0), true, {"A", "B", "Z"}},
        {"append elsewhere", edit(0, 1, "Z", "", 0), false, {"A", "B"}},
        {"remove with the count", edit(1, 0, "", "", 2), true, {"B"}},
        {"remove with a stale count", edit(1, 0, "", "", 3), false, {"A", "B"}},
        {"remove past the end", edit(1, 5, "", "", 2), false, {"A", "B"}},
        {"exchange", edit(2, 0, "", "", 1), true, {"B", "A"}},
        {"exchange past the end", edit(2, 0, "", "", 2), false, {"A", "B"}},
        {"rename the old value", edit(3, 1, "C", "B", 0), true, {"A", "C"}},
        {"rename another value", edit(3, 1, "C", "A", 0), false, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new behaviour for each case, so that the modified flag of one edit cannot leak into
        // the next.
        CBehavior behavior;
        auto pNet = std::make_unique<CNetwork>();
        pNet->m_indices.Add("A");
        pNet->m_indices.Add("B");
        // The behaviour takes ownership of the network, so from here on only the returned pointer
        // may be used.
        CNetwork* net = behavior.AddPolymorphism(std::move(pNet));
        EXPECT_EQ(net->ApplyHierarchyEdit(c.edit), c.applied);
        EXPECT_EQ(net->m_indices.items(), c.after);
        // A rejected edit must not mark the behaviour as modified.
        EXPECT_EQ(behavior.IsModified(), c.applied);
    }
}

TEST(NetworkIndices, ReadOnlyBehaviourIgnoresHierarchyEdits) {
    CBehavior behavior;
    behavior.AddPolymorphism(std::make_unique<CNetwork>());
    behavior.SetReadOnly(true);
    CHierarchyEdit e;
    e.nKind = CHierarchyEdit::append;
    // The list is empty, so index 0 equals the count and the append would fit. Only the read-only
    // state keeps it out.
    e.nIndex = 0;
    e.strValue = "New";
    behavior.UpdateDescriptorIndices(e);
    EXPECT_TRUE(behavior.GetPolymorphism(0)->m_indices.IsEmpty());
}

TEST(NetworkRefs, ResolveByKindAndId) {
    CNetwork net;
    FillRichCanvas(net);
    for (const auto& composite : net.m_children) {
        for (const auto& p : static_cast<CDrawableComposite*>(composite.get())->m_children) {
            // A reference holds a kind and an id instead of a pointer, so it must lead back to the
            // very object it was made from, in all four composites.
            const CElemRef ref(p.get());
            EXPECT_EQ(ref.Resolve(net), p.get());
        }
    }
    // A missing id, an unmatched kind and a reference made from null all resolve to null instead
    // of failing.
    EXPECT_EQ(CElemRef(CElemRef::kRectangle, 99).Resolve(net), nullptr);
    EXPECT_EQ(CElemRef(7, 0).Resolve(net), nullptr);
    EXPECT_EQ(CElemRef(nullptr).Resolve(net), nullptr);
}

TEST(NetworkRefs, SelectionSnapshotRoundTrip) {
    CNetwork net;
    FillRichCanvas(net);
    net.Elements().GetChild(0)->Select(true);
    net.Connectors().GetChild(1)->Select(true);
    net.Texts().GetChild(0)->Select(true);
    std::vector<CElemRef> refs;
    SaveSelectionRefs(net, refs);
    ASSERT_EQ(refs.size(), 3u);
    // The references come in the order elements, connectors, texts, whatever the order of
    // selection.
    EXPECT_EQ(refs[0], CElemRef(CElemRef::kRectangle, 0));
    EXPECT_EQ(refs[1], CElemRef(CElemRef::kConnector, 1));
    EXPECT_EQ(refs[2], CElemRef(CElemRef::kText, 0));
    // Selecting everything first shows that restoring also deselects what is not in the list.
    // Without this step, merely adding to the selection would pass too.
    net.Select(true);
    RestoreSelectionRefs(net, refs);
    EXPECT_EQ(net.HasSelection(), 3);
}

// The image of a selection holds only the selected objects; a connector whose end
// is left out travels with a null end and arrives dangling.
TEST(NetworkSelectionImage, CopyOfASelectionWithADanglingEnd) {
    CNetwork source;
    CNode* a = AddNode(source, "A()", 0, 0);
    CNode* b = AddNode(source, "B()", 200, 0);
    CConnector* ab = Connect(source, a, b);
    AddText(source, "not copied");
    // b stays unselected, so the connector goes into the image without its end.
    a->Select(true);
    ab->Select(true);
    const std::vector<uint8_t> image = WriteSelection(source);
    // The selection mode is a state outside the canvas, so it must be off again after writing, or
    // later serialization would be affected.
    EXPECT_FALSE(IsSelectionMode());
    EXPECT_EQ(source.HasSelection(), 2);

    CNetwork target;
    CNode* old = AddNode(target, "Old()", 0, 0);
    // Reading an image moves the selection to the new objects, so this node must lose it.
    old->Select(true);
    ReadSelection(target, image);
    EXPECT_FALSE(old->IsSelected());
    ASSERT_EQ(target.Elements().GetChildCount(), 2);
    ASSERT_EQ(target.Connectors().GetChildCount(), 1);
    EXPECT_EQ(target.Texts().GetChildCount(), 0);
    auto* pasted = static_cast<CConnector*>(target.Connectors().GetChild(0));
    EXPECT_TRUE(pasted->IsSelected());
    // Old() is child 0, so the pasted A() is child 1. The connector must point to that copy and
    // not to the node in the source.
    EXPECT_EQ(pasted->m_pStart, target.Elements().GetChild(1));
    EXPECT_EQ(pasted->m_pEnd, nullptr);
    EXPECT_EQ(pasted->m_nPriority, 1);
}

TEST(NetworkSelectionImage, SelectedFrameTakesItsMembersAlong) {
    CNetwork source;
    FillRichCanvas(source);
    ASSERT_EQ(source.Frames().GetChildCount(), 1);
    // Only the frame is selected here; WriteSelection adds its members to the image.
    source.Frames().GetChild(0)->Select(true);
    const std::vector<uint8_t> image = WriteSelection(source);
    // The members were selected only for the write.
    EXPECT_EQ(source.HasSelection(), 1);

    CNetwork target;
    ReadSelection(target, image);
    ASSERT_EQ(target.Frames().GetChildCount(), 1);
    auto* frame = static_cast<CSubBehavior*>(target.Frames().GetChild(0));
    const auto* original = static_cast<CSubBehavior*>(source.Frames().GetChild(0));
    EXPECT_EQ(frame->m_members.size(), original->m_members.size());
    for (CDrawable* member : frame->m_members) {
        // The member pointers must have been mapped to the copies in the target, not left on
        // source objects.
        EXPECT_TRUE(target.Contains(member));
        // Connectors and elements each declare their own m_pOwnerFrame, so the cast has to follow
        // the kind of the member.
        EXPECT_EQ(member->IsKindOf(RUNTIME_CLASS(CConnector)) ? static_cast<CConnector*>(member)->m_pOwnerFrame
                                                               : static_cast<CElement*>(member)->m_pOwnerFrame,
                  frame);
    }
}

TEST(NetworkSelectionImage, DamagedImageLeavesTheCanvasAsItWas) {
    CNetwork source;
    FillRichCanvas(source);
    source.Select(true);
    std::vector<uint8_t> image = WriteSelection(source);

    CNetwork target;
    CNode* kept = AddNode(target, "Kept()", 0, 0);
    kept->Select(true);
    // Tries the lengths 0, 7, 14 and so on, all shorter than the full image, which would be valid.
    // The same target serves for every cut, so anything left behind by one failed read also shows
    // in the next round.
    for (size_t cut = 0; cut < image.size(); cut += 7) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(image.begin(), image.begin() + std::ptrdiff_t(cut));
        EXPECT_ANY_THROW(ReadSelection(target, part));
        // The mode must be switched off on the exception path too.
        EXPECT_FALSE(IsSelectionMode());
        EXPECT_EQ(target.Elements().GetChildCount(), 1);
        EXPECT_EQ(target.Connectors().GetChildCount(), 0);
        EXPECT_EQ(target.Texts().GetChildCount(), 0);
        EXPECT_EQ(target.Frames().GetChildCount(), 0);
        // A successful read would deselect this node, so a failed one has to leave or restore its
        // selection.
        EXPECT_TRUE(kept->IsSelected());
    }
}

// Deleting everything and reading the whole-canvas image back (the undo of a
// delete) gives the same canvas record again.
TEST(NetworkSelectionImage, WholeCanvasSnapshotRestoresTheRecord) {
    CNetwork net;
    FillRichCanvas(net);
    const std::vector<uint8_t> before = WriteCanvas(net);
    net.Select(true);
    // The image has to be taken before the delete, since it is the only source the objects are
    // rebuilt from.
    const std::vector<uint8_t> image = WriteSelection(net);
    net.DetachSelected();
    net.DeleteSelected();
    EXPECT_EQ(net.Elements().GetChildCount(), 0);
    ReadSelection(net, image);
    // ReadSelection leaves the objects it read selected; this clears that before the second record
    // is written.
    net.Select(false);
    EXPECT_EQ(WriteCanvas(net), before);
}

// Breakpoints cross a canvas rebuild as pairs of 1 and a record, closed by any
// other int; the debugger's context reads each record.
TEST(NetworkBreakpoints, ReadingStopsAtTheFirstOtherMark) {
    class CIdsContext : public CBreakpointContext {
    public:
        // A record is just the element id here. Writing and reading must agree on its size,
        // because the network leaves the record's content to the context.
        void WriteBreakpoint(CArchive& ar, const CElement& element) override { ar << element.m_nId; }
        void ReadBreakpoint(CArchive& ar, CNetwork&) override { ids.push_back(ar.ReadInt32()); }
        std::vector<int32_t> ids;
    } context;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Read as (1, 4), (1, 7) and then 2, which ends the list. The 1 and 9 behind it look like
        // another pair but must not be read.
        ar << int32_t(1) << int32_t(4) << int32_t(1) << int32_t(7) << int32_t(2) << int32_t(1) << int32_t(9);
        ar.Close();
    }
    file.SeekToBegin();
    CNetwork net;
    CArchive ar(&file, CArchive::load);
    net.SerializeBreakpoints(ar, context);
    EXPECT_EQ(context.ids, (std::vector<int32_t>{4, 7}));

    // Storing writes one pair per element with a breakpoint.
    CNetwork source;
    AddNode(source, "A()", 0, 0);
    CNode* b = AddNode(source, "B()", 0, 100);
    CBreakpoint breakpoint(&source, b);   // only its presence counts here
    // Only B gets a breakpoint. It is the second node and has id 1, so the stored list is one
    // pair, 1 and 1, plus the closing mark.
    b->m_pBreakpoint = &breakpoint;
    CMemFile out;
    {
        CArchive store(&out, CArchive::store);
        source.SerializeBreakpoints(store, context);
        store.Close();
    }
    // The breakpoint is a local object that is destroyed before source, so the node must not keep
    // pointing to it.
    b->m_pBreakpoint = nullptr;
    out.SeekToBegin();
    // The ids 4 and 7 from the first read would otherwise still be in the list.
    context.ids.clear();
    CArchive load(&out, CArchive::load);
    net.SerializeBreakpoints(load, context);
    EXPECT_EQ(context.ids, (std::vector<int32_t>{1}));
    // Nothing remains, so the reader also consumed the closing mark and whatever follows in an
    // archive would start at the right place.
    EXPECT_EQ(load.Remaining(), 0u);
}
