// Feeds arbitrary bytes to the readers of declaration composites, variable lists
// and the type registry's record. The first byte picks the reader and the file
// versions; the rest is the archive. Every outcome but an archive failure or a
// clean read is a fault.
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/project/LoadContext.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static CMessageBoxRecorder* s_boxes = new CMessageBoxRecorder;   // old ids may ask
    s_boxes->Clear();
    const uint8_t selector = data[0];
    CLoadContext context;
    context.versions.nDqx = (selector & 0x10) ? 20 : 5;
    context.versions.nBtn = (selector & 0x20) ? 16 : 6;

    CTypeManager types;
    types.AddBuiltInTypes();
    CCatalog catalog;
    CCheckingContextScope scope(&catalog, &types, nullptr);
    try {
        CMemFile file(data + 1, size - 1);
        CArchive ar(&file, CArchive::load);
        ar.SetContext(&context);
        switch (selector & 0x07) {
        case 0: {
            auto root = ar.ReadNewObject<CFunctionComposite>();
            break;
        }
        case 1: catalog.GetGlobals().Serialize(ar); break;
        case 2: {
            CVariables<CParam> params;
            params.Serialize(ar);
            break;
        }
        case 3: {
            CVariables<CMemberVariable> members;
            members.Serialize(ar);
            break;
        }
        case 4: types.Serialize(ar); break;
        default: {
            CFunction declaration;
            declaration.Serialize(ar);
            break;
        }
        }
    } catch (const CArchiveException&) {
    }
    return 0;
}
