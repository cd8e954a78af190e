// A type file's bytes: the version, the body into a catalog, the layout after it.
#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "model/project/StreamHelpers.h"
#include "model/project/TpdFile.h"
#include "model/project/TreeCtrlInterface.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    s_pMessages->Clear();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int32_t nVersion = 0;
    // One stream serves the whole run: the version, the types and the layout are read in turn,
    // each from where the one before stopped. A version outside 1 to 5 ends the run before the
    // body reader sees it.
    if (!ReadDecimal(in, nVersion) || nVersion < 1 || nVersion > 5)
        return 0;
    std::vector<std::unique_ptr<CUserType>> types;
    if (!ReadTpdBody(in, nVersion, false, types))
        return 0;
    CCatalog catalog;
    for (auto& pType : types)
        catalog.AddType(std::move(pType));
    CCatTreeCtrl tree;
    tree.BuildSkeleton();
    CTreeCtrlInterface layouts;
    layouts.SetTreeCtrl(&tree);
    // The result is not looked at, since a refused layout is as acceptable here as a loaded one.
    layouts.LoadText(in, tree.m_hTypes, FALSE);
    return 0;
}
