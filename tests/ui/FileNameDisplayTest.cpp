// A project in a folder with non-ASCII letters: its UTF-8 file-system names read
// right everywhere the user meets them.
#include "StartedFrameTest.h"
#include "model/OutputPage.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "platform/qt/QtText.h"
#include "ui/frame/Document.h"
#include "ui/trees/TreeView.h"

#include <QAbstractItemModel>

#include <filesystem>

namespace {

// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
// "f" of "fung" would become part of \xBC.
const char* const kFolder = "Pr\xC3\xBC" "fung \xC3\xA4rger";   // UTF-8, as the file system holds it
const char* const kTitle = "Mein Projekt \xC3\xA9";

class FileNameDisplayTest : public StartedFrameTest {
protected:
    // The renames come before the frame exists, so it opens the project under the new names and
    // has never seen the old ones.
    void SetUp() override {
        StartedFrameTest::SetUp();
        const std::filesystem::path folder = m_root / kFolder;
        std::filesystem::rename(m_root / "project", folder);
        // Each file with the stem "Demo" is renamed whatever its extension, so files that share
        // the project's name stay together. Should the iterator meet a renamed file again, its new
        // stem no longer matches and it is left alone.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().stem() == "Demo")
                std::filesystem::rename(entry.path(), folder / (kTitle + entry.path().extension().string()));
        m_strPath = CString((folder / (std::string(kTitle) + ".dqx")).string());
        m_frame = CreateMainFrame(Program(), m_profile, m_strPath);
        ASSERT_TRUE(m_frame->StartWith(m_strPath));
    }

    CString m_strPath;
};

// Lines are converted to display text before the comparison, so a name decoded wrongly on its way
// to the user does not match.
bool BuildPageHas(const QString& text) {
    const COutputPage& page = GetBuildPage();
    for (int i = 0; i < page.GetLineCount(); ++i)
        if (ToDisplay(page.GetLine(i).strText).contains(text))
            return true;
    return false;
}

TEST_F(FileNameDisplayTest, TitleRootPromptAndBuildLinesShowTheNameAsWritten) {
    const QString title = QString::fromUtf8(kTitle);
    const QString folder = QString::fromUtf8(kFolder);
    // "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it unreplaced.
    EXPECT_TRUE(m_frame->windowTitle().startsWith(title + ".dqx[*] - Orvalent")) << m_frame->windowTitle().toStdString();

    const QAbstractItemModel* pModel = m_frame->GetCatalogView()->model();
    EXPECT_EQ(pModel->index(0, 0).data().toString(), "Project '" + title + "' Catalog");
    const QAbstractItemModel* pDescriptors = m_frame->GetDescriptorView()->model();
    EXPECT_EQ(pDescriptors->index(0, 0).data().toString(), "Project '" + title + "' Descriptors");

    EXPECT_TRUE(BuildPageHas("Loaded DQX file (v20) [" + QString::fromUtf8(m_strPath.GetString()) + "]"));
    // Only the end of the path is compared: the parent folder's name, between slashes, and the
    // behaviour's file.
    EXPECT_TRUE(BuildPageHas("/" + folder + "/Patrol.btn]"));

    // The flag makes SaveModified ask; the queued Cancel makes it return false, and the recorder
    // keeps the question's text.
    m_frame->GetDocument().SetModifiedFlag(true);
    CMessageBoxRecorder boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(m_frame->GetDocument().SaveModified());
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(ToDisplay(boxes.Messages()[0].text), "Save changes to project '" + title + "'?");
    m_frame->GetDocument().SetModifiedFlag(false);
}

// A folder named as the project exists: the message says what it is, not that it is missing.
TEST_F(SavedProjectTest, AFolderGivenAsTheProjectIsNamedAsAFolder) {
    // The folder has to exist before StartWith, since the expected message depends on finding a
    // folder at that path.
    const CString strFolder((m_root / kFolder).string());
    std::filesystem::create_directories(strFolder.str());
    CMemoryProfile profile;
    CMessageBoxRecorder boxes;
    std::unique_ptr<CMainFrame> frame = CreateMainFrame(Program(), profile, strFolder);
    EXPECT_FALSE(frame->StartWith(strFolder));
    ASSERT_FALSE(boxes.Messages().empty());
    EXPECT_EQ(ToDisplay(boxes.Messages()[0].text),
              "Cannot open " + QString::fromUtf8(strFolder.GetString()) + "     \nIt is a folder, not a project file.");
    boxes.Answer(IDNO);
    frame->close();
}

}  // namespace
