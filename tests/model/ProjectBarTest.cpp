// The project lifecycle: new project, save, open, save as, the fixed order of
// the files with their read-only refusals, older project files, damaged files
// and interrupted saves.
#include "model/project/ProjectBar.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/FileVersions.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/decl/TypeManager.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"

#include "DeclTestSupport.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

using projtest::BuildLines;
using projtest::CTempDir;
using projtest::Exists;
using projtest::ReadFile;
using projtest::SetReadOnly;
using projtest::WriteFile;

namespace {

// Stands in for the bar's host and records what the bar reports. The fixture gives the same
// instance to m_bar and to the bars made by Reopen, so a value read here comes from whichever bar
// called last.
class CRecordingHost : public CProjectBarHost {
public:
    void SetCompileMenuText(const CString& strText) override { m_strCompileText = strText; }
    void RequestClose() override { ++m_nCloseRequests; }
    void SaveBreakpoints(const CString& strDirectory) override { m_breakpointSaves.push_back(strDirectory); }

    // Overwritten by each call, so a test sees just the latest menu text.
    CString m_strCompileText;
    int m_nCloseRequests = 0;
    // Keeps the calls in order, so a test can look at the last directory or compare the whole list
    // after clearing it.
    std::vector<CString> m_breakpointSaves;
};

// Copies the recorded texts into plain strings, so a test can compare a whole sequence of messages
// at once or pick the first or last. Taking front() or back() needs at least one message.
std::vector<std::string> Texts(const CMessageBoxRecorder& recorder) {
    std::vector<std::string> texts;
    for (const auto& m : recorder.Messages())
        texts.push_back(m.text.GetString());
    return texts;
}

// Gives each test its own temporary folder with a private program directory, a message recorder
// and a bar that has no project yet. Tests call SaveNew or NewProject themselves, because the
// state before the first save matters to some of them.
class ProjectBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The build page is reached through a free function and is not a member of the fixture, so
        // lines left by an earlier test are cleared here.
        GetBuildPage().Clear();
        const CString program = m_dir.MakeDir("program");
        // The base files are copied so that a test can write-protect or rewrite them without
        // touching the resources in the source tree; ChangedCoreContentIsSavedOnlyWhereWritable
        // does both to base.dat.
        WriteFile(PathJoin(program, "base.dat"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.dat"));
        WriteFile(PathJoin(program, "base.tpd"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.tpd"));
        m_bar = std::make_unique<CProjectBar>(program);
        m_bar->SetHost(&m_host);
    }

    // A project saved for the first time into folder/Demo.dqx.
    CString SaveNew(const std::string& folder) {
        // The second argument of SaveProject is the path the project has so far: empty for a first
        // save as here, equal to the first argument for a plain save, and different from it for a
        // Save As. The check is EXPECT rather than ASSERT because ASSERT can only be used in
        // functions returning void.
        m_bar->NewProject();
        const CString path = PathJoin(m_dir.MakeDir(folder), "Demo.dqx");
        EXPECT_TRUE(m_bar->SaveProject(path, CString()));
        return path;
    }

    // Opens the project in a second bar with its own catalog, so what a test finds there came from
    // the files and not from the memory of m_bar. The bar is returned even if opening failed; the
    // failure is then reported by the EXPECT.
    std::unique_ptr<CProjectBar> Reopen(const CString& path) {
        auto bar = std::make_unique<CProjectBar>(m_dir.Path("program"));
        bar->SetHost(&m_host);
        EXPECT_TRUE(bar->OpenProject(path));
        return bar;
    }

    CBehaviorComposite& Behaviors(CProjectBar& bar) { return GetBehaviorComposite(bar.GetCatalog()); }

    // Members are destroyed in reverse order, so m_bar goes first, while the host it points to,
    // the message recorder and the folder still exist. Keep m_bar last.
    CTempDir m_dir;
    CMessageBoxRecorder m_messages;
    CRecordingHost m_host;
    std::unique_ptr<CProjectBar> m_bar;
};

}  // namespace

// Pins the state that other tests build on: one behaviour, one descriptor category and the default
// settings, with nothing marked as modified although content was created.
TEST_F(ProjectBarTest, NewProjectHasOneBehaviourAndDefaults) {
    m_bar->NewProject();
    CBehaviorComposite& behaviors = Behaviors(*m_bar);
    ASSERT_EQ(behaviors.GetBehaviorCount(), 1);
    const CBehavior* pMain = behaviors.GetBehavior(0);
    EXPECT_EQ(pMain->GetName(), "Main");
    ASSERT_EQ(pMain->GetPolymorphismCount(), 1);
    ASSERT_EQ(pMain->GetPolymorphism(0)->GetIndices().GetSize(), 1);
    // The index value and the polymorphic global checked below belong to the same descriptor
    // category: "Empty" on the canvas corresponds to the global "gEmpty".
    EXPECT_EQ(pMain->GetPolymorphism(0)->GetIndices().GetAt(0), "Empty");
    EXPECT_EQ(m_bar->GetCatalog().GetName(), "Untitled");
    EXPECT_EQ(m_bar->GetDqxVersion(), 1);
    EXPECT_FALSE(m_bar->GetModifiedFlag());
    // There is no simulation path before the first save, yet the menu text already shows a name
    // built from the title "Untitled".
    EXPECT_TRUE(m_bar->GetSimPath().IsEmpty());
    EXPECT_EQ(m_host.m_strCompileText, "&Compile Untitled.sim \tF7");
    EXPECT_EQ(m_bar->GetSettings().strServerAddress, "127.0.0.1");
    EXPECT_EQ(m_bar->GetSettings().nTimeout, 30);
    ASSERT_EQ(m_bar->GetCatalog().GetPolymorphicGlobals().GetSize(), 1);
    EXPECT_EQ(m_bar->GetCatalog().GetPolymorphicGlobals().GetAt(0)->GetName(), "gEmpty");
    EXPECT_EQ(m_bar->GetCatalog().GetModules().GetCore().GetPredicates().GetCount(), 5);
    EXPECT_EQ(m_bar->GetCatalogTree().GetMainBehaviorName(), "Main");
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(m_messages.Messages().empty()) << Texts(m_messages).front();
}

TEST_F(ProjectBarTest, DescriptorEditsReachTheCatalogAndEveryCanvas) {
    // The bar's descriptor tree edits the open project: its polymorphic globals
    // and every canvas's index values follow, also after another project opened.
    const CString path = SaveNew("d");
    // The reopened bar is used because opening replaces the project's content, and the tree must
    // be connected to the new content afterwards.
    auto bar = Reopen(path);
    CPolyTreeCtrl& poly = bar->GetDescriptorTree();
    const HTREEITEM hEmpty = poly.GetChildItem(poly.GetRootItem());
    ASSERT_TRUE(hEmpty);
    // A rename takes two steps, as in the user interface: the edit must be allowed to begin before
    // the new text is handed over.
    ASSERT_TRUE(poly.OnBeginLabelEdit(hEmpty));
    const CString strMood("Mood");
    ASSERT_TRUE(poly.OnEndLabelEdit(hEmpty, &strMood));
    ASSERT_EQ(bar->GetCatalog().GetPolymorphicGlobals().GetSize(), 1);
    // The global's name is the category's text with a "g" in front, so renaming "Empty" to "Mood"
    // turns "gEmpty" into "gMood".
    EXPECT_EQ(bar->GetCatalog().GetPolymorphicGlobals().GetAt(0)->GetName(), "gMood");
    const CBehavior* pMain = Behaviors(*bar).FindBehavior("Main");
    ASSERT_TRUE(pMain);
    EXPECT_EQ(pMain->GetPolymorphism(0)->GetIndices().GetAt(0), "Mood");
    EXPECT_TRUE(bar->IsModified());

    // Inserting a category adds a second global at the end, named after the default text with its
    // spaces kept.
    ASSERT_TRUE(poly.InsertDescriptorCategory());
    ASSERT_EQ(bar->GetCatalog().GetPolymorphicGlobals().GetSize(), 2);
    EXPECT_EQ(bar->GetCatalog().GetPolymorphicGlobals().GetAt(1)->GetName(), "gNew Descriptor Category");
    EXPECT_TRUE(m_messages.Messages().empty()) << Texts(m_messages).front();
}

TEST_F(ProjectBarTest, FirstSaveWritesEveryFile) {
    const CString path = SaveNew("p");
    const CString dir = PathDirectory(path);
    for (const char* name : {"Project.apd", "Demo.tpd", "Demo.dqx", "Main.btn"})
        EXPECT_TRUE(Exists(PathJoin(dir, name))) << name;
    const std::string dqx = ReadFile(path);
    // The first 17 bytes are the length 4 and "Main" (5 bytes), the marker -1 (4), the version
    // 0x14, which is 20, in little-endian order (4), and a global count of 0 (4). The explicit
    // length is needed because the literal contains zero bytes, at which a string built without it
    // would end.
    const std::string start("\x04Main\xff\xff\xff\xff\x14\0\0\0\0\0\0\0", 17);
    EXPECT_EQ(dqx.substr(0, 17), start);
    // The simulation path takes the folder and title of the project file, and the menu shows the
    // same name without the folder.
    EXPECT_EQ(m_bar->GetSimPath(), PathJoin(dir, "Demo.sim"));
    EXPECT_EQ(m_host.m_strCompileText, "&Compile Demo.sim \tF7");
    EXPECT_EQ(m_bar->GetCatalog().GetName(), "Demo");
    EXPECT_FALSE(m_bar->GetModifiedFlag());
    EXPECT_EQ(m_host.m_breakpointSaves.back(), dir);
}

TEST_F(ProjectBarTest, ReopenedProjectSavesTheSameBytes) {
    // Some content in every file: a global, a constant, an imported module, a
    // project type, folders in the trees and a descriptor hierarchy.
    m_bar->NewProject();
    CCatalog& catalog = m_bar->GetCatalog();
    auto pGlobal = std::make_unique<CGlobal>();
    pGlobal->SetName("Speed");
    pGlobal->SetType(0);
    pGlobal->SetInitialValue("1.5");
    pGlobal->SetDescription("m/s");
    catalog.GetGlobals().Add(std::move(pGlobal));
    auto pConstant = std::make_unique<CConstant>();
    pConstant->SetName("Max");
    pConstant->SetInitialValue("10");
    catalog.GetConstants().Add(std::move(pConstant));
    auto pColor = std::make_unique<CEnumType>();
    pColor->SetName("Color");
    // The id handed out by the type manager is stored in the type, so the manager and the catalog
    // refer to "Color" by the same number.
    pColor->m_nTypeId = m_bar->GetTypeManager().AddType("Color", false);
    // Names and values are parallel lists: "Red" at index 0 has the value "1" at index 0.
    pColor->m_names.Add("Red");
    pColor->m_values.Add("1");
    catalog.AddType(std::move(pColor));
    const CString module = m_dir.Path("Motion.apd");
    WriteFile(module, std::string("12\nActions\n1\n4 Walk\n0\n0 1 128 1\nPredicates\n0\n0\n0\n0\n"));
    // The module is read from outside the project folder. Saving then writes a Motion.apd beside
    // the project file, which is why that name appears in the comparisons below.
    ASSERT_TRUE(m_bar->ReadApd(module, false, false, true));
    CCatTreeCtrl& tree = m_bar->GetCatalogTree();
    // The layout is built directly in the tree: an empty folder, a folder holding an item, and
    // another empty folder, so both cases have to survive saving and opening.
    tree.InsertItem("Tools", kCatFolderClosed, kCatFolderClosed, tree.m_hBehaviors);
    tree.InsertItem("Speed : float", kCatGlobal, kCatGlobal, tree.InsertItem("Motion", kCatFolderClosed,
                                                                             kCatFolderClosed, tree.m_hGlobals));
    tree.InsertItem("Limits", kCatFolderClosed, kCatFolderClosed, tree.m_hConstants);
    CDescriptorHierarchies& descriptors = m_bar->GetDescriptors();
    // The new hierarchy adds a polymorphic global to the one every new project has, which gives
    // the count of 2 checked at the end.
    descriptors.InsertDescriptor(descriptors.InsertHierarchy("Mood", false), "Happy");
    m_bar->GetSettings().nPackagingMode = 2;
    m_bar->GetSettings().packages = {"a.bim", "b.bim"};
    m_bar->GetSettings().strServerAddress = "10.1.2.3";
    m_bar->GetSettings().nTimeout = 77;
    m_bar->GetSettings().bEnableClasses = 1;
    m_bar->GetSettings().bFullBindings = 1;
    const CString p = PathJoin(m_dir.MakeDir("p"), "Demo.dqx");
    ASSERT_TRUE(m_bar->SaveProject(p, CString()));

    // p -> q -> r: the second generation must equal the first byte for byte.
    auto q = Reopen(p);
    EXPECT_EQ(q->GetSettings().packages, (std::vector<CString>{"a.bim", "b.bim"}));
    EXPECT_EQ(q->GetSettings().nTimeout, 77);
    EXPECT_EQ(q->GetSettings().strServerAddress, "10.1.2.3");
    // A new project has two modules, so the imported Motion makes three.
    EXPECT_EQ(q->GetCatalog().GetModules().GetModuleCount(), 3);
    EXPECT_EQ(q->GetCatalog().GetConstants().GetSize(), 1);
    EXPECT_NE(q->GetCatalog().FindGlobal("Speed"), nullptr);
    EXPECT_NE(q->GetCatalog().FindEnumType("Color"), nullptr);
    CCatTreeCtrl& qTree = q->GetCatalogTree();
    // The search goes over all siblings and requires both the text and the folder kind; an
    // ordinary item called "Tools" would not count.
    bool bFoundTools = false;
    for (HTREEITEM h = qTree.GetChildItem(qTree.m_hBehaviors); h; h = qTree.GetNextSiblingItem(h))
        bFoundTools = bFoundTools || (qTree.GetItemText(h) == "Tools" && qTree.IsFolderItem(h));
    EXPECT_TRUE(bFoundTools);
    bool bFoundLimits = false;
    for (HTREEITEM h = qTree.GetChildItem(qTree.m_hConstants); h; h = qTree.GetNextSiblingItem(h))
        bFoundLimits = bFoundLimits || (qTree.GetItemText(h) == "Limits" && qTree.IsFolderItem(h));
    EXPECT_TRUE(bFoundLimits);
    const CString qPath = PathJoin(m_dir.MakeDir("q"), "Demo.dqx");
    // A Save As: the project now at p is written to q, and below the one at q is written to r.
    ASSERT_TRUE(q->SaveProject(qPath, p));
    auto r = Reopen(qPath);
    const CString rPath = PathJoin(m_dir.MakeDir("r"), "Demo.dqx");
    ASSERT_TRUE(r->SaveProject(rPath, qPath));
    for (const char* name : {"Demo.dqx", "Project.apd", "Motion.apd", "Demo.tpd", "Main.btn"}) {
        SCOPED_TRACE(name);
        const std::string qBytes = ReadFile(PathJoin(PathDirectory(qPath), name));
        // Without this check two empty files would pass as equal.
        EXPECT_FALSE(qBytes.empty());
        EXPECT_EQ(qBytes, ReadFile(PathJoin(PathDirectory(rPath), name)));
    }
    // (The first save writes Project.apd while the descriptor root still has the
    // new project's title, so that file differs by the root's text.)
    for (const char* name : {"Motion.apd", "Demo.tpd", "Main.btn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(PathJoin(PathDirectory(p), name)), ReadFile(PathJoin(PathDirectory(qPath), name)));
    }
    // The layouts came back under their parents.
    CPolyTreeCtrl& rPoly = r->GetDescriptorTree();
    const HTREEITEM hRMood = rPoly.FindItem("Mood", rPoly.GetRootItem());
    ASSERT_TRUE(hRMood);
    EXPECT_EQ(rPoly.GetItemText(rPoly.GetChildItem(hRMood)), "Happy");
    CCatTreeCtrl& rTree = r->GetCatalogTree();
    bool bFoundMotionFolder = false;
    // Finding the folder is not enough: its first child must be the global, which shows that the
    // nesting was restored and not just the two texts.
    for (HTREEITEM h = rTree.GetChildItem(rTree.m_hGlobals); h; h = rTree.GetNextSiblingItem(h))
        if (rTree.GetItemText(h) == "Motion")
            bFoundMotionFolder = rTree.GetItemText(rTree.GetChildItem(h)) == "Speed : float";
    EXPECT_TRUE(bFoundMotionFolder);
    EXPECT_EQ(r->GetCatalog().GetPolymorphicGlobals().GetSize(), 2);
}

// Uses write protection to make the save order visible: each refused file leaves one message, so
// the list of messages shows which files were tried and in what order.
TEST_F(ProjectBarTest, SavesInOrderAndRefusesReadOnlyFiles) {
    const CString path = SaveNew("p");
    const CString dir = PathDirectory(path);
    const CString module = m_dir.Path("Motion.apd");
    WriteFile(module, std::string("12\nActions\n0\nPredicates\n0\n0\n0\n0\n"));
    ASSERT_TRUE(m_bar->ReadApd(module, false, false, true));
    // This save puts Motion.apd into the project folder, where it can be write-protected below.
    ASSERT_TRUE(m_bar->SaveProject(path, path));
    const std::string oldApd = ReadFile(PathJoin(dir, "Project.apd"));

    // The flags are set by hand to make the declaration files due although their content has not
    // changed.
    m_bar->GetCatalog().SetProjectApdModified(true);
    m_bar->GetCatalog().SetProjectTpdModified(true);
    for (const char* name : {"Project.apd", "Motion.apd", "Demo.tpd", "Demo.dqx"})
        SetReadOnly(PathJoin(dir, name), true);
    m_messages.Clear();
    EXPECT_FALSE(m_bar->SaveProject(path, path));
    const CString tail(" is read-only.    \nCannot save.");
    // Comparing the whole list checks three things: the order is Project.apd, the module file,
    // then the type file; a refusal does not stop the next file from being tried; and Demo.dqx,
    // though write-protected too, is not reached.
    EXPECT_EQ(Texts(m_messages),
              (std::vector<std::string>{std::string(PathJoin(dir, "Project.apd") + tail),
                                        std::string(PathJoin(dir, "Motion.apd") + tail),
                                        std::string(PathJoin(dir, "Demo.tpd") + tail)}));
    // The TPD write failed, so the project file was not due; the refusals kept
    // every flag for the next try.
    EXPECT_TRUE(m_bar->GetCatalog().IsProjectApdModified());
    EXPECT_TRUE(m_bar->GetCatalog().IsProjectTpdModified());
    EXPECT_EQ(ReadFile(PathJoin(dir, "Project.apd")), oldApd);

    // The project file itself, once it is due.
    m_bar->SetModified(true);
    m_messages.Clear();
    EXPECT_FALSE(m_bar->SaveProject(path, path));
    // Only the last message is compared, because the declaration files are still write-protected
    // and still flagged, and they come before the project file.
    EXPECT_EQ(Texts(m_messages).back(), std::string(path + tail));
    EXPECT_TRUE(m_bar->GetModifiedFlag());

    // Writable again: everything goes through.
    for (const char* name : {"Project.apd", "Motion.apd", "Demo.tpd", "Demo.dqx"})
        SetReadOnly(PathJoin(dir, name), false);
    m_messages.Clear();
    EXPECT_TRUE(m_bar->SaveProject(path, path));
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_FALSE(m_bar->GetModifiedFlag());
}

TEST_F(ProjectBarTest, UnchangedProjectWritesNoProjectFile) {
    // SaveNew leaves the modified flag clear, and that is what keeps the project file from being
    // due.
    const CString path = SaveNew("p");
    // A write-protected project file would be refused if it were written.
    SetReadOnly(path, true);
    m_messages.Clear();
    EXPECT_TRUE(m_bar->SaveProject(path, path));
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Makes the write fail at three different steps. After each failure the old bytes must still be on
// disk and the flag still set, so that a later save tries again.
TEST_F(ProjectBarTest, InterruptedSaveKeepsTheOldFiles) {
    const CString path = SaveNew("p");
    const CString apd = PathJoin(PathDirectory(path), "Project.apd");
    const std::string oldApd = ReadFile(apd);
    auto pConstant = std::make_unique<CConstant>();
    pConstant->SetName("Max");
    pConstant->SetInitialValue("10");
    m_bar->GetCatalog().GetConstants().Add(std::move(pConstant));
    // The constant was added straight to the collection, so the file that holds it is marked by
    // hand.
    m_bar->GetCatalog().SetProjectApdModified(true);
    for (SafeWriteFault fault : {SafeWriteFault::write, SafeWriteFault::flush, SafeWriteFault::rename}) {
        m_messages.Clear();
        SetSafeWriteFaultForTesting(fault);
        EXPECT_FALSE(m_bar->SaveProject(path, path));
        EXPECT_EQ(ReadFile(apd), oldApd);
        EXPECT_TRUE(m_bar->GetCatalog().IsProjectApdModified());
        ASSERT_FALSE(m_messages.Messages().empty());
        // Only the first message is checked; a failed save may report more after it.
        EXPECT_EQ(Texts(m_messages).front(), "Failed to write actions and predicates to file \"" + std::string(apd) + "\"");
    }
    // The fault is set through a free function and the fixture does not undo it, so it is cleared
    // before the save that has to succeed.
    SetSafeWriteFaultForTesting(SafeWriteFault::none);
    EXPECT_TRUE(m_bar->SaveProject(path, path));
    // The bytes differ now because the added constant is finally in the file.
    EXPECT_NE(ReadFile(apd), oldApd);
    EXPECT_FALSE(m_bar->GetCatalog().IsProjectApdModified());
}

// A Save As that fails part-way (here its first file) wrote some files into
// the other folder; the project still lives where it was, as it was.
TEST_F(ProjectBarTest, AFailedSaveAsPutsBackWhatItChanged) {
    const CString path = SaveNew("p");
    CBehavior& main = *Behaviors(*m_bar).FindBehavior("Main");
    // Makes the canvas file due, so the failed save has canvas state that it could wrongly leave
    // changed: the flag, the file time and the title, all checked below.
    main.SetModified(true);
    const int64_t nTime = main.GetFileTime();
    const CString strSim = m_bar->GetSimPath();
    // SaveNew has already recorded a directory, which would hide whether the failed save added
    // one.
    m_host.m_breakpointSaves.clear();

    const CString other = PathJoin(m_dir.MakeDir("q"), "Other.dqx");
    SetSafeWriteFaultForTesting(SafeWriteFault::create);
    EXPECT_FALSE(m_bar->SaveProject(other, path));
    SetSafeWriteFaultForTesting(SafeWriteFault::none);
    // All paths and names must refer to the old location again. A leftover directory or title from
    // "q/Other" would send the next plain save to the wrong place.
    EXPECT_EQ(m_bar->GetProjectPath(), path);
    EXPECT_EQ(Behaviors(*m_bar).GetProjectDirectory(), PathDirectory(path));
    EXPECT_EQ(m_bar->GetCatalog().GetName(), "Demo");
    EXPECT_EQ(m_bar->GetSimPath(), strSim);
    // The version is the current one because SaveNew wrote the file, while a project that was
    // never saved reports 1.
    EXPECT_EQ(m_bar->GetDqxVersion(), kCurrentDqxVersion);
    EXPECT_FALSE(m_bar->GetModifiedFlag());
    EXPECT_FALSE(m_bar->GetCatalog().IsProjectApdModified());
    EXPECT_FALSE(m_bar->GetCatalog().IsProjectTpdModified());
    // The canvas must stay modified, since its change has not reached the project's own folder.
    EXPECT_TRUE(main.IsModified());
    EXPECT_EQ(main.GetFileTime(), nTime);
    EXPECT_EQ(main.GetFileTitle(), "Main");
    EXPECT_TRUE(m_host.m_breakpointSaves.empty()) << "no brkpts.dat beside the files of a failed Save As";

    // The next save goes to the project's folder.
    EXPECT_TRUE(m_bar->SaveProject(path, path));
    EXPECT_FALSE(main.IsModified());
    // After the successful save the remembered time is that of the file just written.
    EXPECT_EQ(main.GetFileTime(), GetFileModificationTime(PathJoin(PathDirectory(path), "Main.btn")));
    EXPECT_EQ(m_host.m_breakpointSaves, std::vector<CString>{PathDirectory(path)});
}

TEST_F(ProjectBarTest, ReadsOlderProjectFiles) {
    const CString dir = m_dir.MakeDir("old");
    // Version 4: declarations still in <title>.apd, no server, time-out or options.
    const CString v4 = PathJoin(dir, "Demo.dqx");
    WriteFile(v4, CBytes()
                      .Str("Main").I32(-1).I32(4)
                      .I32(0)              // globals
                      .I32(0)              // Behaviors layout
                      .Word(0)             // behaviour names
                      .Str("sim.exe").Str("-x").Str("")
                      .bytes());
    WriteFile(PathJoin(dir, "Demo.apd"), std::string("12\nActions\n0\nPredicates\n0\n1\n3 Max 6 2 100 \n0\n0\n0\n0\n"));
    auto bar = Reopen(v4);
    EXPECT_EQ(bar->GetDqxVersion(), 4);
    // Fields that version 4 lacks get the same defaults as a new project: this address and a
    // time-out of 30.
    EXPECT_EQ(bar->GetSettings().strServerAddress, "127.0.0.1");
    EXPECT_EQ(bar->GetSettings().nTimeout, 30);
    EXPECT_EQ(bar->GetSettings().nPackagingMode, 0);
    // The sum checks five options at once; one of them set to 1 would make it differ from 0.
    EXPECT_EQ(bar->GetSettings().bDisplayOnlyErrors + bar->GetSettings().bSuppressWarnings +
                  bar->GetSettings().bEnableModules + bar->GetSettings().bEnableClasses +
                  bar->GetSettings().bFullBindings,
              0);
    EXPECT_EQ(bar->GetSettings().strExecutable, "sim.exe");
    EXPECT_EQ(bar->GetCatalog().GetConstants().GetSize(), 1);
    EXPECT_EQ(BuildLines("Loaded DQX").back(), "Loaded DQX file (v4 *converted*) [" + std::string(v4) + "]");

    // Older than the version marker: no inline behaviours, no globals, the end.
    const CString v1 = PathJoin(dir, "Ancient.dqx");
    // The number after the main name is 0 and not the marker -1, so no version follows and the
    // file counts as version 1.
    WriteFile(v1, CBytes().Str("Main").I32(0).I32(0).bytes());
    auto ancient = Reopen(v1);
    EXPECT_EQ(ancient->GetDqxVersion(), 1);
    EXPECT_EQ(BuildLines("Loaded DQX").back(), "Loaded DQX file (v1 *converted*) [" + std::string(v1) + "]");
    EXPECT_EQ(ancient->GetSimPath(), PathJoin(dir, "Ancient.sim"));
}

TEST_F(ProjectBarTest, RefusesNewerProjectFiles) {
    const CString path = PathJoin(m_dir.MakeDir("new"), "Demo.dqx");
    // Version 21 is one above the 20 that a save writes, the smallest number that has to be
    // refused.
    WriteFile(path, CBytes().Str("Main").I32(-1).I32(21).I32(0).bytes());
    // Reopen is not used because it expects opening to succeed.
    CProjectBar bar(m_dir.Path("program"));
    bar.SetHost(&m_host);
    EXPECT_FALSE(bar.OpenProject(path));
    EXPECT_EQ(Texts(m_messages).back(), "Orvalent must be updated to open DQX file.   ");
    EXPECT_EQ(m_host.m_nCloseRequests, 1);
}

// Cuts the project file at each length from 0 to one byte short of the whole. Each cut must either
// open or be refused with a known message.
TEST_F(ProjectBarTest, RefusesEveryTruncatedProjectFile) {
    const CString path = SaveNew("p");
    const std::string bytes = ReadFile(path);
    const CString damaged = PathJoin(m_dir.MakeDir("d"), "Demo.dqx");
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        WriteFile(damaged, bytes.substr(0, n));
        m_messages.Clear();
        // A fresh bar for each length keeps the result of one damaged file from affecting the
        // next.
        CProjectBar bar(m_dir.Path("program"));
        if (bar.OpenProject(damaged))
            continue;   // cut inside the trailing layouts, which old files may lack
        ASSERT_FALSE(m_messages.Messages().empty());
        const std::string last = Texts(m_messages).back();
        // Two texts are accepted. The folder holds nothing but the project file, so a cut that
        // still reads far enough can stop at a neighbouring file that is not there. The rfind call
        // with position 0 tests whether the text starts with "Cannot find ".
        EXPECT_TRUE(last == "Format error in " + std::string(damaged) || last.rfind("Cannot find ", 0) == 0) << last;
    }
}

TEST_F(ProjectBarTest, DamagedDeclarationFilesAreRefusedWithTheirText) {
    const CString path = SaveNew("p");
    const CString dir = PathDirectory(path);
    const std::string apd = ReadFile(PathJoin(dir, "Project.apd"));
    const std::string tpd = ReadFile(PathJoin(dir, "Demo.tpd"));
    // The loop ends before the cut that removes just the last byte: a file of 10 bytes is tried
    // with lengths 0 to 8. Some cuts may still open; for the others the message has to name the
    // file at fault.
    for (size_t n = 0; n + 1 < apd.size(); ++n) {
        SCOPED_TRACE(n);
        WriteFile(PathJoin(dir, "Project.apd"), apd.substr(0, n));
        m_messages.Clear();
        CProjectBar bar(m_dir.Path("program"));
        if (!bar.OpenProject(path)) {
            EXPECT_EQ(Texts(m_messages).back(), "Format error in 'Project.apd' file.   ");
        }
    }
    // The whole file is put back first, otherwise a damaged Project.apd could be reported in place
    // of the type file.
    WriteFile(PathJoin(dir, "Project.apd"), apd);
    for (size_t n = 0; n + 1 < tpd.size(); ++n) {
        SCOPED_TRACE(n);
        WriteFile(PathJoin(dir, "Demo.tpd"), tpd.substr(0, n));
        m_messages.Clear();
        CProjectBar bar(m_dir.Path("program"));
        if (!bar.OpenProject(path)) {
            EXPECT_EQ(Texts(m_messages).back(), "Format error in TPD file.   ");
        }
    }
}

TEST_F(ProjectBarTest, StoredNamesStayInsideTheProjectFolder) {
    const CString path = SaveNew("p");
    const CString dir = PathDirectory(path);
    // A module file outside the project folder, named by the project file.
    WriteFile(m_dir.Path("Evil.apd"), std::string("12\nActions\n0\nPredicates\n0\n0\n0\n0\n"));
    const std::string dqx = ReadFile(path);
    // The module list is the second-last field; a new project has none (count 0),
    // followed by the registry's count 0.
    std::string patched = dqx.substr(0, dqx.size() - 8);
    // The new tail is a module count of 1, the length 7 with the seven characters "../Evil", and
    // four zero bytes for the registry count. The count is built with an explicit length so that
    // its zero bytes are kept.
    patched += std::string("\x01\0\0\0", 4) + "\x07../Evil" + std::string(4, '\0');
    WriteFile(path, patched);
    auto bar = Reopen(path);
    // The project still opens, with just the two modules a new project has. The message reports
    // the file as not found although it is on disk.
    EXPECT_EQ(bar->GetCatalog().GetModules().GetModuleCount(), 2);
    EXPECT_EQ(Texts(m_messages).back(), "Cannot find " + std::string(PathJoin(dir, "../Evil.apd")) + "     ");
}

TEST_F(ProjectBarTest, ChangedCoreContentIsSavedOnlyWhereWritable) {
    const CString path = SaveNew("p");
    const CString baseDat = m_dir.Path("program/base.dat");
    const std::string oldCore = ReadFile(baseDat);
    // Marks the core file as due without changing its content, so the successful save at the end
    // can be compared with the old bytes.
    m_bar->GetCatalog().SetBaseApdModified(true);
    SetReadOnly(baseDat, true);
    m_messages.Clear();
    EXPECT_FALSE(m_bar->SaveProject(path, path));
    EXPECT_EQ(Texts(m_messages).front(), std::string(baseDat + " is read-only.    \nCannot save."));
    EXPECT_TRUE(m_bar->GetCatalog().IsBaseApdModified());
    EXPECT_EQ(ReadFile(baseDat), oldCore);

    SetReadOnly(baseDat, false);
    EXPECT_TRUE(m_bar->SaveProject(path, path));
    EXPECT_FALSE(m_bar->GetCatalog().IsBaseApdModified());
    EXPECT_EQ(ReadFile(baseDat), oldCore);   // same content, same bytes
}

TEST_F(ProjectBarTest, OpeningReplacesTheOpenProject) {
    const CString a = SaveNew("a");
    auto pGlobal = std::make_unique<CGlobal>();
    pGlobal->SetName("OnlyInA");
    m_bar->GetCatalog().GetGlobals().Add(std::move(pGlobal));
    // Globals are stored in the project file, so that file has to be marked for the direct
    // addition above to be written.
    m_bar->SetModified(true);
    ASSERT_TRUE(m_bar->SaveProject(a, a));
    // The same bar starts over here. If NewProject kept anything of the first project, "OnlyInA"
    // would be saved into b and show up in the last part.
    m_bar->NewProject();
    const CString b = PathJoin(m_dir.MakeDir("b"), "Other.dqx");
    ASSERT_TRUE(m_bar->SaveProject(b, CString()));

    // Opens both projects in one bar, one after the other, unlike Reopen, because what is tested
    // is that the second replaces the first.
    ASSERT_TRUE(m_bar->OpenProject(a));
    EXPECT_EQ(m_bar->GetCatalog().GetName(), "Demo");
    EXPECT_NE(m_bar->GetCatalog().FindGlobal("OnlyInA"), nullptr);
    ASSERT_TRUE(m_bar->OpenProject(b));
    EXPECT_EQ(m_bar->GetCatalog().GetName(), "Other");
    EXPECT_EQ(m_bar->GetCatalog().FindGlobal("OnlyInA"), nullptr);
    // A count of 1 shows that the behaviours of the projects opened before were not kept beside
    // the new one.
    EXPECT_EQ(Behaviors(*m_bar).GetBehaviorCount(), 1);
    EXPECT_EQ(m_bar->GetCatalogTree().GetMainBehaviorName(), "Main");
}

TEST_F(ProjectBarTest, FollowsTheWriteProtectionOfItsFiles) {
    const CString path = SaveNew("p");
    auto bar = Reopen(path);
    EXPECT_FALSE(bar->IsDqxReadOnly());
    // The call returns false while nothing on disk has changed since opening, and true below, once
    // two files have become write-protected.
    EXPECT_FALSE(bar->RefreshReadOnlyFlags());
    SetReadOnly(path, true);
    SetReadOnly(PathJoin(PathDirectory(path), "Project.apd"), true);
    EXPECT_TRUE(bar->RefreshReadOnlyFlags());
    EXPECT_TRUE(bar->IsDqxReadOnly());
    EXPECT_TRUE(bar->IsProjectApdReadOnly());
    // Demo.tpd was left writable, so the flags are shown to be kept per file and not for the
    // project as a whole.
    EXPECT_FALSE(bar->IsProjectTpdReadOnly());
    // The trees see the same flags.
    EXPECT_TRUE(bar->GetCatalogTree().IsDqxReadOnly());
}

TEST_F(ProjectBarTest, ModuleFilesAreNeverWrittenOutsideTheProjectFolder) {
    const CString path = SaveNew("p");
    const CString module = m_dir.Path("Motion.apd");
    WriteFile(module, std::string("12\nActions\n0\nPredicates\n0\n0\n0\n0\n"));
    ASSERT_TRUE(m_bar->ReadApd(module, false, false, true));
    // Index 2 is the imported module, since a new project already has two. The new name would
    // place its file one folder above the project.
    m_bar->GetCatalog().GetModules().GetModule(2)->SetName("../Out");
    m_messages.Clear();
    EXPECT_FALSE(m_bar->SaveProject(path, path));
    // This is where "../Out.apd" would land when seen from the project folder.
    EXPECT_FALSE(Exists(m_dir.Path("Out.apd")));
    EXPECT_EQ(Texts(m_messages).front(), "Failed to write actions and predicates to file \"../Out.apd\"");
}

TEST_F(ProjectBarTest, ModuleKeepsItsStoredNameWhenItsFileDiffersInCase) {
    const CString path = SaveNew("p");
    const CString dir = PathDirectory(path);
    WriteFile(m_dir.Path("Motion.apd"), std::string("12\nActions\n1\n4 Walk\n0\n0 1 128 1\nPredicates\n0\n0\n0\n0\n"));
    ASSERT_TRUE(m_bar->ReadApd(m_dir.Path("Motion.apd"), false, false, true));
    ASSERT_TRUE(m_bar->SaveProject(path, path));
    // The project file still stores "Motion", while the file on disk is now "motion.apd". On a
    // case-sensitive file system an exact lookup would miss it.
    std::filesystem::rename(PathJoin(dir, "Motion.apd").GetString(), PathJoin(dir, "motion.apd").GetString());
    auto bar = Reopen(path);
    const CModule* pModule = bar->GetCatalog().GetModules().FindModule("Motion");
    ASSERT_NE(pModule, nullptr);
    // The single action shows that the renamed file was really read, and that "Motion" is not just
    // an empty module with the stored name.
    EXPECT_EQ(pModule->GetActions().GetCount(), 1);
}

TEST_F(ProjectBarTest, FailedProjectFileWriteKeepsTheOldFileAndTheFlag) {
    const CString path = SaveNew("p");
    const std::string oldDqx = ReadFile(path);
    // The settings are changed in place, past ApplySettings, so the project file is marked by hand
    // on the next line.
    m_bar->GetSettings().nTimeout = 5;
    m_bar->SetModified(true);
    for (SafeWriteFault fault : {SafeWriteFault::create, SafeWriteFault::rename}) {
        m_messages.Clear();
        SetSafeWriteFaultForTesting(fault);
        EXPECT_FALSE(m_bar->SaveProject(path, path));
        EXPECT_EQ(ReadFile(path), oldDqx);
        EXPECT_TRUE(m_bar->GetModifiedFlag());
        EXPECT_FALSE(m_messages.Messages().empty());
    }
    SetSafeWriteFaultForTesting(SafeWriteFault::none);
    EXPECT_TRUE(m_bar->SaveProject(path, path));
    EXPECT_NE(ReadFile(path), oldDqx);
    // Reading the file back shows that the value held through both failed saves is the one written
    // in the end.
    EXPECT_EQ(Reopen(path)->GetSettings().nTimeout, 5);
}

TEST_F(ProjectBarTest, AppliedSettingsMarkTheProjectFile) {
    SaveNew("p");
    CProjectSettings settings = m_bar->GetSettings();
    // Applying equal settings must not mark the project, or closing the settings without a change
    // would make the file due.
    m_bar->ApplySettings(settings);
    EXPECT_FALSE(m_bar->GetModifiedFlag());
    settings.strSimPath = "/out/Run.sim";
    settings.bEnableClasses = 1;
    m_bar->ApplySettings(settings);
    EXPECT_TRUE(m_bar->GetModifiedFlag());
    // Applied settings also reach other parts: the option turns on class support in the type
    // manager, and the menu shows the file name of the new path without its folder.
    EXPECT_TRUE(m_bar->GetTypeManager().GetClassSupport());
    EXPECT_EQ(m_host.m_strCompileText, "&Compile Run.sim \tF7");
}

namespace {

// A project file of the given version with the fields that version holds: the
// given globals (none by default), no folders, no behaviours; server
// "10.0.0.1", time-out 60, every option set.
std::vector<uint8_t> ProjectFileOfVersion(int32_t v, const CBytes& globals = CBytes().I32(0)) {
    CBytes b;
    // The marker and version are written for version 1 as well, so this file differs from the
    // unmarked one in ReadsOlderProjectFiles.
    b.Str("Main").I32(-1).I32(v).Append(globals);
    // The empty lists come in with different versions. For version 4 this gives one 4-byte zero
    // and a 2-byte zero before the three strings, the same layout as the file written out by hand
    // in ReadsOlderProjectFiles.
    if (v > 1)
        b.I32(0);
    if (v > 7)
        b.I32(0);
    if (v > 3)
        b.Word(0);
    if (v >= 3)
        b.Str("sim.exe").Str("").Str("");
    // Packaging mode and package count, both 1, followed by the one package name.
    if (v >= 11)
        b.I32(1).I32(1).Str("p.bim");
    if (v >= 5)
        b.Str("10.0.0.1");
    if (v >= 10)
        b.I32(60);
    // The numbers are in the order of the fields in the file, not of the versions. Version 9
    // writes a single 1, which must be read as bSuppressWarnings; version 14 writes two, the first
    // now being bDisplayOnlyErrors. Sorting the list would not change the bytes but would hide
    // which field each version belongs to.
    for (int32_t since : {14, 9, 15, 16, 19})
        if (v >= since)
            b.I32(1);
    // The module list and then the registry, each an empty list with a count of 0.
    if (v >= 12)
        b.I32(0);
    if (v >= 20)
        b.I32(0);
    return b.bytes();
}

}  // namespace

TEST_F(ProjectBarTest, ReadsEveryProjectFileVersion) {
    const CString dir = m_dir.MakeDir("versions");
    // Both declaration files are present, with differently named constants, so the constant found
    // later tells which of the two was read.
    WriteFile(PathJoin(dir, "Project.apd"), std::string("12\nActions\n0\nPredicates\n0\n1\n3 New 6 1 10 \n0\n0\n0\n0\n"));
    WriteFile(PathJoin(dir, "Demo.apd"), std::string("12\nActions\n0\nPredicates\n0\n1\n3 Old 6 1 10 \n0\n0\n0\n0\n"));
    WriteFile(PathJoin(dir, "Demo.tpd"), std::string("5\n1\n0\n5 Color 256 1\n0 0\n0\n"));
    const CString path = PathJoin(dir, "Demo.dqx");
    // The same path is rewritten for each version, and a new bar reads it, so nothing carries over
    // from the version before.
    for (int32_t v = 1; v <= 20; ++v) {
        SCOPED_TRACE(v);
        WriteFile(path, ProjectFileOfVersion(v));
        auto bar = Reopen(path);
        const CProjectSettings& s = bar->GetSettings();
        EXPECT_EQ(bar->GetDqxVersion(), v);
        EXPECT_EQ(BuildLines("Loaded DQX").back(),
                  "Loaded DQX file (v" + std::to_string(v) + (v < 20 ? " *converted*" : "") + ") [" +
                      std::string(path) + "]");
        // Older projects kept their declarations in <title>.apd, and had no type file.
        EXPECT_NE(bar->GetCatalog().GetConstants().FindByName(v > 11 ? "New" : "Old"), nullptr);
        // Declarations move to Project.apd with version 12, but the type file is read only from
        // version 17 on. Versions 12 to 16 therefore find "New" but not "Color", although Demo.tpd
        // is in the folder.
        EXPECT_EQ(bar->GetCatalog().FindEnumType("Color") != nullptr, v > 16);
        EXPECT_EQ(s.strExecutable, v >= 3 ? "sim.exe" : "");
        EXPECT_EQ(s.nPackagingMode, v >= 11 ? 1 : 0);
        EXPECT_EQ(s.packages.size(), v >= 11 ? 1u : 0u);
        EXPECT_EQ(s.strServerAddress, v >= 5 ? "10.0.0.1" : "127.0.0.1");
        EXPECT_EQ(s.nTimeout, v >= 10 ? 60 : 30);
        EXPECT_EQ(s.bDisplayOnlyErrors, v >= 14 ? 1 : 0);
        EXPECT_EQ(s.bSuppressWarnings, v >= 9 ? 1 : 0);
        EXPECT_EQ(s.bEnableModules, v >= 15 ? 1 : 0);
        EXPECT_EQ(s.bEnableClasses, v >= 16 ? 1 : 0);
        EXPECT_EQ(s.bFullBindings, v >= 19 ? 1 : 0);
        EXPECT_TRUE(s.strHtmlPath.IsEmpty());
    }
}

TEST_F(ProjectBarTest, OldStringValuesAreQuotedOnceAndSavedSo) {
    const CString dir = m_dir.MakeDir("quotes");
    const CString path = PathJoin(dir, "Demo.dqx");
    // Version 5 stored string values bare: a string global "abc" and, in the
    // declaration file of its time, a string constant "t".
    WriteFile(path, ProjectFileOfVersion(5, CBytes().I32(1).Str("strName").I32(1).Str("abc")));
    // Names and values are preceded by their length: "5 Title" is the name, and in "1 t0" the
    // value is the single character t, with the 0 belonging to the next field.
    WriteFile(PathJoin(dir, "Demo.apd"), std::string("12\nActions\n0\nPredicates\n0\n1\n5 Title 1 1 t0 \n0\n0\n0\n0\n"));
    auto old = Reopen(path);
    ASSERT_EQ(old->GetCatalog().GetGlobals().GetSize(), 1);
    ASSERT_EQ(old->GetCatalog().GetConstants().GetSize(), 1);
    // The bare abc gains its quotes while being read, before anything is saved.
    EXPECT_EQ(old->GetCatalog().GetGlobals().GetAt(0)->GetInitialValue(), "\"abc\"");
    EXPECT_EQ(old->GetCatalog().GetConstants().GetAt(0)->GetInitialValue(), "\"t\"");

    // Saved as a current file and read again: the quotes are not doubled.
    old->SetModified(true);
    old->GetCatalog().SetProjectApdModified(true);
    ASSERT_TRUE(old->SaveProject(path, path));
    old.reset();
    auto current = Reopen(path);
    // The file now has the current version, so its values are taken as already quoted.
    EXPECT_EQ(current->GetDqxVersion(), kCurrentDqxVersion);
    EXPECT_EQ(current->GetCatalog().GetGlobals().GetAt(0)->GetInitialValue(), "\"abc\"");
    EXPECT_EQ(current->GetCatalog().GetConstants().GetAt(0)->GetInitialValue(), "\"t\"");
}

TEST_F(ProjectBarTest, OlderTypeFilesAreConverted) {
    const CString path = m_dir.Path("Old.tpd");
    // Version 1: enumerated types only, old ids (none below 128 here).
    WriteFile(path, std::string("1\n1\n5 Color 256 1\n1\n3 Red 1 0\n0\n"));
    // Reads the type file directly into the bar, without a project file around it.
    ASSERT_TRUE(m_bar->ReadTpd(path, false));
    EXPECT_EQ(BuildLines("Loaded TPD").back(), "Loaded TPD file (v1 *converted*) [" + std::string(path) + "]");
    const CEnumType* pColor = m_bar->GetCatalog().FindEnumType("Color");
    ASSERT_NE(pColor, nullptr);
    // The id 256 from the file is kept and is also known to the type manager, not just to the
    // catalog.
    EXPECT_EQ(m_bar->GetTypeManager().GetTypeName(256), "Color");
}
