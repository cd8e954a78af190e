// The compile run as a whole: where it writes, when it replaces the previous
// file, packages, summaries and the failures that must never lose a file.
#include "CompileFixture.h"

#include "build_export/SimFile.h"
#include "build_export/SimPaths.h"
#include "platform/SafeWrite.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the compiler on a tiny project built in memory and checks the output page, the returned
// result and the files left in m_dir. The catalog, the options, the packaging mode and the folder
// all last through a test, so a second Run sees what the first one wrote; tests use this to
// compare the state before and after a change. BuildSmall comes first, because the helpers below
// it look up Main and its first network. The path and file comparison tests further down need no
// compile at all.
class CompileDriverTest : public CompileFixture {
protected:
    // Hierarchy "Empty"; Main runs Go and ends in a final rectangle.
    void BuildSmall() {
        // The hierarchy must be there before AddPoly names it, and the action before a rectangle
        // calls it. On its own this project compiles with 0 errors and 0 warnings, so each later
        // message comes from what a test adds.
        AddHierarchy("Empty", {});
        AddAction("Go", 130);
        CBehavior* pMain = AddBehavior("Main");
        CNetwork* pNet = AddPoly(pMain, {"Empty"});
        CNode* r0 = AddNode(pNet, "Go()");
        CNode* r1 = AddNode(pNet, "");
        r1->m_bFinal = 1;
        Connect(pNet, r0, r1);
    }
    // A rectangle that nothing reaches and that ends nowhere: one warning.
    static void AddWarning(CBehavior* pBehavior) { AddNode(pBehavior->GetPolymorphism(0), "Go()"); }
    // A call of something that does not exist: one error.
    static void AddError(CBehavior* pBehavior) { AddNode(pBehavior->GetPolymorphism(0), "Nothing()"); }
    // Looks Main up by name in the shared catalog on each call, so tests need not keep the pointer
    // that BuildSmall had.
    CBehavior* Main() { return GetBehaviorComposite(m_catalog).FindBehavior("Main"); }
};

TEST_F(CompileDriverTest, SecondCompileWithoutChangesKeepsTheFileAndItsVersion) {
    BuildSmall();
    CCompileResult result = Run();
    EXPECT_EQ(LastLine(), "Demo.sim - 0 errors, 0 warnings");
    EXPECT_FALSE(result.bUnchanged);
    const std::string first = ReadFile(Path("Demo.sim"));
    // 31 bytes are the two header lines: 13 + 2 for the format and 14 + 2 for the version, line
    // ends included.
    EXPECT_EQ(first.substr(0, 31), "Sim-Format 13\r\nFile-Version 1\r\n");

    result = Run();
    EXPECT_TRUE(result.bUnchanged);
    EXPECT_EQ(LastLine(), "Demo.sim - 0 errors, 0 warnings (no change)");
    // The comparison covers the File-Version line too, so it also proves that the version was not
    // raised.
    EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
    EXPECT_FALSE(Exists(Path("Demo.tmp")));

    AddAction("Stop", 131);   // a changed action section
    result = Run();
    EXPECT_FALSE(result.bUnchanged);
    // The version goes from 1 to 2 although this is the third run: a run without changes uses up
    // no number. No rectangle calls Stop, yet adding it is enough to change the file.
    EXPECT_EQ(GetSimFileVersion(CString(Path("Demo.sim")), CString(Path("Demo.dqx"))), 2);
}

TEST_F(CompileDriverTest, SummaryCountsInSingularAndPlural) {
    BuildSmall();
    AddWarning(Main());
    AddError(Main());
    Run();
    // The rectangle with the unknown call is unreachable as well, but it counts only as an error;
    // the one warning is for the Go rectangle.
    EXPECT_EQ(LastLine(), "Demo.sim - 1 error, 1 warning (compile aborted)");

    // The call of nothing becomes a second unreachable rectangle.
    CNetwork* pNet = Main()->GetPolymorphism(0);
    // AddError returns nothing, so its rectangle is found again by its expression.
    for (CElement* pElement : pNet->Elements().GetElements())
        if (pElement->m_strExpression == "Nothing()")
            pElement->SetExpression("Go()");
    Run();
    EXPECT_EQ(LastLine(), "Demo.sim - 0 errors, 2 warnings");
}

// The new compiled file and the packages replace their old files through the
// safe write: a replacement the disk refuses keeps the old file and fails the run.
TEST_F(CompileDriverTest, AReplacementThatFailsKeepsTheOldFiles) {
    BuildSmall();
    Run();
    const std::string first = ReadFile(Path("Demo.sim"));
    AddAction("Stop", 131);   // a change, so the file would be replaced
    // Set only after the first Run, which has to write Demo.sim normally so that there is an old
    // file to keep.
    SetSafeWriteFaultForTesting(SafeWriteFault::rename);
    CCompileResult result = Run();
    EXPECT_TRUE(result.bAborted);
    EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
    EXPECT_FALSE(Exists(Path("Demo.tmp")));
    ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(BuildLines());
    // rfind with position 0 compared to 0 is a test for a prefix. The text after it is left open.
    EXPECT_EQ(Messages()[0].rfind("ERROR: Cannot save " + Path("Demo.sim") + ": cannot replace the file", 0), 0u);
    EXPECT_EQ(LastLine(), "Demo.sim - 1 error, 0 warnings (compile aborted)");

    // A package is the first file replaced; the compiled file stays too.
    m_nPackagingMode = kPackageAllInBim;
    SetSafeWriteFaultForTesting(SafeWriteFault::rename);
    result = Run();
    EXPECT_TRUE(result.bAborted);
    EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
    // A package's temporary file adds .tmp to the whole name (Main.bim.tmp), while the compiled
    // file's replaces the extension (Demo.tmp).
    EXPECT_FALSE(Exists(Path("Main.bim.tmp")));
    const std::vector<std::string> lines = BuildLines();
    // The package has its own summary ahead of the run's, so LastLine would not find it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Main.bim - 1 error, 0 warnings (compile aborted)"), lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(CompileDriverTest, ErrorsKeepThePreviousFile) {
    BuildSmall();
    Run();
    const std::string first = ReadFile(Path("Demo.sim"));
    AddError(Main());
    // The error is in Main, which goes into Demo.sim itself here, so the whole file is given up
    // and the old bytes must stay.
    const CCompileResult result = Run();
    EXPECT_TRUE(result.bAborted);
    EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
    EXPECT_FALSE(Exists(Path("Demo.tmp")));
    // No object counts after errors.
    for (const std::string& line : BuildLines())
        EXPECT_EQ(line.rfind("# of", 0), std::string::npos) << line;
}

TEST_F(CompileDriverTest, SuppressedWarningsAreCountedButNotShown) {
    BuildSmall();
    AddWarning(Main());
    // An interrupt into a rectangle that runs an action: the warning that stays.
    CNetwork* pNet = Main()->GetPolymorphism(0);
    CNode* pTarget = AddNode(pNet, "Go()");
    // The last argument makes this connector an interrupt. It also makes pTarget reachable, so the
    // new rectangle adds no second unreachable warning.
    Connect(pNet, pNet->Elements().GetInitialNode(), pTarget, true);
    m_options.bSuppressWarnings = true;
    const CCompileResult result = Run();
    // One warning is for the unreachable Go rectangle and one for the interrupt. Only the first is
    // hidden, but both are counted.
    EXPECT_EQ(result.nWarnings, 2);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"WARNING: End-of-interrupt should run a behavior."}));
    // With warnings suppressed the summary leaves out the warning part altogether instead of
    // showing 0 or 2.
    EXPECT_EQ(LastLine(), "Demo.sim - 0 errors");
}

TEST_F(CompileDriverTest, OnlyErrorsShowsNoProgressLines) {
    BuildSmall();
    AddWarning(Main());
    AddError(Main());
    m_options.bDisplayOnlyErrors = true;
    Run();
    // The lines "Main" and "Empty", which a normal run prints as it goes, are missing. The
    // messages follow the order in which the rectangles were added, and warnings are still shown,
    // as is the blank line before the summary.
    EXPECT_EQ(BuildLines(), (std::vector<std::string>{
                                "WARNING: 'Go' action is unreachable.",
                                "ERROR: Unknown function 'Nothing'.",
                                "",
                                "Demo.sim - 1 error, 1 warning (compile aborted)",
                            }));
}

TEST_F(CompileDriverTest, ErrorLinesAreRedAndLinked) {
    BuildSmall();
    AddError(Main());
    Run();
    const COutputPage& page = GetBuildPage();
    // An ASSERT, because the lines below index into the page and would read past its end if it
    // were shorter.
    ASSERT_GE(page.GetLineCount(), 3);
    EXPECT_EQ(page.GetLine(0).strText, "Main");
    EXPECT_EQ(page.GetLine(0).crText, COutputPage::kBlack);
    // Progress lines carry a link as well: this one leads to the behavior, while the error line
    // leads to a single element.
    EXPECT_EQ(page.GetLineLink(0)->nKind, kLinkBehavior);
    EXPECT_EQ(page.GetLine(1).strText, "Empty");
    EXPECT_EQ(page.GetLine(2).crText, COutputPage::kRed);
    const COutputLink* pLink = page.GetLineLink(2);
    EXPECT_EQ(pLink->network.strBehavior, "Main");
    EXPECT_EQ(pLink->nElementKind, 0);
    // Ids count from 0. BuildSmall's two rectangles hold 0 and 1, so the one from AddError is 2;
    // the connector between them does not take a number from this count.
    EXPECT_EQ(pLink->nElementId, 2);
    EXPECT_TRUE(page.IsErrorLine(2));
    EXPECT_EQ(page.GetFirstError(), 2);
}

TEST_F(CompileDriverTest, ReadOnlyFileAbortsBeforeWriting) {
    BuildSmall();
    Run();
    // The project is unchanged, so without this the next run would end in "no change". The
    // read-only check comes first and aborts all the same.
    ASSERT_EQ(chmod(Path("Demo.sim").c_str(), 0444), 0);
    const CCompileResult result = Run();
    EXPECT_TRUE(result.bAborted);
    // No "Main" or "Empty" line appears: the run stops before it compiles a behavior.
    EXPECT_EQ(BuildLines(), (std::vector<std::string>{
                                "ERROR: '" + Path("Demo.sim") + "' is read-only.",
                                "",
                                "Demo.sim - 1 error, 0 warnings (compile aborted)",
                            }));
    m_options.bSuppressWarnings = true;
    Run();
    // The aborted summary drops its warning part too when warnings are suppressed.
    EXPECT_EQ(LastLine(), "Demo.sim - 1 error (compile aborted)");
}

TEST_F(CompileDriverTest, MissingFolderIsCreatedOneLevelOnly) {
    BuildSmall();
    // The setting is relative, so it is taken from the project's folder. Only "out" is missing
    // there, and the compile creates it.
    Run("out/Demo.sim");
    EXPECT_TRUE(Exists(Path("out/Demo.sim")));

    // Two levels are missing here. The user gets a message box as well as the error line, and the
    // two have different wording.
    Run("missing/deeper/Demo.sim");
    ASSERT_EQ(m_boxes.Messages().size(), 1u);
    EXPECT_EQ(m_boxes.Messages()[0].text, "Target directory for the .sim file does not exist!");
    EXPECT_EQ(BuildLines(), (std::vector<std::string>{
                                "ERROR: Target directory '" + Path("missing/deeper") + "' does not exist.",
                                "",
                                "Demo.sim - 1 error, 0 warnings (compile aborted)",
                            }));
    // The outer folder must not be left behind either: the compile creates nothing when it cannot
    // create the whole path in one step.
    EXPECT_FALSE(Exists(Path("missing")));
}

TEST_F(CompileDriverTest, FailedWriteKeepsThePreviousFile) {
    BuildSmall();
    Run();
    const std::string first = ReadFile(Path("Demo.sim"));
    AddAction("Stop", 131);

    // The temporary file cannot be created.
    std::filesystem::create_directory(Path("Demo.tmp"));
    // A folder already has the temporary file's name, so opening it for writing fails before any
    // output is produced.
    CCompileResult result = Run();
    EXPECT_TRUE(result.bAborted);
    EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("ERROR: Cannot write '" + Path("Demo.tmp") + "': ", 0), 0u);
    EXPECT_EQ(LastLine(), "Demo.sim - 1 error, 0 warnings (compile aborted)");
    // The name must be free again before the link below can take it.
    std::filesystem::remove(Path("Demo.tmp"));

    // The disk is full: every write of the temporary file fails.
    if (Exists("/dev/full")) {
        // /dev/full can be opened, but writes to it fail with "no space left on device". So this
        // failure comes after the open, unlike the one above. The device is not on every system,
        // hence the check.
        std::filesystem::create_symlink("/dev/full", Path("Demo.tmp"));
        result = Run();
        EXPECT_TRUE(result.bAborted);
        EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
        EXPECT_EQ(LastLine(), "Demo.sim - 1 error, 0 warnings (compile aborted)");
    }
}

TEST_F(CompileDriverTest, UntitledProjectCompilesInTheCurrentFolder) {
    BuildSmall();
    const auto saved = std::filesystem::current_path();
    // The current folder belongs to the whole process, so the old one is saved first and put back
    // before the checks. Path gives the file's place in m_dir regardless of it.
    std::filesystem::current_path(m_dir);
    // This test calls Compile directly instead of Run, so it clears the page itself.
    GetBuildPage().Clear();
    CCompileProject project = MakeProject("");
    // An empty project path is what makes the project untitled; with the empty setting as well,
    // nothing is left to take a name or a folder from.
    project.strProjectPath.Empty();
    Compile(project);
    std::filesystem::current_path(saved);
    EXPECT_EQ(LastLine(), "Untitled.sim - 0 errors, 0 warnings");
    EXPECT_TRUE(Exists(Path("Untitled.sim")));

    // A saved project without a setting compiles beside its project file.
    Run("");
    EXPECT_TRUE(Exists(Path("Demo.sim")));
}

TEST_F(CompileDriverTest, EveryBehaviourInItsOwnPackage) {
    BuildSmall();
    CBehavior* pWalk = AddBehavior("Walk");
    CNetwork* pNet = AddPoly(pWalk, {"Empty"});
    AddNode(pNet, "")->m_bFinal = 1;
    m_nPackagingMode = kPackageAllInBim;
    Run();
    // Each package lists its own behaviors and hierarchies and ends with its own summary, so
    // "Empty" appears twice. The object counts cover the whole run: 2 rectangles in Main and 1 in
    // Walk make 3, and the only connector is Main's.
    EXPECT_EQ(BuildLines(), (std::vector<std::string>{
                                "Main",
                                "Empty",
                                "Main.bim - 0 errors, 0 warnings",
                                "Walk",
                                "Empty",
                                "Walk.bim - 0 errors, 0 warnings",
                                "",
                                "# of rectangles = 3",
                                "# of conditions = 0",
                                "# of connectors = 1",
                                "",
                                "Demo.sim - 0 errors, 0 warnings",
                            }));
    const std::string sim = ReadFile(Path("Demo.sim"));
    // The compiled file keeps its behavior section but with a count of 0, as both behaviors went
    // into packages.
    EXPECT_NE(sim.find("\r\nBehaviors 0\r\n"), std::string::npos);
    const std::string walk = ReadFile(Path("Walk.bim"));
    // A package names the compiled file it belongs to. Strings are written with their length in
    // front: 8 for Demo.sim, 4 for Walk. The 53 bytes are 15 + 21 + 13 for the three lines and 4
    // for the start of the behavior.
    EXPECT_EQ(walk.substr(0, 53), "Sim-Format 13\r\nSim-File 8 Demo.sim\r\nBehaviors 1\r\n\t4 W");
}

TEST_F(CompileDriverTest, PackageNamesFollowTheList) {
    BuildSmall();
    Main()->SetPackage("foo.bim");
    CBehavior* pWalk = AddBehavior("Walk");
    AddNode(AddPoly(pWalk, {"Empty"}), "")->m_bFinal = 1;
    // This placeholder stands for a package named after the behavior. Walk.bim then matches
    // "walk.BIM" in the list, and the list's spelling is the one written to disk.
    pWalk->SetPackage("<bim file>");
    CBehavior* pRun = AddBehavior("Run");
    AddNode(AddPoly(pRun, {"Empty"}), "")->m_bFinal = 1;
    pRun->SetPackage("Extra.bim");
    // Both names differ from the behaviors' only in case. Extra.bim is left out on purpose of this
    // list, so the run has to add it.
    m_packages = {"Foo.bim", "walk.BIM"};
    m_nPackagingMode = kPackageUserSpecified;
    Run();
    // The run writes the list's spelling back into the behavior: foo.bim has become Foo.bim.
    EXPECT_EQ(Main()->GetPackage(), "Foo.bim");
    // The missing name was put in at its sorted place, not at the end.
    EXPECT_EQ(m_packages, (std::vector<CString>{"Extra.bim", "Foo.bim", "walk.BIM"}));
    EXPECT_TRUE(Exists(Path("Foo.bim")));
    EXPECT_TRUE(Exists(Path("walk.BIM")));
    EXPECT_TRUE(Exists(Path("Extra.bim")));
    EXPECT_EQ(LastLine(), "Demo.sim - 0 errors, 0 warnings");
}

TEST_F(CompileDriverTest, PackagesAreGroupedAndOrderedByTheFilesTheyWrite) {
    // B.bim comes after A.bim; Run and Hop share A.bim.
    BuildSmall();
    // The B.bim behavior is added first, so the order expected below cannot come from the order of
    // adding.
    const std::pair<const char*, const char*> packages[] = {{"Walk", "B.bim"}, {"Run", "A.bim"}, {"Hop", "A.bim"}};
    for (const auto& [name, package] : packages) {
        CBehavior* p = AddBehavior(name);
        AddNode(AddPoly(p, {"Empty"}), "")->m_bFinal = 1;
        p->SetPackage(package);
    }
    m_nPackagingMode = kPackageUserSpecified;
    Run();
    std::vector<std::string> summaries;
    for (const std::string& line : BuildLines())
        if (line.find(".bim - ") != std::string::npos)
            summaries.push_back(line);
    // Main has no package set, so it stays in the compiled file and there is no third summary.
    EXPECT_EQ(summaries, (std::vector<std::string>{"A.bim - 0 errors, 0 warnings", "B.bim - 0 errors, 0 warnings"}));
    EXPECT_NE(ReadFile(Path("A.bim")).find("\r\nBehaviors 2\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(Path("B.bim")).find("\r\nBehaviors 1\r\n"), std::string::npos);
}

// Package names come from behaviour files: one that would be written outside
// the compiled file's folder or over another file of the run stops the compile
// before anything is written, naming the package and its behaviours.
TEST_F(CompileDriverTest, PackagesThatWouldOverwriteOrLeaveTheFolderWriteNothing) {
    BuildSmall();
    // These two share a package with a good name. It must not be written either when Main's
    // package is refused.
    for (const char* name : {"Walk", "Hop"}) {
        CBehavior* p = AddBehavior(name);
        AddNode(AddPoly(p, {"Empty"}), "")->m_bFinal = 1;
        p->SetPackage("Ok.bim");
    }
    m_nPackagingMode = kPackageUserSpecified;
    struct Case {
        const char* package;
        std::string error;
    } cases[] = {
        {"Demo.sim", "would overwrite the compiled file '" + Path("Demo.sim") + "'."},
        {"Demo.tmp", "would overwrite the compile's temporary file '" + Path("Demo.tmp") + "'."},
        {"../up.bim", "is not a file name in the folder of the compiled file."},
        {"sub/in.bim", "is not a file name in the folder of the compiled file."},
        {"/tmp/abs.bim", "is not a file name in the folder of the compiled file."},
        {"Demo.dqx", "is not a package file name (*.bim)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        // Emptying the folder first means that the file list below shows only what this case left.
        for (const std::string& name : FilesIn(m_dir))
            std::filesystem::remove_all(Path(name));
        // Written after the clean-up, with known bytes, so that the Demo.dqx case can show that
        // the project file was not touched.
        WriteFile(Path("Demo.dqx"), "project");
        Main()->SetPackage(c.package);
        // A run adds package names to this list, so a name from the case before would otherwise
        // carry over.
        m_packages.clear();
        const CCompileResult result = Run();
        EXPECT_TRUE(result.bAborted);
        // The error counts once in the package's summary and once in the run's. There are no
        // progress lines, since the names are checked before any behavior is compiled.
        EXPECT_EQ(BuildLines(), (std::vector<std::string>{
                                    "ERROR: Package '" + std::string(c.package) + "' of Main " + c.error,
                                    std::string(c.package) + " - 1 error, 0 warnings (compile aborted)",
                                    "",
                                    "Demo.sim - 1 error, 0 warnings (compile aborted)",
                                }));
        EXPECT_EQ(FilesIn(m_dir), (std::vector<std::string>{"Demo.dqx"}));
        EXPECT_EQ(ReadFile(Path("Demo.dqx")), "project");
    }

    // Two names of one file (a link here; a case-insensitive file system alike).
    std::filesystem::remove(Path("Demo.dqx"));
    Main()->SetPackage("A.bim");
    m_packages.clear();
    // The link's target is relative, so it means Ok.bim in the same folder. It may be made before
    // that file exists; the next line supplies it.
    ASSERT_EQ(::symlink("Ok.bim", Path("A.bim").c_str()), 0);
    WriteFile(Path("Ok.bim"), "old");
    Run();
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(BuildLines());
    EXPECT_EQ(messages[0], "ERROR: Package 'A.bim' of Main is the same file as package 'Ok.bim'.");
    // Each of the two packages gets its own error naming the other. Behaviors are listed by name,
    // so Hop comes before Walk although it was added later.
    EXPECT_EQ(messages[1], "ERROR: Package 'Ok.bim' of Hop, Walk is the same file as package 'A.bim'.");
    // A write through either name would have changed these bytes.
    EXPECT_EQ(ReadFile(Path("Ok.bim")), "old");
    EXPECT_FALSE(Exists(Path("Demo.sim")));
}

TEST_F(CompileDriverTest, PackageWithErrorsIsDeletedAndAbortsTheRun) {
    BuildSmall();
    Run();
    const std::string first = ReadFile(Path("Demo.sim"));
    CBehavior* pWalk = AddBehavior("Walk");
    CNetwork* pNet = AddPoly(pWalk, {"Empty"});
    AddNode(pNet, "Nothing()");
    m_nPackagingMode = kPackageAllInBim;
    Run();
    EXPECT_FALSE(Exists(Path("Walk.bim")));
    EXPECT_FALSE(Exists(Path("Walk.bim.tmp")));
    // A package without errors is kept even though the run as a whole aborts; only the compiled
    // file waits for all packages to succeed.
    EXPECT_TRUE(Exists(Path("Main.bim")));
    EXPECT_EQ(ReadFile(Path("Demo.sim")), first);
    const std::vector<std::string> lines = BuildLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Walk.bim - 1 error, 0 warnings (compile aborted)"), lines.end());
    EXPECT_EQ(LastLine(), "Demo.sim - 1 error, 0 warnings (compile aborted)");

    // A read-only package counts one error and is left alone.
    pNet->Elements().GetElements()[0]->SetExpression("");
    // With no call left and the final mark set, the rectangle that caused the error now compiles.
    // The list holds CElement pointers, and m_bFinal belongs to CNode, hence the cast.
    static_cast<CNode*>(pNet->Elements().GetElements()[0])->m_bFinal = 1;
    Run();
    // An ASSERT, since the read-only case needs a package that is really there.
    ASSERT_TRUE(Exists(Path("Walk.bim")));
    ASSERT_EQ(chmod(Path("Walk.bim").c_str(), 0444), 0);
    Run();
    const std::vector<std::string> again = BuildLines();
    EXPECT_NE(std::find(again.begin(), again.end(), "ERROR: '" + Path("Walk.bim") + "' is read-only."), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "Walk.bim - 1 error, 0 warnings (compile aborted)"), again.end());
    EXPECT_TRUE(Exists(Path("Walk.bim")));
}

TEST_F(CompileDriverTest, PackageOfAnUntitledProjectNamesUntitledSim) {
    BuildSmall();
    m_nPackagingMode = kPackageAllInBim;
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    CCompileProject project = MakeProject("");
    project.strProjectPath.Empty();
    Compile(project);
    std::filesystem::current_path(saved);
    // The name in the package is the one the compiled file gets, with its length: 12 for
    // Untitled.sim. 39 bytes are the 15 of the first line and the 24 of this one.
    EXPECT_EQ(ReadFile(Path("Main.bim")).substr(0, 39), "Sim-Format 13\r\nSim-File 12 Untitled.sim");
}

// Works on strings alone, so none of these folders need exist. A relative setting starts at the
// project's folder, an absolute one or one with a drive letter stands by itself. Backslashes
// become slashes, ".." is kept as written, and a missing .sim is added. Only the last extension of
// the file name is cut: "/a.b/c.d.sim" has the title "c.d", and the dot in the folder is ignored.
TEST(SimPaths, DerivesOneTargetFromSettingAndProject) {
    struct Case {
        const char* setting;
        const char* project;
        const char* sim;
        const char* tmp;
        const char* title;
    } cases[] = {
        {"/p/out/Demo.sim", "/p/Demo.dqx", "/p/out/Demo.sim", "/p/out/Demo.tmp", "Demo"},
        {"/p/out/Demo", "/p/Demo.dqx", "/p/out/Demo.sim", "/p/out/Demo.tmp", "Demo"},
        {"out.sim", "/p/Demo.dqx", "/p/out.sim", "/p/out.tmp", "out"},
        {"", "/p/Demo.dqx", "/p/Demo.sim", "/p/Demo.tmp", "Demo"},
        {"", "", "Untitled.sim", "Untitled.tmp", "Untitled"},
        {"out.sim", "", "out.sim", "out.tmp", "out"},
        {"sub/deep.sim", "/p/Demo.dqx", "/p/sub/deep.sim", "/p/sub/deep.tmp", "deep"},
        {"..\\up\\Game", "/p/Demo.dqx", "/p/../up/Game.sim", "/p/../up/Game.tmp", "Game"},
        {"sub/deep.sim", "", "sub/deep.sim", "sub/deep.tmp", "deep"},
        {"C:\\proj\\Game.sim", "/p/Demo.dqx", "C:/proj/Game.sim", "C:/proj/Game.tmp", "Game"},
        {"/a.b/c.d.sim", "", "/a.b/c.d.sim", "/a.b/c.d.tmp", "c.d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const CSimPaths paths = MakeSimPaths(c.setting, c.project);
        EXPECT_EQ(paths.strSimPath, c.sim);
        EXPECT_EQ(paths.strTmpPath, c.tmp);
        EXPECT_EQ(paths.strTitle, c.title);
    }
    // Packages go beside the compiled file, not beside the project. Without a folder the bare name
    // comes back, with no slash in front.
    EXPECT_EQ(MakeSimPaths("/p/out/Demo.sim", "").GetPackagePath("Walk.bim"), "/p/out/Walk.bim");
    EXPECT_EQ(MakeSimPaths("", "").GetPackagePath("Walk.bim"), "Walk.bim");
}

class SimFileTest : public CompileFixture {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps \r\n and \n exactly as given. The stream is a temporary, so the file
        // is closed at the end of this statement, before a reader opens it.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
};

// The version is 0 whenever none can be read: not a number, an empty file, a header cut short or
// no file at all.
TEST_F(SimFileTest, ReadsTheHeaderWithEitherLineEnd) {
    struct Case {
        const char* bytes;
        int version;
    } cases[] = {
        {"Sim-Format 13\r\nFile-Version 7\r\nHierarchies 0\r\n", 7},
        {"Sim-Format 13\nFile-Version 12\n", 12},
        {"Sim-Format 13\r\nFile-Version x\r\n", 0},
        {"", 0},
        {"Sim-Format", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Write("a.sim", c.bytes);
        EXPECT_EQ(ReadSimFileVersion(CString(Path("a.sim"))), c.version);
    }
    EXPECT_EQ(ReadSimFileVersion(CString(Path("none.sim"))), 0);
}

// Only the version number is left out of the comparison. Versions 3 and 12 make headers of
// different length, so the rest begins at different offsets and must still match. A different
// format number, other line ends or one more blank line count as a change.
TEST_F(SimFileTest, ComparesAfterTheHeadersByteForByte) {
    struct Case {
        const char* oldBytes;
        const char* newBytes;
        bool equal;
    } cases[] = {
        {"Sim-Format 13\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 4\r\nA 1\r\n", true},
        {"Sim-Format 13\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 12\r\nA 1\r\n", true},
        // White space is part of the file: inside a string the engine sees it.
        {"Sim-Format 13\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 4\r\nA  1\r\n", false},
        {"Sim-Format 13\r\nFile-Version 3\r\nS \"left right\"\r\n",
         "Sim-Format 13\r\nFile-Version 4\r\nS \"left\tright\"\r\n", false},
        {"Sim-Format 13\nFile-Version 3\nA 1\n", "Sim-Format 13\r\nFile-Version 4\r\nA 1\r\n", false},
        {"Sim-Format 13\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 4\r\nA 1\r\n\r\n", false},
        {"Sim-Format 13\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 4\r\nA 2\r\n", false},
        {"Sim-Format 13\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 4\r\nA 1 B\r\n", false},
        {"Sim-Format 12\r\nFile-Version 3\r\nA 1\r\n", "Sim-Format 13\r\nFile-Version 4\r\nA 1\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newBytes);
        Write("old.sim", c.oldBytes);
        Write("new.tmp", c.newBytes);
        EXPECT_EQ(CompareSimFiles(CString(Path("old.sim")), CString(Path("new.tmp"))) == 0, c.equal);
    }
    // A missing old file counts as different, as on a first compile.
    EXPECT_NE(CompareSimFiles(CString(Path("none.sim")), CString(Path("new.tmp"))), 0);
}

// Files past the readers' buffers, alike for long runs: where the bytes part
// (at a block's or a buffer's edge, or at the very end) the characters decide.
TEST_F(SimFileTest, ComparesLongFilesWhereTheirBytesPart) {
    std::string body;
    // The numbers change from line to line, so a reader that compares the wrong stretch of the
    // file finds a difference even in equal files. 200000 bytes go well past the offset 131072
    // used below.
    for (int i = 0; body.size() < 200000; ++i)
        body += "Behavior B" + std::to_string(i) + "\r\n\tRect " + std::to_string(i * 7) + " \"go\"\r\n";
    // Works on a fresh copy of the body each time, so the cases do not build on each other. n is
    // how many characters make way for the new text.
    const auto changed = [&](size_t at, const std::string& with, size_t n = 1) {
        std::string text = body;
        return text.replace(at, n, with);
    };
    // 131072 is twice 65536; the search from there finds a B that can be swapped for another
    // letter or have blanks put before it.
    const size_t inWord = body.find('B', 131072);
    struct Case {
        const char* what;
        std::string newBody;
        bool equal;
    } cases[] = {
        {"the same bytes", body, true},
        {"a letter changed past the first buffer", changed(inWord, "C"), false},
        {"a letter changed at a block's edge", changed(4096, body[4096] == 'x' ? "y" : "x"), false},
        {"a letter changed at the buffer's edge", changed(65536, body[65536] == 'x' ? "y" : "x"), false},
        {"blanks put in past the first buffer", changed(inWord, "  \r\n B", 1), false},
        {"a blank turned into a tab past the first buffer", changed(body.find(' ', 131072), "\t"), false},
        {"line ends only, from the start", changed(0, "\n\n\n" + body.substr(0, 1)), false},
        {"the last character gone", body.substr(0, body.find_last_not_of("\r\n \t\"") ) + "\r\n", false},
        {"a character added at the end", body + "x", false},
        {"white space added at the end", body + " \r\n\t", false},
    };
    const std::string header = "Sim-Format 13\r\nFile-Version 3\r\n";
    Write("old.sim", header + body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("new.tmp", "Sim-Format 13\r\nFile-Version 4\r\n" + c.newBody);
        EXPECT_EQ(CompareSimFiles(CString(Path("old.sim")), CString(Path("new.tmp"))) == 0, c.equal);
        // The other way round as well, so that the longer file is once the old and once the new
        // one. A comparison that stops at the end of its first file would pass only one of the
        // two.
        EXPECT_EQ(CompareSimFiles(CString(Path("new.tmp")), CString(Path("old.sim"))) == 0, c.equal);
    }
}

TEST_F(SimFileTest, WriterTranslatesLineEndsAcrossItsBuffer) {
    std::string text;
    // About 349000 bytes with lines of changing length, so line ends fall at many different places
    // relative to the buffer's edges.
    for (int i = 0; i < 30000; ++i)
        text += "\tline " + std::to_string(i) + "\n";
    CSimFileWriter out;
    ASSERT_TRUE(out.Open(CString(Path("big.sim"))));
    out << text;
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(Unix(ReadFile(Path("big.sim"))), text);
    // Counts the bytes after translation: each of the 30000 line ends gains a \r.
    EXPECT_EQ(out.GetBytesWritten(), text.size() + 30000);
}

}  // namespace
