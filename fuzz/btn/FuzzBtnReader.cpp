// Reads arbitrary bytes as a behaviour file and as a canvas image (clipboard,
// paste and delete snapshots). A damaged input must be refused with an
// exception, never crash, hang or leak; a behaviour that is accepted must write
// and read back; a refused image must leave the canvas it was read into as it was.
#include "model/canvas/Behavior.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/project/LoadException.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void ReadAsBehavior(const uint8_t* data, size_t size) {
    std::unique_ptr<CBehavior> pBehavior;
    try {
        CMemFile file(data, size);
        pBehavior = ReadBehaviorImage(file);
    } catch (const CException&) {
        return;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        ar.WriteObject(pBehavior.get());
        ar.Close();
    }
    out.SeekToBegin();
    try {
        ReadBehaviorImage(out);
    } catch (const CException&) {
        std::abort();   // what we write we must read
    }
}

void ReadAsImage(const uint8_t* data, size_t size) {
    CNetwork net;
    auto a = std::make_unique<CNode>();
    CElement* pA = net.AddElement(std::move(a));
    CElement* pB = net.AddElement(std::make_unique<CCondition>());
    CConnector* c = net.AddConnector(std::make_unique<CConnector>());
    c->SetStartElement(pA);
    c->SetEndElement(pB);
    net.AddText(std::make_unique<CText>());
    pB->Select(true);
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        net.SerializeSelected(ar);
    } catch (const CException&) {
        if (net.Elements().GetChildCount() != 2 || net.Connectors().GetChildCount() != 1 ||
            net.Texts().GetChildCount() != 1 || net.Frames().GetChildCount() != 0 || !pB->IsSelected() ||
            pA->IsSelected() || pA->m_outgoing.size() != 1 || c->m_pEnd != pB)
            std::abort();   // a refused image changed the canvas
        return;
    }
    // What was pasted can be copied and deleted again.
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        net.SerializeSelected(ar);
        ar.Close();
    }
    net.DetachSelected();
    net.DeleteSelected();
    net.ResetIds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* quiet = new CMessageBoxRecorder;   // old type ids may complain
    quiet->Clear();
    ReadAsBehavior(data, size);
    ReadAsImage(data, size);
    return 0;
}
