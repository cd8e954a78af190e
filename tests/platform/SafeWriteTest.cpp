/*
 * Checks against real files that a save either replaces its target completely or leaves the old
 * bytes alone. The tests save through bytes, a CFile callback or a stream callback, then read the
 * file back and count the folder's entries to catch a forgotten temporary file. Faults are
 * injected at the separate stages of a save, and the last test follows how folder syncing is
 * handed to a scope that belongs to one thread.
 */
#include "TempDir.h"

#include "platform/SafeWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// Counts the direct entries of a folder, subfolders included but not entered. With one target file
// in place, a result of 1 proves that no temporary file remains.
size_t FilesIn(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

}  // namespace

TEST(SafeWrite, ReplacesTheFileAndKeepsItsMode) {
    TempDir dir;
    const std::string path = dir.File("Main.btn");
    TempDir::Write(path, "old");
    // Under the usual umask of 022 a new file would get 0644, so 0640 survives only if the old
    // file's mode is carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CString reason;
    ASSERT_TRUE(SafeWriteBytes(path.c_str(), {'n', 'e', 'w', '!'}, &reason)) << reason.GetString();
    EXPECT_EQ(TempDir::Read(path), "new!");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);   // no temporary file left behind
}

TEST(SafeWrite, CreatesANewFileThroughAStream) {
    TempDir dir;
    const std::string path = dir.File("out.sim");
    ASSERT_TRUE(SafeWriteStream(path.c_str(), [](std::ostream& out) {
        out << "Sim-Format 13\n";
        return true;
    }));
    EXPECT_EQ(TempDir::Read(path), "Sim-Format 13\n");
}

// Each case breaks the save at another stage, most of them after seven bytes were already written.
// Whatever the stage, the outcome must be the same: false, a reason for the user, the old content,
// and no second file.
TEST(SafeWrite, EveryFailureKeepsTheOldFile) {
    struct Case {
        const char* what;
        SafeWriteFault fault;
        std::function<bool(CFile&)> write;
    } cases[] = {
        {"writer gives up", SafeWriteFault::none, [](CFile& f) { f.Write("partial", 7); return false; }},
        {"writer throws", SafeWriteFault::none, [](CFile& f) { f.Write("partial", 7); throw CFileException(CFileException::diskFull); return true; }},
        {"no temporary file", SafeWriteFault::create, [](CFile&) { return true; }},
        {"disk full", SafeWriteFault::write, [](CFile& f) { f.Write("partial", 7); return true; }},
        {"flush fails", SafeWriteFault::flush, [](CFile& f) { f.Write("partial", 7); return true; }},
        {"rename fails", SafeWriteFault::rename, [](CFile& f) { f.Write("partial", 7); return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("Project.apd");
        TempDir::Write(path, "old bytes");
        // Set after the old file is in place; TempDir::Write uses a plain stream.
        SetSafeWriteFaultForTesting(c.fault);
        CString reason;
        EXPECT_FALSE(SafeWriteFile(path.c_str(), c.write, &reason));
        EXPECT_EQ(reason.Find("Cannot save "), 0) << reason.GetString();
        EXPECT_EQ(TempDir::Read(path), "old bytes");
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}

TEST(SafeWrite, RefusesReadOnlyTargetsAndMissingFolders) {
    TempDir dir;
    const std::string path = dir.File("p.dqx");
    TempDir::Write(path, "old");
    // Renaming over a file needs write permission on the folder, not on the file, so a read-only
    // target would be replaced without an explicit check.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CString reason;
    EXPECT_FALSE(SafeWriteBytes(path.c_str(), {'x'}, &reason));
    EXPECT_NE(reason.Find("read-only"), -1);
    EXPECT_EQ(TempDir::Read(path), "old");
    EXPECT_FALSE(SafeWriteBytes(dir.File("gone/p.dqx").c_str(), {'x'}, &reason));
    EXPECT_NE(reason.Find("folder does not exist"), -1);
}

TEST(SafeWrite, AStreamThatFailsIsAFailure) {
    TempDir dir;
    const std::string path = dir.File("a.xml");
    TempDir::Write(path, "old");
    EXPECT_FALSE(SafeWriteStream(path.c_str(), [](std::ostream& out) {
        out << "half";
        // The callback still returns true, so the save has to look at the stream's state as well
        // as at the result.
        out.setstate(std::ios::badbit);
        return true;
    }));
    EXPECT_EQ(TempDir::Read(path), "old");
}

// A rename onto the link's own path would put a plain file in place of the link and leave the real
// file old. The save must therefore go to the link's target.
TEST(SafeWrite, WritesThroughASymbolicLink) {
    TempDir dir;
    const std::string real = dir.File("real.btn");
    const std::string link = dir.File("link.btn");
    TempDir::Write(real, "old");
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(SafeWriteBytes(link.c_str(), {'n'}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::Read(real), "n");
}

// Inside a save of many files each write replaces its file as it goes; the
// folders are left to the outermost scope, and only on its own thread.
TEST(SafeWrite, AFolderSyncScopeTakesTheFoldersOfItsThreadsWrites) {
    TempDir dir;
    // False means that no scope on this thread takes the folder, so the sync stays with the
    // caller.
    EXPECT_FALSE(CFolderSyncScope::Defer(dir.File("").c_str()));
    {
        const CFolderSyncScope save;
        EXPECT_TRUE(CFolderSyncScope::Defer(dir.File("").c_str()));
        for (int i = 0; i < 3; ++i) {
            const std::string path = dir.File("B" + std::to_string(i) + ".btn");
            TempDir::Write(path, "old");
            ASSERT_TRUE(SafeWriteBytes(path.c_str(), {'n', 'e', 'w'}));
            EXPECT_EQ(TempDir::Read(path), "new");   // replaced at once, not at the scope's end
        }
        {
            const CFolderSyncScope inner;
            ASSERT_TRUE(SafeWriteBytes(dir.File("Inner.btn").c_str(), {'x'}));
        }
        EXPECT_TRUE(CFolderSyncScope::Defer(dir.File("").c_str()));   // the inner scope's end left it alive
        // Starts as true so that the check below passes only if the other thread really got false.
        bool bOtherThread = true;
        std::thread([&] { bOtherThread = CFolderSyncScope::Defer(dir.File("").c_str()); }).join();
        EXPECT_FALSE(bOtherThread);
    }
    EXPECT_FALSE(CFolderSyncScope::Defer(dir.File("").c_str()));
    // Three B files and Inner.btn make four.
    EXPECT_EQ(FilesIn(dir.File("")), 4u);   // no temporary file left behind
}
