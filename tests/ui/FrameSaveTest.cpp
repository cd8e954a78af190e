// Saving in the started editor, driven as a user drives it: a Save As that
// fails leaves the project where and as it was; a save or a compile takes the
// text still being typed on the canvas; typed characters the project's files
// cannot hold are named once per edit.
#include "ui/frame/MainFrame.h"

#include "ModalDriver.h"
#include "StartedFrameTest.h"
#include "model/OutputWindow.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/SafeWrite.h"
#include "ui/canvas/GraphView.h"
#include "ui/canvas/InPlaceEdit.h"
#include "ui/frame/Commands.h"
#include "ui/frame/Document.h"
#include "ui/frame/ToolbarEdits.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keys that type the text, one character each (beyond Latin-1 too).
void TypeText(QWidget* pWidget, const QString& text) {
    for (const char32_t u : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, QString::fromUcs4(&u, 1), Qt::NoModifier);
}

class FrameSaveTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        SetDebugModeFlag(false);
        StartFrame(true, QSize(1200, 900));
        m_pView = m_frame->GetActiveGraphView();
        ASSERT_NE(m_pView, nullptr);
        m_pView->setFocus();
    }
    void TearDown() override {
        SetSafeWriteFaultForTesting(SafeWriteFault::none);
        std::error_code error;
        fs::permissions(m_root / "locked", fs::perms::owner_all, fs::perm_options::add, error);
        StartedFrameTest::TearDown();
    }

    void Command(UINT nId) {
        m_frame->UpdateCommandUI();
        QAction* pAction = m_frame->GetAction(nId);
        ASSERT_NE(pAction, nullptr);
        ASSERT_TRUE(pAction->isEnabled()) << nId;
        pAction->trigger();
    }
    void Click(QPoint at) { QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
    // The text tool on empty canvas, then the keys; the edit stays open.
    void StartNewText(const QString& text, QPoint at = QPoint(600, 60)) {
        Command(ID_TEXT_MODE);
        Click(at);
        auto* pEditor = dynamic_cast<CEditText*>(QApplication::focusWidget());
        ASSERT_NE(pEditor, nullptr) << "the in-place editor has the focus";
        TypeText(pEditor, text);
        // The pause of a hand between typing and the next key: the commands'
        // states follow what was typed.
        QTest::qWait(20);
    }
    // The canvas texts of the behaviour as its file holds them.
    std::vector<std::string> SavedTexts(const char* pszBehavior) {
        const CString strName(pszBehavior);
        std::unique_ptr<CBehavior> pSaved =
            CBehaviorComposite::ReadBehaviorImageFile(ProjectFile((strName + ".btn").GetString()), strName);
        std::vector<std::string> texts;
        for (const auto& pChild : pSaved->GetPolymorphism(0)->Texts().m_children)
            if (const auto* pText = dynamic_cast<const CText*>(pChild.get()))
                texts.push_back(pText->m_strText.str());
        return texts;
    }
    CBehavior& Behavior(const char* pszName) {
        return *GetBehaviorComposite(m_frame->GetProjectBar().GetCatalog()).FindBehavior(pszName);
    }

    CGraphView* m_pView = nullptr;
};

// Types the path into the Save As dialog and presses Enter.
CModalDriver SaveAsAnswering(const QString& path) {
    return CModalDriver([path](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        if (!pDialog)
            return;
        CModalDriver::QueueAfter(pDialog, [pDialog, path] {
            auto* pName = pDialog->findChild<QLineEdit*>("fileNameEdit");
            if (!pName)
                return;
            pName->selectAll();
            QTest::keyClicks(pName, path);
            QTest::keyClick(pName, Qt::Key_Return);
        });
    });
}

TEST_F(FrameSaveTest, ASaveAsThatFailsLeavesTheProjectWhereItWas) {
    StartNewText("kept");
    Click(QPoint(900, 700));
    ASSERT_TRUE(m_frame->GetDocument().IsModified());
    const QString title = m_frame->windowTitle();
    const int64_t nPatrolTime = Behavior("Patrol").GetFileTime();
    ASSERT_NE(nPatrolTime, 0);

    // A folder the user may not write to (the fault stands in for the refusal
    // where the tests may write anywhere).
    const fs::path locked = m_root / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    {
        CMessageBoxRecorder messages;
        const CModalDriver driver = SaveAsAnswering(QString::fromStdString((locked / "Other.dqx").string()));
        SetSafeWriteFaultForTesting(SafeWriteFault::create);
        Command(ID_FILE_SAVE_AS);
        SetSafeWriteFaultForTesting(SafeWriteFault::none);
        EXPECT_EQ(driver.SeenCount(), 1);
        EXPECT_FALSE(messages.Messages().empty()) << "the failure is reported";
    }
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    // Where it was, as it was.
    EXPECT_EQ(m_frame->GetDocument().GetPathName(), Project());
    EXPECT_EQ(CVelmoraDoc::GetProjectPath(), Project());
    EXPECT_EQ(m_frame->GetProjectBar().GetProjectPath(), Project());
    EXPECT_EQ(m_frame->GetProjectBar().GetCatalog().GetName(), "Demo");
    EXPECT_EQ(m_frame->windowTitle(), title);
    EXPECT_TRUE(m_frame->GetDocument().IsModified());
    EXPECT_TRUE(Behavior("Main").IsModified());
    EXPECT_FALSE(Behavior("Patrol").IsModified());
    EXPECT_EQ(Behavior("Patrol").GetFileTime(), nPatrolTime);

    // Another program changes Patrol; back in the editor the reload is offered.
    const fs::path patrol = m_root / "project" / "Patrol.btn";
    const auto changed = fs::last_write_time(patrol) + std::chrono::seconds(30);
    fs::last_write_time(patrol, changed);
    {
        CMessageBoxRecorder messages;
        messages.Answer(IDYES);
        m_frame->OnActivateApp();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text.Find(CString(patrol.string()) + "     \n\nThis file has been modified"),
                  0);
    }

    // The next Ctrl+S writes the project's own folder and leaves Patrol's change alone.
    m_pView = m_frame->GetActiveGraphView();
    m_pView->setFocus();
    {
        CMessageBoxRecorder messages;
        QTest::keyClick(m_pView, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(messages.Messages().empty()) << MessageTexts(messages).front();
    }
    EXPECT_FALSE(m_frame->GetDocument().IsModified());
    EXPECT_EQ(SavedTexts("Main"), std::vector<std::string>{"kept"});
    EXPECT_EQ(fs::last_write_time(patrol), changed);
}

// Ctrl+S and F7 while a new text is typed: the file holds the word, not an
// empty box, and the edit is over.
TEST_F(FrameSaveTest, SaveAndCompileTakeTheTextBeingTyped) {
    struct Case {
        const char* pszKey;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* pszWord;
        QPoint at;
    } cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "typed", QPoint(600, 60)},
        {"F7", Qt::Key_F7, Qt::NoModifier, "compiled", QPoint(600, 300)},
    };
    std::vector<std::string> words;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszKey);
        m_pView = m_frame->GetActiveGraphView();
        m_pView->setFocus();
        StartNewText(c.pszWord, c.at);
        words.push_back(c.pszWord);
        CMessageBoxRecorder messages;
        GetBuildPage().Clear();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_FALSE(CGraphView::GetTextEditor().IsAttached());
        if (c.key != Qt::Key_F7) {   // the compile shows the Build page
            EXPECT_EQ(QApplication::focusWidget(), m_pView) << "the keys stay with the canvas";
        }
        EXPECT_FALSE(m_frame->GetDocument().IsModified());
        EXPECT_EQ(SavedTexts("Main"), words);
        if (c.key == Qt::Key_F7) {
            COutputPage& build = GetBuildPage();
            bool bSummary = false;
            for (int i = 0; i < build.GetLineCount(); ++i)
                bSummary = bSummary || build.GetLine(i).strText.Find(" - 0 errors") >= 0;
            EXPECT_TRUE(bSummary) << "the compile ran without errors";
        }
    }
    // One undo step per text: the edit ended once.
    m_pView->setFocus();
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(m_pView->GetNetwork()->Texts().m_children.size(), 1u);
}

// While a save writes its files the window paints but takes no edit: a key
// that reaches the canvas meanwhile is refused, so what the file holds is what
// the canvas shows, and nothing stays unsaved behind the cleared "*".
TEST_F(FrameSaveTest, AnEditDuringASaveIsRefusedNotLost) {
    StartNewText("first");
    Click(QPoint(900, 700));
    ASSERT_TRUE(m_frame->GetDocument().IsModified());
    CNetwork& net = *m_pView->GetNetwork();
    ASSERT_EQ(net.Texts().m_children.size(), 1u);
    m_pView->ShowObject(net.Texts().m_children[0].get(), true, false);
    m_pView->setFocus();

    bool bTried = false;
    QStatusBar* pStatus = m_frame->statusBar();
    const QMetaObject::Connection watch = QObject::connect(pStatus, &QStatusBar::messageChanged, [&](const QString& text) {
        if (text != "Saving..." || bTried)
            return;
        bTried = true;
        QTest::keyClick(m_pView, Qt::Key_Delete);
    });
    CMessageBoxRecorder messages;
    QTest::keyClick(m_pView, Qt::Key_S, Qt::ControlModifier);
    QObject::disconnect(watch);
    EXPECT_TRUE(bTried) << "the files were written in the background";
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(net.Texts().m_children.size(), 1u) << "the Delete was refused";
    EXPECT_FALSE(m_frame->GetDocument().IsModified());
    EXPECT_EQ(SavedTexts("Main"), std::vector<std::string>{"first"});

    // Once the save is over the same key deletes.
    QTest::keyClick(m_pView, Qt::Key_Delete);
    EXPECT_TRUE(net.Texts().m_children.empty());
    EXPECT_TRUE(m_frame->GetDocument().IsModified());
}

// Closed while the files are written: the save ends, then the window closes,
// with nothing left to ask.
TEST_F(FrameSaveTest, AWindowClosedDuringASaveClosesOnceTheSaveIsOver) {
    StartNewText("last");
    Click(QPoint(900, 700));
    bool bClosedEarly = true;
    const QMetaObject::Connection watch =
        QObject::connect(m_frame->statusBar(), &QStatusBar::messageChanged, [&](const QString& text) {
            if (text != "Saving...")
                return;
            m_frame->close();
            bClosedEarly = !m_frame->isVisible();
        });
    CMessageBoxRecorder messages;
    QTest::keyClick(m_pView, Qt::Key_S, Qt::ControlModifier);
    QObject::disconnect(watch);
    EXPECT_FALSE(bClosedEarly) << "the window stays while the save runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(SavedTexts("Main"), std::vector<std::string>{"last"});
}

// Texts the user types are stored in Windows-1252: what it cannot hold is
// replaced by "?", and the user is told which characters, once per edit.
TEST_F(FrameSaveTest, TypedCharactersTheFilesCannotHoldAreNamedOnce) {
    const std::string strReport =
        "The project's files cannot hold these characters; they were replaced by \"?\":";
    {
        // A canvas text, with a character beyond the first plane and one typed twice.
        CMessageBoxRecorder messages;
        StartNewText(QString::fromUtf8("a→Ω日本→\U0001D11E"));
        Click(QPoint(900, 700));
        QTest::qWait(20);
        EXPECT_EQ(MessageTexts(messages), std::vector<std::string>{strReport + " → Ω 日 本 \U0001D11E"});
        ASSERT_EQ(m_pView->GetNetwork()->Texts().m_children.size(), 1u);
        EXPECT_EQ(dynamic_cast<CText&>(*m_pView->GetNetwork()->Texts().m_children[0]).m_strText, "a??????");
    }
    {
        // An expression in the toolbar field, left with Enter.
        CMessageBoxRecorder messages;
        auto* pElement = dynamic_cast<CElement*>(m_pView->GetNetwork()->Elements().m_children.at(0).get());
        ASSERT_NE(pElement, nullptr);
        m_pView->ShowObject(pElement, true, false);
        QLineEdit* pField = m_frame->Edits().GetExpressionEdit();
        QTest::mouseClick(pField, Qt::LeftButton);
        pField->selectAll();
        TypeText(pField, QString::fromUtf8("Speed ≥ 1"));
        QTest::keyClick(pField, Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_EQ(MessageTexts(messages), std::vector<std::string>{strReport + " ≥"});
        EXPECT_EQ(pElement->GetExpression(), "Speed ? 1");
    }
    {
        // What Windows-1252 holds goes through without a word.
        CMessageBoxRecorder messages;
        m_pView->setFocus();
        StartNewText(QString::fromUtf8("café €5"));
        Click(QPoint(900, 700));
        QTest::qWait(20);
        EXPECT_TRUE(messages.Messages().empty());
    }
}

}  // namespace
