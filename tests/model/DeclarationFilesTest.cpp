// The declaration (APD) and type (TPD) files: the written lines, the versions
// older files are read at, refusals of newer and damaged files.
#include "model/project/ApdFile.h"
#include "model/decl/Catalog.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/project/TpdFile.h"
#include "model/decl/TypeManager.h"
#include "platform/MessageBox.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using projtest::CTempDir;
using projtest::WriteFile;

namespace {

// Checks the text form of declarations and types at two levels. The first tests write records and
// bodies to string streams, compare them byte for byte, and feed current, older and damaged texts
// to ReadApdBody and ReadTpdBody, which report failure by returning false. Both body readers
// expect the version number to have been taken off the stream and passed in. The fixture tests
// then go through CProjectBar with real files, where refusals become CLoadException, missing files
// become message boxes, and an import settles clashing names and ids.
std::unique_ptr<CFunction> Declaration(const char* name, int nReturn, int nId, bool bCore = false) {
    auto p = std::make_unique<CFunction>();
    p->SetName(name);
    p->SetReturnType(nReturn);
    p->SetId(nId);
    p->SetCore(bCore);
    return p;
}

std::unique_ptr<CParam> Param(const char* name, int nType, int nDirection, const char* description = "") {
    auto p = std::make_unique<CParam>();
    p->SetName(name);
    p->SetType(nType);
    p->SetDirection(nDirection);
    p->SetDescription(description);
    return p;
}

// Without constants a module body still ends in a constant count of 0, while a core body has no
// constant count at all, so null is a valid argument for both.
std::string WriteBody(const CModule& module, EApdKind kind, const CVariables<CConstant>* pConstants = nullptr) {
    std::ostringstream out;
    WriteApdBody(out, module, kind, pConstants);
    return out.str();
}

// The lines written for one declaration record.
std::string Record(const CFunction& declaration, bool bPredicate) {
    std::ostringstream out;
    WriteApdDeclaration(out, declaration, bPredicate);
    return out.str();
}

// Follows the reader's order of calls: PrepareApdText finds the version and readies the text, then
// ReadApdBody parses what comes after the version. Preparation must succeed even for the damaged
// bodies, so bExpectOk concerns the second step only. When a refusal is expected, the returned
// body may be partly filled and its contents mean nothing.
CApdBody ReadBody(const std::string& text, EApdKind kind, bool bExpectOk = true) {
    std::string prepared;
    int32_t nVersion = 0;
    EXPECT_TRUE(PrepareApdText(text, prepared, nVersion));
    std::istringstream in(prepared);
    // The prepared text still begins with the version; left in the stream, it would be taken for
    // the start of the body.
    int32_t skipped = 0;
    in >> skipped;
    CApdBody body;
    CLoadContext context;
    EXPECT_EQ(ReadApdBody(in, nVersion, kind, body, context), bExpectOk);
    return body;
}

}  // namespace

// A record is a length-prefixed name, the parameter count, the parameters, a length-prefixed
// description, a flag that is 0 for core declarations, the id and a closing 1. In "0 1 130 1" the
// description is empty, the flag is 1, the id is 130 and the last 1 ends the record.
TEST(ApdFile, WritesTheRecordsAsStored) {
    CFunction go;
    go.SetName("Go");
    go.SetId(130);
    EXPECT_EQ(Record(go, false), "2 Go\n0\n0 1 130 1\n");

    CFunction near;
    near.SetName("Near");
    near.SetReturnType(7);
    near.SetId(5);
    // A predicate's return type follows its name with no blank between them. The length 4 is what
    // tells a reader that the name is "Near" and the type is 7.
    EXPECT_EQ(Record(near, true).substr(0, 8), "4 Near7\n");

    CFunction move;
    move.SetName("Move");
    move.SetDescription("to a\nplace");
    move.SetId(131);
    move.GetParams().Add(Param("speed", 0, 2, "m/s"));
    // The ten characters of the description include its line end, and the flag follows at once:
    // "place1 131 1" is the end of the text, then flag 1, id 131 and the closing 1.
    EXPECT_EQ(Record(move, false), "4 Move\n1\n5 speed 0 2 3 m/s\n10 to a\nplace1 131 1\n");
}

// The module holds one ordinary and one core action, so each file kind must pick a different one.
// A project or module file that also wrote the core action would show a count of 2.
TEST(ApdFile, WritesOnlyTheDeclarationsOfTheFileKind) {
    CModule project("Project");
    project.AddAction(Declaration("Go", -2, 130));
    project.AddAction(Declaration("CoreCopy", -2, 3, true));
    CVariables<CConstant> constants;
    auto pConstant = std::make_unique<CConstant>();
    pConstant->SetName("Max");
    pConstant->SetType(6);
    pConstant->SetInitialValue("10");
    constants.Add(std::move(pConstant));

    // The "100" in the constant's line is two fields run together: the value "10" with its length
    // 2 in front, then the description's length 0.
    EXPECT_EQ(WriteBody(project, EApdKind::project, &constants),
              "12\nActions\n1\n2 Go\n0\n0 1 130 1\nPredicates\n0\n1\n3 Max 6 2 100 \n");
    EXPECT_EQ(WriteBody(project, EApdKind::module), "12\nActions\n1\n2 Go\n0\n0 1 130 1\nPredicates\n0\n0\n");
    EXPECT_EQ(WriteBody(project, EApdKind::core), "12\nActions\n1\n8 CoreCopy\n0\n0 0 3 1\nPredicates\n0\n");
}

TEST(ApdFile, ReadsBackWhatItWrote) {
    CModule project("Project");
    CFunction* pGo = project.AddAction(Declaration("Go", -2, 130));
    // The line end here, and the trailing blank in "walks " below, would be lost by a reader that
    // split on white space instead of counting characters.
    pGo->GetParams().Add(Param("to", 3, 0, "where\r\nto"));
    pGo->SetDescription("walks ");
    project.AddPredicate(Declaration("Near", 7, 4));
    CVariables<CConstant> constants;
    auto pConstant = std::make_unique<CConstant>();
    pConstant->SetName("Greeting");
    pConstant->SetType(1);
    pConstant->SetInitialValue("\"hi there\"");
    pConstant->SetDescription("said first");
    constants.Add(std::move(pConstant));
    const std::string text = WriteBody(project, EApdKind::project, &constants);

    CApdBody body = ReadBody(text, EApdKind::project);
    ASSERT_EQ(body.actions.size(), 1u);
    ASSERT_EQ(body.predicates.size(), 1u);
    ASSERT_EQ(body.constants.size(), 1u);
    // These checks must come before the loops below, which move the declarations out of the body
    // and leave null pointers in its lists.
    EXPECT_TRUE(body.actions[0]->IsEqual(*pGo));
    EXPECT_EQ(body.predicates[0]->GetReturnType(), 7);
    EXPECT_EQ(body.constants[0]->GetInitialValue(), "\"hi there\"");
    EXPECT_EQ(body.constants[0]->GetDescription(), "said first");

    // Putting the read parts into a new module and writing that again compares whole texts, so a
    // field that none of the checks above names still has to survive the round trip.
    CModule again("Project");
    for (auto& p : body.actions)
        again.AddAction(std::move(p));
    for (auto& p : body.predicates)
        again.AddPredicate(std::move(p));
    CVariables<CConstant> constantsAgain;
    for (auto& p : body.constants)
        constantsAgain.Add(std::move(p));
    EXPECT_EQ(WriteBody(again, EApdKind::project, &constantsAgain), text);
}

TEST(ApdFile, ReadsOlderVersions) {
    // Version 6 has no parameter descriptions; version 7 has them.
    {
        CApdBody body = ReadBody("6\nActions\n1\n2 Go\n1\n1 a 6 0\n0 1 130 1\nPredicates\n0\n0\n", EApdKind::project);
        ASSERT_EQ(body.actions.size(), 1u);
        EXPECT_EQ(body.actions[0]->GetParams().GetAt(0)->GetDescription(), "");
        EXPECT_EQ(body.actions[0]->GetParams().GetAt(0)->GetType(), 7);   // old 6 (boolean)
    }
    {
        CApdBody body =
            ReadBody("7\nActions\n1\n2 Go\n1\n1 a 0 0 4 desc\n0 1 130 1\nPredicates\n0\n0\n", EApdKind::project);
        ASSERT_EQ(body.actions.size(), 1u);
        EXPECT_EQ(body.actions[0]->GetParams().GetAt(0)->GetDescription(), "desc");
    }
    // Version 11 was written with two-character line ends counted in the lengths;
    // the description spans two lines.
    {
        CApdBody body = ReadBody("11\r\nActions\r\n1\r\n2 Go\r\n0\r\n6 ab\r\ncd1 130 1\r\nPredicates\r\n0\r\n0\r\n",
                                 EApdKind::project);
        ASSERT_EQ(body.actions.size(), 1u);
        // The stored length 6 counts "ab", the two-character line end and "cd", but the result has
        // five characters. Taking six from text with single line ends would also swallow the flag
        // 1 that follows.
        EXPECT_EQ(body.actions[0]->GetDescription(), "ab\ncd");
        // The id shows that reading continued at the right place: a description one character too
        // long or too short would shift the fields after it.
        EXPECT_EQ(body.actions[0]->GetId(), 130);
    }
    // Version 2: predicates have no return type; old core ones get theirs by name.
    {
        CApdBody body = ReadBody("2\nActions\n0\nPredicates\n3\n10 GetMsgData\n0\n0 0 1 1\n"
                                 "10 NumMembers\n0\n0 0 2 1\n6 IsIdle\n0\n0 0 3 1\n",
                                 EApdKind::core);
        // The three names cover three different results: GetMsgData gets 5, NumMembers gets 6 and
        // IsIdle gets 7, although none of the records holds a type.
        ASSERT_EQ(body.predicates.size(), 3u);
        EXPECT_EQ(body.predicates[0]->GetReturnType(), 5);
        EXPECT_EQ(body.predicates[1]->GetReturnType(), 6);
        EXPECT_EQ(body.predicates[2]->GetReturnType(), 7);
        EXPECT_TRUE(body.predicates[0]->IsCore());
    }
    // Versions 3 and older keep the id 5; version 10 converts it (old integer).
    {
        // "1 P5" is the one-character name P followed by the return type 5. The same record is
        // read under both versions, so a different result can only come from the version number.
        CApdBody v3 = ReadBody("3\nActions\n0\nPredicates\n1\n1 P5\n0\n0 1 1 1\n0\n", EApdKind::project);
        ASSERT_EQ(v3.predicates.size(), 1u);
        EXPECT_EQ(v3.predicates[0]->GetReturnType(), 5);
        CApdBody v10 = ReadBody("10\nActions\n0\nPredicates\n1\n1 P5\n0\n0 1 1 1\n0\n", EApdKind::project);
        EXPECT_EQ(v10.predicates[0]->GetReturnType(), 6);
    }
}

TEST(ApdFile, DropsCoreDeclarationsOutsideTheCoreFile) {
    // The count of 2 includes the core record, whose flag is 0. That record has to be parsed in
    // full before it is dropped, or Go would be read from the wrong place; dropping it is not an
    // error, so the body is still accepted.
    const std::string text = "12\nActions\n2\n4 Core\n0\n0 0 1 1\n2 Go\n0\n0 1 130 1\nPredicates\n0\n0\n";
    CApdBody module = ReadBody(text, EApdKind::module);
    ASSERT_EQ(module.actions.size(), 1u);
    EXPECT_EQ(module.actions[0]->GetName(), "Go");
    EXPECT_FALSE(module.actions[0]->IsCore());
}

TEST(ApdFile, RefusesDamagedBodies) {
    // Damage is placed at different depths: in a closing mark, a count, a string length and a
    // field's range. The last two have a negative count and a version with no body after it.
    const char* damaged[] = {
        "12\nActions\n1\n2 Go\n0\n0 1 130 2\nPredicates\n0\n0\n",   // terminator 2
        "12\nActions\n1\n2 Go\n0\n0 1 130\n",                        // cut short
        "12\nActions\n5\n",                                          // count beyond the text
        "12\nActions\n1\n9 Go\n",                                     // string beyond the text
        "12\nActions\n1\n2 Go\n1\n1 a 0 7 0 \n0 1 130 1\nPredicates\n0\n0\n",   // direction 7
        "12\nActions\n-1\n",
        "12\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        ReadBody(text, EApdKind::project, false);
    }
}

TEST(TpdFile, WritesTheTypesAsStored) {
    CCatalog catalog;
    auto pColor = std::make_unique<CEnumType>();
    pColor->SetName("Color");
    pColor->m_nTypeId = 128;
    pColor->m_bInteger = 0;
    pColor->m_names.Add("Red");
    pColor->m_values.Add("ff0000");
    std::ostringstream color;
    WriteTpdType(color, *pColor);
    // Kind 0 comes first, then name, id and the integer flag. In "0 1" the description is empty
    // and one value follows; that value is the name "Red" with length 3 and the text "ff0000" with
    // length 6.
    EXPECT_EQ(color.str(), "0\n5 Color 128 0\n0 1\n3 Red 6 ff0000\n");

    auto pPoint = std::make_unique<CClass>();
    pPoint->SetName("Point");
    pPoint->m_nTypeId = 256;
    pPoint->SetJavaName("geo.Point");
    auto pX = std::make_unique<CMemberVariable>();
    pX->SetName("x");
    pX->SetType(6);
    pPoint->m_members.Add(std::move(pX));
    std::ostringstream point;
    WriteTpdType(point, *pPoint);
    // Kind 1 marks a class. The member line "1 x 6 0" gives the name, type 6 and a static flag of
    // 0.
    EXPECT_EQ(point.str(), "1\n5 Point 256\n9 geo.Point\n0 1\n1 x 6 0\n0 0\n");
}

TEST(TpdFile, ReadsBackWhatItWrote) {
    CCatalog catalog;
    auto pPoint = std::make_unique<CClass>();
    pPoint->SetName("Point");
    pPoint->m_nTypeId = 256;
    pPoint->SetJavaName("geo.Point");
    pPoint->m_strDescription = "a place";
    auto pMethod = std::make_unique<CMethod>();
    pMethod->SetName("Distance");
    pMethod->SetReturnType(67);
    pMethod->m_bStatic = 1;
    // The parameter's type 256 is the id of Point itself, so a class must be readable while one of
    // its own methods refers to it.
    pMethod->GetParams().Add(Param("other", 256, 0, "to"));
    pPoint->AddMethod(std::move(pMethod));
    catalog.AddType(std::move(pPoint));
    auto pColor = std::make_unique<CEnumType>();
    pColor->SetName("Color");
    pColor->m_nTypeId = 257;
    pColor->m_names.Add("Red");
    pColor->m_values.Add("1");
    catalog.AddType(std::move(pColor));

    std::ostringstream out;
    WriteTpdBody(out, catalog, false);
    std::istringstream in(out.str());
    int32_t nVersion = 0;
    in >> nVersion;
    // Taking the version off here also leaves the stream at the type count, where ReadTpdBody
    // starts.
    EXPECT_EQ(nVersion, 5);
    std::vector<std::unique_ptr<CUserType>> types;
    ASSERT_TRUE(ReadTpdBody(in, nVersion, false, types));
    ASSERT_EQ(types.size(), 2u);
    CCatalog again;
    for (auto& p : types)
        again.AddType(std::move(p));
    std::ostringstream out2;
    WriteTpdBody(out2, again, false);
    // Comparing the two texts covers every written field at once, including the ids and the order
    // of the types.
    EXPECT_EQ(out2.str(), out.str());
    const CClass* pRead = again.GetClassById(256);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetMethods().GetAt(0)->GetParams().GetAt(0)->GetDescription(), "to");
}

TEST(TpdFile, ReadsVersionOneAsEnumeratedTypesOnly) {
    // No kind lines, no descriptions, old type numbering.
    std::istringstream in("2\n5 Color 128 1\n1\n3 Red 1 0\n4 Mood 129 0\n0\n");
    std::vector<std::unique_ptr<CUserType>> types;
    // The version is an argument, so the text starts directly with the count 2. Passing true makes
    // the types that are read core types, which the checks below rely on.
    ASSERT_TRUE(ReadTpdBody(in, 1, true, types));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_TRUE(types[0]->IsEnum());
    EXPECT_TRUE(types[0]->IsCore());
    // The value is "0" because "1 0" after Red is a length of one and then its single character.
    EXPECT_EQ(dynamic_cast<CEnumType&>(*types[0]).m_values.GetAt(0), "0");
    EXPECT_EQ(types[1]->GetName(), "Mood");
}

TEST(TpdFile, RefusesDamagedBodies) {
    const char* damaged[] = {
        "1\n2\n",                              // kind 2
        "1\n0\n5 Color 5 1\n0 0\n",            // a built-in id
        "2\n0\n1 A 300 1\n0 0\n0\n1 B 300 1\n0 0\n",   // one id twice
        "1\n1\n5 Point 256\n9 geo.Point\n0 1\n1 x 6 3\n",   // static flag 3
        "3\n0\n1 A 300 1\n0 0\n",              // count beyond the text
        "1\n0\n9 Color",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // These texts are read as version 5 but start at the type count, so the first number in
        // each is a count and not a version.
        std::istringstream in(text);
        std::vector<std::unique_ptr<CUserType>> types;
        EXPECT_FALSE(ReadTpdBody(in, 5, false, types));
    }
}

// ---- the files as the project bar reads them ----

class DeclarationFileRead : public ::testing::Test {
protected:
    // The Build page is shared by the whole process; lines left by an earlier test would otherwise
    // appear among the "Loaded" lines compared below.
    void SetUp() override { GetBuildPage().Clear(); }

    // The order of these members matters: the bar's initializer makes a folder inside m_dir, so
    // the directory must be constructed first. It is also destroyed last, after the bar.
    CTempDir m_dir;
    CMessageBoxRecorder m_messages;
    CProjectBar m_bar{m_dir.MakeDir("program")};
};

TEST_F(DeclarationFileRead, RefusesNewerAndDamagedFiles) {
    // The two flags choose how a file is named in its message: a core file is called base.apd
    // although it is read from base.dat, and the others appear in quotes under their own names.
    // The trailing blanks belong to the compared text.
    struct Case {
        const char* file;
        const char* text;
        bool bCore;
        bool bProject;
        const char* message;
    } cases[] = {
        {"program/base.dat", "13\n", true, false, "Orvalent must be updated to open base.apd file.   "},
        {"Project.apd", "13\n", false, true, "Orvalent must be updated to open 'Project.apd' file.   "},
        {"Motion.apd", "99\nActions\n", false, false, "Orvalent must be updated to open 'Motion.apd' file.   "},
        {"program/base.dat", "12\nActions\n1\n", true, false, "Format error in base.apd file.   "},
        {"Project.apd", "junk", false, true, "Format error in 'Project.apd' file.   "},
        {"Motion.apd", "12\nActions\n0\nPredicates\n0\n0\n3\n", false, false,
         "Format error in 'Motion.apd' file.   "},   // a layout cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CString path = m_dir.Path(c.file);
        WriteFile(path, std::string(c.text));
        try {
            m_bar.ReadApd(path, c.bCore, c.bProject);
            ADD_FAILURE() << "not refused";
        } catch (const CLoadException& e) {
            EXPECT_EQ(e.GetErrorMessage(), c.message);
        }
    }
    // A refused module leaves no module behind.
    EXPECT_EQ(m_bar.GetCatalog().GetModules().GetModuleCount(), 2);

    // Version 6 is one above the version written. The second text promises a type but ends after
    // its kind, and the empty one lacks even a version, which counts as damage and not as a newer
    // file.
    struct TpdCase {
        const char* text;
        const char* message;
    } tpd[] = {
        {"6\n0\n", "Orvalent must be updated to open TPD file.   "},
        {"5\n1\n0\n", "Format error in TPD file.   "},
        {"", "Format error in TPD file.   "},
    };
    for (const TpdCase& c : tpd) {
        SCOPED_TRACE(c.text);
        const CString path = m_dir.Path("Demo.tpd");
        WriteFile(path, std::string(c.text));
        try {
            m_bar.ReadTpd(path, false);
            ADD_FAILURE() << "not refused";
        } catch (const CLoadException& e) {
            EXPECT_EQ(e.GetErrorMessage(), c.message);
        }
    }
    EXPECT_TRUE(m_bar.GetCatalog().GetTypes().empty());
}

// A missing file is reported in a message box and by returning false. An exception here would
// escape and fail the test, so callers can tell a missing file from a damaged one.
TEST_F(DeclarationFileRead, MissingFilesAreNotLoadErrors) {
    const CString path = m_dir.Path("Project.apd");
    EXPECT_FALSE(m_bar.ReadApd(path, false, true));
    EXPECT_FALSE(m_bar.ReadTpd(m_dir.Path("Demo.tpd"), false));
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages()[0].text, "Cannot find " + path + "     ");
}

TEST_F(DeclarationFileRead, WritesTheLoadLines) {
    WriteFile(m_dir.Path("Project.apd"), std::string("11\r\nActions\r\n0\r\nPredicates\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
    WriteFile(m_dir.Path("Demo.tpd"), std::string("5\n0\n0\n"));
    ASSERT_TRUE(m_bar.ReadApd(m_dir.Path("Project.apd"), false, true));
    ASSERT_TRUE(m_bar.ReadTpd(m_dir.Path("Demo.tpd"), false));
    // Version 11 is below the current 12, so its line carries the converted mark, while version 5
    // is current for type files and gets none.
    EXPECT_EQ(projtest::BuildLines("Loaded"),
              (std::vector<std::string>{"Loaded APD file (v11 *converted*) [" + std::string(m_dir.Path("Project.apd")) + "]",
                                        "Loaded TPD file (v5) [" + std::string(m_dir.Path("Demo.tpd")) + "]"}));
    // The version kept is the one found in the file, not the one the contents were converted to.
    EXPECT_EQ(m_bar.GetFileVersions().nProjectApd, 11);
}

TEST_F(DeclarationFileRead, ImportMakesNamesUniqueAndKeepsFreeIds) {
    // This one action sets up both clashes: its name is taken for the file's Move and its id 130
    // for the file's Stop.
    m_bar.GetCatalog().GetModules().GetProject().AddAction(Declaration("Move", -2, 130));
    const CString path = m_dir.Path("Motion.apd");
    WriteFile(path, std::string("12\nActions\n2\n4 Move\n0\n0 1 131 1\n4 Stop\n0\n0 1 130 1\n"
                                "Predicates\n0\n0\n"
                                "1\n4 Move 2 2 6 Motion\n"   // the action's item in the layout
                                "0\n"));
    ASSERT_TRUE(m_bar.ReadApd(path, false, false, true));
    CModule* pModule = m_bar.GetCatalog().GetModules().FindModule("Motion");
    ASSERT_NE(pModule, nullptr);
    ASSERT_EQ(pModule->GetActions().GetCount(), 2);
    // Processed from the last: Stop (130 taken: the next free one), then Move1.
    EXPECT_EQ(pModule->GetActions().GetAt(0)->GetName(), "Stop");
    EXPECT_EQ(pModule->GetActions().GetAt(0)->GetId(), 128);
    EXPECT_EQ(pModule->GetActions().GetAt(1)->GetName(), "Move1");
    // Move's id 131 is free and is kept although the name had to change; the two clashes are
    // settled independently.
    EXPECT_EQ(pModule->GetActions().GetAt(1)->GetId(), 131);
    EXPECT_TRUE(pModule->IsModified());
    EXPECT_TRUE(m_bar.GetModifiedFlag());
    // The layout's item follows the new name.
    CCatTreeCtrl& tree = m_bar.GetCatalogTree();
    // The layout in the file still says "Move", so the rename has to reach its records too, or the
    // tree would show an action the module does not have.
    EXPECT_TRUE(tree.FindItem("Move1", tree.m_hActions));

    // A second import of the same file gets a module name of its own.
    ASSERT_TRUE(m_bar.ReadApd(path, false, false, true));
    // The module is named after the file, so importing the same path again clashes with Motion and
    // gets a number added.
    EXPECT_NE(m_bar.GetCatalog().GetModules().FindModule("Motion1"), nullptr);
}
