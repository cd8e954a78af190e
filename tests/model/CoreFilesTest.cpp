// The core files the program ships (res/base.dat, res/base.tpd) are exactly what
// the writers produce for the core content below. Run with
// ORVALENT_WRITE_CORE_FILES=1 to write them again after the content changed.
#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using projtest::CTempDir;

namespace {

// The core predicates: the engine's message and blackboard queries.
struct CorePredicate {
    const char* name;
    int nReturnType;
};
constexpr CorePredicate kCorePredicates[] = {
    {"GetMsgData", 5}, {"GetMsgSender", 2}, {"GetMsgType", 6}, {"NumMembers", 6}, {"ReadBBoard", 5},
};

CString SourceFile(const char* name) { return CString(ORVALENT_TEST_DATA_DIR) + "/../../res/" + name; }

}  // namespace

TEST(CoreFiles, ShippedFilesAreWhatTheWritersProduce) {
    CTempDir dir;
    CMessageBoxRecorder messages;   // no core files in the empty program folder
    CProjectBar bar(dir.MakeDir("program"));
    bar.NewProject();
    CModule& core = bar.GetCatalog().GetModules().GetCore();
    CCatTreeCtrl& tree = bar.GetCatalogTree();
    int nId = 0;
    for (const CorePredicate& p : kCorePredicates) {
        auto pDecl = std::make_unique<CFunction>();
        pDecl->SetName(p.name);
        pDecl->SetReturnType(p.nReturnType);
        pDecl->SetCore(true);
        pDecl->SetId(nId++);
        const CFunction* pAdded = core.AddPredicate(std::move(pDecl));
        tree.InsertItem(pAdded->GetDisplayName(), kCatCorePredicate, kCatCorePredicate, tree.m_hCorePredicates);
    }
    const CString apd = dir.Path("base.dat");
    const CString tpd = dir.Path("base.tpd");
    ASSERT_TRUE(bar.WriteApd(apd, true, false));
    ASSERT_TRUE(bar.WriteTpd(tpd, true));

    if (const char* psz = std::getenv("ORVALENT_WRITE_CORE_FILES"); psz && *psz == '1') {
        projtest::WriteFile(SourceFile("base.dat"), projtest::ReadFile(apd));
        projtest::WriteFile(SourceFile("base.tpd"), projtest::ReadFile(tpd));
    }
    EXPECT_EQ(projtest::ReadFile(SourceFile("base.dat")), projtest::ReadFile(apd));
    EXPECT_EQ(projtest::ReadFile(SourceFile("base.tpd")), projtest::ReadFile(tpd));

    // And they read back into a new project.
    CProjectBar shipped(dir.Path());
    shipped.NewProject();
    EXPECT_EQ(shipped.GetCatalog().GetModules().GetCore().GetPredicates().GetCount(), 5);
    EXPECT_TRUE(shipped.GetCatalogTree().FindItem("GetMsgType : integer", shipped.GetCatalogTree().m_hCorePredicates));
}
