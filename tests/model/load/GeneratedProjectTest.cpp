// Generated projects load back as they were saved: every file reads, the
// counts survive, and a second save writes the same bytes. The same seed gives
// the same project.
#include "bench/generator/ProjectGenerator.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "tests/model/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using projtest::CTempDir;

// Keyed by bare file name, so two folders compare equal when they hold the same names and bytes,
// whatever their paths or the order the directory is listed in. Subfolders are not entered.
std::map<std::string, std::string> FolderBytes(const CString& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.GetString()))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = projtest::ReadFile(CString(entry.path().string().c_str()));
    return files;
}

// Direct children only, in the order the tree holds them.
std::vector<CString> ChildTexts(const CCatTreeCtrl& tree, HTREEITEM hParent) {
    std::vector<CString> texts;
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h))
        texts.push_back(tree.GetItemText(h));
    return texts;
}

// Everything but the seed is fixed, so a difference between two projects of this shape comes from
// the seed.
CGeneratedShape SmallShape(uint32_t nSeed) {
    CGeneratedShape shape;
    shape.nBehaviors = 6;
    shape.nElementsEach = 45;
    shape.nDeclarations = 12;
    shape.nGlobals = 8;
    shape.nSeed = nSeed;
    return shape;
}

// bRenamed: as if saved once before, so that a reopen and save writes the same
// bytes (the first save of a new project gives it the folder's .sim path).
CString SaveGenerated(const CTempDir& temp, const std::string& folder, const CGeneratedShape& shape,
                      bool bRenamed, CGeneratedCounts* pCounts = nullptr) {
    const CString dir = temp.MakeDir(folder);
    CProjectBar bar(temp.MakeDir("program"));
    const CGeneratedCounts counts = GenerateProject(bar, shape);
    if (pCounts)
        *pCounts = counts;
    // The same file name in each folder, since FolderBytes compares names as well as contents.
    const CString path = PathJoin(dir, "Gen.dqx");
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value. A failed save is recorded and the caller still gets the path.
    EXPECT_TRUE(bRenamed ? SaveGeneratedProject(bar, path) : bar.SaveProject(path, CString()));
    return path;
}

TEST(GeneratedProject, ReopensWithEverythingAndSavesTheSameBytes) {
    CMessageBoxRecorder messages;
    CTempDir temp;
    CGeneratedCounts counts;
    const CString path = SaveGenerated(temp, "a", SmallShape(3), true, &counts);
    EXPECT_GT(counts.nConnectors, counts.nElements);
    EXPECT_GT(counts.nFrames, 0);
    EXPECT_EQ(counts.nPolymorphisms, 9);

    // A fresh bar shares nothing with the one that generated the project, so what is checked below
    // came from the files. SaveGenerated has already made the program folder.
    CProjectBar bar(temp.Path("program"));
    ASSERT_TRUE(bar.OpenProject(path));
    CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
    ASSERT_EQ(behaviors.GetBehaviorCount(), 6);
    int nPolymorphisms = 0;
    for (int b = 0; b < behaviors.GetBehaviorCount(); ++b)
        nPolymorphisms += behaviors.GetBehavior(b)->GetPolymorphismCount();
    EXPECT_EQ(nPolymorphisms, counts.nPolymorphisms);
    // One stored text is checked too, as matching counts alone would not show damaged contents.
    EXPECT_EQ(behaviors.GetBehavior(1)->GetPolymorphism(1)->GetIndices().GetAt(0), CString("Fast"));

    // Its globals and constant are in the catalog tree, as a user's are.
    const CCatTreeCtrl& tree = bar.GetCatalogTree();
    EXPECT_EQ(ChildTexts(tree, tree.m_hGlobals).size(), 9u + 1u);   // and "Polymorphic"
    // Tree items are found by their full display text, name and type together, so the lookup goes
    // through the catalog's variable first.
    EXPECT_TRUE(tree.IsGlobal(tree.FindItem(bar.GetCatalog().GetGlobals().FindByName("gTarget")->GetDisplayText(),
                                            tree.m_hGlobals)));
    const std::vector<CString> constants = ChildTexts(tree, tree.m_hConstants);
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_EQ(constants[0], bar.GetCatalog().GetConstants().FindByName("MAX")->GetDisplayText());

    const CString copy = PathJoin(temp.MakeDir("b"), "Gen.dqx");
    // The comparison below depends on the project having been saved with bRenamed set; a first
    // save of a new project would not match.
    ASSERT_TRUE(bar.SaveProject(copy, path));
    EXPECT_EQ(FolderBytes(PathDirectory(copy)), FolderBytes(PathDirectory(path)));
}

TEST(GeneratedProject, SameSeedSameBytesOtherSeedOthers) {
    CMessageBoxRecorder messages;
    CTempDir temp;
    // The first two projects differ in folder alone, so their equality also shows that the folder
    // name does not reach the bytes. The third, with seed 6, proves that the seed does.
    const auto a = FolderBytes(PathDirectory(SaveGenerated(temp, "a", SmallShape(5), false)));
    const auto b = FolderBytes(PathDirectory(SaveGenerated(temp, "b", SmallShape(5), false)));
    const auto c = FolderBytes(PathDirectory(SaveGenerated(temp, "c", SmallShape(6), false)));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
