// The behaviour list's files in a project folder: saving (old file kept when a
// save fails), renames, write protection, loading, reloading files changed
// outside the editor, and the search report.
#include "model/canvas/BehaviorComposite.h"

#include "BtnTestCanvas.h"
#include "BtnTestWriter.h"
#include "model/canvas/Behavior.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/ModelHooks.h"
#include "model/canvas/Network.h"
#include "model/OutputWindow.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/SafeWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace btn_test;
namespace fs = std::filesystem;

namespace {

// Plays the editor around the list and records what the list asks of it. The reload and redraw
// calls share one event list so that a test can check their order; the other calls only set a flag
// or raise a counter.
class CRecordingHost : public CBehaviorListHost {
public:
    CBehavior* GetCurrentBehavior() override { return pCurrent; }
    void SetCurrentBehavior(CBehavior* p) override { pCurrent = p; }
    void RefreshTitle() override { ++nTitleRefreshes; }
    void MarkProjectModified() override { bProjectModified = true; }
    // The name is copied into the event at once, because the reload replaces this behaviour with a
    // new object.
    void BeforeBehaviorReload(CBehavior& old) override { events.push_back("before " + old.GetName().str()); }
    void AfterBehaviorReload(CBehavior& b) override { events.push_back("after " + b.GetName().str()); }
    void RedrawCanvas() override { events.push_back("redraw"); }
    void Beep() override { ++nBeeps; }

    CBehavior* pCurrent = nullptr;
    int nTitleRefreshes = 0;
    bool bProjectModified = false;
    std::vector<std::string> events;
    int nBeeps = 0;
};

// Gives each test its own project folder, a list that works in it, a recording host and a recorder
// for message boxes. The output pages and the write fault are shared by the whole process, so they
// are reset around each test.
class BehaviorList : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() /
                ("orvalent-btn-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again, so a folder left by an aborted run may still be there and
        // would add files the test does not expect.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_list.SetProjectDirectory(m_dir.string());
        m_list.SetHost(&m_host);
        // Several tests read the last line of this page, which would otherwise still hold lines
        // from an earlier test.
        GetBuildPage().Clear();
    }
    void TearDown() override {
        // A replacing search leaves the Find page collecting for the Replace dialog.
        GetFindPage().SetCollect(false);
        GetFindPage().Clear();
        // A fault that was set but not used up would make the first save of the next test fail.
        SetSafeWriteFaultForTesting(SafeWriteFault::none);
        std::error_code ec;
        // Some tests take write permission away, so the owner gets the rights back before the
        // folder is deleted. Errors of the calls that receive ec are kept there and not thrown out
        // of TearDown.
        for (auto& entry : fs::recursive_directory_iterator(m_dir, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    CString PathOf(const char* name) const { return (m_dir / name).string(); }
    static std::vector<uint8_t> Bytes(const CString& path) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    static void WriteBytes(const CString& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path.str(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Only the write permissions go; the file stays readable, so it can still be loaded and
    // compared.
    static void SetReadOnly(const CString& path) {
        fs::permissions(path.str(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    // Moves the file's time away from what the behaviour remembers.
    static void Touch(const CString& path, int seconds) {
        // The shift starts from the file's own time and not from the clock, so the time differs
        // for certain, without waiting, even right after a save.
        fs::last_write_time(path.str(), fs::last_write_time(path.str()) + std::chrono::seconds(seconds));
    }
    CBehavior* AddRich(const char* name) {
        std::unique_ptr<CBehavior> b = MakeRichBehavior();
        b->SetName(name);
        // The list takes ownership. The returned pointer is good only until the behaviour is
        // reloaded, since a reload creates a new object.
        return m_list.AddBehavior(std::move(b));
    }

    fs::path m_dir;
    CBehaviorComposite m_list;
    CRecordingHost m_host;
    CMessageBoxRecorder m_messages;
};

}  // namespace

TEST_F(BehaviorList, SaveThenLoadWritesTheLoadLine) {
    CBehavior* b = AddRich("Patrol");
    b->SetModified(true);
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    EXPECT_FALSE(b->IsModified());
    // A save notes the time of the file it wrote; CheckFiles later compares against it to find
    // changes made outside.
    EXPECT_NE(b->GetFileTime(), 0);
    const CString path = PathOf("Patrol.btn");
    EXPECT_EQ(Bytes(path), WriteBehavior(*b));

    // A second list has nothing in memory, so what it returns can only come from the file.
    CBehaviorComposite other;
    other.SetProjectDirectory(m_dir.string());
    CBehavior* loaded = other.LoadBehavior(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Patrol");
    EXPECT_EQ(loaded->GetFileTitle(), "Patrol");
    EXPECT_FALSE(loaded->IsReadOnly());
    ASSERT_GE(GetBuildPage().GetLineCount(), 1);
    EXPECT_EQ(GetBuildPage().GetLine(GetBuildPage().GetLineCount() - 1).strText,
              "Loaded BTN file (v16) [" + path + "]");
}

TEST_F(BehaviorList, OldFileIsMarkedConverted) {
    const CString path = PathOf("Patrol.btn");
    // Version 9 is older than the 16 that is written now, so the load line carries the word
    // converted, which the line of a version 16 file lacks.
    WriteBytes(path, CBtnFixture::Build(9));
    ASSERT_NE(m_list.LoadBehavior(path), nullptr);
    EXPECT_EQ(GetBuildPage().GetLine(GetBuildPage().GetLineCount() - 1).strText,
              "Loaded BTN file (v9 *converted*) [" + path + "]");
}

TEST_F(BehaviorList, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    CBehavior* b = AddRich("Patrol");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    const CString path = PathOf("Patrol.btn");
    const std::vector<uint8_t> before = Bytes(path);

    // One fault for each stage of a save: creating the temporary file, writing it, flushing it and
    // renaming it over the old one. Whichever stage fails, the old file has to stay as it was.
    const SafeWriteFault faults[] = {SafeWriteFault::create, SafeWriteFault::write, SafeWriteFault::flush,
                                     SafeWriteFault::rename};
    for (SafeWriteFault fault : faults) {
        SCOPED_TRACE(int(fault));
        // The width makes the new content differ from the saved file. Without a change, equal
        // bytes after the failed save would prove nothing.
        b->GetPolymorphism(1)->m_nWidth = 333;
        b->SetName("Patrol");
        b->SetModified(true);
        // Cleared in each round, so the count of one below means one message box for each failed
        // save.
        m_messages.Clear();
        SetSafeWriteFaultForTesting(fault);
        EXPECT_FALSE(m_list.SaveBehavior(*b));
        EXPECT_TRUE(b->IsModified());
        EXPECT_EQ(Bytes(path), before);
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        // Find gives -1 when nothing is found, so this asks that the message names the file.
        EXPECT_NE(m_messages.Messages()[0].text.Find(path), -1);
    }
    int files = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(m_dir))
        ++files;
    EXPECT_EQ(files, 1);   // no temporary file left behind
}

TEST_F(BehaviorList, RenamedBehaviourLeavesNoOldFile) {
    CBehavior* b = AddRich("A");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    // A behaviour has a name, which can be edited, and a file title, which tells where it was last
    // saved. The save sees that they differ, writes B.btn, removes A.btn and then moves the title
    // to B.
    b->SetName("B");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    EXPECT_FALSE(fs::exists(m_dir / "A.btn"));
    EXPECT_TRUE(fs::exists(m_dir / "B.btn"));
    EXPECT_EQ(b->GetFileTitle(), "B");
}

// The file under the old name goes only once the new one is written.
TEST_F(BehaviorList, FailedSaveAfterARenameKeepsTheOldFile) {
    CBehavior* b = AddRich("A");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    const std::vector<uint8_t> before = Bytes(PathOf("A.btn"));
    b->SetName("B");
    b->SetModified(true);
    // The fault strikes one save only: the second save below goes through although nothing resets
    // it.
    SetSafeWriteFaultForTesting(SafeWriteFault::write);
    EXPECT_FALSE(m_list.SaveBehavior(*b));
    EXPECT_EQ(Bytes(PathOf("A.btn")), before);
    EXPECT_FALSE(fs::exists(m_dir / "B.btn"));
    // The title must stay A after the failure, because the next save needs it to know which file
    // to remove.
    EXPECT_EQ(b->GetFileTitle(), "A");
    EXPECT_TRUE(b->IsModified());
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    EXPECT_FALSE(fs::exists(m_dir / "A.btn"));
}

TEST_F(BehaviorList, RenameReplacesAProtectedFileOnTheNewName) {
    WriteBytes(PathOf("B.btn"), CBtnFixture::Build(16));
    SetReadOnly(PathOf("B.btn"));
    CBehavior* x = AddRich("X");
    ASSERT_TRUE(m_list.SaveBehavior(*x));
    x->SetName("B");
    ASSERT_TRUE(m_list.SaveBehavior(*x));
    EXPECT_FALSE(fs::exists(m_dir / "X.btn"));
    EXPECT_EQ(Bytes(PathOf("B.btn")), WriteBehavior(*x));
}

TEST_F(BehaviorList, SwappedNamesRewriteBothFiles) {
    CBehavior* a = AddRich("A");
    CBehavior* b = AddRich("B");
    a->SetPackage("a.bim");
    b->SetPackage("b.bim");
    ASSERT_TRUE(m_list.SaveBehavior(*a));
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    // After the swap, saving a writes B.btn, which until then was the file of b. Saving b then
    // writes A.btn and must not remove B.btn as its own old file, because that now holds a.
    a->SetName("B");
    b->SetName("A");
    ASSERT_TRUE(m_list.SaveBehavior(*a));
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    CBehaviorComposite check;
    check.SetProjectDirectory(m_dir.string());
    ASSERT_NE(check.LoadBehavior(PathOf("A.btn")), nullptr);
    ASSERT_NE(check.LoadBehavior(PathOf("B.btn")), nullptr);
    // The index follows the order of loading: 0 is A.btn, which must now hold the package of the
    // former B.
    EXPECT_EQ(check.GetBehavior(0)->GetPackage(), "b.bim");
    EXPECT_EQ(check.GetBehavior(1)->GetPackage(), "a.bim");
}

// The refusal comes before anything is written. There is no file yet, so the mark on the behaviour
// alone is enough, and the behaviour stays modified because its changes are not stored.
TEST_F(BehaviorList, ReadOnlyBehaviourIsNotSaved) {
    CBehavior* b = AddRich("Patrol");
    b->SetReadOnly(true);
    b->SetModified(true);
    EXPECT_FALSE(m_list.SaveBehavior(*b));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, PathOf("Patrol.btn") + " is read-only.    \nCannot save.");
    EXPECT_TRUE(b->IsModified());
    EXPECT_FALSE(fs::exists(m_dir / "Patrol.btn"));
}

TEST_F(BehaviorList, RenameOntoAReadOnlyBehavioursOldNameIsRefused) {
    CBehavior* a = AddRich("A");
    ASSERT_TRUE(m_list.SaveBehavior(*a));
    CBehavior* other = AddRich("A");   // another behaviour now bears the old name
    other->SetReadOnly(true);
    a->SetName("B");
    // Completing the rename would remove A.btn, but a read-only behaviour now bears that name and
    // could not write the file again. The save is refused as a whole, and the message names the
    // new path.
    EXPECT_FALSE(m_list.SaveBehavior(*a));
    EXPECT_EQ(m_messages.Messages().back().text, PathOf("B.btn") + " is in use.    \nCannot save.");
    EXPECT_TRUE(fs::exists(m_dir / "A.btn"));
}

TEST_F(BehaviorList, ProtectedFileIsReadOnlyWhenLoaded) {
    CBehavior* b = AddRich("Patrol");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    SetReadOnly(PathOf("Patrol.btn"));
    CBehaviorComposite other;
    other.SetProjectDirectory(m_dir.string());
    CBehavior* loaded = other.LoadBehavior(PathOf("Patrol.btn"));
    ASSERT_NE(loaded, nullptr);
    // The mark is taken from the file's permissions at loading; nothing in the second list sets
    // it.
    EXPECT_TRUE(loaded->IsReadOnly());
}

TEST_F(BehaviorList, MissingAndDamagedFiles) {
    // A missing file gives null and a message box, while the damaged and the newer file below
    // throw and show no box. In none of these cases does the list gain a behaviour.
    EXPECT_EQ(m_list.LoadBehavior(PathOf("Gone.btn")), nullptr);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, "Cannot find " + PathOf("Gone.btn") + "     ");

    std::vector<uint8_t> bytes = CBtnFixture::Build(16);
    // Half the bytes are enough to begin reading, but the data ends in the middle.
    bytes.resize(bytes.size() / 2);
    WriteBytes(PathOf("Half.btn"), bytes);
    m_messages.Clear();
    // A damaged file is no missing one: the caller hears why it cannot be read.
    try {
        m_list.LoadBehavior(PathOf("Half.btn"));
        FAIL() << "a damaged file was read";
    } catch (const CLoadException& e) {
        // Only the first 33 characters, up to the blank after "file.", are compared; the rest of
        // the message is left open.
        EXPECT_EQ(e.GetErrorMessage().Left(33), "Format error in 'Half.btn' file. ");
    }
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_EQ(m_list.GetBehaviorCount(), 0);

    // Version 17 is one above the version that is written, so the file is refused for its version
    // and not as damaged.
    WriteBytes(PathOf("New.btn"), CBtnFixture::Build(17));
    try {
        m_list.LoadBehavior(PathOf("New.btn"));
        FAIL() << "a newer file was read";
    } catch (const CLoadException& e) {
        EXPECT_EQ(e.GetErrorMessage(), "Orvalent must be updated to open BTN file for 'New' behavior.   ");
    }
    EXPECT_EQ(m_list.GetBehaviorCount(), 0);
}

TEST_F(BehaviorList, NameListLoadsBareNamesOnly) {
    WriteBytes(PathOf("Patrol.btn"), CBtnFixture::Build(16));
    fs::create_directories(m_dir / "sub");
    WriteBytes(PathOf("sub/Hidden.btn"), CBtnFixture::Build(16));
    CMemFile file;
    {
        CStringArray names;
        names.Add("Patrol");
        // This file does exist in the subfolder, so its rejection shows that a name with a path is
        // turned down, not that the file was not found.
        names.Add("sub/Hidden");
        names.Add("../Patrol");
        names.Add("Missing");
        CArchive ar(&file, CArchive::store);
        ar.WriteStringArray(names);
        // The writing archive is closed and gone before the file is rewound, so that all of its
        // data has reached the memory file.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    m_list.SerializeBehaviorFiles(ar);
    ASSERT_EQ(m_list.GetBehaviorCount(), 1);
    EXPECT_EQ(m_list.GetBehavior(0)->GetName(), "Patrol");
    EXPECT_EQ(m_messages.Messages().size(), 3u);
    for (const auto& message : m_messages.Messages())
        EXPECT_EQ(message.text.Left(12), "Cannot find ");
    // The loaded list is shorter than the stored one, so the project counts as modified and can be
    // saved with the names that are left.
    EXPECT_TRUE(m_host.bProjectModified);
}

TEST_F(BehaviorList, NameListSavesModifiedBehaviours) {
    CBehavior* a = AddRich("A");
    CBehavior* b = AddRich("B");
    a->SetModified(true);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Storing the name list first saves the modified behaviours and then writes all the names.
        // B is listed although it has no file, because the modified flag decides what is saved and
        // not whether a file exists.
        m_list.SerializeBehaviorFiles(ar);
        ar.Close();
    }
    EXPECT_TRUE(fs::exists(m_dir / "A.btn"));
    EXPECT_FALSE(fs::exists(m_dir / "B.btn"));   // not modified
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CStringArray names;
    ar.ReadStringArray(names);
    EXPECT_EQ(names.items(), (std::vector<CString>{"A", "B"}));
    (void)b;
}

// A read-only behaviour renamed in the editor stays listed under its file.
TEST_F(BehaviorList, NameListKeepsTheFileTitleOfReadOnlyBehaviours) {
    CBehavior* a = AddRich("A");
    ASSERT_TRUE(m_list.SaveBehavior(*a));
    SetReadOnly(PathOf("A.btn"));
    a->SetReadOnly(true);
    a->SetName("Renamed");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_list.SerializeBehaviorFiles(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CStringArray names;
    ar.ReadStringArray(names);
    // The new name was never saved, so there is no file for it. Listing "Renamed" would make the
    // next load report a missing file.
    EXPECT_EQ(names.items(), (std::vector<CString>{"A"}));
}

// The behaviour-list piece of the project file: the version marker, or in files
// older than the marker the behaviours themselves, without a version of their own.
TEST_F(BehaviorList, ProjectFilePiece) {
    // The three blocks cover a marker written and read back, a marker that is too new, and the
    // older form with behaviours inside. The versions in the context are where the load leaves
    // what it found.
    CLoadContext context;
    CFileVersions& versions = context.versions;
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            m_list.Serialize(ar);
            ar.Close();
        }
        // The marker is -1 followed by the version 20, each as four bytes with the lowest first.
        EXPECT_EQ(file.GetData(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0}));
        // Set to -1 first, so the 20 checked below can only come from the load.
        versions.nDqx = -1;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        ar.SetContext(&context);
        m_list.Serialize(ar);
        EXPECT_EQ(versions.nDqx, 20);
    }
    {
        CBtnBytes b(16);
        b.Int(-1);
        // One above the 20 that is written, so the load has to stop with a message instead of
        // reading on.
        b.Int(21);
        CMemFile file(b.Bytes());
        CArchive ar(&file, CArchive::load);
        ar.SetContext(&context);
        try {
            m_list.Serialize(ar);
            FAIL() << "a newer project file was read";
        } catch (const CLoadException& e) {
            EXPECT_EQ(e.GetErrorMessage(), "Orvalent must be updated to open DQX file.   ");
        }
    }
    {
        // One inline behaviour: the version-16 record without its version field.
        std::vector<uint8_t> record = CBtnFixture::Build(16);
        CBtnBytes b(16);
        // In the older form the piece begins with the number of behaviours, where newer files have
        // -1. That first integer tells the two forms apart.
        b.Int(1);
        std::vector<uint8_t> bytes = b.Bytes();
        // Find the version field after the declaration part: the first 16 after
        // the id 130.
        const uint8_t id[] = {130, 0, 0, 0, 16, 0, 0, 0};
        // The search takes the id and the version together, because a 16 alone could also turn up
        // elsewhere in the record.
        auto at = std::search(record.begin(), record.end(), std::begin(id), std::end(id));
        ASSERT_NE(at, record.end());
        // The first four bytes found are the id, which stays; only the four bytes of the version
        // behind it are cut out.
        record.erase(at + 4, at + 8);
        bytes.insert(bytes.end(), record.begin(), record.end());
        versions.nDqx = -1;
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        ar.SetContext(&context);
        m_list.Serialize(ar);
        ASSERT_EQ(m_list.GetBehaviorCount(), 1);
        EXPECT_EQ(m_list.GetBehavior(0)->GetName(), "Patrol");
        EXPECT_EQ(m_list.GetBehavior(0)->GetPackage(), "pkg.bim");
        // Without a marker there is no version to note, so the value set before the load remains.
        EXPECT_EQ(versions.nDqx, -1);
    }
}

TEST_F(BehaviorList, ChangedFileIsReloadedOnYes) {
    CBehavior* b = AddRich("Patrol");
    AddRich("Guard");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    m_host.pCurrent = b;
    const CString path = PathOf("Patrol.btn");
    Touch(path, 5);

    // Answers are queued before the call that shows the box. After No the behaviour is kept, and
    // so is its old file time, which is why the next check asks again.
    m_messages.Answer(IDNO);
    m_list.CheckFiles(true);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text,
              path + "     \n\nThis file has been modified outside the editor.     \nWould you like to reload it?");
    EXPECT_EQ(m_list.GetBehavior(0), b);
    // No keeps the question coming.
    m_messages.Answer(IDYES);
    m_list.CheckFiles(true);
    EXPECT_EQ(m_messages.Messages().size(), 2u);
    ASSERT_EQ(m_list.GetBehaviorCount(), 2);
    // A reload removes the old behaviour and adds the new one at the end, so Guard moves up to
    // index 0.
    EXPECT_EQ(m_list.GetBehavior(0)->GetName(), "Guard");
    // The pointer b is no longer valid after the reload, so the new object is fetched from the
    // list.
    CBehavior* reloaded = m_list.GetBehavior(1);
    EXPECT_EQ(reloaded->GetName(), "Patrol");
    // The old behaviour was the current one, so the list has to give the host the new object;
    // otherwise the host would keep a pointer to the deleted one.
    EXPECT_EQ(m_host.pCurrent, reloaded);
    EXPECT_EQ(m_host.events, (std::vector<std::string>{"before Patrol", "after Patrol", "redraw"}));
    // Up to date now: no more questions.
    m_list.CheckFiles(true);
    EXPECT_EQ(m_messages.Messages().size(), 2u);
}

TEST_F(BehaviorList, ProtectionNoticedOnceWithAWarning) {
    CBehavior* b = AddRich("Patrol");
    ASSERT_TRUE(m_list.SaveBehavior(*b));
    b->SetModified(true);
    m_host.pCurrent = b;
    SetReadOnly(PathOf("Patrol.btn"));
    // Taking write permission away leaves the modification time alone, so there is no question
    // about reloading. The behaviour only becomes read-only, and because it has unsaved changes a
    // warning appears.
    m_list.CheckFiles(true);
    EXPECT_TRUE(b->IsReadOnly());
    EXPECT_EQ(m_host.nTitleRefreshes, 1);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text,
              "WARNING: Modified behavior 'Patrol' is now read-only.   \nYou won't be able to save the changes.");
    // The behaviour is already marked read-only, so the second check finds nothing new and stays
    // silent.
    m_list.CheckFiles(true);
    EXPECT_EQ(m_messages.Messages().size(), 1u);
}

// More behaviours than are looked at one by one: the files are looked at side by
// side, and the questions, reloads and warnings still come in list order.
TEST_F(BehaviorList, ManyFilesAreCheckedInListOrder) {
    std::vector<CBehavior*> all;
    for (int i = 0; i < 8; ++i) {
        all.push_back(AddRich(("B" + std::to_string(i)).c_str()));
        ASSERT_TRUE(m_list.SaveBehavior(*all.back()));
    }
    for (const char* name : {"B1.btn", "B3.btn", "B4.btn"})
        Touch(PathOf(name), 5);
    all[6]->SetModified(true);
    SetReadOnly(PathOf("B6.btn"));
    // The answers belong to B1, B3 and B4 in turn. B6 gets a warning, which needs no choice.
    m_messages.Answer(IDYES);
    m_messages.Answer(IDNO);
    m_messages.Answer(IDYES);
    m_list.CheckFiles(true);

    std::vector<std::string> texts;
    for (const auto& message : m_messages.Messages())
        texts.push_back(message.text.Left(message.text.Find(" ")).str());
    EXPECT_EQ(texts, (std::vector<std::string>{PathOf("B1.btn").str(), PathOf("B3.btn").str(),
                                               PathOf("B4.btn").str(), "WARNING:"}));
    std::vector<std::string> order;
    for (int i = 0; i < m_list.GetBehaviorCount(); ++i)
        order.push_back(m_list.GetBehavior(i)->GetName().str());
    // B1 is taken out and added at the end, then B4; B3 stays in place after No. The walk must
    // cope with this: a plain index would skip B2 once B1 is gone, and would meet the reloaded B1
    // again at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"B0", "B2", "B3", "B5", "B6", "B7", "B1", "B4"}));
    // The entry for B6 can still be used because B6 was not reloaded; those for B1 and B4 are no
    // longer valid.
    EXPECT_TRUE(all[6]->IsReadOnly());
    EXPECT_EQ(m_host.events, (std::vector<std::string>{"before B1", "after B1", "redraw", "before B4", "after B4",
                                                       "redraw"}));
}

// What the files were like before the walk asked anything is not trusted after
// it: a file changed while a question was up is asked about in the same walk.
TEST_F(BehaviorList, AFileChangedWhileAQuestionIsUpIsSeenInTheSameWalk) {
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(m_list.SaveBehavior(*AddRich(("B" + std::to_string(i)).c_str())));
    Touch(PathOf("B2.btn"), 5);
    std::vector<CString> asked;
    // This handler takes the place of the recorder because it has to act while the question is
    // open. It touches B5 during the first box, before the walk gets there.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
        asked.push_back(text.Left(text.Find(" ")));
        if (asked.size() == 1)
            Touch(PathOf("B5.btn"), 7);   // changed meanwhile, outside the editor
        // No leaves the list as it is, so the only effect of the answers is which files are asked
        // about.
        return IDNO;
    });
    m_list.CheckFiles(true);
    // The handler refers to local variables of this test and must not stay installed after it
    // ends.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked, (std::vector<CString>{PathOf("B2.btn"), PathOf("B5.btn")}));
}

TEST_F(BehaviorList, MissingFilesMarkTheirBehaviours) {
    CBehavior* a = AddRich("A");
    CBehavior* b = AddRich("B");
    ASSERT_TRUE(m_list.SaveBehavior(*a));
    // A has a file and is left alone; B was never saved, so it is marked as modified, and the next
    // save of modified behaviours writes it.
    m_list.MarkMissingFilesModified();
    EXPECT_FALSE(a->IsModified());
    EXPECT_TRUE(b->IsModified());
    EXPECT_TRUE(m_host.bProjectModified);
    EXPECT_TRUE(m_list.HasUnsavedBehaviors());
    EXPECT_TRUE(m_list.SaveModifiedBehaviors());
    EXPECT_FALSE(m_list.HasUnsavedBehaviors());
}

TEST_F(BehaviorList, SearchReport) {
    CBehavior* b = AddRich("Patrol");
    m_host.pCurrent = b;
    COutputPage& find = GetFindPage();
    struct Case {
        int kind;
        CObject* context;
        const char* first;
    } cases[] = {
        {7, nullptr, "Searching for 'zzz'..."},
        {0, nullptr, "Searching for action 'zzz'..."},
        {4, b, "Searching for parameter 'zzz' in Patrol..."},
        {5, b->GetPolymorphism(1), "Searching for local variable 'zzz' in Patrol: Civilian Night..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The kind chooses the word in the heading, and the context narrows the search and is
        // named there too. Each search starts with an empty page, so only the heading and the
        // count are found.
        EXPECT_EQ(m_list.FindOccurrences("zzz", c.kind, c.context, true, false), 0);
        ASSERT_EQ(find.GetLineCount(), 2);
        EXPECT_EQ(find.GetLine(0).strText, c.first);
        EXPECT_EQ(find.GetLine(1).strText, "0 occurrences have been found.");
    }
    // One beep for each of the four searches without a result.
    EXPECT_EQ(m_host.nBeeps, 4);

    EXPECT_EQ(m_list.FindOccurrences("Walk", 7, nullptr, false, false), 1);
    EXPECT_EQ(find.GetLine(find.GetLineCount() - 1).strText, "1 occurrence has been found.");
    // Replacing collects the results and reports no count.
    EXPECT_EQ(m_list.FindOccurrences("Walk", 7, nullptr, false, true), 1);
    EXPECT_EQ(find.GetLine(find.GetLineCount() - 1).strText.Left(13), "Searching for");
}

TEST_F(BehaviorList, HierarchyEditsReachEveryWritableBehaviour) {
    CBehavior* a = AddRich("A");
    CBehavior* b = AddRich("B");
    // The same edit goes to both behaviours, but a read-only one could not be saved afterwards and
    // has to stay as it is.
    b->SetReadOnly(true);
    CHierarchyEdit edit;
    edit.nKind = CHierarchyEdit::rename;
    // The index picks the entry of m_indices to look at, and only an entry equal to the old value
    // is changed: "Soldier" becomes "Trooper", while "Civilian" at the same index stays.
    edit.nIndex = 0;
    edit.strOldValue = "Soldier";
    edit.strValue = "Trooper";
    m_list.UpdateDescriptorIndices(edit);
    EXPECT_EQ(a->GetPolymorphism(0)->m_indices[0], "Trooper");
    EXPECT_EQ(a->GetPolymorphism(1)->m_indices[0], "Civilian");
    EXPECT_EQ(b->GetPolymorphism(0)->m_indices[0], "Soldier");
    // The canvas is redrawn once for the whole edit.
    EXPECT_EQ(m_host.events, (std::vector<std::string>{"redraw"}));
}
