// New folders and renames in the catalog: the refusals by section and file,
// and the names folders and modules may take.
#include "model/project/CatalogNames.h"

#include "CatalogRulesFixture.h"

namespace {

class CatalogNamesTest : public CatalogRulesFixture {
protected:
    // Builds the rules object anew at each call from the fixture's catalog, types and flags, so a
    // check made after a flag changes never runs on an object built before the change.
    CCatalogNames Rules() { return CCatalogNames(catalog, types, flags); }
};

// Each row raises at most one read-only state and then tries the operations on one item, so the
// expected text shows which file guards it: a folder gives the DQX text under behaviors but the
// APD text under constants.
TEST_F(CatalogNamesTest, NewFolderAndRenameRefusalsBySection) {
    enum Flag { none, dqx, apd, tpd, baseTpd, robot };
    CCatItemRef coreClasses = Item(kCatFolderClosed, "Core Classes", ECatSection::types);
    // Item() leaves this flag alone, so it is set by hand. It matters for the two coreClasses
    // rows: a new folder there follows baseTpd, while a rename follows projectTpd.
    coreClasses.bInCoreClasses = true;
    const CCatItemRef actions = Item(kCatSection, "Actions", ECatSection::actions);
    struct Case {
        CCatItemRef item;
        Flag flag;
        const char* newFolder;   // "-": nothing happens
        const char* rename;
    } cases[] = {
        {Item(kCatFolderClosed, "F", ECatSection::behaviors), dqx, "DQX file is read-only.  Cannot insert new folder.   ",
         "DQX file is read-only.  Cannot rename folder.   "},
        {Item(kCatFolderClosed, "F", ECatSection::globals), dqx, "DQX file is read-only.  Cannot insert new folder.   ",
         "DQX file is read-only.  Cannot rename folder.   "},
        {Item(kCatModule, "Project", ECatSection::actions, "Project"), apd,
         "Project APD file is read-only.  Cannot insert new folder.   ", ""},
        {Item(kCatFolderClosed, "F", ECatSection::constants), apd,
         "Project APD file is read-only.  Cannot insert new folder.   ",
         "Project APD file is read-only.  Cannot rename folder.   "},
        {Item(kCatFolderClosed, "F", ECatSection::predicates, "Robot"), robot,
         "Module 'Robot' is read-only.  Cannot insert new folder.   ",
         "Module 'Robot' is read-only.  Cannot rename folder.   "},
        {Item(kCatModule, "Core", ECatSection::actions, "Core"), apd, "", ""},
        {Item(kCatFolderClosed, "F", ECatSection::types), tpd, "TPD file is read-only.  Cannot insert new folder.   ",
         "TPD file is read-only.  Cannot rename folder.   "},
        {coreClasses, baseTpd, "Base.tpd is read-only.  Cannot insert new folder.   ", ""},
        {coreClasses, tpd, "", "TPD file is read-only.  Cannot rename folder.   "},
        {actions, none, "-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.strText.str() + " flag " + std::to_string(c.flag));
        // Start from clear flags, or one raised by the previous row would still be in force here.
        flags = CTestReadOnlyFlags();
        flags.dqx = c.flag == dqx;
        flags.projectApd = c.flag == apd;
        flags.projectTpd = c.flag == tpd;
        flags.baseTpd = c.flag == baseTpd;
        // Robot's read-only state is held by the module and not by flags, so it is assigned in
        // each turn, which also clears it after the Robot row.
        pRobot->SetReadOnly(c.flag == robot);
        const CCatChange newFolder = Rules().CheckNewFolder(c.item);
        if (CString(c.newFolder) == "-") {
            EXPECT_TRUE(newFolder.bNothingToDo);
        } else {
            EXPECT_EQ(newFolder.strRefusal, CString(c.newFolder));
        }
        // For an item that is not of a folder kind the row's rename text is not compared.
        if (IsFolderKind(c.item.kind)) {
            EXPECT_EQ(Rules().CheckRenameFolder(c.item).strRefusal, CString(c.rename));
        }
    }
}

TEST_F(CatalogNamesTest, FolderAndModuleNames) {
    const std::vector<CString> siblings{"Tools", "Utilities"};
    struct Case {
        const char* name;
        const char* problem;
    } folderCases[] = {
        {"Tools", "Folder name already exists.     "},   // an unchanged name too
        {"tools", ""},
        {"", "Please specify a folder name.     "},
        {"New 100%", ""},
    };
    for (const Case& c : folderCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCatalogNames::CheckFolderName(c.name, siblings), CString(c.problem));
    }
    // Robot is taken because the fixture adds that module. An empty name gets the general
    // "invalid" text with empty quotes, unlike the folder check, which has a text of its own for
    // it.
    const Case moduleCases[] = {
        {"Arm", ""},
        {"Robot", "Module name already exists.     "},
        {"2arms", "'2arms' is an invalid module name.     "},
        {"a.b", "'a.b' is an invalid module name.     "},
        {"", "'' is an invalid module name.     "},
    };
    for (const Case& c : moduleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rules().CheckModuleName(c.name), CString(c.problem));
    }

    pRobot->SetReadOnly(true);
    EXPECT_EQ(Rules().CheckRenameModule(Item(kCatModule, "Robot", ECatSection::actions, "Robot")).strRefusal,
              CString("Module 'Robot' is read-only.  Cannot rename module.   "));
    // The catalog has no module called Gone, so the answer is "nothing to do" and not a refusal.
    EXPECT_TRUE(Rules().CheckRenameModule(Item(kCatModule, "Gone", ECatSection::actions, "Gone")).bNothingToDo);
    pRobot->SetReadOnly(false);
    // The rename works on the same object, so pRobot stays valid and is found under the new name.
    // It comes last because the checks above look the module up as Robot.
    const CCatChange change = Rules().RenameModule(*pRobot, "Arm");
    EXPECT_TRUE(change.bProjectModified);
    EXPECT_EQ(catalog.GetModules().FindModule("Arm"), pRobot);
    EXPECT_TRUE(pRobot->IsModified());
}

}  // namespace
