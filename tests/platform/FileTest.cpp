/*
 * These tests run files against a real temporary folder and CMemFile against memory. They cover
 * reading, writing and seeking, the causes given for failed opens, read-only state taken from
 * permission bits, and reading the rest of a file from its current position. Each test on disk
 * makes its own TempDir first and builds its paths from it, so tests do not meet each other's
 * files.
 */
#include "TempDir.h"

#include "platform/File.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>

TEST(CFile, WritesReadsAndSeeks) {
    TempDir dir;
    const std::string path = dir.File("a.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("hello world", 11);
        f.Flush();
        f.Close();
    }
    CFile f(path.c_str(), CFile::modeRead);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    // Only five bytes remain after position 6, so Read answers 5 although 16 were asked for. The
    // zeroed buffer supplies the terminator for the string comparison.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.GetFileName(), CString("a.bin"));
    EXPECT_EQ(f.GetFileTitle(), CString("a"));
}

TEST(CFile, OpenFailuresNameTheirCause) {
    TempDir dir;
    CFileException e;
    CFile f;
    EXPECT_FALSE(f.Open(dir.File("missing.bin").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_NE(e.GetErrorMessage().Find("missing.bin"), -1);
    // Creating a file does not create its missing folders, and the failure has the same cause as a
    // missing file.
    EXPECT_FALSE(f.Open(dir.File("no/such/folder.bin").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(dir.Path().c_str(), CFile::modeRead, &e));   // a folder is not a file
    EXPECT_THROW(CFile(dir.File("missing.bin").c_str(), CFile::modeRead), CFileException);
}

TEST(CFile, ReadOnlyMeansTheOwnerWriteBitIsClear) {
    // Root may write anything, so the permission bits decide, not access().
    TempDir dir;
    const std::string path = dir.File("p.dqx");
    TempDir::Write(path, "x");
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(IsFileReadOnly(path.c_str()));
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), st));
    EXPECT_TRUE(st.m_attribute & CFile::readOnly);
    EXPECT_EQ(st.m_size, 1u);
    EXPECT_GT(st.m_mtime, 0);
    ASSERT_EQ(::chmod(path.c_str(), 0466), 0);   // others may write, the owner not
    EXPECT_TRUE(IsFileReadOnly(path.c_str()));
    EXPECT_TRUE(MakeFileWritable(path.c_str()));
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));
    struct stat s {};
    ASSERT_EQ(::stat(path.c_str(), &s), 0);
    // Only the owner's write bit is added: 0466 becomes 0666, and the other permissions stay as
    // they were.
    EXPECT_EQ(s.st_mode & 0777, 0666u);
    // A missing file does not count as read-only, yet making it writable fails, so the two answers
    // are not opposites.
    EXPECT_FALSE(IsFileReadOnly(dir.File("missing").c_str()));
    EXPECT_FALSE(MakeFileWritable(dir.File("missing").c_str()));
}

TEST(CFile, ReadRestOfFileTakesEverythingFromThePosition) {
    TempDir dir;
    const std::string path = dir.File("big.bin");
    std::string content;
    for (int i = 0; i < 100000; ++i)
        content += char('a' + i % 26);
    TempDir::Write(path, content);
    // The last position is the end of the file, where the rest is empty and not an error.
    for (const uint64_t nPosition : {uint64_t(0), uint64_t(7), uint64_t(content.size())}) {
        CFile f(path.c_str(), CFile::modeRead);
        f.Seek(int64_t(nPosition), CFile::begin);
        const std::vector<uint8_t> bytes = ReadRestOfFile(f);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content.substr(nPosition)) << nPosition;
    }
    CMemFile mem(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    mem.Seek(3, CFile::begin);
    const std::vector<uint8_t> fromMemory = ReadRestOfFile(mem);
    EXPECT_EQ(std::string(fromMemory.begin(), fromMemory.end()), content.substr(3));
}

TEST(CFile, ReadRestOfFileReadsAPipeToItsEnd) {
    // A pipe has no length to go by.
    TempDir dir;
    const std::string path = dir.File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string content(200000, 'x');
    // Opening a pipe waits for its other end, so writing needs a thread of its own. The content is
    // larger than a pipe usually holds, so the reader has to keep reading until the writer closes.
    std::thread writer([&] {
        CFile out(path.c_str(), CFile::modeWrite);
        out.Write(content.data(), UINT(content.size()));
        out.Close();
    });
    CFile in(path.c_str(), CFile::modeRead);
    const std::vector<uint8_t> bytes = ReadRestOfFile(in);
    writer.join();
    EXPECT_EQ(bytes.size(), content.size());
}

TEST(CFile, AnOpenFilesStatusComesFromItsHandle) {
    TempDir dir;
    const std::string path = dir.File("b.btn");
    TempDir::Write(path, "abc");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CFile f(path.c_str(), CFile::modeRead);
    // Gone from its folder, the open file still answers.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    CFileStatus st;
    ASSERT_TRUE(f.GetStatus(st));
    EXPECT_TRUE(st.m_attribute & CFile::readOnly);
    EXPECT_EQ(st.m_size, 3u);
    EXPECT_GT(st.m_mtime, 0);
    EXPECT_EQ(st.m_szFullName, CString(path.c_str()));
}

TEST(CMemFile, GrowsAndDetaches) {
    CMemFile f;
    f.Write("abc", 3);
    f.Seek(1, CFile::begin);
    // Writing three bytes from position 1 overwrites "bc" and adds one byte: "abc" becomes "aXYZ"
    // with length 4.
    f.Write("XYZ", 3);
    EXPECT_EQ(f.GetLength(), 4u);
    f.SeekToBegin();
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4u);
    EXPECT_STREQ(buf, "aXYZ");
    // Detach hands over the content and leaves the file empty.
    const std::vector<uint8_t> bytes = f.Detach();
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_EQ(f.GetLength(), 0u);
}
