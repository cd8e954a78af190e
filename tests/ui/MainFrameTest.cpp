// The main window on a saved project: its trees, title, commands, close prompt,
// compile, output links and bar layout.
#include "ui/frame/MainFrame.h"

#include "UiTestSupport.h"
#include "model/canvas/Behavior.h"
#include "model/decl/Binding.h"
#include "model/OutputWindow.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/qt/QtText.h"
#include "model/canvas/DebugMode.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/OutputView.h"
#include "ui/trees/TreeView.h"
#include "tests/model/ThreadsScope.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QEventLoop>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <vector>
#include <fstream>
#include <iterator>
#include <functional>

namespace {

// Every text of the model below parent, depth first.
QStringList AllTexts(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex()) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        texts << index.data().toString();
        texts << AllTexts(model, index);
    }
    return texts;
}

// Returns once the event loop has handled what was queued: a zero-time timer
// gets its turn only then, twice in a row here for work that queues more.
void LetTheEventLoopTurn() {
    for (int i = 0; i < 2; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

class MainFrameTest : public SavedProjectTest {
protected:
    std::unique_ptr<CMainFrame> OpenFrame() {
        auto frame = CreateMainFrame(Program(), m_profile);
        EXPECT_TRUE(frame->StartWith(Project()));
        return frame;
    }
    CMemoryProfile m_profile;
};

TEST_F(MainFrameTest, OpensTheProjectAndShowsItsBehavioursInTheCatalog) {
    auto frame = OpenFrame();
    const QStringList texts = AllTexts(*frame->GetCatalogView()->model());
    EXPECT_TRUE(texts.contains("Main")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("Patrol")) << texts.join("|").toStdString();
    EXPECT_GT(frame->GetDescriptorView()->model()->rowCount(), 0);
    EXPECT_EQ(frame->GetProjectTabs()->tabText(0), "Catalog ");
    EXPECT_EQ(frame->GetProjectTabs()->tabText(1), "Descriptors ");

    ASSERT_NE(frame->GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Main");
    EXPECT_EQ(frame->windowTitle(), "Demo.dqx[*] - Orvalent - [Main]");
    EXPECT_FALSE(frame->isWindowModified());
    QComboBox* pCombo = frame->GetBehaviorCombo();
    ASSERT_EQ(pCombo->count(), 2);
    EXPECT_EQ(pCombo->itemText(0), "Main");
    EXPECT_EQ(pCombo->itemText(1), "Patrol");
    EXPECT_EQ(pCombo->currentText(), "Main");
    // The canvas area shows Main's one polymorphism.
    ASSERT_EQ(frame->GetCanvasTabs()->count(), 1);
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    EXPECT_EQ(frame->GetActiveGraphView()->GetNetwork(), frame->GetCurrentBehavior()->GetPolymorphism(0));
    EXPECT_EQ(frame->GetCurrentNetwork(), frame->GetCurrentBehavior()->GetPolymorphism(0));
    EXPECT_EQ(frame->GetRecentFiles().GetFiles(), (std::vector<CString>{Project()}));

    // A change shows in the title and enables Save.
    frame->GetProjectBar().SetModified(true);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_TRUE(frame->GetAction(ID_FILE_SAVE)->isEnabled());
}

TEST_F(MainFrameTest, BehaviourComboAndHistoryNavigate) {
    auto frame = OpenFrame();
    frame->OnBehaviorComboEdited("pa");
    ASSERT_NE(frame->GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Patrol");
    EXPECT_EQ(frame->windowTitle(), "Demo.dqx[*] - Orvalent - [Patrol]");
    // A text that begins no name puts the current name back.
    frame->OnBehaviorComboEdited("xyz");
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Patrol");
    EXPECT_EQ(frame->GetBehaviorCombo()->currentText(), "Patrol");

    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_BACK)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_FORWARD)->isEnabled());
    frame->ExecuteCommand(ID_BACK);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Main");
    EXPECT_TRUE(frame->GetAction(ID_FORWARD)->isEnabled());
    frame->ExecuteCommand(ID_FORWARD);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Patrol");
}

// Leaving the field as it shows the current behaviour goes nowhere, even when
// another name differs from it only in case and comes first.
TEST_F(MainFrameTest, LeavingTheBehaviourComboKeepsTheCurrentBehaviour) {
    auto frame = OpenFrame();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto pUpper = std::make_unique<CBehavior>();
    pUpper->SetName("MAIN");
    CBehavior* pMain = frame->GetCurrentBehavior();
    CBehavior* pUpperMain = pUpper.get();
    frame->GetProjectBar().GetCatalog().GetBehaviorList().Add(std::move(pUpper));
    frame->AddBehaviorToCombo("MAIN");
    ASSERT_EQ(frame->GetBehaviorCombo()->itemText(0), "Main");
    ASSERT_EQ(frame->GetBehaviorCombo()->itemText(1), "MAIN");
    frame->SetCurrentBehavior(pUpperMain, true);
    ASSERT_EQ(frame->GetBehaviorCombo()->currentText(), "MAIN");

    frame->GetBehaviorCombo()->lineEdit()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(frame->GetBehaviorCombo()->lineEdit()->hasFocus());
    frame->GetCatalogView()->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(frame->GetBehaviorCombo()->lineEdit()->hasFocus());
    EXPECT_EQ(frame->GetCurrentBehavior(), pUpperMain);
    EXPECT_EQ(frame->GetBehaviorCombo()->currentText(), "MAIN");
    // Typed, the prefix still finds the first name it begins.
    frame->OnBehaviorComboEdited("ma");
    EXPECT_EQ(frame->GetCurrentBehavior(), pMain);
}

TEST_F(MainFrameTest, MenusGreyWhileDebuggingAndForReadOnlyBehaviours) {
    auto frame = OpenFrame();
    EXPECT_EQ(frame->GetBuildPositionMenu()->title(), "&Build");
    EXPECT_EQ(frame->GetAction(ID_COMPILE)->shortcut(), QKeySequence("F7"));
    EXPECT_FALSE(frame->GetAction(ID_EDIT_UNDO)->isEnabled());   // the canvas is not there yet

    frame->SetDebugMode(true);
    EXPECT_EQ(frame->GetBuildPositionMenu()->title(), "&Debug");
    EXPECT_FALSE(frame->GetAction(ID_FILE_NEW)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_FILE_OPEN)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_CONNECTOR_MODE)->isEnabled());
    EXPECT_TRUE(frame->GetAction(ID_COMPILE)->isEnabled());
    // The recent files are there and grey.
    int nRecent = 0;
    for (QAction* pAction : frame->GetRecentFileMenu()->actions())
        if (pAction->data().toUInt() == ID_FILE_MRU_FILE1 && pAction->isVisible()) {
            ++nRecent;
            EXPECT_FALSE(pAction->isEnabled());
        }
    EXPECT_EQ(nRecent, 1);
    frame->SetDebugMode(false);
    EXPECT_EQ(frame->GetBuildPositionMenu()->title(), "&Build");
    EXPECT_TRUE(frame->GetAction(ID_FILE_NEW)->isEnabled());
    EXPECT_FALSE(IsDebugMode());

    frame->ExecuteCommand(ID_CONNECTOR_MODE);
    EXPECT_TRUE(frame->IsConnectorMode());
    frame->GetCurrentBehavior()->SetReadOnly(true);
    frame->UpdateTitle();
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->windowTitle(), "Demo.dqx[*] - Orvalent - [Main (Read-Only)]");
    EXPECT_FALSE(frame->IsConnectorMode());
    EXPECT_FALSE(frame->GetAction(ID_CONNECTOR_MODE)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_TEXT_MODE)->isEnabled());
    EXPECT_TRUE(frame->GetAction(ID_SELECT_MODE)->isChecked());
}

TEST_F(MainFrameTest, ClosingAModifiedProjectAsksFirst) {
    auto frame = OpenFrame();
    frame->show();
    frame->GetProjectBar().SetModified(true);
    {
        CMessageBoxRecorder messages;
        messages.Answer(IDCANCEL);
        EXPECT_FALSE(frame->close());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Save changes to project 'Demo'?");
        }
    {
        // New asks the same; No keeps the files and gives an empty project.
        CMessageBoxRecorder messages;
        messages.Answer(IDNO);
        EXPECT_TRUE(frame->FileNew());
        EXPECT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(frame->windowTitle(), "Untitled[*] - Orvalent - [Main]");
    }
    CMessageBoxRecorder messages;
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MainFrameTest, CompileSavesFirstAndWritesTheBuildPage) {
    auto frame = OpenFrame();
    frame->GetProjectBar().SetModified(true);
    frame->ExecuteCommand(ID_COMPILE);
    COutputPage& build = GetBuildPage();
    ASSERT_GT(build.GetLineCount(), 1);
    EXPECT_EQ(build.GetLine(0).strText, "Compiling...");
    EXPECT_FALSE(frame->GetDocument().IsModified());
    EXPECT_TRUE(std::filesystem::exists(ProjectFile("Demo.sim").GetString()));
    EXPECT_EQ(frame->GetOutputBar()->GetTabs()->currentIndex(), 0);
    // The Build page's view follows the store.
    EXPECT_EQ(frame->GetOutputBar()->GetPageView(EOutputPage::build)->model()->rowCount(), build.GetLineCount());
}

TEST_F(MainFrameTest, AnErrorLineLeadsToItsGlobal) {
    auto frame = OpenFrame();
    frame->resize(1000, 700);
    frame->show();
    COutputPage& build = GetBuildPage();
    build.Clear();
    build.SetTextColor(COutputPage::kRed);
    COutputLink link;
    link.nKind = kLinkGlobal;
    link.strObject = "Speed";
    build.AddLine("ERROR: 'Speed' is wrong.", link);
    build.SetTextColor(0);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_NEXT_ERROR)->isEnabled());

    CHistoryCtrl* pView = frame->GetOutputBar()->GetPageView(EOutputPage::build);
    ASSERT_EQ(pView->model()->rowCount(), 1);
    const QRect rect = pView->visualRect(pView->model()->index(0, 0));
    QTest::mouseDClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    ASSERT_TRUE(tree.GetSelectedItem());
    EXPECT_TRUE(tree.IsGlobal(tree.GetSelectedItem()));
    EXPECT_EQ(frame->GetProjectTabs()->currentIndex(), 0);
    EXPECT_EQ(build.GetSelectedLine(), 0);
    build.Clear();
}

TEST_F(MainFrameTest, BarLayoutRoundTripsThroughTheProfile) {
    {
        auto frame = OpenFrame();
        ASSERT_TRUE(frame->GetOutputBar()->isVisibleTo(frame.get()));
        frame->ExecuteCommand(ID_VIEW_OUTPUT);   // Esc: hides the shown bar
        EXPECT_FALSE(frame->GetOutputBar()->isVisibleTo(frame.get()));
        EXPECT_FALSE(frame->GetAction(ID_VIEW_OUTPUT)->isChecked());
        frame->ExecuteCommand(ID_VIEW_NAVIGATE);
        EXPECT_TRUE(frame->GetAction(ID_VIEW_NAVIGATE)->isEnabled());
        EXPECT_TRUE(frame->close());   // closing keeps the layout
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(m_profile.GetProfileBinary("BarState", "Layout", bytes));
    EXPECT_FALSE(bytes.empty());

    auto frame = OpenFrame();
    EXPECT_FALSE(frame->GetOutputBar()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->GetProjectDock()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->GetToolbar(0xE806)->isVisibleTo(frame.get()));   // Navigate
    EXPECT_FALSE(frame->GetToolbar(0xE80D)->isVisibleTo(frame.get()));   // Debug stays hidden
    frame->ExecuteCommand(ID_VIEW_OUTPUT);
    EXPECT_TRUE(frame->GetOutputBar()->isVisibleTo(frame.get()));
}

// What a user sees first: no toolbar button or tree item without its image.
TEST_F(MainFrameTest, EveryToolbarButtonAndTreeItemShowsAnImage) {
    auto frame = OpenFrame();
    for (const CToolbarDesc& bar : GetToolbars()) {
        for (UINT nId : bar.buttons) {
            if (const QAction* pAction = nId ? frame->GetAction(nId) : nullptr) {
                EXPECT_FALSE(pAction->icon().isNull()) << bar.pszCaption << " " << nId;
            }
        }
    }
    for (CTreeView* pTree : {frame->GetCatalogView(), frame->GetDescriptorView()}) {
        const QModelIndex first = pTree->model()->index(0, 0);
        ASSERT_TRUE(first.isValid());
        EXPECT_FALSE(pTree->model()->data(first, Qt::DecorationRole).value<QIcon>().isNull());
    }
}

TEST_F(MainFrameTest, AProjectThatCannotBeOpenedIsReported) {
    CMessageBoxRecorder messages;
    const std::unique_ptr<CMainFrame> pFrame = CreateMainFrame(Program(), m_profile);
    CMainFrame& frame = *pFrame;
    EXPECT_FALSE(frame.StartWith(ProjectFile("Missing.dqx")));
    EXPECT_FALSE(messages.Messages().empty());
    // From the menu, a refused project leaves an empty one, never half of it.
    ASSERT_TRUE(frame.StartWith(Project()));
    std::filesystem::copy_file(Program().GetString() + std::string("/base.tpd"),
                               ProjectFile("Broken.dqx").GetString());
    EXPECT_FALSE(frame.FileOpen(ProjectFile("Broken.dqx")));
    EXPECT_FALSE(frame.GetDocument().HasPath());
    EXPECT_EQ(frame.GetDocument().GetTitle(), "Untitled");
    ASSERT_NE(frame.GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame.GetCurrentBehavior()->GetName(), "Main");
}

// The project the editor starts on is read while the window is built; the
// window is shown while the read goes on, and the project fills it once read.
TEST_F(MainFrameTest, TheStartProjectIsReadWhileTheWindowIsBuiltAndShown) {
    const CThreadsScope threads("4");
    CMessageBoxRecorder messages;
    auto frame = CreateMainFrame(Program(), m_profile, Project());
    EXPECT_FALSE(frame->isVisible());
    ASSERT_TRUE(frame->StartWith(Project()));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetDocument().GetPathName(), Project());
    ASSERT_NE(frame->GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Main");
    const QStringList texts = AllTexts(*frame->GetCatalogView()->model());
    EXPECT_TRUE(texts.contains("Patrol")) << texts.join("|").toStdString();
    EXPECT_TRUE(messages.Messages().empty());

    // A start project with a damaged behaviour file is refused with its format
    // error, shown once, when the read is taken.
    const std::filesystem::path other = m_root / "other";
    std::filesystem::copy(m_root / "project", other);
    std::filesystem::resize_file(other / "Patrol.btn", std::filesystem::file_size(other / "Patrol.btn") / 2);
    const CString damaged((other / "Demo.dqx").string());
    auto refused = CreateMainFrame(Program(), m_profile, damaged);
    EXPECT_FALSE(refused->StartWith(damaged));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.Left(35), "Format error in 'Patrol.btn' file. ");
    EXPECT_FALSE(refused->GetDocument().HasPath());
}

// Counts the paints of the widgets it watches.
class CPaintCounter : public QObject {
public:
    void Watch(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int Count(const QWidget* pWidget) const { return m_counts.value(pWidget); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint)
            ++m_counts[pWatched];
        return false;
    }

private:
    QHash<const QObject*, int> m_counts;
};

// The shown catalog tree and Build page are laid out when the open returns,
// before the window next paints: what their scroll bars show then is what they
// show once the event loop has had its turn, so that paint is the last one.
// The canvas's and the tree's bars are shown or hidden by then too, and none
// is painted twice. The same holds for File Open, and for Ctrl+N followed by
// the project file dropped on the window.
TEST_F(MainFrameTest, TheOpenLeavesTheShownViewsLaidOut) {
    const CThreadsScope threads("4");
    CMessageBoxRecorder messages;
    // The Build page is the process's: lines of earlier tests would start the
    // new window's view of it away from its end, which no start does.
    GetBuildPage().Clear();
    auto frame = CreateMainFrame(Program(), m_profile, Project());
    frame->resize(520, 300);   // too low for the catalog's items and the Build lines
    QScrollBar* pTreeBar = frame->GetCatalogView()->verticalScrollBar();
    const QScrollBar* pBuildBar = frame->GetOutputBar()->GetPageView(EOutputPage::build)->verticalScrollBar();
    auto expectSettled = [&](const char* pszOpen) {
        SCOPED_TRACE(pszOpen);
        const int nTreeRange = pTreeBar->maximum();
        const int nBuildRange = pBuildBar->maximum();
        EXPECT_GT(nTreeRange, 0);
        EXPECT_GT(nBuildRange, 0);
        const CGraphView* pCanvas = frame->GetActiveGraphView();
        ASSERT_NE(pCanvas, nullptr);
        const std::vector<QWidget*> bars = {pTreeBar, pCanvas->horizontalScrollBar(), pCanvas->verticalScrollBar()};
        CPaintCounter paints;
        for (QWidget* pBar : bars) {
            EXPECT_TRUE(pBar->isVisible());   // each has a range to show
            paints.Watch(pBar);
        }
        LetTheEventLoopTurn();
        EXPECT_EQ(pTreeBar->maximum(), nTreeRange);
        EXPECT_EQ(pBuildBar->maximum(), nBuildRange);
        EXPECT_EQ(pBuildBar->value(), nBuildRange);   // at the last line
        for (const QWidget* pBar : bars) {
            EXPECT_TRUE(pBar->isVisible());
            EXPECT_LE(paints.Count(pBar), 1);   // none when it did not change
        }
    };
    ASSERT_TRUE(frame->StartWith(Project()));
    expectSettled("start");

    CMessageBoxRecorder answers;
    answers.Answer(IDNO);
    ASSERT_TRUE(frame->FileNew());
    LetTheEventLoopTurn();
    ASSERT_TRUE(frame->FileOpen(Project()));
    expectSettled("File Open");

    // The same with the user's gestures: Ctrl+N on the canvas, then the project
    // file dropped on the window.
    QTest::keyClick(frame->GetActiveGraphView(), Qt::Key_N, Qt::ControlModifier);
    LetTheEventLoopTurn();
    ASSERT_FALSE(frame->GetDocument().HasPath());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(ToDisplay(Project()))});
    const QPoint at = frame->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drop);
    ASSERT_EQ(frame->GetDocument().GetPathName(), Project());
    expectSettled("drop");
    EXPECT_TRUE(messages.Messages().empty());
}

// Started on one load thread, the project is opened before the window is
// shown, as the program shows it after the start: the Build page then comes up
// at its last line, and the lines that follow keep it there.
TEST_F(MainFrameTest, AStartBeforeTheWindowIsShownLeavesTheBuildPageAtItsEnd) {
    const CThreadsScope threads("1");
    CMessageBoxRecorder messages;
    GetBuildPage().Clear();
    auto frame = CreateMainFrame(Program(), m_profile, Project());
    frame->resize(520, 300);   // too low for the Build lines
    ASSERT_TRUE(frame->StartWith(Project()));
    EXPECT_FALSE(frame->isVisible());
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const QScrollBar* pBar = frame->GetOutputBar()->GetPageView(EOutputPage::build)->verticalScrollBar();
    auto atEnd = [pBar] { return pBar->maximum() > 0 && pBar->value() == pBar->maximum(); };
    EXPECT_TRUE(QTest::qWaitFor(atEnd));
    GetBuildPage().AddLine("Compiling...");
    EXPECT_TRUE(QTest::qWaitFor(atEnd));
}

// Closed while the start project is read, the window closes once the project
// is open, as a close at any other time does.
TEST_F(MainFrameTest, AWindowClosedWhileTheStartProjectIsReadClosesOnceItIsOpen) {
    const CThreadsScope threads("4");
    CMessageBoxRecorder messages;
    auto frame = CreateMainFrame(Program(), m_profile, Project());
    QTimer::singleShot(0, frame.get(), [&] { frame->close(); });
    ASSERT_TRUE(frame->StartWith(Project()));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetDocument().GetPathName(), Project());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MainFrameTest, ADamagedBehaviourFileLeavesTheOpenProjectShown) {
    // A copy of the project whose Main.btn is cut short.
    const std::filesystem::path other = m_root / "other";
    std::filesystem::copy(m_root / "project", other);
    const std::filesystem::path btn = other / "Main.btn";
    std::filesystem::resize_file(btn, std::filesystem::file_size(btn) / 2);
    auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string damaged = bytesOf(btn);

    CMessageBoxRecorder messages;
    auto frame = OpenFrame();
    EXPECT_FALSE(frame->FileOpen(CString((other / "Demo.dqx").string())));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text.Left(33), "Format error in 'Main.btn' file. ");
    EXPECT_EQ(frame->GetDocument().GetPathName(), Project());
    EXPECT_EQ(frame->GetDocument().GetTitle(), "Demo");
    ASSERT_NE(frame->GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Main");
    EXPECT_EQ(bytesOf(btn), damaged);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, ActivationWarnsOnceWhenTheModifiedProjectBecameReadOnly) {
    auto frame = OpenFrame();
    frame->GetProjectBar().SetModified(true);
    std::filesystem::permissions(Project().GetString(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    CMessageBoxRecorder messages;
    frame->OnActivateApp();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "WARNING: Modified DQX file is now read-only.   \nYou won't be able to save the changes.");
    EXPECT_TRUE(frame->GetProjectBar().IsDqxReadOnly());
    frame->OnActivateApp();
    EXPECT_EQ(messages.Messages().size(), 1u);
    frame->GetProjectBar().SetModified(false);
    frame->GetDocument().SetModifiedFlag(false);
}

TEST_F(MainFrameTest, ActivationReloadsABehaviourChangedOutsideTheEditor) {
    auto frame = OpenFrame();
    CBehavior* pBefore = frame->GetCurrentBehavior();
    ASSERT_NE(pBefore, nullptr);
    const std::filesystem::path btn = m_root / "project" / "Main.btn";
    ASSERT_TRUE(std::filesystem::exists(btn));
    std::filesystem::last_write_time(btn, std::filesystem::last_write_time(btn) + std::chrono::seconds(30));

    CMessageBoxRecorder messages;
    messages.Answer(IDYES);
    frame->OnActivateApp();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.Find("has been modified outside the editor"), -1);
    // The canvas shows the behaviour read from the file, which replaced the old one.
    CBehavior* pAfter = frame->GetCurrentBehavior();
    ASSERT_NE(pAfter, nullptr);
    EXPECT_EQ(pAfter, GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Main"));
    EXPECT_EQ(frame->windowTitle(), "Demo.dqx[*] - Orvalent - [Main]");
    EXPECT_EQ(frame->GetCurrentNetwork(), pAfter->GetPolymorphism(0));
}

TEST_F(MainFrameTest, ToolbarEditsAndBindings) {
    auto frame = OpenFrame();
    frame->SetExpressionText("speed > 2");
    EXPECT_EQ(frame->GetExpressionText(), "speed > 2");
    EXPECT_EQ(frame->GetExpressionEdit()->cursorPosition(), 0);
    frame->FillBindings(nullptr);
    EXPECT_EQ(frame->GetBindingsCombo()->count(), 1);
    CGlobal speed;
    speed.SetName("Speed");
    CBindings bindings;
    bindings.Add(CBinding(speed, CString(), "4"));
    frame->FillBindings(&bindings);
    EXPECT_EQ(frame->GetBindingsCombo()->count(), 2);
    EXPECT_EQ(frame->GetBindingSel(), 0);
    EXPECT_EQ(frame->GetBindingText(), "4");
    frame->FocusBindingText();
    EXPECT_EQ(frame->GetBindingEdit()->cursorPosition(), 1);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, DoubleClickingABehaviourInTheCatalogShowsIt) {
    auto frame = OpenFrame();
    frame->resize(1000, 700);
    frame->show();
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    const HTREEITEM hPatrol = tree.FindBehaviorItem("Patrol");
    ASSERT_TRUE(hPatrol);
    tree.EnsureVisible(hPatrol);
    CTreeView* pView = frame->GetCatalogView();
    const QRect rect = pView->visualRect(pView->GetModel()->IndexOf(hPatrol));
    ASSERT_TRUE(rect.isValid());
    // A double click as the desktop delivers it: the click, then the double click.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_NE(frame->GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Patrol");
    EXPECT_EQ(frame->GetHistory().GetBack(), (std::vector<CString>{"Main"}));
    EXPECT_EQ(tree.GetSelectedItem(), hPatrol);
}

}  // namespace

#include "model/canvas/BreakpointList.h"

namespace {

TEST_F(MainFrameTest, BreakpointsAreSavedWithTheProjectAndReadBackOnOpen) {
    {
        auto frame = OpenFrame();
        CNetwork* pCanvas = frame->GetCurrentNetwork();
        ASSERT_NE(pCanvas, nullptr);
        CElement* pNode = pCanvas->AddElement(std::make_unique<CNode>());
        frame->GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(pCanvas, pNode));
        frame->GetCurrentBehavior()->SetModified(true);
        ASSERT_TRUE(frame->FileSave());
        EXPECT_TRUE(std::filesystem::exists(m_root / "project" / "brkpts.dat"));
    }
    auto frame = OpenFrame();
    ASSERT_EQ(frame->GetBreakpoints().GetCount(), 1);
    EXPECT_EQ(frame->GetBreakpoints().GetAt(0)->GetElement() != nullptr, true);
    // A new project forgets them before its canvases replace the old ones.
    EXPECT_TRUE(frame->FileNew());
    EXPECT_EQ(frame->GetBreakpoints().GetCount(), 0);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, VariablesToolbarFindsItsSectionsInTheCatalog) {
    auto frame = OpenFrame();
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    frame->GetProjectTabs()->setCurrentIndex(1);
    struct Case { UINT nId; HTREEITEM hExpected; } cases[] = {
        {ID_GLOBALS, tree.m_hGlobals},
        {ID_CONSTS, tree.m_hConstants},
        {ID_PARAMS, tree.FindBehaviorItem("Main")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        frame->ExecuteCommand(c.nId);
        EXPECT_EQ(tree.GetSelectedItem(), c.hExpected);
        EXPECT_EQ(frame->GetProjectTabs()->currentIndex(), 0);
    }
    EXPECT_TRUE(tree.IsExpanded(tree.m_hGlobals));

    // Main comes back to the project's main behaviour and records the step.
    frame->OnBehaviorComboEdited("Patrol");
    frame->ExecuteCommand(ID_MAIN);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), "Main");
    EXPECT_EQ(frame->GetHistory().GetBack(), (std::vector<CString>{"Main", "Patrol"}));
}

}  // namespace

#include "debugger/DebugSession.h"

namespace {

TEST_F(MainFrameTest, ConnectWithoutAnEngineStaysInBuildMode) {
    auto frame = OpenFrame();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_CONNECT)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_START)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_STOP)->isEnabled());

    frame->GetProjectBar().GetSettings().nTimeout = 0;
    frame->GetDebugSession().SetPort(1);   // nothing listens there
    CMessageBoxRecorder messages;
    frame->ExecuteCommand(ID_CONNECT);
    EXPECT_FALSE(IsDebugMode());
    EXPECT_EQ(frame->GetBuildPositionMenu()->title(), "&Build");
    EXPECT_EQ(frame->GetOutputBar()->GetTabs()->currentIndex(), 1);   // the Debug page
    const COutputPage& debug = GetDebugPage();
    ASSERT_GT(debug.GetLineCount(), 0);
    EXPECT_EQ(debug.GetLine(0).strText, "Attempting to contact the debugging server.");
    EXPECT_TRUE(frame->GetAction(ID_FILE_NEW)->isEnabled());
}

}  // namespace

namespace {

TEST_F(MainFrameTest, ExportsWriteWhereTheUserChose) {
    auto frame = OpenFrame();
    std::vector<CString> proposed;
    frame->SetExportPathChooser([&](const CString&, const CString& strProposed, const CString&) {
        proposed.push_back(strProposed);
        return ProjectFile(strProposed.GetString());
    });
    CMessageBoxRecorder messages;
    for (UINT nId : {ID_EXPORT_XML, ID_EXPORT_CPP_CONSTANTS, ID_EXPORT_JAVA_CONSTANTS, ID_EXPORT_HTML})
        frame->ExecuteCommand(nId);
    EXPECT_EQ(proposed, (std::vector<CString>{"Demo.xml", "Demo.h", "Demo.java", "Demo.html"}));
    for (const char* pszName : {"Demo.xml", "Demo.h", "Demo.java", "Demo.html"})
        EXPECT_TRUE(std::filesystem::exists(ProjectFile(pszName).GetString())) << pszName;
    EXPECT_TRUE(messages.Messages().empty());

    // A cancelled dialog writes nothing.
    std::filesystem::remove(ProjectFile("Demo.xml").GetString());
    frame->SetExportPathChooser([](const CString&, const CString&, const CString&) { return CString(); });
    frame->ExecuteCommand(ID_EXPORT_XML);
    EXPECT_FALSE(std::filesystem::exists(ProjectFile("Demo.xml").GetString()));
}

}  // namespace

#include "model/canvas/Breakpoint.h"
#include "model/canvas/Element.h"
#include "model/canvas/ViewState.h"

namespace {

// The frame on screen and active, as a user has it; its canvas view or null.
CGraphView* ShowActive(CMainFrame& frame) {
    frame.show();
    frame.activateWindow();
    return QTest::qWaitForWindowActive(&frame) ? frame.GetActiveGraphView() : nullptr;
}

TEST_F(MainFrameTest, EditCommandsReachTheFocusedCanvas) {
    auto frame = OpenFrame();
    CGraphView* pView = ShowActive(*frame);
    ASSERT_NE(pView, nullptr);
    CNetwork& canvas = *pView->GetNetwork();
    ASSERT_EQ(canvas.Elements().GetChildCount(), 1);
    CDrawable* pNode = canvas.Elements().GetChild(0);

    // Elsewhere the focus keeps the edit keys: Delete stays grey.
    frame->GetCatalogView()->setFocus();
    pView->ShowObject(pNode, true, false);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->GetAction(ID_EDIT_DELETE)->isEnabled());
    EXPECT_TRUE(frame->GetAction(ID_FINAL)->isChecked());   // the node starts and ends
    EXPECT_TRUE(frame->GetAction(ID_FILE_PRINT)->isEnabled());
    EXPECT_TRUE(frame->GetAction(ID_FILE_PRINT_PREVIEW)->isEnabled());

    pView->setFocus();
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->GetAction(ID_EDIT_DELETE)->isEnabled());
    frame->ExecuteCommand(ID_EDIT_DELETE);
    EXPECT_EQ(canvas.Elements().GetChildCount(), 0);
    EXPECT_TRUE(frame->GetDocument().IsModified());
    EXPECT_EQ(CanvasViewState().pCurrent, nullptr);
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->GetAction(ID_EDIT_UNDO)->isEnabled());
    frame->ExecuteCommand(ID_EDIT_UNDO);
    ASSERT_EQ(canvas.Elements().GetChildCount(), 1);

    // A gesture on the canvas (here a drag) is recorded like a menu command.
    auto* pElement = dynamic_cast<CElement*>(canvas.Elements().GetChild(0));
    ASSERT_NE(pElement, nullptr);
    const CRect before = pElement->m_rect;
    const CPoint scroll = pView->GetScrollPosition();
    const QPoint from(before.CenterPoint().x - scroll.x, before.CenterPoint().y - scroll.y);
    QWidget* pViewport = pView->viewport();
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pViewport, from + QPoint(10, 10));
    QTest::mouseMove(pViewport, from + QPoint(40, 30));
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
    EXPECT_EQ(pElement->m_rect.left, before.left + 40);
    EXPECT_EQ(pElement->m_rect.top, before.top + 30);
    pView->setFocus();
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->GetAction(ID_EDIT_UNDO)->isEnabled());
    frame->GetAction(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(pElement->m_rect, before);

    CMessageBoxRecorder messages;
    messages.Answer(IDNO);
    EXPECT_TRUE(frame->close());
}

// Undoing a delete rebuilds the canvas; the breakpoints of the elements that
// stayed are carried across.
TEST_F(MainFrameTest, UndoingADeleteKeepsTheOtherElementsBreakpoints) {
    auto frame = OpenFrame();
    CGraphView* pView = ShowActive(*frame);
    ASSERT_NE(pView, nullptr);
    CNetwork& canvas = *pView->GetNetwork();
    ASSERT_EQ(canvas.Elements().GetChildCount(), 1);
    auto* pKept = dynamic_cast<CElement*>(canvas.Elements().GetChild(0));
    ASSERT_NE(pKept, nullptr);
    auto second = std::make_unique<CNode>();
    second->m_rect = CRect(300, 300, 400, 375);
    CDrawable* pSecond = canvas.AddElement(std::move(second));
    CBreakpointList& breakpoints = frame->GetBreakpoints();
    breakpoints.AddBreakpoint(std::make_unique<CBreakpoint>(&canvas, pKept));
    ASSERT_NE(pKept->m_pBreakpoint, nullptr);

    pView->ShowObject(pSecond, true, false);
    pView->setFocus();
    frame->UpdateCommandUI();
    frame->ExecuteCommand(ID_EDIT_DELETE);
    ASSERT_EQ(canvas.Elements().GetChildCount(), 1);
    frame->UpdateCommandUI();
    frame->ExecuteCommand(ID_EDIT_UNDO);
    ASSERT_EQ(canvas.Elements().GetChildCount(), 2);
    ASSERT_EQ(breakpoints.GetCount(), 1);
    auto* pRebuilt = dynamic_cast<CElement*>(canvas.Elements().GetChild(0));
    ASSERT_NE(pRebuilt, nullptr);
    EXPECT_EQ(pRebuilt->m_pBreakpoint, breakpoints.GetAt(0));

    CMessageBoxRecorder messages;
    messages.Answer(IDNO);
    EXPECT_TRUE(frame->close());
}

}  // namespace

namespace {

TEST_F(MainFrameTest, TheExpressionFieldChangesTheSelectedElement) {
    auto frame = OpenFrame();
    CGraphView* pView = frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    CNetwork& canvas = *pView->GetNetwork();
    auto* pNode = dynamic_cast<CElement*>(canvas.Elements().GetChild(0));
    ASSERT_NE(pNode, nullptr);
    pView->ShowObject(pNode, true, false);
    EXPECT_EQ(frame->GetExpressionText(), pNode->GetExpression());
    EXPECT_EQ(frame->GetBindingsCombo()->itemText(0), "(no bindings)");

    frame->SetExpressionText("Wait()");
    emit frame->GetExpressionEdit()->editingFinished();
    EXPECT_EQ(pNode->GetExpression(), "Wait()");
    EXPECT_TRUE(frame->GetDocument().IsModified());
    EXPECT_TRUE(canvas.CanUndo());
    frame->GetDocument().SetModifiedFlag(false);
}

}  // namespace
