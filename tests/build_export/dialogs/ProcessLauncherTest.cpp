// The QProcess start refuses what it cannot run (nothing here starts a program).
#include "DialogsTestSupport.h"

#include "build_export/dialogs/ProcessLauncher.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gives a plain text file read and write permission but no execute bit, then expects both the
// launcher and QuickRun, which takes the path from project settings, to return false, the latter
// with one message box.
TEST(QtProcessLauncher, FileWithoutExecutePermissionCannotRun) {
    EnsureApplication();
    const fs::path oldDir = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "orvalent-launcher-test";
    fs::create_directories(dir);
    const fs::path file = dir / "engine.txt";
    std::ofstream(file) << "not a program\n";
    // Without further options this call replaces the whole permission set, so no execute bit is
    // left for group or others either.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    CQtProcessLauncher launcher;
    EXPECT_FALSE(launcher.StartDetached(CString(file.string()), {"-x"}, CString()));

    CMessageBoxRecorder boxes;
    CProjectSettings settings;
    settings.strExecutable = CString(file.string());
    EXPECT_FALSE(QuickRun(settings));
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, "Cannot run " + settings.strExecutable + "     ");

    fs::current_path(oldDir);
    fs::remove_all(dir);
}

}  // namespace
