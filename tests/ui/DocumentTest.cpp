// The document over the project bar: open, save in the fixed order with its
// refusals, and the close prompt answered through the message-box hook.
#include "ui/frame/Document.h"

#include "UiTestSupport.h"
#include "platform/MessageBox.h"

#include <filesystem>

namespace {

// Each test puts a document over a project bar, tries to open or create a project, and then reads
// the state back through the document. The bar is built first because the document takes it in its
// constructor, and a change made with bar.SetModified shows up as doc.IsModified. Prompts and
// refusals land in a CMessageBoxRecorder on the stack, which also supplies the answer where one is
// needed. The Save As path comes from a chooser callback in the same way, so no real dialog is
// involved.
class DocumentTest : public SavedProjectTest {};

TEST_F(DocumentTest, OpenTakesThePathAndStartsUnmodified) {
    CProjectBar bar(Program());
    CVelmoraDoc doc(bar);
    int nChanges = 0;
    // Installed before the open, so the notifications sent while opening are counted. The test
    // asks for at least one and fixes no exact number.
    doc.SetChangeHandler([&] { ++nChanges; });
    ASSERT_TRUE(doc.OnOpenDocument(Project()));
    EXPECT_EQ(doc.GetPathName(), Project());
    EXPECT_EQ(CVelmoraDoc::GetProjectPath(), Project());
    EXPECT_EQ(doc.GetTitle(), "Demo");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GT(nChanges, 0);

    // A change anywhere in the model marks the document.
    bar.SetModified(true);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, AFailedOpenLeavesNoPath) {
    // The recorder has to exist before the failing open, because the message is raised during that
    // call.
    CMessageBoxRecorder messages;
    CProjectBar bar(Program());
    CVelmoraDoc doc(bar);
    EXPECT_FALSE(doc.OnOpenDocument(ProjectFile("Missing.dqx")));
    EXPECT_FALSE(doc.HasPath());
    EXPECT_FALSE(messages.Messages().empty());
}

TEST_F(DocumentTest, ClosePromptAnswers) {
    CProjectBar bar(Program());
    CVelmoraDoc doc(bar);
    ASSERT_TRUE(doc.OnOpenDocument(Project()));

    {
        // Unchanged: nothing is asked.
        CMessageBoxRecorder messages;
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_TRUE(messages.Messages().empty());
    }
    // Taken before any save, so the last check can tell that the Yes case wrote the file.
    const auto before = std::filesystem::last_write_time(Project().GetString());
    bar.SetModified(true);
    // The order matters: Cancel and No leave the document modified, so the next case is prompted
    // again. Yes clears the flag and must come last.
    struct Case { int nAnswer; bool bCloses; bool bStillModified; } cases[] = {
        {IDCANCEL, false, true},
        {IDNO, true, true},
        {IDYES, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nAnswer);
        CMessageBoxRecorder messages;
        messages.Answer(c.nAnswer);
        EXPECT_EQ(doc.SaveModified(), c.bCloses);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Save changes to project 'Demo'?");
        // The mask drops the icon and default-button bits, leaving the button set to compare.
        EXPECT_EQ(messages.Messages()[0].nType & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(doc.IsModified(), c.bStillModified);
    }
    // Yes saved the project file again.
    EXPECT_NE(std::filesystem::last_write_time(Project().GetString()), before);
}

TEST_F(DocumentTest, AReadOnlyProjectFileIsRefusedAndStaysModified) {
    CProjectBar bar(Program());
    CVelmoraDoc doc(bar);
    ASSERT_TRUE(doc.OnOpenDocument(Project()));
    // Removes just the owner's write bit, after the open has already succeeded.
    std::filesystem::permissions(Project().GetString(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    bar.SetModified(true);

    CMessageBoxRecorder messages;
    bool bAskedForPath = false;
    // An empty path from the chooser means the user cancelled; the flag shows whether it was
    // called at all.
    doc.SetSaveAsChooser([&](const CString&) {
        bAskedForPath = true;
        return CString();
    });
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_FALSE(bAskedForPath);   // a read-only file does not turn into Save As
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, Project() + " is read-only.    \nCannot save.");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, ANewProjectAsksForAPathOnItsFirstSave) {
    CProjectBar bar(Program());
    CVelmoraDoc doc(bar);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.HasPath());
    EXPECT_EQ(CVelmoraDoc::GetProjectPath(), "");
    bar.SetModified(true);

    // Cancelled: nothing is written, the project stays modified.
    doc.SetSaveAsChooser([](const CString&) { return CString(); });
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsModified());

    const CString strTarget = ProjectFile("Fresh.dqx");
    CString strProposed;
    doc.SetSaveAsChooser([&](const CString& strName) {
        strProposed = strName;
        return strTarget;
    });
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_EQ(strProposed, "Untitled");
    EXPECT_EQ(doc.GetPathName(), strTarget);
    EXPECT_FALSE(doc.IsModified());
    // The title follows the new path: Fresh.dqx gives "Fresh" in place of the proposed "Untitled".
    EXPECT_EQ(doc.GetTitle(), "Fresh");
    EXPECT_TRUE(std::filesystem::exists(strTarget.GetString()));
    EXPECT_TRUE(std::filesystem::exists(ProjectFile("Project.apd").GetString()));
}

}  // namespace
