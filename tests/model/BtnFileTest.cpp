// The behaviour file: the writer's bytes, a byte-identical round trip, every
// older version the reader converts, and the refusal of newer files.
#include "model/canvas/Behavior.h"

#include "BtnTestCanvas.h"
#include "BtnTestWriter.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadException.h"
#include "model/canvas/Network.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

using namespace btn_test;

namespace {

template <class T>
T* ElementAt(CNetwork& net, int i) {
    return dynamic_cast<T*>(net.Elements().GetChild(i));
}
CConnector* ConnectorAt(CNetwork& net, int i) { return dynamic_cast<CConnector*>(net.Connectors().GetChild(i)); }

}  // namespace

// A rectangle with a connector to itself: the connector is written in full inside
// the rectangle's outgoing list, and as a back-reference in the connector list.
TEST(BtnFile, SelfLoopIsWrittenWhereFirstMet) {
    CBehavior behavior;
    behavior.SetName("Loop");
    auto pNet = std::make_unique<CNetwork>();
    CNode* r = AddNode(*pNet, "Spin()", 10, 20);
    CConnector* loop = Connect(*pNet, r, r);
    CNetwork& net = *behavior.AddPolymorphism(std::move(pNet));
    (void)net;

    CBtnBytes b(16);
    b.NewObject("CBehavior");   // class 1, object 2
    b.Str("Loop");
    b.Int(0);       // parameters
    b.Str("");      // description
    b.Int(0);       // read-only
    b.Int(-1);      // id
    b.Int(16);
    b.Int(1);       // canvases
    b.Point(1000, 1000);
    b.Int(0);       // texts
    b.Int(1);
    b.NewObject("CNode");   // class 3, object 4
    b.Rect(r->m_rect.left, r->m_rect.top, r->m_rect.right, r->m_rect.bottom);
    b.Str("");
    b.Str("");
    b.Str("Spin()");
    b.Int(0);
    b.Int(1);
    b.NewObject("CConnector");   // class 5, object 6
    b.Ref(4);
    b.Ref(4);
    b.Point(loop->m_ptStart.x, loop->m_ptStart.y);
    b.Point(loop->m_ptEnd.x, loop->m_ptEnd.y);
    b.Int(1);       // priority
    b.Int(0);
    b.Int(0);
    b.Int(0);
    b.Int(0);       // id
    b.Str("");
    b.Str("");
    b.Null();       // frame
    b.Int(0);       // rectangle's id
    b.Int(kLabelTruncated);
    b.Null();
    b.Int(1);       // initial: the first rectangle
    b.Int(0);
    b.Int(0);
    b.Int(0);
    b.Int(1);       // connectors: the loop again, by number
    b.Ref(6);
    b.Int(0);       // frames
    b.Int(0);       // locals
    b.StrList({});
    b.Int(0);
    b.Int(0);
    b.Str("<sim file>");
    EXPECT_EQ(WriteBehavior(behavior), b.Bytes());
}

TEST(BtnFile, RoundTripIsByteIdentical) {
    std::unique_ptr<CBehavior> original = MakeRichBehavior();
    const std::vector<uint8_t> first = WriteBehavior(*original);
    std::unique_ptr<CBehavior> read = ReadBehavior(first);
    EXPECT_EQ(WriteBehavior(*read), first);

    EXPECT_EQ(read->GetName(), "Patrol");
    EXPECT_EQ(read->GetBtnVersion(), 16);
    EXPECT_EQ(read->GetPolymorphismCount(), 2);
    EXPECT_EQ(read->GetExecMode(), kExecOneTick);
    EXPECT_EQ(read->GetInterruptMode(), kNonInterruptible);
    EXPECT_EQ(read->GetPackage(), "units.bim");
    EXPECT_EQ(read->GetParams().GetAt(0)->GetDescription(), "whom");
    EXPECT_EQ(read->GetFileTitle(), "Patrol");
    EXPECT_FALSE(read->IsModified());
    CNetwork& net = *read->GetPolymorphism(0);
    EXPECT_EQ(net.m_pBehavior, read.get());
    EXPECT_EQ(net.Frames().GetChildCount(), 1);
    EXPECT_EQ(net.m_indices.GetSize(), 2);
    // Objects reachable along several paths are shared after loading.
    auto* r = ElementAt<CNode>(net, 0);
    ASSERT_NE(r, nullptr);
    for (CConnector* c : r->m_outgoing)
        EXPECT_TRUE(net.Connectors().Contains(c));
    EXPECT_EQ(read->GetPolymorphism(1)->GetIndicesText(), "Civilian Night");
}

// Hand-built files of every older version: each field is present only from the
// version that added it, and what is missing takes its default.
TEST(BtnFile, ReadsEveryOlderVersion) {
    CMessageBoxRecorder messages;
    for (int32_t v = 1; v <= 16; ++v) {
        SCOPED_TRACE(v);
        std::unique_ptr<CBehavior> b = ReadBehavior(CBtnFixture::Build(v));
        EXPECT_EQ(b->GetBtnVersion(), v);
        // Parameters: read the same way in every version, type ids converted.
        ASSERT_EQ(b->GetParams().GetSize(), 2);
        EXPECT_EQ(b->GetParams().GetAt(0)->GetType(), 2);
        EXPECT_EQ(b->GetParams().GetAt(1)->GetType(), 6);
        EXPECT_EQ(b->GetParams().GetAt(1)->GetDirection(), 2);
        EXPECT_EQ(b->GetParams().GetAt(1)->GetDescription(), v > 6 ? "how many" : "");

        ASSERT_EQ(b->GetPolymorphismCount(), 1);
        CNetwork& net = *b->GetPolymorphism(0);
        EXPECT_EQ(net.m_nWidth, 1200);
        EXPECT_EQ(net.Texts().GetChildCount(), v > 3 ? 1 : 0);
        ASSERT_EQ(net.Elements().GetChildCount(), 2);
        auto* r = ElementAt<CNode>(net, 0);
        auto* c = ElementAt<CCondition>(net, 1);
        ASSERT_TRUE(r && c);
        EXPECT_EQ(r->m_strReminder, v > 9 ? "R reminder" : "");
        EXPECT_EQ(r->m_nLabelMode, v > 5 ? kLabelComment : kLabelTruncated);
        EXPECT_EQ(c->m_nLabelMode, v > 5 ? kLabelFull : kLabelTruncated);
        ASSERT_EQ(r->m_bindings.GetSize(), 1);
        EXPECT_EQ(r->m_bindings.GetAt(0)->GetMember(), v > 14 ? "x" : "");
        EXPECT_EQ(r->m_bindings.GetAt(0)->GetExpression(), "count + 1");
        EXPECT_TRUE(r->m_bInitial);
        EXPECT_EQ(r->m_bCatch, v >= 14 ? 1 : 0);

        ASSERT_EQ(net.Connectors().GetChildCount(), 2);
        CConnector* toC = ConnectorAt(net, 0);
        CConnector* loop = ConnectorAt(net, 1);
        EXPECT_EQ(toC->m_pStart, r);
        EXPECT_EQ(toC->m_pEnd, c);
        EXPECT_EQ(loop->m_pEnd, r);
        EXPECT_EQ(toC->m_nPriority, 1);
        EXPECT_EQ(loop->m_nPriority, 2);
        EXPECT_EQ(toC->m_nElbow, v > 1 ? kElbowClockwise : kElbowNone);
        EXPECT_EQ(toC->m_strComment, v > 7 ? "to C" : "");
        EXPECT_TRUE(toC->m_bInterrupt);
        EXPECT_TRUE(r->m_bNeedsLayout);

        EXPECT_EQ(net.Frames().GetChildCount(), v > 12 ? 1 : 0);
        EXPECT_EQ(r->m_pOwnerFrame != nullptr, v > 12);
        EXPECT_EQ(toC->m_pOwnerFrame != nullptr, v > 12);
        EXPECT_EQ(loop->m_pOwnerFrame, nullptr);

        // Locals: sorted by name below version 9, type ids converted below 16.
        ASSERT_EQ(net.m_locals.GetSize(), 2);
        CVariable* speed = net.m_locals.FindByName("speed");
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(net.m_locals.IndexOf(speed), v < 9 ? 1 : 0);
        EXPECT_EQ(speed->GetType(), 7);
        EXPECT_EQ(speed->GetDescription(), v > 6 ? "fast?" : "");
        EXPECT_EQ(net.GetIndicesText(), "Soldier");

        // The old single mode 2 was "one tick, not interruptible".
        EXPECT_EQ(b->GetExecMode(), v > 10 ? 2 : 4);
        EXPECT_EQ(b->GetInterruptMode(), 1);
        EXPECT_EQ(b->GetPackage(), v > 11 ? "pkg.bim" : "<sim file>");
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(BtnFile, OldSingleModeConversion) {
    struct Case {
        int32_t mode, exec, interrupt;
    } cases[] = {{0, 0, 0}, {1, 4, 0}, {2, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<CBehavior> b = ReadBehavior(CBtnFixture::Build(10, c.mode));
        EXPECT_EQ(b->GetExecMode(), c.exec);
        EXPECT_EQ(b->GetInterruptMode(), c.interrupt);
    }
}

TEST(BtnFile, LoadLineMarksConvertedFiles) {
    EXPECT_EQ(CBehavior::MakeLoadLine(16, "/p/A.btn"), "Loaded BTN file (v16) [/p/A.btn]");
    EXPECT_EQ(CBehavior::MakeLoadLine(9, "/p/A.btn"), "Loaded BTN file (v9 *converted*) [/p/A.btn]");
}

TEST(BtnFile, NewerVersionIsRefused) {
    try {
        ReadBehavior(CBtnFixture::Build(17));
        FAIL() << "a newer file was read";
    } catch (const CLoadException& e) {
        EXPECT_EQ(e.GetErrorMessage().Left(33), "Orvalent must be updated to open ");
    }
}

// Duplicating a polymorphism copies the canvas record: same size, locals and
// index values.
TEST(BtnFile, CanvasRecordCopiesThroughMemory) {
    CNetwork net;
    FillRichCanvas(net);
    std::unique_ptr<CNetwork> pCopy = net.Duplicate();
    CNetwork& copy = *pCopy;
    EXPECT_EQ(copy.m_nWidth, 1400);
    EXPECT_EQ(copy.m_locals.GetSize(), 2);
    EXPECT_EQ(copy.m_indices, net.m_indices);
    EXPECT_EQ(copy.Elements().GetChildCount(), net.Elements().GetChildCount());
    EXPECT_EQ(copy.Frames().GetChildCount(), 1);
    EXPECT_NE(copy.Elements().GetChild(0), net.Elements().GetChild(0));
}
