#pragma once
// What the window tests share: one QApplication on the offscreen platform, and a
// saved project in a temporary folder with the core files beside a fake program.
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"
#include "model/decl/Variable.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

inline QApplication& UiApp() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* pApp = new QApplication(argc, argv);
    return *pApp;
}

class SavedProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiApp();
        m_root = std::filesystem::temp_directory_path() /
                 ("orvalent-ui-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "program");
        std::filesystem::create_directories(m_root / "project");
        const std::filesystem::path res = std::filesystem::path(ORVALENT_TEST_DATA_DIR) / ".." / ".." / "res";
        std::filesystem::copy_file(res / "base.dat", m_root / "program" / "base.dat");
        std::filesystem::copy_file(res / "base.tpd", m_root / "program" / "base.tpd");

        // Demo: the behaviours Main (one rectangle that starts and ends) and Patrol,
        // and the global Speed.
        CProjectBar bar(Program());
        bar.NewProject();
        CCatTreeCtrl& tree = bar.GetCatalogTree();
        std::unique_ptr<CFunction> patrol = bar.CreateEmptyBehavior("Patrol");
        ASSERT_TRUE(patrol);
        tree.InsertFunctionItem(tree.m_hBehaviors, *patrol);
        GetBehaviorComposite(bar.GetCatalog()).Add(std::move(patrol));
        // Each canvas gets the one rectangle it needs to compile: where it starts and ends.
        for (const char* pszName : {"Main", "Patrol"}) {
            CBehavior* pBehavior = GetBehaviorComposite(bar.GetCatalog()).FindBehavior(pszName);
            ASSERT_TRUE(pBehavior && pBehavior->GetPolymorphismCount() == 1);
            auto node = std::make_unique<CNode>();
            node->m_bInitial = 1;
            node->m_bFinal = 1;
            pBehavior->GetPolymorphism(0)->AddElement(std::move(node));
        }
        auto speed = std::make_unique<CGlobal>();
        speed->SetName("Speed");
        speed->SetInitialValue("0");
        tree.InsertItem(speed->GetDisplayText(), kCatGlobal, kCatGlobal, tree.m_hGlobals, TVI_LAST);
        bar.GetCatalog().GetGlobals().Add(std::move(speed));
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::permissions(m_root / "project" / "Demo.dqx", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_root, error);
    }

    CString Program() const { return CString((m_root / "program").string()); }
    CString Project() const { return CString((m_root / "project" / "Demo.dqx").string()); }
    CString ProjectFile(const char* pszName) const { return CString((m_root / "project" / pszName).string()); }

    std::filesystem::path m_root;
};
