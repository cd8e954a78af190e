// Stored values outside what they can take (a damaged behaviour file or clipboard
// image) are format errors: they never reach the canvas or the compile.
#include "model/canvas/Behavior.h"

#include "BtnTestCanvas.h"
#include "model/canvas/Network.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <functional>

using namespace btn_test;

namespace {

// Null if the canvas has no such element. Callers use the result unchecked, so the canvas must
// hold one; FillRichCanvas adds "Walk(target)" before its other elements.
CNode* FirstNode(CNetwork& net) {
    for (int i = 0; i < net.Elements().GetChildCount(); ++i)
        if (auto* p = dynamic_cast<CNode*>(net.Elements().GetChild(i)))
            return p;
    return nullptr;
}

CConnector* FirstConnector(CNetwork& net) { return dynamic_cast<CConnector*>(net.Connectors().GetChild(0)); }

// One stored field pushed out of range through the model, which takes the value as it is, so that
// the refusal has to come from the reader.
struct Damage {
    const char* what;
    std::function<void(CBehavior&)> apply;
};

// The first three entries touch objects on the canvas and the last three fields of the behaviour
// itself. The clipboard test picks entries 0 to 2 by index, so canvas damages must stay in front.
const Damage kDamages[] = {
    {"elbow", [](CBehavior& b) { FirstConnector(*b.GetPolymorphism(0))->m_nElbow = 3; }},
    {"label mode", [](CBehavior& b) { FirstNode(*b.GetPolymorphism(0))->m_nLabelMode = 7; }},
    {"frame execution mode",
     [](CBehavior& b) { dynamic_cast<CSubBehavior*>(b.GetPolymorphism(0)->Frames().GetChild(0))->m_nExecMode = 1; }},
    {"behaviour execution mode", [](CBehavior& b) { b.SetExecMode(3); }},
    {"interrupt mode", [](CBehavior& b) { b.SetInterruptMode(-1); }},
    {"parameter direction", [](CBehavior& b) { static_cast<CParam*>(b.GetParams().GetAt(0))->SetDirection(5); }},
};

}  // namespace

TEST(BtnStoredValues, OutOfRangeValuesAreFormatErrors) {
    {
        // The undamaged behaviour has to load, or the throws expected below would prove nothing
        // about the damaged field.
        auto sound = MakeRichBehavior();
        ASSERT_NO_THROW(ReadBehavior(WriteBehavior(*sound)));
    }
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        auto b = MakeRichBehavior();
        d.apply(*b);
        // Written outside the expectation, so an exception from the writer cannot pass for the
        // reader's.
        const std::vector<uint8_t> bytes = WriteBehavior(*b);
        EXPECT_THROW(ReadBehavior(bytes), CArchiveException);
    }
}

TEST(BtnStoredValues, RefusedClipboardImageLeavesTheCanvas) {
    const auto damages = {kDamages[0], kDamages[1], kDamages[2]};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        auto b = MakeRichBehavior();
        d.apply(*b);
        CNetwork& source = *b->GetPolymorphism(0);
        // The image holds only what is selected, so the damaged object must be part of the
        // selection.
        source.Select(true);
        const std::vector<uint8_t> image = WriteSelection(source);

        CNetwork target;
        // The target starts with an element of its own, so the byte comparison notices content
        // that was lost as well as content that was added.
        AddNode(target, "Rest()", 10, 10);
        const std::vector<uint8_t> before = WriteCanvas(target);
        EXPECT_THROW(ReadSelection(target, image), CArchiveException);
        EXPECT_EQ(WriteCanvas(target), before);
    }
}
