// The catalog's dialogs as the started main frame opens them: array cells
// checked against the project, the Java class import through a stand-in
// generator, and the class-specification import refusing what the class
// dialogs refuse.
#include "ui/frame/MainFrame.h"

#include "ModalDriver.h"
#include "UiTestSupport.h"
#include "model/decl/ArrayValueText.h"
#include "model/decl/Catalog.h"
#include "model/decl/UserType.h"
#include "model/project/CatalogTree.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/dialogs/ArrayValuesDlg.h"
#include "ui/dialogs/ClassDlg.h"
#include "ui/dialogs/VariableDlg.h"
#include "ui/trees/CatalogTreeCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Shared base of the tests below, on top of the saved project that SavedProjectTest prepares. A
// test keeps its frame in a local variable, so the frame is destroyed before m_profile, which
// CreateMainFrame was given.
class CatalogDialogsWiringTest : public SavedProjectTest {
protected:
    // EXPECT rather than ASSERT, because a fatal assertion needs a void function. A failed start
    // is recorded and the test still goes on with the frame.
    std::unique_ptr<CMainFrame> OpenFrame() {
        auto frame = CreateMainFrame(Program(), m_profile);
        EXPECT_TRUE(frame->StartWith(Project()));
        return frame;
    }
    // Copies the recorded texts in the order the boxes came up, so comparing the whole vector also
    // checks how many there were and in which order.
    static std::vector<std::string> Texts(const CMessageBoxRecorder& boxes) {
        std::vector<std::string> texts;
        for (const auto& m : boxes.Messages())
            texts.push_back(m.text.str());
        return texts;
    }
    CMemoryProfile m_profile;
};

// Types a cell's text into its in-place editor and ends the edit with Enter.
void TypeIntoCell(QTableWidget* pGrid, int nRow, const char* pszText) {
    // Column 0 is fixed, so the helper reaches one cell per row. F2 is Qt's edit key and opens the
    // editor only for a current cell in a focused grid.
    pGrid->setCurrentCell(nRow, 0);
    pGrid->setFocus();
    QTest::keyClick(pGrid, Qt::Key_F2);
    // The view deletes its editor some time after the edit ends. QPointer then turns null, where a
    // plain pointer would dangle in the wait below.
    QPointer<QLineEdit> pEditor = pGrid->viewport()->findChild<QLineEdit*>();
    // A failure here leaves this helper only. The calling test records it and continues with its
    // next step.
    ASSERT_TRUE(pEditor && pEditor->isVisible());
    QTest::keyClicks(pEditor, pszText);
    QTest::keyClick(pEditor, Qt::Key_Return);
    // Closing the editor may need a turn of the event loop, so the loop runs until the editor is
    // gone or hidden. Otherwise the next call could find the old editor.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pEditor || !pEditor->isVisible(); }));
}

}  // namespace

// Run blocks while the modal dialogs are open, so the clicks come from the driver. The path is
// variable dialog, values dialog, then the variable dialog again, with bArrayDone telling its two
// visits apart.
TEST_F(CatalogDialogsWiringTest, ArrayCellsAreCheckedAgainstTheProjectAndOnlyBadOnesReported) {
    auto frame = OpenFrame();
    CMessageBoxRecorder boxes;
    // These locals are captured by reference in the driver's callback. They are declared before
    // the driver and so outlive it.
    std::vector<std::string> cellMessages;
    bool bArrayDone = false;
    CModalDriver driver([&](QWidget* pModal) {
        if (auto* pVar = dynamic_cast<CVariableDlg*>(pModal)) {
            CModalDriver::QueueAfter(pVar, [&, pVar] {
                if (bArrayDone) {   // back from the values: OK
                    QTest::mouseClick(pVar->m_pOk, Qt::LeftButton);
                    return;
                }
                QTest::keyClicks(pVar->m_pName, "Cells");
                pVar->m_pType->setCurrentIndex(pVar->m_pType->findText("array"));
                // The button for the initial values has to be showing once the type is "array".
                // Without it the values dialog could not be opened and the test would stall.
                ASSERT_TRUE(pVar->m_pSetInitial->isVisible());
                QTest::mouseClick(pVar->m_pSetInitial, Qt::LeftButton);
            });
        } else if (auto* pArray = dynamic_cast<CDlgInitialArrayValues*>(pModal)) {
            CModalDriver::QueueAfter(pArray, [&, pArray] {
                TypeIntoCell(pArray->m_pGrid, 0, "Speed + 1");
                TypeIntoCell(pArray->m_pGrid, 1, "3");
                TypeIntoCell(pArray->m_pGrid, 2, "Sped");
                // The snapshot is taken after the third cell and before OK, so a box raised by the
                // OK click would not be mixed into the comparison.
                cellMessages = Texts(boxes);
                bArrayDone = true;
                QTest::mouseClick(pArray->m_pOk, Qt::LeftButton);
            });
        }
    });
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    frame->GetCatalogCommands().Run(kCatCmdInsertGlobal, tree.m_hGlobals);
    // The global Speed is known, the misspelt name is not: one message, the
    // parser's own.
    EXPECT_EQ(cellMessages, (std::vector<std::string>{"Unknown variable 'Sped'."}));
    const CGlobal* pCells = frame->GetProjectBar().GetCatalog().GetGlobals().FindByName("Cells");
    ASSERT_NE(pCells, nullptr);
    // Stored as typed, the bad cell too.
    const CStringArray rows = SplitArrayRows(pCells->GetInitialValue());
    // Three cells were typed but ten rows come back, so the untouched rows are stored as well.
    ASSERT_EQ(rows.GetSize(), 10);
    EXPECT_EQ(SplitArrayElements(rows.GetAt(0)).GetAt(0), CString("Speed + 1"));
    EXPECT_EQ(SplitArrayElements(rows.GetAt(2)).GetAt(0), CString("Sped"));
}

namespace {

// A stand-in for java on the PATH: it records its arguments, one per line,
// and writes the class specification where "-o" says.
class JavaImportTest : public CatalogDialogsWiringTest {
protected:
    // The base class runs first because m_root comes from it. An unset PATH is remembered as empty
    // text. The "nojava" folder stays empty, so a PATH naming it alone finds no java.
    void SetUp() override {
        CatalogDialogsWiringTest::SetUp();
        m_strOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directories(m_root / "bin");
        std::filesystem::create_directories(m_root / "nojava");
    }
    // The environment belongs to the whole process. Without the restore, later tests would search
    // this test's folders for their programs.
    void TearDown() override {
        ::setenv("PATH", m_strOldPath.c_str(), 1);
        CatalogDialogsWiringTest::TearDown();
    }
    // The stand-in records its arguments and the folder it runs in, then runs
    // the body given (the default writes a class where "-o" says).
    void InstallStandIn(const std::string& body =
                            "while [ $# -gt 0 ]; do\n"
                            "  if [ \"$1\" = \"-o\" ]; then out=\"$2\"; fi\n"
                            "  shift\n"
                            "done\n"
                            "printf 'class geo.Point\\n var int x\\n method void moveTo(int x, int y)\\nendclass\\n' "
                            "> \"$out\"\n") {
        const std::filesystem::path script = m_root / "bin" / "java";
        std::ofstream out(script);
        // The recording lines come before the body, so arguments and folder are on disk even when
        // the body fails or hangs. printf repeats its format for each argument, which gives one
        // line per argument.
        out << "#!/bin/sh\n"
               "printf '%s\\n' \"$@\" > '" << (m_root / "java-args.txt").string() << "'\n"
               "pwd > '" << (m_root / "java-cwd.txt").string() << "'\n" << body;
        // The script must be closed before it is run: its text has to be flushed, and Linux
        // refuses to execute a file that is still open for writing.
        out.close();
        // Sets the execute bit. The bin folder then goes in front of the old PATH, so this java is
        // found first while commands such as sleep still resolve.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", ((m_root / "bin").string() + ":" + m_strOldPath).c_str(), 1);
    }
    // A file that is not there gives empty text, not an error.
    std::string FirstLine(const char* pszFile) const {
        std::ifstream in(m_root / pszFile);
        std::string line;
        std::getline(in, line);
        return line;
    }
    // Fills in the Import Java Class dialog and confirms it; remembers what it offered.
    CModalDriver ImportDialogAnswering(const char* pszClassPath, const char* pszClassNames) {
        // The two texts are captured as bare pointers and read later, when the dialog opens, so
        // callers must pass literals or strings that live as long as the driver.
        return CModalDriver([this, pszClassPath, pszClassNames](QWidget* pModal) {
            // Other dialogs are left alone, which lets a second driver handle the progress dialog
            // during the same import.
            auto* pImport = dynamic_cast<CImportClass*>(pModal);
            if (!pImport)
                return;
            CModalDriver::QueueAfter(pImport, [this, pImport, pszClassPath, pszClassNames] {
                // The offered texts are read before the fields are cleared. They are what the
                // dialog proposed, not what is typed below.
                m_offeredPath = pImport->m_pClassPath->text();
                m_offeredNames = pImport->m_pClassName->text();
                pImport->m_pClassPath->clear();
                QTest::keyClicks(pImport->m_pClassPath, pszClassPath);
                pImport->m_pClassName->clear();
                QTest::keyClicks(pImport->m_pClassName, pszClassNames);
                QTest::mouseClick(pImport->findChild<QPushButton*>("ok"), Qt::LeftButton);
            });
        });
    }
    // One entry per line, so an argument containing a line break would show up as two.
    std::vector<std::string> RecordedArguments() const {
        std::ifstream in(m_root / "java-args.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_strOldPath;
    // Overwritten each time an import dialog is answered, so they describe the latest one.
    QString m_offeredPath, m_offeredNames;
};

}  // namespace

TEST_F(JavaImportTest, TheGeneratorRunsWithoutAShellAndItsClassesAreImported) {
    InstallStandIn();
    auto frame = OpenFrame();
    // The class commands depend on this setting, so it is switched on before Run.
    frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CMessageBoxRecorder boxes;
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    {
        // The path holds a blank, a "$" and a ";", which a shell would act on. The two blanks
        // between the class names must not produce an empty argument. The block ends this driver
        // before the next one is made, so two do not answer the same dialog.
        CModalDriver driver = ImportDialogAnswering("/opt/my lib/$HOME;x.jar", "geo.Point  geo.Line");
        frame->GetCatalogCommands().Run(kCatCmdImportJavaClass, tree.m_hTypes);
    }
    EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().text.str();
    // Blanks, "$" and ";" reach the program as typed: no shell split or expanded them.
    // The generator ran in a folder of its own, gone now; the program's folder got nothing.
    const std::string program = (m_root / "program").string();
    // The working folder's name is not known beforehand, so it is taken from the script's own pwd
    // output and used to build the expected "-o" path.
    const std::string folder = FirstLine("java-cwd.txt");
    EXPECT_EQ(RecordedArguments(),
              (std::vector<std::string>{"-classpath", ".:" + program + ":/opt/my lib/$HOME;x.jar",
                                        "com.kitewell.orvalent.util.ClassSpecGenerator", "-o",
                                        folder + "/auto_class_spec.txt", "-c", "geo.Point", "geo.Line"}));
    // rfind with position 0 is a prefix test: it gives 0 exactly when the folder's path starts
    // with the program folder's path.
    EXPECT_NE(folder.rfind(program, 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(m_root / "program" / "auto_class_spec.txt"));
    CCatalog& catalog = frame->GetProjectBar().GetCatalog();
    const CClass* pPoint = catalog.FindClass("geo.Point", nullptr, true);
    ASSERT_NE(pPoint, nullptr);
    // The class is looked up by its qualified name, while the class itself and its tree item carry
    // the short one.
    EXPECT_EQ(pPoint->GetName(), CString("Point"));
    EXPECT_NE(tree.FindChildItem("Point", tree.m_hTypes), HTREEITEM());
    EXPECT_TRUE(frame->GetDocument().IsModified());

    // The next import offers what this one was given.
    CModalDriver again = ImportDialogAnswering("", "geo.Other");
    // With the script removed and PATH naming an empty folder, this second run has no generator to
    // start. Just the texts the dialog offers matter here.
    std::filesystem::remove(m_root / "bin" / "java");
    ::setenv("PATH", (m_root / "nojava").string().c_str(), 1);
    frame->GetCatalogCommands().Run(kCatCmdImportJavaClass, tree.m_hTypes);
    EXPECT_EQ(m_offeredPath, QString("/opt/my lib/$HOME;x.jar"));
    EXPECT_EQ(m_offeredNames, QString("geo.Point  geo.Line"));
}

// The script writes its error file by a relative name, so the file lands in the folder the
// generator was started in. Its line is shown without the line break.
TEST_F(JavaImportTest, AFailingGeneratorIsExplainedByItsErrorFile) {
    InstallStandIn("echo 'Class geo.Point not found' > auto_error.txt\nexit 1\n");
    auto frame = OpenFrame();
    frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CMessageBoxRecorder boxes;
    {
        CModalDriver driver = ImportDialogAnswering("", "geo.Point");
        frame->GetCatalogCommands().Run(kCatCmdImportJavaClass, frame->GetProjectBar().GetCatalogTree().m_hTypes);
    }
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Class geo.Point not found"}));
    // The working folder goes after a failure too, not just after a successful import.
    EXPECT_FALSE(std::filesystem::exists(FirstLine("java-cwd.txt")));
    EXPECT_FALSE(frame->GetDocument().IsModified());
}

TEST_F(JavaImportTest, CancelEndsAHangingGeneratorAndWhatItStarted) {
    const std::string childFile = (m_root / "child.pid").string();
    // The script starts a background sleep, records its process id through "$!" and waits for it.
    // Ending the shell alone would leave the sleep running.
    InstallStandIn("sleep 1000 &\necho $! > '" + childFile + "'\nwait\n");
    auto frame = OpenFrame();
    frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CMessageBoxRecorder boxes;
    CModalDriver answer = ImportDialogAnswering("", "geo.Point");
    bool bProgressSeen = false;
    // Both drivers are alive during Run: one fills in the import dialog, this one presses the
    // progress dialog's button. bProgressSeen shows that the import really got that far.
    CModalDriver cancel([&bProgressSeen](QWidget* pModal) {
        auto* pProgress = qobject_cast<QProgressDialog*>(pModal);
        if (!pProgress)
            return;
        bProgressSeen = true;
        CModalDriver::QueueAfter(pProgress, [pProgress] {
            QTest::mouseClick(pProgress->findChild<QPushButton*>(), Qt::LeftButton);
        });
    });
    const size_t nTypes = frame->GetProjectBar().GetCatalog().GetTypes().size();
    frame->GetCatalogCommands().Run(kCatCmdImportJavaClass, frame->GetProjectBar().GetCatalogTree().m_hTypes);
    EXPECT_TRUE(bProgressSeen);
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_EQ(frame->GetProjectBar().GetCatalog().GetTypes().size(), nTypes);
    // The generator's own child is gone too (at most a zombie nobody reaped yet).
    const std::string child = FirstLine("child.pid");
    ASSERT_FALSE(child.empty());
    auto running = [&child] {
        // Reads the Linux process table. The third word of the stat file is the state, and a file
        // that cannot be opened means the process has gone.
        std::ifstream stat("/proc/" + child + "/stat");
        std::string pid, name, state;
        return stat >> pid >> name >> state && state != "Z";
    };
    // A process does not vanish the moment it is signalled, so its state is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }));
    EXPECT_FALSE(std::filesystem::exists(FirstLine("java-cwd.txt")));
}

TEST_F(JavaImportTest, AMissingJavaIsReportedAndNothingImported) {
    ::setenv("PATH", (m_root / "nojava").string().c_str(), 1);
    auto frame = OpenFrame();
    frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CMessageBoxRecorder boxes;
    const size_t nTypes = frame->GetProjectBar().GetCatalog().GetTypes().size();
    {
        CModalDriver driver = ImportDialogAnswering("", "geo.Point");
        frame->GetCatalogCommands().Run(kCatCmdImportJavaClass, frame->GetProjectBar().GetCatalogTree().m_hTypes);
    }
    // The double blanks and the trailing blanks belong to the expected text. The comparison is
    // exact.
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Cannot execute Java class specification generator.  Make "
                                                      "sure that you have Java 1.4 or later installed.     "}));
    EXPECT_EQ(frame->GetProjectBar().GetCatalog().GetTypes().size(), nTypes);
    EXPECT_FALSE(frame->GetDocument().IsModified());
}

TEST_F(CatalogDialogsWiringTest, ClassSpecImportRefusesADuplicateParameterName) {
    auto frame = OpenFrame();
    const CString strSpec = ProjectFile("spec.txt");
    {
        // The block closes the stream, so the whole specification is on disk before the import
        // reads it.
        std::ofstream out(strSpec.GetString());
        out << "class geo.Shape\n method void f(int a, int a)\nendclass\n";
    }
    // Replaces the file chooser, so the import gets the path without a dialog to drive.
    frame->GetDialogEntryPoints().chooseOpenFile = [&](const CString&, const CString&) { return strSpec; };
    frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CMessageBoxRecorder boxes;
    frame->GetCatalogCommands().Run(kCatCmdImportClassSpec, frame->GetProjectBar().GetCatalogTree().m_hTypes);
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"The parameter name 'a' is a duplicate.     "}));
    // One bad parameter name keeps out the whole class, not just the method that has it.
    EXPECT_EQ(frame->GetProjectBar().GetCatalog().FindClass("geo.Shape", nullptr, true), nullptr);
    EXPECT_FALSE(frame->GetDocument().IsModified());
}
