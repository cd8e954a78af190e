#include "TempDir.h"

#include "platform/File.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    EXPECT_EQ(s.st_mode & 0777, 0666u);
    EXPECT_FALSE(IsFileReadOnly(dir.File("missing").c_str()));
    EXPECT_FALSE(MakeFileWritable(dir.File("missing").c_str()));
}

TEST(CMemFile, GrowsAndDetaches) {
    CMemFile f;
    f.Write("abc", 3);
    f.Seek(1, CFile::begin);
    f.Write("XYZ", 3);
    EXPECT_EQ(f.GetLength(), 4u);
    f.SeekToBegin();
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4u);
    EXPECT_STREQ(buf, "aXYZ");
    const std::vector<uint8_t> bytes = f.Detach();
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_EQ(f.GetLength(), 0u);
}
