// The stored records of the canvas objects: byte-exact round trips at the current
// version, hand-built records of older versions, the selection-mode image, and
// damaged records refused.
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/project/LoadContext.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"
#include "tests/model/BtnTestWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The canvas record's composites, in stored order: texts (version 4 on),
// elements, connectors, frames (version 13 on).
struct CParts {
    CTextComposite texts;
    CElementComposite elements;
    CConnectorComposite connectors;
    CSubBehaviorComposite frames;

    // Elements have to come before connectors: an element writes its outgoing connectors in full
    // inside its own record, and the connectors composite then stores mere references to them. The
    // version decides here about the two optional composites and is not handed on to any of them.
    void Serialize(CArchive& ar, int32_t nVersion) {
        if (nVersion > 3)
            texts.Serialize(ar);
        elements.Serialize(ar);
        connectors.Serialize(ar);
        if (nVersion > 12)
            frames.Serialize(ar);
    }
    // There is no version test here, so a selection image has all four composites whatever version
    // the reader is told.
    void SerializeSelected(CArchive& ar) {
        texts.SerializeSelected(ar);
        elements.SerializeSelected(ar);
        connectors.SerializeSelected(ar);
        frames.SerializeSelected(ar);
    }
};

// The archive is closed and destroyed before the bytes are taken, so nothing it still holds back
// can be missing from the result. An ordinary write is at the current version; older records have
// to be built by hand.
Bytes Write(CParts& parts, bool bSelection = false) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        if (bSelection)
            parts.SerializeSelected(ar);
        else
            parts.Serialize(ar, kCurrentBtnVersion);
        ar.Close();
    }
    return file.GetData();
}

void Read(const Bytes& bytes, CParts& parts, int32_t nVersion, bool bSelection = false) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CLoadContext context;
    context.versions.nBtn = nVersion;
    // The composites receive only the archive, so the context is how the version reaches the
    // fields inside each object. It has to agree with the nVersion given to Serialize, which
    // settles whether texts and frames are present at all.
    ar.SetContext(&context);
    if (bSelection)
        parts.SerializeSelected(ar);
    else
        parts.Serialize(ar, nVersion);
    ar.CheckAllAdopted();
}

template <class T>
T* Add(CDrawableComposite& composite, std::unique_ptr<T> p) {
    // The raw pointer is taken before the move, which leaves p null. The composite owns the object
    // from then on, so the returned pointer is good only as long as the composite keeps the child.
    T* raw = p.get();
    composite.AddChild(std::move(p));
    return raw;
}

CBinding MakeBinding(const char* name, const char* member, const char* expression) {
    CVariable variable;
    variable.SetName(name);
    return CBinding(variable, member, expression);
}

// A canvas with one of everything, sharing objects along several paths.
void BuildRichCanvas(CParts& parts) {
    // Tests reach these objects by position: elements are the rectangle 0, the compound action 1
    // and the condition 2. Changing the order here, or adding something in between, breaks their
    // casts and indices.
    auto* text = Add(parts.texts, std::make_unique<CText>());
    text->m_rect = CRect(5, 6, 70, 30);
    text->m_strText = "a note\r\nwith two lines";
    text->m_nId = 0;

    auto* r = Add(parts.elements, std::make_unique<CNode>());
    r->m_rect = CRect(10, 20, 110, 60);
    r->m_strExpression = "Walk(speed)";
    r->m_strComment = "first";
    r->m_strReminder = "check";
    r->m_nLabelMode = kLabelFull;
    r->m_bindings.Add(MakeBinding("target", "pos", "GetPos(me)"));
    r->m_bInitial = 1;
    r->m_bCatch = 1;
    r->m_nId = 0;
    auto* m = Add(parts.elements, std::make_unique<CMultiNode>());
    m->m_rect = CRect(200, 20, 300, 60);
    m->m_entries.Add(std::make_unique<CMultiEntry>(MakeBinding("a", "", "1")));
    m->m_entries.Add(std::make_unique<CMultiEntry>("Act(2)"));
    // The text is taken once both entries are in, so that it covers both and reads "[a]\nAct(2)".
    // Taken earlier it would disagree with the entries, and the record would store the
    // disagreement.
    m->m_strExpression = m->m_entries.GetText();   // as the editor writes it
    m->m_bFinal = 1;
    m->m_nId = 1;
    auto* c = Add(parts.elements, std::make_unique<CCondition>());
    c->m_rect = CRect(10, 200, 110, 240);
    c->m_strExpression = "IsNear(\"x\")";
    c->m_nLabelMode = kLabelComment;
    c->m_nId = 0;

    // SetStartElement also enters the connector in the start element's outgoing list, so the order
    // of the calls below fixes the positions there. The id is the count less one because Add has
    // already put the connector in: the first gets 0. Reroute comes last, when both ends and the
    // elbow are known.
    auto connect = [&](CElement* from, CElement* to, int32_t nElbow) {
        auto* k = Add(parts.connectors, std::make_unique<CConnector>());
        k->SetStartElement(from);
        k->SetEndElement(to);
        k->m_nElbow = nElbow;
        k->m_nId = int32_t(parts.connectors.GetChildCount() - 1);
        k->Reroute();
        return k;
    };
    // The rectangle ends up with three outgoing connectors: 0 to the compound action, 1 to the
    // condition with an elbow, 2 back to itself. The one starting at the condition is not among
    // them, although it is third in the composite.
    CConnector* rm = connect(r, m, kElbowNone);
    rm->m_bindings.Add(MakeBinding("x", "", "x + 1"));
    rm->m_strComment = "go on";
    rm->m_bInterrupt = 1;
    connect(r, c, kElbowClockwise);
    connect(c, r, kElbowNone)->m_strReminder = "loop back";
    connect(r, r, kElbowNone);   // a self loop
    // With no element at either end this connector is in no outgoing list, so the connectors
    // composite has to store it in full instead of as a reference. It takes id 4 after the four
    // made by connect.
    auto* dangling = Add(parts.connectors, std::make_unique<CConnector>());
    dangling->m_ptStart = CPoint(400, 400);
    dangling->m_ptEnd = CPoint(450, 420);
    dangling->m_nId = 4;

    auto* frame = Add(parts.frames, std::make_unique<CSubBehavior>());
    // Membership is kept in both directions, the frame's list and each member's owner pointer, and
    // both are stored. Filled in by hand like this, they have to be kept in step; UpdateBounds
    // follows once the members are in place.
    frame->m_members = {r, m, rm};
    r->m_pOwnerFrame = frame;
    m->m_pOwnerFrame = frame;
    rm->m_pOwnerFrame = frame;
    frame->m_nExecMode = 2;
    frame->UpdateBounds();
    frame->m_nId = 0;
}

// A file that keeps no text for a compound action (another tool wrote it): its
// text is its entries' from the moment it is read, drawn or not.
TEST(CanvasRecord, ACompoundActionReadsItsTextFromItsEntries) {
    CParts original;
    BuildRichCanvas(original);
    // Only the stored text is emptied, after the canvas is built, and the two entries stay. The
    // cast holds because position 1 is the compound action.
    static_cast<CMultiNode*>(original.elements.GetChild(1))->m_strExpression.Empty();
    CParts loaded;
    Read(Write(original), loaded, kCurrentBtnVersion);
    auto* m = dynamic_cast<CMultiNode*>(loaded.elements.GetChild(1));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetExpression(), "[a]\nAct(2)");
    // The label is not the bare text: it has a word in front and drops the argument of Act, so
    // both are checked.
    EXPECT_EQ(m->GetLabel(), "Node [a]\nAct");
}

// Canvas records built by hand at the current version.
class CRecordBytes : public CBtnBytes {
public:
    // OldCanvas builds on this class too, and leaves out the fields an older version lacks by its
    // own tests of the version.
    CRecordBytes() : CBtnBytes(kCurrentBtnVersion) {}
};

}  // namespace

// Equal bytes alone would not notice a field that is neither written nor read, nor a shared object
// read back as two. The checks after the comparison therefore look at single fields and at the
// identity of pointers.
TEST(CanvasRecord, CurrentVersionRoundTripsByteForByte) {
    CParts original;
    BuildRichCanvas(original);
    const Bytes first = Write(original);

    CParts loaded;
    Read(first, loaded, kCurrentBtnVersion);
    EXPECT_EQ(Write(loaded), first);

    // The shared objects are shared again.
    ASSERT_EQ(loaded.elements.GetChildCount(), 3);
    ASSERT_EQ(loaded.connectors.GetChildCount(), 5);
    auto* r = dynamic_cast<CNode*>(loaded.elements.GetChild(0));
    auto* m = dynamic_cast<CMultiNode*>(loaded.elements.GetChild(1));
    auto* c = dynamic_cast<CCondition*>(loaded.elements.GetChild(2));
    ASSERT_TRUE(r && m && c);
    auto* rm = dynamic_cast<CConnector*>(loaded.connectors.GetChild(0));
    ASSERT_EQ(r->m_outgoing.size(), 3u);
    // This compares addresses: the connector read inside the rectangle's record must be the very
    // object the connectors composite holds, not an equal copy.
    EXPECT_EQ(r->m_outgoing[0], rm);
    EXPECT_EQ(rm->m_pStart, r);
    EXPECT_EQ(rm->m_pEnd, m);
    EXPECT_EQ(r->m_outgoing[2]->m_pEnd, r);
    EXPECT_EQ(r->m_outgoing[1]->m_nElbow, kElbowClockwise);
    auto* frame = dynamic_cast<CSubBehavior*>(loaded.frames.GetChild(0));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->m_members, (std::vector<CDrawable*>{r, m, rm}));
    EXPECT_EQ(r->m_pOwnerFrame, frame);
    EXPECT_EQ(rm->m_pOwnerFrame, frame);
    EXPECT_EQ(c->m_pOwnerFrame, nullptr);
    EXPECT_EQ(frame->m_nExecMode, 2);
    EXPECT_EQ(r->m_bindings.GetAt(0)->GetMember(), "pos");
    EXPECT_TRUE(r->m_bCatch);
    EXPECT_EQ(r->m_strReminder, "check");
    EXPECT_EQ(m->m_entries.GetText(), "[a]\nAct(2)");
    EXPECT_EQ(c->m_nLabelMode, kLabelComment);
    EXPECT_EQ(dynamic_cast<CText*>(loaded.texts.GetChild(0))->m_strText, "a note\r\nwith two lines");
    auto* dangling = dynamic_cast<CConnector*>(loaded.connectors.GetChild(4));
    EXPECT_EQ(dangling->m_pStart, nullptr);
    // A connector without a start element has no place in an outgoing list and so keeps -1,
    // whereas the places in a list are numbered from 1.
    EXPECT_EQ(dangling->m_nPriority, -1);
    // Everything read is laid out again at its first drawing.
    EXPECT_TRUE(r->m_bNeedsLayout && rm->m_bNeedsLayout);
}

TEST(CanvasRecord, SelfLoopIsWrittenInsideItsElement) {
    CParts parts;
    auto* r = Add(parts.elements, std::make_unique<CNode>());
    r->m_rect = CRect(1, 2, 3, 4);
    r->m_nId = 0;
    r->m_bInitial = 1;
    auto* k = Add(parts.connectors, std::make_unique<CConnector>());
    k->SetStartElement(r);
    k->SetEndElement(r);
    // The points are set by hand after the ends are joined, and no Reroute follows, so the
    // expected bytes below can name them.
    k->m_ptStart = CPoint(1, 2);
    k->m_ptEnd = CPoint(3, 4);
    k->m_nId = 0;

    // Expected bytes: texts; the rectangle with the connector in full inside its
    // outgoing list; the connectors composite holding only a back-reference.
    CRecordBytes b;
    b.Int(0);                                 // no texts
    b.Int(1);
    const uint16_t nNode = b.NewObject("CNode");    // class 1, object 2
    b.Rect(1, 2, 3, 4);
    b.Str("");                                // comment
    b.Str("");                                // reminder
    b.Str("");                                // expression
    b.Int(0);                                 // bindings
    b.Int(1);
    const uint16_t nConnector = b.NewObject("CConnector");
    // The rectangle is only half written at this point, yet the connector already refers to it by
    // number. A reader must therefore register an object before it reads the object's fields, or
    // this reference would find nothing.
    b.Ref(nNode);                             // start
    b.Ref(nNode);                             // end
    b.Point(1, 2);
    b.Point(3, 4);
    b.Int(1);                                 // priority
    b.Int(0);                                 // interrupt
    b.Int(0);                                 // elbow
    b.Int(0);                                 // bindings
    b.Int(0);                                 // id
    b.Str("");
    b.Str("");
    b.Null();                                 // frame
    b.Int(0);                                 // the rectangle's id
    b.Int(32945);                             // label mode
    b.Null();                                 // frame
    b.Int(1);                                 // initial
    b.Int(0);                                 // final
    b.Int(0);                                 // catch
    b.Int(0);                                 // always
    b.Int(1);
    b.Ref(nConnector);
    b.Int(0);                                 // no frames
    // Classes and objects share one numbering in order of first appearance: class CNode 1, the
    // rectangle 2, class CConnector 3, the connector 4. Checking the numbers first tells a mistake
    // in the expected bytes from one in the writer.
    EXPECT_EQ(nNode, 2);
    EXPECT_EQ(nConnector, 4);
    EXPECT_EQ(Write(parts), b.Bytes());
}

namespace {

// A rectangle calling Go() with one binding and a connector to a condition, as
// each version stored them.
Bytes OldCanvas(int32_t v) {
    // A field is present from the first version that passes its test, so "v > 5" means version 6
    // on. At version 1 the texts, reminders, binding member, elbow, label modes, connector
    // comment, frames and the catch flags are all absent.
    CRecordBytes b;
    if (v > 3) {
        b.Int(1);
        b.NewObject("CText");
        b.Rect(0, 0, 50, 20);
        b.Str("note");
        b.Int(0);
    }
    b.Int(2);
    const uint16_t nNode = b.NewObject("CNode");
    b.Rect(10, 10, 60, 40);
    b.Str("comment");
    if (v > 9)
        b.Str("reminder");
    b.Str("Go()");
    b.Int(1);
    b.Str("x");
    if (v > 14)
        b.Str("m");
    b.Str("1");
    b.Int(1);
    const uint16_t nConnector = b.NewObject("CConnector");
    b.Ref(nNode);
    // The connector's end is the first mention of the condition, so its whole record sits here,
    // inside the connector, which is itself inside the rectangle. The elements composite later
    // holds just a reference to it.
    const uint16_t nCondition = b.NewObject("CCondition");
    b.Rect(10, 100, 60, 130);
    b.Str("");
    if (v > 9)
        b.Str("");
    b.Str("P()");
    b.Int(0);   // bindings
    b.Int(0);   // outgoing
    b.Int(0);   // id
    // The condition and the rectangle get different label modes, so the test can tell whether each
    // value reached its own element.
    if (v > 5)
        b.Int(32944);
    if (v > 12)
        b.Null();
    b.Point(35, 40);
    b.Point(35, 100);
    b.Int(1);   // priority
    b.Int(1);   // interrupt
    if (v > 1)
        b.Int(2);
    b.Int(0);   // bindings
    b.Int(0);   // id
    if (v > 7)
        b.Str("why");
    if (v > 9)
        b.Str("later");
    if (v > 12)
        b.Null();
    b.Int(0);   // the rectangle's id
    if (v > 5)
        b.Int(32946);
    if (v > 12)
        b.Null();
    b.Int(1);   // initial
    b.Int(0);   // final
    // A rectangle has the initial and final flags in every version handled here, and two more from
    // version 14. The condition's record above ends with its frame and has none of the four.
    if (v >= 14) {
        b.Int(1);   // catch
        b.Int(0);
    }
    // This is the second of the two elements counted at the start, and the connectors composite
    // with its single reference follows.
    b.Ref(nCondition);
    b.Int(1);
    b.Ref(nConnector);
    if (v > 12)
        b.Int(0);
    return b.Bytes();
}

}  // namespace

TEST(CanvasRecord, ReadsEveryOlderVersion) {
    // The list has versions on both sides of each threshold in OldCanvas, such as 5 and 6 for the
    // label mode, or 14 and 15 for the binding's member. A new threshold needs its two neighbours
    // here as well.
    for (int32_t v : {1, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}) {
        SCOPED_TRACE(v);
        CParts parts;
        ASSERT_NO_THROW(Read(OldCanvas(v), parts, v));
        EXPECT_EQ(parts.texts.GetChildCount(), v > 3 ? 1 : 0);
        ASSERT_EQ(parts.elements.GetChildCount(), 2);
        auto* node = dynamic_cast<CNode*>(parts.elements.GetChild(0));
        auto* cond = dynamic_cast<CCondition*>(parts.elements.GetChild(1));
        ASSERT_TRUE(node && cond);
        EXPECT_EQ(node->m_strExpression, "Go()");
        EXPECT_EQ(node->m_strReminder, v > 9 ? "reminder" : "");
        // Before version 6 no mode is stored and the reader falls back to the truncated label.
        // From then on 32946 reads as the comment mode and 32944, in the condition, as the full
        // one.
        EXPECT_EQ(node->m_nLabelMode, v > 5 ? kLabelComment : kLabelTruncated);
        EXPECT_EQ(cond->m_nLabelMode, v > 5 ? kLabelFull : kLabelTruncated);
        EXPECT_EQ(node->m_bindings.GetAt(0)->GetMember(), v > 14 ? "m" : "");
        EXPECT_EQ(node->m_bindings.GetAt(0)->GetExpression(), "1");
        EXPECT_TRUE(node->m_bInitial);
        EXPECT_EQ(node->m_bCatch, v >= 14 ? 1 : 0);
        ASSERT_EQ(node->m_outgoing.size(), 1u);
        CConnector* k = node->m_outgoing[0];
        EXPECT_EQ(parts.connectors.GetChild(0), k);
        EXPECT_EQ(k->m_pEnd, cond);
        EXPECT_EQ(k->m_nElbow, v > 1 ? kElbowClockwise : kElbowNone);
        EXPECT_EQ(k->m_strComment, v > 7 ? "why" : "");
        EXPECT_EQ(k->m_strReminder, v > 9 ? "later" : "");
        EXPECT_TRUE(k->m_bInterrupt);
    }
}

TEST(CanvasRecord, SelectionImageCarriesOnlyTheSelection) {
    CParts canvas;
    BuildRichCanvas(canvas);
    auto* r = dynamic_cast<CNode*>(canvas.elements.GetChild(0));
    auto* c = dynamic_cast<CCondition*>(canvas.elements.GetChild(2));
    r->Select(true);
    // An ordinary record has no field for the previous id, while the selection image carries it,
    // so a value set here must turn up in the pasted copy.
    r->m_nPrevId = 7;
    // The connector to the condition goes along with a null end; the one to the
    // compound action stays behind.
    CConnector* toCondition = r->m_outgoing[1];
    ASSERT_EQ(toCondition->m_pEnd, c);
    toCondition->Select(true);
    const Bytes image = Write(canvas, true);
    // Selection mode is state outside the archive, seen through a free function. Left on after a
    // write or a read, it would shape the next ordinary record too.
    EXPECT_FALSE(IsSelectionMode());

    CParts pasted;
    Read(image, pasted, kCurrentBtnVersion, true);
    EXPECT_FALSE(IsSelectionMode());
    EXPECT_EQ(pasted.texts.GetChildCount(), 0);
    ASSERT_EQ(pasted.elements.GetChildCount(), 1);
    ASSERT_EQ(pasted.connectors.GetChildCount(), 1);
    EXPECT_EQ(pasted.frames.GetChildCount(), 0);
    auto* copy = dynamic_cast<CNode*>(pasted.elements.GetChild(0));
    auto* k = dynamic_cast<CConnector*>(pasted.connectors.GetChild(0));
    ASSERT_TRUE(copy && k);
    EXPECT_TRUE(copy->IsSelected() && k->IsSelected());
    EXPECT_EQ(copy->m_nPrevId, 7);
    EXPECT_EQ(copy->m_pOwnerFrame, nullptr);   // its frame was not selected
    // The source rectangle had three outgoing connectors; the two not selected must leave no null
    // or gap in the copy's list.
    EXPECT_EQ(copy->m_outgoing, (std::vector<CConnector*>{k}));
    EXPECT_EQ(k->m_nPriority, 1);              // renumbered: the others were left out
    EXPECT_EQ(k->m_pStart, copy);
    EXPECT_EQ(k->m_pEnd, nullptr);             // dangling after the paste

    // Reading into a canvas deselects what was there.
    CParts target;
    auto* old = Add(target.elements, std::make_unique<CNode>());
    old->Select(true);
    // Reading an image adds to what the canvas holds: the one old rectangle and the one pasted
    // make two, with just the pasted one selected.
    Read(image, target, kCurrentBtnVersion, true);
    EXPECT_FALSE(old->IsSelected());
    EXPECT_EQ(target.elements.GetChildCount(), 2);
}

TEST(CanvasRecord, SelectionModeEndsWhenAReadFails) {
    CParts canvas;
    BuildRichCanvas(canvas);
    canvas.elements.Select(true);
    Bytes image = Write(canvas, true);
    // Half the image is enough to get into the objects and then run out of data, so the read is
    // left by an exception while selection mode is on.
    image.resize(image.size() / 2);
    CParts pasted;
    EXPECT_THROW(Read(image, pasted, kCurrentBtnVersion, true), CArchiveException);
    EXPECT_FALSE(IsSelectionMode());
    // The next ordinary write is whole again.
    EXPECT_EQ(Write(canvas), [&] {
        CParts again;
        BuildRichCanvas(again);
        return Write(again);
    }());
}

namespace {

// An elements composite holding one rectangle; fill() writes what follows its
// expression.
Bytes OneNode(void (*fill)(CRecordBytes&), int32_t nCount = 1) {
    // The record is sound up to the expression, so what fill() writes first is taken as the
    // binding count, then the outgoing count, the id, the label mode and the frame.
    CRecordBytes b;
    b.Int(0);
    b.Int(nCount);
    b.NewObject("CNode");
    b.Rect(0, 0, 10, 10);
    b.Str("");
    b.Str("");
    b.Str("Go()");
    fill(b);
    return b.Bytes();
}

}  // namespace

TEST(CanvasRecord, DamagedRecordsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each record is well formed up to its one damaged spot, so that the refusal comes from that
    // spot and not from something earlier.
    std::vector<Case> cases;
    {
        CRecordBytes b;
        b.Int(0);
        b.Int(1);
        b.NewObject("CFoo");
        cases.push_back({"unknown class", b.Bytes()});
    }
    {
        CRecordBytes b;
        b.Int(0);
        b.Int(1);
        b.NewObject("CText");   // a text among the elements
        b.Rect(0, 0, 1, 1);
        b.Str("t");
        b.Int(0);
        cases.push_back({"wrong class in a composite", b.Bytes()});
    }
    {
        CRecordBytes b;
        b.Int(-1);
        cases.push_back({"negative count", b.Bytes()});
    }
    {
        CRecordBytes b;
        b.Int(0);
        // The count is far beyond what the data could hold. A reader that made room for it before
        // reading could fail with some other exception than the CArchiveException expected below.
        b.Int(0x7FFFFFFF);
        cases.push_back({"huge count", b.Bytes()});
    }
    {
        CRecordBytes b;
        b.Int(0);
        b.Int(1);
        b.Null();
        cases.push_back({"null child", b.Bytes()});
    }
    {
        CRecordBytes b;
        b.Int(0);
        b.Int(1);
        // Nothing has been numbered yet at this point, so no reference to an object can be good.
        b.Ref(9);
        cases.push_back({"reference to nothing", b.Bytes()});
    }
    cases.push_back({"negative binding count", OneNode([](CRecordBytes& b) { b.Int(-5); })});
    cases.push_back({"huge outgoing count", OneNode([](CRecordBytes& b) {
                         b.Int(0);
                         b.Int(0x10000000);
                     })});
    cases.push_back({"null in the outgoing list", OneNode([](CRecordBytes& b) {
                         b.Int(0);
                         b.Int(1);
                         b.Null();
                     })});
    cases.push_back({"an element where a connector belongs", OneNode([](CRecordBytes& b) {
                         b.Int(0);
                         b.Int(1);
                         // The number itself is valid, class 1 and object 2, so only a check of
                         // the object's type can refuse it.
                         b.Ref(2);   // the rectangle itself
                     })});
    cases.push_back({"a text as owning frame", OneNode([](CRecordBytes& b) {
                         b.Int(0);
                         b.Int(0);
                         b.Int(0);
                         b.Int(32945);
                         b.NewObject("CText");
                     })});
    // The three numbers are the binding count, the outgoing count and the id; the data ends where
    // the label mode is due.
    cases.push_back({"truncated rectangle", OneNode([](CRecordBytes& b) {
                         b.Int(0);
                         b.Int(0);
                         b.Int(0);
                     })});
    {
        CRecordBytes b;
        b.Int(0);
        b.Int(1);
        // A compound action stores a rectangle's fields and then its entries. All of them, down to
        // the four flags, have to be in order before the reader gets to the bad entry kind.
        b.NewObject("CMultiNode");
        b.Rect(0, 0, 10, 10);
        b.Str("");
        b.Str("");
        b.Str("");
        b.Int(0);
        b.Int(0);
        b.Int(0);
        b.Int(32945);
        b.Null();
        b.Int(0);
        b.Int(0);
        b.Int(0);
        b.Int(0);
        b.Int(1);   // one entry
        b.Int(7);   // neither a binding nor a call
        b.Str("x");
        cases.push_back({"unknown entry kind", b.Bytes()});
    }
    {
        // The three zeros are empty texts, elements and connectors, which leads the reader
        // straight to the frames. A frame's record begins with its member count.
        CRecordBytes b;
        b.Int(0);
        b.Int(0);
        b.Int(0);
        b.Int(1);
        b.NewObject("CSubBehavior");
        b.Int(1);
        b.NewObject("CText");   // only elements and connectors belong to frames
        b.Rect(0, 0, 1, 1);
        b.Str("t");
        b.Int(0);
        cases.push_back({"a text as frame member", b.Bytes()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParts parts;
        EXPECT_THROW(Read(c.bytes, parts, kCurrentBtnVersion), CArchiveException);
    }
}

TEST(CanvasRecord, EveryTruncationIsRefused) {
    CParts original;
    BuildRichCanvas(original);
    const Bytes full = Write(original);
    // The loop runs from no bytes at all up to one byte short; the whole record is left out
    // because it reads. Even the loss of the last byte must be noticed, not filled in with a
    // default.
    for (size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        CParts parts;
        EXPECT_THROW(Read(cut, parts, kCurrentBtnVersion), CArchiveException) << n << " bytes";
    }
}

TEST(CanvasRecord, ChangedBytesAreReadOrRefusedNeverTrusted) {
    // Every byte of a good record set changed three ways: each result is either
    // refused by the archive or a consistent set that draws and writes again.
    CParts original;
    BuildRichCanvas(original);
    const Bytes full = Write(original);
    int nAccepted = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        // The sum wraps at 256, so 0xFF takes one away and 0x80 flips the top bit: a byte 0x00
        // becomes 0x01, 0x80 and 0xFF. None of the three can give back the old value.
        for (uint8_t delta : {uint8_t(1), uint8_t(0x80), uint8_t(0xFF)}) {
            Bytes changed = full;
            changed[i] = uint8_t(changed[i] + delta);
            CParts parts;
            try {
                Read(changed, parts, kCurrentBtnVersion);
            } catch (const CArchiveException&) {
                // Only the archive's own exception counts as a refusal. Any other type escapes
                // from here and fails the test.
                continue;
            }
            ++nAccepted;
            CRecordingDC dc;
            dc.SelectObject(CFont("Arial", 14));
            parts.texts.Draw(&dc);
            // Drawing lays out the elements just read, so it comes before the connectors are
            // routed between them. The frames' bounds follow last, since connectors can be members
            // as well.
            parts.elements.Draw(&dc);
            parts.connectors.RerouteAll();
            parts.connectors.Draw(&dc);
            parts.frames.UpdateBounds();
            parts.frames.Draw(&dc);
            // This writes the set as it stands after layout and routing, so the points and boxes
            // worked out from changed values must again be ones the reader accepts.
            const Bytes again = Write(parts);
            CParts reread;
            EXPECT_NO_THROW(Read(again, reread, kCurrentBtnVersion)) << "byte " << i;
        }
    }
    EXPECT_GT(nAccepted, 0);   // changed coordinates and texts still load
}

// Coordinates beyond the reach of the largest canvas, and boxes turned inside
// out, are damage: the geometry never sees them.
TEST(CanvasRecord, CoordinatesBeyondReachAreRefused) {
    constexpr int32_t R = kMaxStoredCoordinate;
    // The limit is inclusive: R itself reads and R + 1 does not. Likewise the inverted boxes are
    // off by the least amount, right 9 against left 10. A row for a refusal damages one box or
    // point and leaves the others at their defaults.
    const struct {
        const char* what;
        CRect node;
        CRect text;
        CRect frame;
        CPoint end;
        bool bRead;
    } cases[] = {
        {"everything at the reach", CRect(-R, -R, R, R), CRect(-R, 0, R, 10), CRect(-R, -R, R, R), CPoint(R, -R), true},
        {"node past the right", CRect(0, 0, R + 1, 10), CRect(), CRect(), CPoint(), false},
        {"node past the top", CRect(0, -R - 1, 10, 10), CRect(), CRect(), CPoint(), false},
        {"node inside out", CRect(10, 0, 9, 10), CRect(), CRect(), CPoint(), false},
        {"node upside down", CRect(0, 10, 10, 9), CRect(), CRect(), CPoint(), false},
        {"integer limits", CRect(INT32_MIN + 5, 0, INT32_MAX, 10), CRect(), CRect(), CPoint(), false},
        {"text past the left", CRect(), CRect(-R - 1, 0, 10, 10), CRect(), CPoint(), false},
        {"text inside out", CRect(), CRect(50, 0, 10, 10), CRect(), CPoint(), false},
        {"frame past the bottom", CRect(), CRect(), CRect(0, 0, 10, R + 1), CPoint(), false},
        {"connector end past the left", CRect(), CRect(), CRect(), CPoint(-R - 1, 0), false},
        {"connector end at the integer limit", CRect(), CRect(), CRect(), CPoint(INT32_MAX, INT32_MIN), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CParts parts;
        auto* node = Add(parts.elements, std::make_unique<CNode>());
        // The values go straight into the fields and nothing is laid out, routed or bounded before
        // writing, so they reach the record as the row gives them.
        node->m_rect = c.node;
        Add(parts.texts, std::make_unique<CText>())->m_rect = c.text;
        Add(parts.frames, std::make_unique<CSubBehavior>())->m_rect = c.frame;
        Add(parts.connectors, std::make_unique<CConnector>())->m_ptEnd = c.end;
        CParts loaded;
        if (c.bRead) {
            EXPECT_NO_THROW(Read(Write(parts), loaded, kCurrentBtnVersion));
            continue;
        }
        // A plain try is used because the cause matters as well as the type: a bad value must be
        // reported, not, say, data that ran out.
        try {
            Read(Write(parts), loaded, kCurrentBtnVersion);
            ADD_FAILURE() << "read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badValue);
        }
    }
}

TEST(CanvasRecord, SelectedFrameTravelsWithItsMembers) {
    CParts canvas;
    BuildRichCanvas(canvas);
    auto* frame = dynamic_cast<CSubBehavior*>(canvas.frames.GetChild(0));
    frame->Select(true);
    // Selecting the frame alone leaves its members unselected. Elements and connectors are written
    // by their own composites, from their own selection, so without this call the image would hold
    // none of them.
    canvas.frames.SelectMembersOfSelected(true);   // as the canvas does before writing an image
    const Bytes image = Write(canvas, true);

    CParts pasted;
    Read(image, pasted, kCurrentBtnVersion, true);
    ASSERT_EQ(pasted.frames.GetChildCount(), 1);
    ASSERT_EQ(pasted.elements.GetChildCount(), 2);     // the rectangle and the compound action
    // The rectangle's connectors to the condition and to itself are not members of the frame, so
    // they stay behind although their start element travels.
    ASSERT_EQ(pasted.connectors.GetChildCount(), 1);   // the connector between them
    auto* copy = dynamic_cast<CSubBehavior*>(pasted.frames.GetChild(0));
    ASSERT_TRUE(copy);
    // The members keep their order and must be the pasted objects, not those of the source canvas.
    EXPECT_EQ(copy->m_members, (std::vector<CDrawable*>{pasted.elements.GetChild(0), pasted.elements.GetChild(1),
                                                        pasted.connectors.GetChild(0)}));
    for (CDrawable* pMember : copy->m_members) {
        EXPECT_TRUE(pMember->IsSelected());
        // The owner pointer belongs to the base shared by elements and connectors, hence the cast
        // from CDrawable. It must name the pasted frame, so that the link holds in both
        // directions.
        const auto* pData = dynamic_cast<CElemConnData*>(pMember);
        ASSERT_TRUE(pData);
        EXPECT_EQ(pData->m_pOwnerFrame, copy);
    }
    EXPECT_EQ(copy->m_nExecMode, 2);
}
