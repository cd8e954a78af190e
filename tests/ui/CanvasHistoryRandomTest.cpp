// Seeded random sequences of gestures and canvas commands on a canvas of the
// sample project. The canvas's archive image is kept for every point of the
// history: each Undo must give back the image of the point before, each Redo the
// image of the point after, so no step may leave a connector detached that was
// attached, and undoing everything gives the canvas the history started from.
#include "ui/canvas/CanvasClipboard.h"
#include "ui/canvas/EditCommandApply.h"
#include "ui/canvas/EditCommandRules.h"
#include "ui/canvas/GraphInteraction.h"
#include "ui/canvas/InPlaceEditLogic.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/qt/PainterDC.h"
#include "tests/ui/FakeGraphHost.h"
#ifdef ORVALENT_GENERATED_CANVASES
#include "bench/generator/ProjectGenerator.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#endif
#include "tests/ui/UiTestSupport.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The canvas as the view leaves it: painting lays out the labels that a change
// left to be measured (boxes follow their texts), then the archive image.
std::vector<uint8_t> CanvasBytes(CNetwork& net) {
    // The picture is scratch and its pixels are never read: net.Draw is called for the layout it
    // does on the way. Being static, it is shared between calls, and the inner block ends the
    // painter on it before the function returns.
    static QImage image(64, 64, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        CPainterDC dc(painter);
        // The labels are measured with this font, so PaintWindow must select the same one;
        // otherwise a partial paint and a full one would give boxes of different sizes and the
        // images would differ without any edit.
        dc.SelectObject(CFont("Arial", 14));
        net.Draw(&dc);
    }
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    net.Serialize(ar);
    // The archive is closed before the bytes are detached, so that nothing it still buffers is
    // missing from the image.
    ar.Close();
    return file.Detach();
}

// What the view paints of the canvas: the window's part only, as an expose or a
// scroll step does, so that only what it shows is laid out.
void PaintWindow(CNetwork& net, const CRect& window) {
    static QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    // Shifts canvas coordinates so that the window's corner falls on pixel 0,0. The clip below is
    // therefore given in canvas coordinates: a window starting at x = 250 is still clipped at 250,
    // not at 0.
    painter.translate(-window.left, -window.top);
    CPainterDC dc(painter);
    dc.SelectObject(CFont("Arial", 14));
    dc.IntersectClipRect(window);
    net.Draw(&dc);
}

// Every object whose bounds meet the rect is among the candidates its
// composite's index answers (a frame painting the rect would otherwise leave it
// out); empty when so.
std::string CheckIndexes(CNetwork& net, const CRect& rect) {
    const std::pair<const char*, CDrawableComposite*> composites[] = {
        {"text", &net.Texts()}, {"element", &net.Elements()}, {"connector", &net.Connectors()}, {"frame", &net.Frames()}};
    for (const auto& [pszKind, pComposite] : composites) {
        // The answer holds positions in m_children, not object ids, and has to be in ascending
        // order because it is searched with binary_search below.
        const std::vector<int32_t> near = pComposite->ChildrenNear(rect);
        for (size_t i = 0; i < pComposite->m_children.size(); ++i) {
            const CRect b = pComposite->m_children[i]->GetPaintBounds();
            // Edges that merely touch do not count: a box from 10 to 20 does not meet a rect from
            // 20 to 30, as 20 < 20 fails. Only objects left out are reported; candidates beyond
            // those that meet the rect are allowed.
            const bool bMeets = b.left < rect.right && rect.left < b.right && b.top < rect.bottom && rect.top < b.bottom;
            if (bMeets && !std::binary_search(near.begin(), near.end(), int32_t(i)))
                return std::string("the index left out ") + pszKind + " " + std::to_string(pComposite->m_children[i]->m_nId) +
                       " meeting (" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
                       std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ")";
        }
    }
    return std::string();
}

// Gives null when the sample cannot be opened, so callers have to test the pointer before they use
// the behavior.
std::unique_ptr<CBehavior> ReadSampleBehavior(const char* pszFile) {
    const std::string path = std::string(ORVALENT_TEST_DATA_DIR) + "/../../examples/Sample/" + pszFile;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return nullptr;
    return ReadBehaviorImage(file, CString(pszFile));
}

// A readable form of what the image holds, for the failure messages.
std::string DescribeCanvas(CNetwork& net) {
    // Only the messages use this text; canvases are compared by their bytes. Two descriptions can
    // therefore be equal although the images differ, when the difference is in something not
    // printed here, such as an element's bindings.
    std::ostringstream out;
    out << "size " << net.m_nWidth << "x" << net.m_nHeight << "\n";
    for (const auto& p : net.Elements().m_children) {
        auto* e = dynamic_cast<CElement*>(p.get());
        if (!e)
            continue;
        out << "  " << e->GetRuntimeClass()->m_lpszClassName << " " << e->m_nId << " (" << e->m_rect.left << ","
            << e->m_rect.top << "," << e->m_rect.right << "," << e->m_rect.bottom << ") '" << e->GetExpression()
            << "' label " << e->m_nLabelMode << " '" << e->m_strComment << "' out:";
        for (CConnector* c : e->m_outgoing)
            out << " " << c->m_nId;
        // Four digits in the order initial, final, catch, always: a node that is initial and catch
        // prints as 1010.
        if (auto* n = dynamic_cast<CNode*>(e))
            out << " roles " << n->m_bInitial << n->m_bFinal << n->m_bCatch << n->m_bAlways;
        out << " frame " << (e->m_pOwnerFrame ? e->m_pOwnerFrame->m_nId : -1);
        out << "\n";
    }
    for (const auto& p : net.Connectors().m_children) {
        auto* c = dynamic_cast<CConnector*>(p.get());
        if (!c)
            continue;
        // An end attached to nothing prints as -1, so "7->-1" is a connector that starts at
        // element 7 and has a loose end. The same -1 stands for no owner frame.
        out << "  connector " << c->m_nId << " " << (c->m_pStart ? c->m_pStart->m_nId : -1) << "->"
            << (c->m_pEnd ? c->m_pEnd->m_nId : -1) << " (" << c->m_ptStart.x << "," << c->m_ptStart.y << ")-("
            << c->m_ptEnd.x << "," << c->m_ptEnd.y << ") prio " << c->m_nPriority << " elbow " << c->m_nElbow
            << " int " << c->m_bInterrupt << " label " << c->m_nLabelMode << " '" << c->m_strComment << "' frame "
            << (c->m_pOwnerFrame ? c->m_pOwnerFrame->m_nId : -1) << "\n";
    }
    for (const auto& p : net.Texts().m_children) {
        auto* t = static_cast<CText*>(p.get());
        out << "  text " << t->m_nId << " '" << t->m_strText << "' (" << t->m_rect.left << "," << t->m_rect.top << ","
            << t->m_rect.right << "," << t->m_rect.bottom << ")\n";
    }
    for (const auto& p : net.Frames().m_children) {
        auto* f = static_cast<CSubBehavior*>(p.get());
        out << "  frame " << f->m_nId << " (" << f->m_rect.left << "," << f->m_rect.top << "," << f->m_rect.right << ","
            << f->m_rect.bottom << ") mode " << f->m_nExecMode << " members";
        // Members are printed in the order the frame holds them, so a frame that came back with
        // its members rearranged can be told from the right one.
        for (CDrawable* m : f->m_members)
            out << " " << m->GetRuntimeClass()->m_lpszClassName << m->m_nId;
        out << "\n";
    }
    return out.str();
}

// Collects the direct children of type T, in child order, leaving out those that are composites
// themselves. The pointers are borrowed: the composite keeps ownership, and a later delete or undo
// can make them dangle, so they are gathered anew for each pick.
template <typename T>
std::vector<T*> ObjectsOf(CDrawableComposite& composite) {
    std::vector<T*> objects;
    for (const auto& pChild : composite.m_children)
        if (auto* p = dynamic_cast<T*>(pChild.get()); p && !pChild->IsComposite())
            objects.push_back(p);
    return objects;
}

// One run: the sample canvas, a fake view over it, and the images of the history.
class CRandomSession {
public:
    // The network has to come with an empty history. The image taken here becomes history point 0,
    // and from then on the image of point n is found at index n - m_nOldest. The two generators
    // start from different seeds, so drawing a window never uses up a number meant for a step.
    CRandomSession(CNetwork& net, uint32_t nSeed) : m_net(net), m_rng(nSeed), m_viewRng(nSeed ^ 0x9E3779B9u) {
        m_host.client = CSize(net.m_nWidth, net.m_nHeight);   // no auto-scroll
        m_host.width = net.m_nWidth;
        m_host.height = net.m_nHeight;
        m_gi.SetNetwork(&net);
        m_states.push_back(CanvasBytes(net));
        m_dumps.push_back(DescribeCanvas(net));
        m_nOldest = 0;
    }

    // Runs one random step; an empty answer when it behaved, else what went wrong.
    std::string Step(int nStep) {
        // The position, current command and size are noted before the step, as Step later tells
        // from these three whether a command was recorded. pBefore is only compared as an address,
        // never followed.
        const int nPos = m_net.GetHistoryPos();
        const CCommand* pBefore = m_net.GetCurrentCommand();
        const int nSize = m_net.GetHistorySize();
        PaintWindow(m_net, RandomWindow());
        // Taken after the window was painted, with the whole canvas laid out, so that a difference
        // from the image after the step comes from the step and not from a label that was still
        // waiting to be measured.
        const std::vector<uint8_t> before = CanvasBytes(m_net);
        // Of 100 values, 0 to 11 undo, 12 to 19 redo and 20 to 99 go to Forward, which takes them
        // modulo 20. Each of its cases thus gets four values: 43, for instance, becomes case 3, a
        // connect.
        const int nKind = Pick(100);
        std::string strOp;
        if (nKind < 12) {
            strOp = "undo";
            m_log << nStep << ":undo ";
            // Nothing to undo is a step that behaved. It has still used its number, so the rest of
            // the sequence goes on from there.
            if (!m_net.CanUndo())
                return std::string();
            SelectNothing();
            ExecuteCanvasCommand(ID_EDIT_UNDO, Context());
            m_gi.UpdateSelection();
            // The position is read after the undo, so the image asked for is that of the point
            // reached: undoing from point 5 compares with image 4.
            return Check(nStep, strOp, m_net.GetHistoryPos());
        }
        if (nKind < 20) {
            strOp = "redo";
            m_log << nStep << ":redo ";
            if (!m_net.CanRedo())
                return std::string();
            SelectNothing();
            ExecuteCanvasCommand(ID_EDIT_REDO, Context());
            m_gi.UpdateSelection();
            return Check(nStep, strOp, m_net.GetHistoryPos());
        }
        strOp = Forward(nKind);
        // Forward has already run here, so the number after "@" is the history position the step
        // ended at, not the one it started from.
        m_log << nStep << ":" << strOp << "@" << m_net.GetHistoryPos() << " ";
        m_gi.UpdateSelection();
        // All three comparisons are needed. At the history limit a new command pushes out the
        // oldest, which leaves size and position as they were, and only the current command shows
        // that something was recorded.
        const bool bRecorded = m_net.GetCurrentCommand() != pBefore || m_net.GetHistorySize() != nSize ||
                               m_net.GetHistoryPos() != nPos;
        const std::vector<uint8_t> after = CanvasBytes(m_net);
        if (std::string s = CheckIndexes(m_net, RandomWindow()); !s.empty())
            return Describe(nStep, strOp, s);
        // A step may do nothing, as when it finds no element to drag or its command is refused,
        // but then the image has to be the same byte for byte. A change without a command could
        // never be undone.
        if (!bRecorded) {
            if (after != before)
                return Describe(nStep, strOp, "changed the canvas without recording a command");
            return std::string();
        }
        // One command appended at nPos, the redo side gone, the oldest dropped at the limit.
        m_states.resize(size_t(nPos - m_nOldest) + 1);
        // With the history at point 5 of 8 there are nine images; the resize keeps the six of
        // points 0 to 5 and this makes seven. The six commands now in the history agree with that,
        // one fewer than the images.
        m_states.push_back(after);
        // The descriptions are cut and extended exactly like the images, because Check uses one
        // index for both.
        m_dumps.resize(size_t(nPos - m_nOldest) + 1);
        m_dumps.push_back(DescribeCanvas(m_net));
        if (m_net.GetHistoryPos() != nPos + 1) {
            // At the limit the position stays put while the oldest command goes, so the canvas
            // after that command becomes the new starting point. Erasing the front image moves the
            // others down by one, which is why m_nOldest need not change.
            if (m_net.GetHistoryPos() == nPos && nPos == CNetwork::kMaxHistory) {
                m_states.erase(m_states.begin());
                m_dumps.erase(m_dumps.begin());
            } else {
                return Describe(nStep, strOp, "left the history at an unexpected place");
            }
        }
        // n commands lie between n + 1 canvases. The position alone would not show a redo side
        // that was kept: recording at point 5 of 8 without dropping it leaves nine commands
        // against seven images.
        if (int(m_states.size()) != m_net.GetHistorySize() + 1)
            return Describe(nStep, strOp, "recorded more than one command");
        return std::string();
    }

    // Undo everything, then redo everything, comparing every step.
    std::string UnwindAndReplay() {
        // Starts wherever the steps left the history. From point 4 of 7 it undoes four commands
        // and then redoes seven, so commands that were undone at the end of the run are replayed
        // too. The -1 marks messages that belong to no step.
        while (m_net.CanUndo()) {
            m_net.Undo();
            if (std::string s = Check(-1, "undo all", m_net.GetHistoryPos()); !s.empty())
                return s;
        }
        // Check has compared each point passed on the way; this also covers a history with nothing
        // to undo, where the loop does not run, and one that stops undoing before its first point.
        if (CanvasBytes(m_net) != m_states.front())
            return "undo all: not the canvas the history starts from";
        while (m_net.CanRedo()) {
            m_net.Redo();
            if (std::string s = Check(-1, "redo all", m_net.GetHistoryPos()); !s.empty())
                return s;
        }
        return std::string();
    }

    std::string Log() const { return m_log.str(); }

private:
    // Gives 0 to n - 1. For n of 0 or less it answers 0 and draws no number, since a distribution
    // from 0 to -1 is not allowed. How a distribution turns the generator's output into a value is
    // left to the standard library, so a seed may mean other steps with another library.
    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    // A part of the canvas as a window shows it; its own numbers, so that the
    // steps stay those each seed has always made.
    CRect RandomWindow() {
        auto pick = [this](int n) { return std::uniform_int_distribution<int>(0, std::max(0, n))(m_viewRng); };
        // This pick includes its upper end, unlike Pick. On a canvas 1000 wide x runs from -100 to
        // 900, so some windows reach past the left or top edge, into negative coordinates.
        const int x = pick(m_net.m_nWidth) - 100, y = pick(m_net.m_nHeight) - 100;
        // The added 1 keeps the window from being empty: it is 1 to 401 wide and 1 to 301 high.
        return CRect(x, y, x + 1 + pick(400), y + 1 + pick(300));
    }
    // Stays 20 away from the edges: a width of 1000 gives 20 to 979. On a canvas of 40 or less
    // Pick answers 0, so the result is 20.
    CPoint RandomPoint() { return CPoint(20 + Pick(m_net.m_nWidth - 40), 20 + Pick(m_net.m_nHeight - 40)); }
    // Null when the composite holds no such object, which is common after a "delete all"; callers
    // have to allow for it. No number is drawn in that case.
    template <typename T>
    T* Any(CDrawableComposite& composite) {
        std::vector<T*> objects = ObjectsOf<T>(composite);
        return objects.empty() ? nullptr : objects[size_t(Pick(int(objects.size())))];
    }

    // Built anew for each command because it copies pCurrent from the shared view state. A context
    // kept from an earlier step could point to an object that has since been deleted.
    CCanvasCommandContext Context() {
        CCanvasCommandContext context;
        context.pNetwork = &m_net;
        context.pCurrent = CanvasViewState().pCurrent;
        context.bEditable = true;
        context.bCanvasFocus = true;
        context.bClipboardHasFormat = m_pClipboard != nullptr;
        return context;
    }
    void SelectNothing() {
        m_net.Select(false);
        m_gi.UpdateSelection();
    }
    // Null is allowed and leaves nothing selected. The interaction is told last, once the
    // selection is complete, so that a command issued next works from the new state.
    void SelectOnly(CDrawable* p) {
        m_net.Select(false);
        if (p)
            p->Select(true);
        m_gi.UpdateSelection();
    }
    // A whole gesture with the same keys throughout. The stop halfway makes the interaction handle
    // an intermediate position as well as the final one: from (10,10) to (15,20) it passes
    // (12,15).
    void Drag(GraphKeys keys, CPoint from, CPoint to) {
        m_gi.OnLButtonDown(keys, from);
        m_gi.OnMouseMove(keys, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        m_gi.OnMouseMove(keys, to);
        m_gi.OnLButtonUp(keys, to);
    }
    // Forward ignores the answer on purpose of the test: a refused command is a valid outcome, and
    // Step then requires the canvas to be unchanged.
    bool Command(UINT nId, CPoint pt = CPoint()) { return ExecuteCanvasCommand(nId, Context(), pt); }

    std::string Forward(int nKind) {
        // Both are picked before the case is known, so they draw their numbers even for cases that
        // use neither. Either can be null. The name returned is only for the log and messages, and
        // is given even when the case found nothing to act on.
        CElement* pElement = Any<CElement>(m_net.Elements());
        CConnector* pConnector = Any<CConnector>(m_net.Connectors());
        switch (nKind % 20) {
        case 0:
            // A condition, an action and a compound each come up one time in three: the first Pick
            // settles a third, the second halves the remaining two thirds.
            Command(Pick(3) == 0 ? ID_INSERT_CONDITION : Pick(2) ? ID_INSERT_ACTION : ID_INSERT_COMPOUND,
                    RandomPoint());
            return "insert";
        case 1:
        case 2:
            // The offsets run from -40 to 40 in both directions and can both be 0, so a drag that
            // ends where it began is among the moves tried.
            if (pElement)
                Drag(GraphKeys(), pElement->GetCenter(), pElement->GetCenter() + CPoint(Pick(81) - 40, Pick(81) - 40));
            return "move";
        case 3:
        case 4: {
            // This may be the same element as pElement, so a connection from an element to itself
            // is tried too.
            CElement* pTo = Any<CElement>(m_net.Elements());
            if (pElement && pTo) {
                GraphKeys ctrl;
                ctrl.bCtrl = true;
                Drag(ctrl, pElement->GetCenter(), pTo->GetCenter());
            }
            return "connect";
        }
        case 5: {
            if (!pConnector)
                return "reconnect";
            CElement* pTo = Any<CElement>(m_net.Elements());
            // Three times in four the end is dropped on an element's centre, else on a random
            // point. With no element left it is the random point, and Pick(4) is not drawn.
            const CPoint target = pTo && Pick(4) ? pTo->GetCenter() : RandomPoint();
            const CRect handle = Pick(2) ? pConnector->GetEndHandleRect() : pConnector->GetStartHandleRect();
            Drag(GraphKeys(), handle.CenterPoint(), target);
            return "reconnect";
        }
        case 6:
            // The cast gives both branches a common type, as an element pointer and a connector
            // pointer do not convert to each other.
            SelectOnly(Pick(2) ? static_cast<CDrawable*>(pElement) : pConnector);
            Command(ID_EDIT_DELETE);
            return "delete";
        case 7:
            SelectOnly(pElement);
            if (pElement && Pick(2) && pConnector)
                pConnector->Select(true);
            if (m_net.HasSelection()) {
                // The data has to be made before the delete, while the selected objects are still
                // on the canvas.
                m_pClipboard = CanvasEditCommands::MakeMimeData(m_net);
                Command(ID_EDIT_DELETE);
            }
            return "cut";
        case 8:
            // The picked element is copied first and so replaces the earlier clipboard. On a
            // canvas without elements nothing is copied and the data of an earlier cut or copy is
            // pasted, which can fill a canvas again after a "delete all".
            SelectOnly(pElement);
            if (m_net.HasSelection())
                m_pClipboard = CanvasEditCommands::MakeMimeData(m_net);
            if (m_pClipboard)
                CanvasEditCommands::Paste(m_net, m_pClipboard.get());
            return "paste";
        case 9:
            SelectOnly(pConnector);
            // The ids count up from ID_SET_PRIORITY_FIRST, one for each connector leaving the
            // start element: with three of them the offset is 0, 1 or 2. A connector without a
            // start has no such list and is passed over.
            if (pConnector && pConnector->m_pStart)
                Command(ID_SET_PRIORITY_FIRST + UINT(Pick(int(pConnector->m_pStart->m_outgoing.size()))));
            return "set priority";
        case 10: {
            CText* pText = Any<CText>(m_net.Texts());
            if (!pText || Pick(3) == 0) {
                // A new text typed at a point, or left empty.
                auto pNew = std::make_unique<CText>();
                const CPoint p = RandomPoint();
                // For p = (100,100) the text starts as the box (100,92)-(110,102), and the commit
                // below passes (100,92)-(140,110) as the edited size.
                pNew->m_rect = CRect(p.x, p.y - 8, p.x + 10, p.y + 2);
                pNew->m_nHandle = kTextHidden;
                CText* pAdded = m_net.AddText(std::move(pNew));
                // One time in four the new text stays empty. It was already added to the network
                // above, so the commit has to take it off again or record it; otherwise Step
                // reports an unrecorded change.
                const CString str = Pick(4) ? CString("typed") : CString();
                CommitTextEdit(m_net, *pAdded, true, str, CRect(p.x, p.y - 8, p.x + 40, p.y + 10), CString(),
                               pAdded->m_rect);
                return "new text";
            }
            // The old text and box are copied before the commit, which needs them next to the new
            // ones. After the commit only str is looked at, not pText, as a text that was emptied
            // may be gone.
            const CString original = pText->m_strText;
            const CRect rcOriginal = pText->m_rect;
            pText->m_nHandle = kTextHidden;
            const CString str = Pick(3) == 0 ? CString() : original + "\r\nmore";
            CommitTextEdit(m_net, *pText, false, str, rcOriginal, original, rcOriginal);
            return str.IsEmpty() ? "text emptied" : "text typed";
        }
        case 11: {
            // A frame around two elements, or one taken apart, or its mode.
            CSubBehavior* pFrame = Any<CSubBehavior>(m_net.Frames());
            if (pFrame && Pick(2)) {
                SelectOnly(pFrame);
                // Half of these take the frame apart; the others set one of three modes, whose ids
                // have to follow ID_EXEC_MULTI_TICK without a gap.
                Command(Pick(2) ? ID_DESTROY_SUBBEHAVIOR : ID_EXEC_MULTI_TICK + UINT(Pick(3)));
                return "frame edit";
            }
            SelectOnly(pElement);
            // The second pick can hit the same element again, in which case the frame is asked for
            // around a single one.
            if (CElement* pOther = Any<CElement>(m_net.Elements()))
                pOther->Select(true);
            Command(ID_CREATE_SUBBEHAVIOR);
            return "create frame";
        }
        case 12: {
            GraphKeys copy;
            copy.bCtrl = copy.bShift = true;
            if (pElement)
                Drag(copy, pElement->GetCenter(), pElement->GetCenter() + CPoint(Pick(121) - 60, Pick(121) - 60));
            return "copy drag";
        }
        case 13:
            SelectOnly(pElement);
            // Pick(4) gives 0 to 3, so the arrows of GraphArrow have to keep these four values.
            m_gi.OnArrowKey(GraphArrow(Pick(4)));
            return "arrow";
        case 14: {
            static const UINT kIds[] = {ID_INITIAL, ID_FINAL, ID_CATCH, ID_ALWAYS};
            SelectOnly(pElement);
            // The 4 has to follow the length of the table above, as the 6 in the next case follows
            // its own. Without an element the command is sent with nothing selected.
            Command(kIds[Pick(4)]);
            return "role";
        }
        case 15: {
            static const UINT kIds[] = {ID_INTERRUPT, ID_STRAIGHT, ID_COUNTER_CLOCKWISE, ID_CLOCKWISE,
                                        ID_INCREMENT_PRIORITY, ID_DECREMENT_PRIORITY};
            SelectOnly(pConnector);
            Command(kIds[Pick(6)]);
            return "connector edit";
        }
        case 16:
            SelectOnly(Pick(2) ? static_cast<CDrawable*>(pElement) : pConnector);
            // Either one of three label modes, with ids counted up from ID_LABEL_FULL, or a
            // comment. The comment is always the same, so giving it to an object that already has
            // it is tried as well.
            if (Pick(2))
                Command(ID_LABEL_FULL + UINT(Pick(3)));
            else if (CanvasViewState().pCurrent)
                ApplyComment(Context(), "noted");
            return "label";
        case 17:
            SelectOnly(pElement);
            if (pElement)
                ApplyExpressionField(Context(), Pick(2) ? CString("Wait()") : CString("Flee(1, 2)"));
            return "expression";
        case 18: {
            // The connector tool from an element to a point or an element.
            m_host.connectorMode = true;
            const CPoint from = pElement ? pElement->GetCenter() : RandomPoint();
            Drag(GraphKeys(), from, RandomPoint());
            // Has to be switched off again, or the plain drags of later steps would still be made
            // with the connector tool.
            m_host.connectorMode = false;
            return "connector tool";
        }
        // Reached only by remainder 19. The whole canvas has to go in one command, as Step accepts
        // no more than one, and later steps meet an empty canvas until an undo, insert or paste
        // brings something back.
        default:
            m_net.Select(true);
            m_gi.UpdateSelection();
            Command(ID_EDIT_DELETE);
            return "delete all";
        }
    }

    std::string Check(int nStep, const std::string& strOp, int nPos) {
        // A position below m_nOldest turns into a huge unsigned number here, so the single
        // comparison below catches both ends of the range.
        const size_t i = size_t(nPos - m_nOldest);
        if (i >= m_states.size())
            return Describe(nStep, strOp, "history position outside what was recorded");
        // Comes before the index check because it lays out the whole canvas, so the bounds
        // compared there are the final ones.
        const std::vector<uint8_t> bytes = CanvasBytes(m_net);
        if (std::string s = CheckIndexes(m_net, RandomWindow()); !s.empty())
            return Describe(nStep, strOp, s);
        if (bytes != m_states[i])
            return Describe(nStep, strOp,
                            "did not give back the canvas of history point " + std::to_string(nPos) + ":\n" +
                                m_dumps[i] + "but:\n" + DescribeCanvas(m_net));
        return std::string();
    }
    static std::string Describe(int nStep, const std::string& strOp, const std::string& what) {
        std::ostringstream out;
        out << "step " << nStep << " (" << strOp << "): " << what;
        return out.str();
    }

    // Borrowed: the behavior or project that owns the network has to outlive the session.
    CNetwork& m_net;
    std::mt19937 m_rng;
    std::mt19937 m_viewRng;
    // Declared before m_gi, which is built with a reference to it; members are constructed in the
    // order of their declaration.
    CFakeHost m_host;
    CGraphInteraction m_gi{m_host};
    std::vector<std::vector<uint8_t>> m_states;   // the image at each history point still held
    std::vector<std::string> m_dumps;
    // Stays 0 throughout, since at the limit the images move down and the positions do not.
    int m_nOldest = 0;
    std::unique_ptr<QMimeData> m_pClipboard;
    std::ostringstream m_log;
};

class CanvasHistoryRandomTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        // The application object has to exist before text is painted, as Qt needs it for fonts.
        UiApp();
        SetDebugModeFlag(false);
        // The view state is shared by the whole process, and pCurrent in it could still point into
        // a canvas of an earlier test.
        CanvasViewState() = CCanvasViewState();
        m_behavior = ReadSampleBehavior("Patrol.btn");
        // A fatal failure in SetUp keeps the test body from running, so the body can use
        // m_behavior and its first canvas without asking again.
        ASSERT_TRUE(m_behavior);
        ASSERT_GE(m_behavior->GetPolymorphismCount(), 1);
    }
    // Runs before the fixture frees m_behavior, so the shared state does not keep a pointer to an
    // object that is about to go.
    void TearDown() override { CanvasViewState() = CCanvasViewState(); }
    std::unique_ptr<CBehavior> m_behavior;
};

TEST_P(CanvasHistoryRandomTest, UndoAndRedoGiveBackEveryCanvasOfTheHistory) {
    CNetwork& net = *m_behavior->GetPolymorphism(0);
    CRandomSession session(net, GetParam());
    for (int nStep = 0; nStep < 500; ++nStep) {
        const std::string problem = session.Step(nStep);
        // Stops at the first bad step, since the images kept would no longer fit the canvas after
        // it. The log lists the steps that led there.
        ASSERT_TRUE(problem.empty()) << "seed " << GetParam() << ", " << problem << "\n" << session.Log();
    }
    const std::string problem = session.UnwindAndReplay();
    EXPECT_TRUE(problem.empty()) << "seed " << GetParam() << ", " << problem;
}

// 1, 12, 42, 60, 114, 303, 390 and 601 each found a fault once: a drag that
// brought objects to the front for good, frames coming back in another order,
// with their members in another order or with swapped ids, an end moved to
// another element at the same point going unrecorded, and boxes left of or
// above the origin moving by one when laid out again.
INSTANTIATE_TEST_SUITE_P(Seeds, CanvasHistoryRandomTest,
                         ::testing::Values(1u, 2u, 3u, 7u, 12u, 42u, 60u, 114u, 303u, 390u, 601u, 2026u));

}  // namespace

#ifdef ORVALENT_GENERATED_CANVASES
namespace {

// The same random histories on canvases shaped like users' own, from the
// benchmarks' project generator: compound actions, twin pairs, loops, frames,
// texts with CR LF and connectors with bindings and priorities.
class CanvasHistoryGeneratedTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        UiApp();
        SetDebugModeFlag(false);
        CanvasViewState() = CCanvasViewState();
    }
    void TearDown() override { CanvasViewState() = CCanvasViewState(); }
};

TEST_P(CanvasHistoryGeneratedTest, UndoAndRedoGiveBackEveryCanvasOfTheHistory) {
    // Owns the generated canvases, so it is declared outside the loop and outlives each session.
    CProjectBar bar(CString(ORVALENT_TEST_DATA_DIR));
    CGeneratedShape shape;
    shape.nBehaviors = 3;
    shape.nElementsEach = 90;
    shape.nDeclarations = 10;
    shape.nGlobals = 8;
    // The seed shapes the project as well as the steps, so each parameter tests another canvas and
    // not just another sequence on the same one.
    shape.nSeed = GetParam();
    GenerateProject(bar, shape);
    CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
    ASSERT_GE(behaviors.GetBehaviorCount(), 2);
    CBehavior& behavior = *behaviors.GetBehavior(1);
    // As the editor does when it shows a behaviour: rectangles that call one get
    // their thick border (and their frames a pixel more) before any edit.
    behavior.RelinkNodes(bar.GetCatalog());
    for (int p = 0; p < behavior.GetPolymorphismCount(); ++p) {
        CNetwork& net = *behavior.GetPolymorphism(p);
        // Each polymorphism has its own history and gets a new session. Adding p gives it other
        // steps too: with seed 3 the first runs with 3 and the second with 4.
        CRandomSession session(net, GetParam() + uint32_t(p));
        for (int nStep = 0; nStep < 300; ++nStep) {
            const std::string problem = session.Step(nStep);
            ASSERT_TRUE(problem.empty()) << "seed " << GetParam() << ", polymorphism " << p << ", " << problem
                                         << "\n" << session.Log();
        }
        const std::string problem = session.UnwindAndReplay();
        EXPECT_TRUE(problem.empty()) << "seed " << GetParam() << ", polymorphism " << p << ", " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CanvasHistoryGeneratedTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
#endif

namespace {

// A condition inserted and connected to two rectangles; undoing past the insert
// and redoing everything gives the connected canvas back, both ends attached.
TEST(CanvasHistory, RedoReattachesConnectorsOfARecreatedCondition) {
    UiApp();
    SetDebugModeFlag(false);
    CanvasViewState() = CCanvasViewState();
    std::unique_ptr<CBehavior> behavior = ReadSampleBehavior("Patrol.btn");
    ASSERT_TRUE(behavior);
    CNetwork& net = *behavior->GetPolymorphism(0);
    CFakeHost host;
    host.client = CSize(net.m_nWidth, net.m_nHeight);
    CGraphInteraction gi(host);
    gi.SetNetwork(&net);
    // Collected before the insert, so the new condition is not among them and cannot be chosen as
    // its own target.
    const std::vector<CElement*> rectangles = ObjectsOf<CElement>(net.Elements());
    ASSERT_GE(rectangles.size(), 2u);

    CCanvasCommandContext context;
    context.pNetwork = &net;
    context.bEditable = true;
    context.bCanvasFocus = true;
    ASSERT_TRUE(ExecuteCanvasCommand(ID_INSERT_CONDITION, context, CPoint(700, 200)));
    gi.UpdateSelection();
    auto* pCondition = dynamic_cast<CElement*>(CanvasViewState().pCurrent);
    ASSERT_NE(pCondition, nullptr);
    GraphKeys ctrl;
    ctrl.bCtrl = true;
    for (CElement* pTarget : {rectangles[0], rectangles[1]}) {
        gi.OnLButtonDown(ctrl, pCondition->GetCenter());
        gi.OnMouseMove(ctrl, pTarget->GetCenter());
        gi.OnLButtonUp(ctrl, pTarget->GetCenter());
    }
    // One command for the insert and one for each of the two connectors. The three undos and redos
    // below rely on this count.
    ASSERT_EQ(net.GetHistoryPos(), 3);
    const std::vector<uint8_t> connected = CanvasBytes(net);

    // The third undo takes the condition itself away, and the redo may bring it back as another
    // object. pCondition is therefore not used from here on.
    for (int i = 0; i < 3; ++i)
        net.Undo();
    for (int i = 0; i < 3; ++i)
        net.Redo();
    EXPECT_EQ(CanvasBytes(net), connected);
    int nAttached = 0;
    // Counts connectors attached at both ends whose ends are of different classes, as a condition
    // and a rectangle are. The expected 2 holds as long as the sample's own connectors join
    // elements of the same class.
    for (CConnector* c : ObjectsOf<CConnector>(net.Connectors()))
        nAttached += c->m_pStart && c->m_pEnd && c->m_pStart->GetRuntimeClass() != c->m_pEnd->GetRuntimeClass();
    EXPECT_EQ(nAttached, 2);
}

}  // namespace
