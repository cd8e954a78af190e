// A declaration file's bytes: the version, then the body as each kind of file
// reads it, and the folder layouts after it.
#include "model/project/ApdFile.h"
#include "model/project/LoadContext.h"
#include "model/project/CatalogTree.h"
#include "model/project/TreeCtrlInterface.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// The first reader checks the version; the loop then reads the same text once for each kind of
// file, with a fresh stream, body and context, so a text refused as one kind is still tried as the
// next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    s_pMessages->Clear();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    int32_t nVersion = 0;
    if (!PrepareApdText(bytes, text, nVersion) || nVersion < 1 || nVersion > 12)
        return 0;
    for (EApdKind kind : {EApdKind::core, EApdKind::project, EApdKind::module}) {
        std::istringstream in(text);
        // The text still starts with a number, which has to be read past before the body reader
        // takes over the stream.
        int32_t skipped = 0;
        in >> skipped;
        CApdBody body;
        CLoadContext context;
        if (!ReadApdBody(in, nVersion, kind, body, context))
            continue;
        CCatTreeCtrl tree;
        tree.BuildSkeleton();
        CTreeCtrlInterface layouts;
        layouts.SetTreeCtrl(&tree);
        // Both layouts come from one stream, so the second can be found only if the first was read
        // to its end.
        if (layouts.LoadText(in, tree.m_hProjectActions, TRUE))
            layouts.LoadText(in, tree.m_hConstants, FALSE);
    }
    return 0;
}
