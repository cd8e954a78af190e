/*
 * Feeds the same bytes to the layout readers as text and then as an archive. All loads share one
 * skeleton tree and one layouts object, so a later load meets whatever the earlier ones left
 * behind, and the closing save has to cope with that mixture. An exception from the first archive
 * load skips the second but not the save.
 */
#include "model/project/CatalogTree.h"
#include "model/project/TreeCtrlInterface.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCatTreeCtrl tree;
    tree.BuildSkeleton();
    CTreeCtrlInterface layouts;
    layouts.SetTreeCtrl(&tree);

    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        if (layouts.LoadText(in, tree.m_hProjectActions, TRUE))
            layouts.LoadText(in, tree.m_hConstants, FALSE);
    }
    {
        std::istringstream in(text);
        layouts.LoadText(in, nullptr, FALSE);
    }
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        layouts.LoadArchive(ar, tree.m_hBehaviors);
        layouts.LoadArchive(ar, tree.m_hGlobals);
    } catch (const CException&) {
        // Refused as damaged: what the project reader reports.
    }
    // Whatever was loaded must save again.
    std::ostringstream out;
    layouts.SaveText(out, nullptr, TRUE, TRUE);
    return 0;
}
