// Reads arbitrary bytes as a behaviour file and, when they pass, writes the
// behaviour back and reads that again: a damaged file must be refused with an
// exception, never crash, hang or leak, and whatever is accepted must stay
// readable once saved.
#include "model/Behavior.h"
#include "model/LoadException.h"
#include "model/Network.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* quiet = new CMessageBoxRecorder;   // old type ids may complain
    quiet->Clear();
    std::unique_ptr<CBehavior> pBehavior;
    try {
        CMemFile file(data, size);
        pBehavior = ReadBehaviorImage(file);
    } catch (const CException&) {
        return 0;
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
    return 0;
}
