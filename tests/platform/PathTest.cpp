/*
 * Checks path handling in two parts. The first works on text alone: splitting, joining and
 * classifying paths written with either separator or a drive letter. The second makes real files
 * in a TempDir and looks up names stored in a project, which may differ in case from the disk but
 * may not lead out of the folder.
 */
#include "TempDir.h"

#include "platform/Path.h"

#include <gtest/gtest.h>

// The name starts after the last separator or drive colon, and its last dot starts the extension:
// "b.c.dqx" gives "b.c" and ".dqx". A leading dot starts none, as in ".hidden". The folder loses
// its closing separator unless that is the root's, as in "/" and "C:\".
TEST(Path, SplitsWithEitherSeparatorAndADrive) {
    struct Case { const char* path; const char* name; const char* title; const char* ext; const char* dir; } cases[] = {
        {"C:\\a\\b.c.dqx", "b.c.dqx", "b.c", ".dqx", "C:\\a"},
        {"/home/u/p/Main.btn", "Main.btn", "Main", ".btn", "/home/u/p"},
        {"a/b\\c.apd", "c.apd", "c", ".apd", "a/b"},
        {"plain", "plain", "plain", "", ""},
        {"/x.dqx", "x.dqx", "x", ".dqx", "/"},
        {"C:\\x.dqx", "x.dqx", "x", ".dqx", "C:\\"},
        {"C:x.dqx", "x.dqx", "x", ".dqx", "C:"},
        {"dir.v2/README", "README", "README", "", "dir.v2"},
        {"a/.hidden", ".hidden", ".hidden", "", "a"},
        {"a/b/", "", "", "", "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathFileName(c.path), c.name);
        EXPECT_EQ(PathFileTitle(c.path), c.title);
        EXPECT_EQ(PathExtension(c.path), c.ext);
        EXPECT_EQ(PathDirectory(c.path), c.dir);
    }
    EXPECT_EQ(PathJoin("a", "b.btn"), "a/b.btn");
    EXPECT_EQ(PathJoin("a/", "b.btn"), "a/b.btn");
    EXPECT_EQ(PathJoin("", "b.btn"), "b.btn");
    EXPECT_EQ(PathReplaceExtension("a/p.dqx", ".sim"), "a/p.sim");
    // The dot belongs to the folder, so there is no extension to replace and the new one is
    // appended.
    EXPECT_EQ(PathReplaceExtension("a.b/p", ".sim"), "a.b/p.sim");
    EXPECT_TRUE(PathIsAbsolute("/a"));
    EXPECT_TRUE(PathIsAbsolute("C:\\a"));
    EXPECT_FALSE(PathIsAbsolute("a/b"));
    // A drive without a separator is relative to the current folder of that drive.
    EXPECT_FALSE(PathIsAbsolute("C:a"));
    EXPECT_EQ(PathToSlashes("a\\b/c"), "a/b/c");
}

TEST(Path, StoredNamesAreResolvedInsideTheFolderOnly) {
    TempDir dir;
    TempDir::Write(dir.File("Main.btn"), "");
    TempDir::Write(dir.File("Other.BTN"), "");
    TempDir::Write(dir.File("other.btn.bak"), "");
    TempDir::Write(dir.File("XNew.btn"), "");   // ends like a name, is not it
    const CString folder(dir.Path().string());
    struct Case { const char* name; StoredNameResult result; const char* file; } cases[] = {
        {"Main.btn", StoredNameResult::found, "Main.btn"},
        {"main.BTN", StoredNameResult::found, "Main.btn"},
        {"other.btn", StoredNameResult::found, "Other.BTN"},
        {"New.btn", StoredNameResult::missing, "New.btn"},
        {"../Main.btn", StoredNameResult::refused, ""},
        {"sub/Main.btn", StoredNameResult::refused, ""},
        {"sub\\Main.btn", StoredNameResult::refused, ""},
        {"C:Main.btn", StoredNameResult::refused, ""},
        {"..", StoredNameResult::refused, ""},
        {"", StoredNameResult::refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString path;
        EXPECT_EQ(ResolveStoredFileName(folder, c.name, path), c.result);
        // A found name gives the spelling on disk, so "main.BTN" yields Main.btn. A missing one
        // still gives the path it would have, and a refused one leaves the path empty.
        EXPECT_EQ(path, *c.file ? PathJoin(folder, c.file) : CString());
    }
}
