// Any input must either load or be refused with CArchiveException; a crash, a
// hang, a leak or a huge allocation is a fault.
#include "ArchiveSample.h"

#include "platform/Archive.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadSampleImage(data, size);

    // The same bytes as a run of untyped object references, left for the archive
    // to clean up.
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        ar.SetMaxObjectDepth(200);
        while (ar.Remaining() > 0)
            ar.ReadObject(nullptr);
    } catch (const CArchiveException&) {
    }
    return 0;
}
