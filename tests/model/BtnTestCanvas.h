/*
 * Builds canvases and behaviours in memory and passes them through the archive as bytes, in both
 * directions. The small builders hand each new object to the canvas and return a plain pointer to
 * it, so a test can go on setting fields while the canvas owns the object. FillRichCanvas combines
 * them into one varied canvas, and MakeRichBehavior puts that canvas into a behaviour beside a
 * second, small one. The write helpers return the bytes of a memory file and the read helpers load
 * from such bytes, so a test can compare two states byte for byte.
 */
#pragma once
// Canvases and behaviours built in code for the canvas and behaviour-file tests.
#include "model/canvas/Behavior.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <memory>
#include <vector>

namespace btn_test {

// The position is the top left corner and the size is fixed at 100 by 75: at (10, 20) the
// rectangle reaches to (110, 95).
inline CNode* AddNode(CNetwork& net, const char* expression, int x, int y) {
    auto p = std::make_unique<CNode>();
    p->SetExpression(expression);
    p->m_rect = CRect(x, y, x + 100, y + 75);
    return static_cast<CNode*>(net.AddElement(std::move(p)));
}

inline CCondition* AddCondition(CNetwork& net, const char* expression, int x, int y) {
    auto p = std::make_unique<CCondition>();
    p->SetExpression(expression);
    p->m_rect = CRect(x, y, x + 100, y + 75);
    return static_cast<CCondition*>(net.AddElement(std::move(p)));
}

// Either end may be null. The point at that end then keeps its initial value until the caller sets
// it; the other is placed at its element's centre.
inline CConnector* Connect(CNetwork& net, CElement* pFrom, CElement* pTo) {
    auto p = std::make_unique<CConnector>();
    CConnector* c = net.AddConnector(std::move(p));
    c->SetStartElement(pFrom);
    c->SetEndElement(pTo);
    if (pFrom)
        c->m_ptStart = pFrom->GetCenter();
    if (pTo)
        c->m_ptEnd = pTo->GetCenter();
    return c;
}

inline CText* AddText(CNetwork& net, const char* text) {
    auto p = std::make_unique<CText>();
    p->m_strText = text;
    p->m_rect = CRect(5, 5, 120, 40);
    return net.AddText(std::move(p));
}

// Only the variable's name is filled in; its type and description keep their defaults.
inline CBinding MakeBinding(const char* variable, const char* member, const char* expression) {
    CVariable v;
    v.SetName(variable);
    return CBinding(v, member, expression);
}

// Every kind of object, with every stored field set to something other than its
// default: texts, rectangles (initial, final, catch, always), a compound action,
// a condition, connectors (bindings, interrupt, elbow, comment, reminder, a self
// loop, a dangling one), a frame, locals and index values.
inline void FillRichCanvas(CNetwork& net) {
    // A new canvas is stored as 1000 by 1000, so both sizes here differ from the default.
    net.m_nWidth = 1400;
    net.m_nHeight = 1100;
    AddText(net, "A note\r\non two lines");
    CNode* r = AddNode(net, "Walk(target)", 100, 100);
    r->m_strComment = "start here";
    r->m_strReminder = "check speed";
    r->m_nLabelMode = kLabelFull;
    r->m_bindings.Add(std::make_unique<CBinding>(MakeBinding("count", "x", "count + 1")));
    r->m_bCatch = 1;
    CCondition* c = AddCondition(net, "IsNear(target)", 300, 100);
    c->m_nLabelMode = kLabelComment;
    auto multi = std::make_unique<CMultiNode>();
    // The two entries are of different kinds: an assignment to a variable and a plain action.
    multi->m_entries.Add(std::make_unique<CMultiEntry>(MakeBinding("speed", "", "2")));
    multi->m_entries.Add(std::make_unique<CMultiEntry>(CString("Stop()")));
    // Taken once both entries are in the list, because the text is derived from them.
    multi->m_strExpression = multi->m_entries.GetText();   // as the editor keeps it
    multi->m_rect = CRect(300, 300, 400, 375);
    multi->m_bFinal = 1;
    auto* m = static_cast<CMultiNode*>(net.AddElement(std::move(multi)));
    CNode* always = AddNode(net, "Idle()", 500, 300);
    always->m_bAlways = 1;

    CConnector* rc = Connect(net, r, c);
    rc->m_bInterrupt = 1;
    rc->m_nElbow = kElbowClockwise;
    rc->m_strComment = "go";
    rc->m_bindings.Add(std::make_unique<CBinding>(MakeBinding("count", "", "0")));
    Connect(net, c, m);
    // Runs against rc, so r and c form a cycle and the archive has to refer back to objects it has
    // already met.
    CConnector* cr = Connect(net, c, r);
    cr->m_strReminder = "twin";
    Connect(net, r, r);                           // self loop
    // Without an end element Connect leaves the end point alone, hence the explicit point on the
    // next line.
    CConnector* dangling = Connect(net, m, nullptr);
    dangling->m_ptEnd = CPoint(600, 600);

    // A frame around r, c and the connector between them.
    net.Select(false);
    // The frame is made from the current selection, so the old one is cleared first. The compound
    // action m is selected here too, along with r, c and rc.
    r->Select(true);
    c->Select(true);
    m->Select(true);
    rc->Select(true);
    std::unique_ptr<CSubBehavior> frame = CSubBehavior::CreateFromSelection(net);
    // Without a frame the canvas is still completed, and it is left to the tests to notice: some
    // expect exactly one frame, and the frame damage case uses the first one unchecked.
    if (frame) {
        frame->m_nExecMode = kExecUntilBlocked;
        net.AddSubBehavior(std::move(frame));
    }
    // Leaves nothing selected for the caller, since WriteSelection depends on the selection.
    net.Select(false);

    auto local = std::make_unique<CVariable>();
    local->SetName("speed");
    local->SetType(7);
    local->SetDescription("fast?");
    net.m_locals.Add(std::move(local));
    // Added after "speed", so the locals are given out of name order.
    auto range = std::make_unique<CVariable>();
    range->SetName("Range");
    range->SetType(0);
    net.m_locals.Add(std::move(range));
    net.m_indices.Add("Soldier");
    // An empty index value still counts as an entry: the round trip expects two.
    net.m_indices.Add("");
}

inline std::unique_ptr<CBehavior> MakeRichBehavior() {
    auto b = std::make_unique<CBehavior>();
    b->SetName("Patrol");
    b->SetDescription("Walks around.");
    b->SetId(130);
    auto target = std::make_unique<CParam>();
    target->SetName("target");
    target->SetType(2);
    target->SetDescription("whom");
    b->GetParams().Add(std::move(target));
    auto count = std::make_unique<CParam>();
    count->SetName("count");
    count->SetType(6);
    // The second parameter has a direction but no description, the first a description but no
    // direction, so set and default values of both fields are stored.
    count->SetDirection(CParam::inOut);
    b->GetParams().Add(std::move(count));
    auto first = std::make_unique<CNetwork>();
    // Filled before the move below, which leaves this pointer empty.
    FillRichCanvas(*first);
    b->AddPolymorphism(std::move(first));
    auto second = std::make_unique<CNetwork>();
    AddNode(*second, "Rest()", 50, 50);
    second->m_indices.Add("Civilian");
    second->m_indices.Add("Night");
    b->AddPolymorphism(std::move(second));
    b->SetExecMode(kExecOneTick);
    b->SetInterruptMode(kNonInterruptible);
    b->SetPackage("units.bim");
    return b;
}

// Stores the behaviour as an object, with its class record in front, which is the form
// ReadBehavior takes. The archive buffers its output, so it is closed before the bytes are taken
// from the file.
inline std::vector<uint8_t> WriteBehavior(CBehavior& b) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&b);
    ar.Close();
    return file.Detach();
}

// Exceptions from the reader pass through to the caller; the tests for damaged and newer files
// rely on that.
inline std::unique_ptr<CBehavior> ReadBehavior(const std::vector<uint8_t>& bytes) {
    CMemFile file(bytes);
    return ReadBehaviorImage(file);
}

// The whole canvas record, to compare canvases byte for byte.
inline std::vector<uint8_t> WriteCanvas(CNetwork& net) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // Called directly and not through WriteObject, so the canvas gets no class record of its own
    // and ReadBehavior cannot take these bytes.
    net.Serialize(ar);
    ar.Close();
    return file.Detach();
}

// The caller must select the objects beforehand.
inline std::vector<uint8_t> WriteSelection(CNetwork& net) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    net.SerializeSelected(ar);
    ar.Close();
    return file.Detach();
}

// The canvas may already have content, and an exception from the load reaches the caller.
inline void ReadSelection(CNetwork& net, const std::vector<uint8_t>& bytes) {
    CMemFile file(bytes);
    // Declared after the file, so it is destroyed first, also when loading throws. The same
    // SerializeSelected call stores or loads according to the mode given here.
    CArchive ar(&file, CArchive::load);
    net.SerializeSelected(ar);
}

}  // namespace btn_test
