// Importing behaviour files: the names a file's title may give, and how an
// imported behaviour is saved; a failed module import leaves nothing behind.
#include "model/project/CatalogImport.h"

#include "CatalogRulesFixture.h"

#include <filesystem>

namespace {

// Checks the import rules at three points: CheckBehaviorFile judges a path before the import,
// SettleImportedBehavior sets the saving state of the behavior afterwards, and DropHalfReadModule
// cleans up after a module that failed.
class CatalogImportTest : public CatalogRulesFixture {
protected:
    CCatalogImport Rules() { return CCatalogImport(catalog, types, flags); }
};

TEST_F(CatalogImportTest, BehaviourFilesNeedAFreeIdentifierAsTitle) {
    struct Case {
        const char* path;
        const char* problem;
    } cases[] = {
        {"/elsewhere/Guard.btn", ""},
        {"C:\\old\\Guard.btn", ""},   // files from the other system use backslashes
        {"/elsewhere/My Behavior.btn", "'My Behavior' is an invalid name.     "},
        {"/elsewhere/Patrol.btn", "Behavior 'Patrol' already exists.     "},
        {"/elsewhere/Grab.btn", "The name 'Grab' is already in use by an action.     "},
        {"/elsewhere/Sense.btn", "The name 'Sense' is already in use by a predicate.     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Rules().CheckBehaviorFile(c.path), CString(c.problem));
    }
    // Only the last extension is dropped, and the dot in the directory name does not count.
    EXPECT_EQ(CCatalogImport::FileTitleOf("a/b.c/Name.tar.btn"), CString("Name.tar"));
}

TEST_F(CatalogImportTest, BehavioursFromElsewhereAreSavedIntoTheProject) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "orvalent-catalog-import";
    fs::create_directories(dir / "sub");
    pPatrol->SetReadOnly(true);
    // "sub/.." leads back to the project directory, so the file counts as already in place and is
    // not marked, although the path texts differ.
    CCatalogImport::SettleImportedBehavior(*pPatrol, CString((dir / "sub" / ".." / "Patrol.btn").string()),
                                           CString(dir.string()));
    EXPECT_FALSE(pPatrol->IsModified());
    // A subdirectory counts as elsewhere. The behavior becomes modified and writable, so that it
    // can be saved into the project.
    CCatalogImport::SettleImportedBehavior(*pPatrol, CString((dir / "sub" / "Patrol.btn").string()),
                                           CString(dir.string()));
    EXPECT_TRUE(pPatrol->IsModified());
    EXPECT_FALSE(pPatrol->IsReadOnly());
    fs::remove_all(dir);

    // Only the module with this placeholder name is dropped; Robot stays.
    catalog.GetModules().AddModule(std::make_unique<CModule>("*NEW*"));
    Rules().DropHalfReadModule();
    EXPECT_FALSE(catalog.GetModules().FindModule("*NEW*"));
    EXPECT_TRUE(catalog.GetModules().FindModule("Robot"));
}

}  // namespace
