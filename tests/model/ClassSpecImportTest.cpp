#include "DeclTestSupport.h"

#include "model/project/CatalogTree.h"
#include "model/decl/ClassSpecImport.h"
#include "model/project/LoadException.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Everything an import may change, as text, so that "unchanged" is one compare.
std::string Dump(const CCatalog& catalog, const CTypeManager& types) {
    std::ostringstream out;
    for (const auto& type : catalog.GetTypes()) {
        out << type->m_strName.GetString() << '#' << type->m_nTypeId << " core=" << type->m_bCore << " d="
            << type->m_strDescription.GetString() << '\n';
        const auto* pClass = dynamic_cast<const CClass*>(type.get());
        if (!pClass)
            continue;
        out << " java=" << pClass->m_strJavaName.GetString() << '\n';
        for (int i = 0; i < pClass->GetMembers().GetSize(); ++i) {
            const CMemberVariable* m = pClass->GetMembers().GetAt(i);
            out << " var " << m->m_strName.GetString() << ':' << m->m_nType << " s=" << m->m_bStatic << '\n';
        }
        for (int i = 0; i < pClass->GetMethods().GetCount(); ++i) {
            const auto* m = static_cast<const CMethod*>(pClass->GetMethods().GetAt(i));
            out << " method " << m->m_strName.GetString() << ':' << m->m_nReturnType << " (";
            for (int j = 0; j < m->GetParams().GetSize(); ++j)
                out << m->GetParams().GetAt(j)->m_strName.GetString() << ':' << m->GetParams().GetAt(j)->m_nType << ' ';
            out << ")\n";
        }
    }
    for (const auto& r : types.GetRecords())
        out << "rec " << r->m_strName.GetString() << '#' << r->m_nId << ' ' << r->m_strJavaName.GetString()
            << " del=" << r->m_bDeleted << '\n';
    out << "tpd " << catalog.IsBaseTpdModified() << catalog.IsProjectTpdModified() << '\n';
    return out.str();
}

// Records every message box and answers with the scripted answer.
class CMessageRecorder {
public:
    explicit CMessageRecorder(int nAnswer = IDOK) {
        m_previous = SetMessageBoxHandler([this, nAnswer](const CString& text, const CString&, UINT) {
            texts.push_back(text.GetString());
            return nAnswer;
        });
    }
    ~CMessageRecorder() { SetMessageBoxHandler(m_previous); }
    std::vector<std::string> texts;

private:
    MessageBoxHandler m_previous;
};

class ClassSpecImportTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    // The import's own errors, or empty when it succeeded.
    std::string Import(const std::string& text, bool bCore = false, CClassSpecChecks checks = {}) {
        CClassSpecImport import(catalog, types, bCore, std::move(checks));
        try {
            import.ParseClassSpec(CString(text), "spec.txt");
        } catch (const CLoadException& e) {
            return e.m_strMessage.GetString();
        }
        created = import.GetCreatedClasses();
        return {};
    }
    CClass* NewClass(const char* name, const char* java) {
        auto c = std::make_unique<CClass>();
        c->m_strName = name;
        c->m_strJavaName = java;
        c->m_nTypeId = types.AddClassType(name, java, false);
        return static_cast<CClass*>(catalog.AddType(std::move(c)));
    }
    void NewEnum(const char* name) {
        auto e = std::make_unique<CEnumType>();
        e->m_strName = name;
        e->m_nTypeId = types.AddType(name, false);
        catalog.AddType(std::move(e));
    }
    std::vector<CClass*> created;
};

TEST_F(ClassSpecImportTest, ReadsClassesMembersAndOverloadedMethods) {
    const std::string spec =
        "/** A point on the map */\n"
        "class geo.Point\n"
        "  var int x\n"
        "  /** How high\n"
        "      above ground */ lost words\n"
        "  var static long owner\n"
        "  alias Elevation var float z\n"
        "  method boolean move(int dx, int dy)\n"
        "  method boolean move (float dx,\n"
        "        float dy)\n"
        "  method static geo.Point origin()\n"
        "  method void near(geo.shapes.Area area)\n"
        "endclass\n";
    ASSERT_EQ(Import(spec), "");

    CClass* point = catalog.FindClass("Point");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->m_strJavaName, "geo.Point");
    EXPECT_EQ(point->m_nTypeId, 256);
    EXPECT_EQ(point->m_bCore, 0);
    // The comment's opening "/**" is dropped.
    EXPECT_EQ(point->m_strDescription, " A point on the map ");

    ASSERT_EQ(point->GetMembers().GetSize(), 3);
    const CMemberVariable* x = point->GetMembers().GetAt(0);
    EXPECT_EQ(x->m_strName, "x");
    EXPECT_EQ(x->m_nType, kTypeInteger);
    const CMemberVariable* owner = point->GetMembers().GetAt(1);
    EXPECT_EQ(owner->m_nType, kTypeEntity);
    EXPECT_TRUE(owner->IsStatic());
    // Lines join without breaks; what follows "*/" on its line is not read.
    EXPECT_EQ(owner->m_strDescription, " How high      above ground ");
    EXPECT_EQ(point->GetMembers().GetAt(2)->m_strName, "z");

    CMethod* move0 = point->FindMethod("move", 0);
    CMethod* move1 = point->FindMethod("move", 1);
    ASSERT_NE(move0, nullptr);
    ASSERT_NE(move1, nullptr);
    EXPECT_EQ(move0->m_nReturnType, kTypeBoolean);
    ASSERT_EQ(move1->GetParams().GetSize(), 2);
    EXPECT_EQ(move1->GetParams().GetAt(1)->m_strName, "dy");
    EXPECT_EQ(move1->GetParams().GetAt(1)->m_nType, kTypeFloat);
    EXPECT_EQ(move1->GetParams().GetAt(1)->m_nDirection, CParam::in);

    CMethod* origin = point->FindMethod("origin", 0);
    ASSERT_NE(origin, nullptr);
    EXPECT_TRUE(origin->IsStatic());
    EXPECT_EQ(origin->m_nReturnType, point->m_nTypeId);
    EXPECT_EQ(origin->GetParams().GetSize(), 0);

    // A Java type not seen before becomes a placeholder class named after its last part.
    CClass* area = catalog.FindClass("Area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_strJavaName, "geo.shapes.Area");
    EXPECT_EQ(point->FindMethod("near", 0)->GetParams().GetAt(0)->m_nType, area->m_nTypeId);
    EXPECT_EQ(types.GetTypeName(area->m_nTypeId), "Area");

    ASSERT_EQ(created.size(), 2u);
    EXPECT_TRUE(catalog.IsProjectTpdModified());
    EXPECT_FALSE(catalog.IsBaseTpdModified());
}

TEST_F(ClassSpecImportTest, LaterBlockFillsAPlaceholderAndPlainCommentKeepsItsOpening) {
    ASSERT_EQ(Import("class a.Line method void join(a.Node n) endclass\n"
                     "/* a node */\nclass a.Node var int id endclass\n"),
              "");
    CClass* node = catalog.FindClass("Node");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetMembers().GetSize(), 1);
    EXPECT_EQ(node->m_strDescription, "/* a node ");
    EXPECT_EQ(created.size(), 2u);
}

TEST_F(ClassSpecImportTest, CoreImportTakesCoreIdsAndMarksBaseTpd) {
    ASSERT_EQ(Import("class k.Clock var int t endclass", true), "");
    CClass* clock = catalog.FindClass("Clock");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->m_nTypeId, 128);
    EXPECT_TRUE(clock->IsCore());
    EXPECT_TRUE(catalog.IsBaseTpdModified());
    EXPECT_FALSE(catalog.IsProjectTpdModified());
}

TEST_F(ClassSpecImportTest, ShortNamesThatAreTakenGetANumber) {
    NewClass("Point", "other.Point");
    NewEnum("Color");
    ASSERT_EQ(Import("class a.b.Point endclass class x.Color endclass class y.integer endclass"), "");
    EXPECT_NE(catalog.FindClass("Point1", nullptr), nullptr);
    EXPECT_EQ(catalog.FindClass("Point1")->m_strJavaName, "a.b.Point");
    EXPECT_NE(catalog.FindClass("Color1"), nullptr);
    EXPECT_NE(catalog.FindClass("integer1"), nullptr);
}

TEST_F(ClassSpecImportTest, WhiteSpaceOnlyChangesNothing) {
    const std::string before = Dump(catalog, types);
    ASSERT_EQ(Import(" \r\n\t\n"), "");
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(Dump(catalog, types), before);
}

TEST_F(ClassSpecImportTest, EachErrorIsReportedAndTakesEverythingBack) {
    CClass* existing = NewClass("Shape", "geo.Shape");
    existing->m_strDescription = "kept";
    auto member = std::make_unique<CMemberVariable>();
    member->m_strName = "w";
    existing->GetMembers().Add(std::move(member));
    const std::string before = Dump(catalog, types);

    struct Case {
        const char* spec;
        const char* message;
    } cases[] = {
        {"klass a.B endclass", "expecting 'class'   \n(received 'klass')"},
        {"class a.B var int x", "expecting 'var' or 'method' or 'endclass'   \n(received '')"},
        {"class a.B field int x endclass", "expecting 'var' or 'method' or 'endclass'   \n(received 'field')"},
        {"class a.B var int 2x endclass", "invalid member var name '2x'"},
        {"class a.B var int a.b endclass", "invalid member var name 'a.b'"},
        {"class a.B method int f int x) endclass", "expecting '(' for 'f'"},
        {"class a.B method int f(int x", "missing ')', eof reached"},
        {"class a.B method int f(int x, (", "unexpected '('"},
        {"class a.B method int 9f() endclass", "invalid member var name '9f'"},
        {"class a.B method int f(x) endclass", "invalid method parameter specification 'x'"},
        {"class a.B method int f(int 3) endclass", "invalid param name '3'"},
        {"class a.B method int f(int p.q) endclass", "invalid param name 'p.q'"},
        {"class 1a.B endclass", "'1a.B' is an invalid type name."},
        {"class", "Please specify a class name."},
        // A type that is no Java name must not turn into a class.
        {"class a.B var int[] xs endclass", "'int[]' is an invalid type name."},
        // The second block fails: the first block's classes and the placeholder go too.
        {"class a.First var a.Hold h endclass class a.Second var int 1 endclass", "invalid member var name '1'"},
        // An existing class gets back what the failed import gave it.
        {"/** new text */\nclass geo.Shape var a.Gone g var int 1 endclass", "invalid member var name '1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(Import(c.spec), c.message);
        EXPECT_EQ(Dump(catalog, types), before);
    }
    // The ids handed out on the way are free again.
    EXPECT_EQ(NewClass("Fresh", "a.Fresh")->m_nTypeId, 257);
}

TEST_F(ClassSpecImportTest, DamagedTextIsAFormatErrorAndChangesNothing) {
    const std::string before = Dump(catalog, types);
    const std::string longName(5000, 'a');
    const std::string cases[] = {
        std::string("class a.B var int x\0 endclass", 29),
        "class " + longName + " endclass",
        "/** " + std::string(70000, 'c') + " endclass",
        "class a.B method int f(" + std::string(70000, ' '),
    };
    for (const std::string& spec : cases) {
        SCOPED_TRACE(spec.substr(0, 40));
        EXPECT_EQ(Import(spec), "Format error in spec.txt");
        EXPECT_EQ(Dump(catalog, types), before);
    }
    // Junk that does not start like a specification says what came in place of
    // "class", as any other text does, not which file (a generator's output is
    // a temporary file gone by then).
    EXPECT_EQ(Import(std::string("PK\x03\x04\0\0junk", 10)), "expecting 'class'   \n(received 'PK????junk')");
    EXPECT_EQ(Import(std::string(3 * 1024 * 1024, 'x')),
              "expecting 'class'   \n(received '" + std::string(40, 'x') + "')");
    EXPECT_EQ(Dump(catalog, types), before);
    // A comment that never closes ends with the text.
    EXPECT_EQ(Import("/** open\nstill open\n"), "");
    EXPECT_EQ(Dump(catalog, types), before);
}

TEST_F(ClassSpecImportTest, ChecksOfTheDialogsDecideAndTheirMessagesLoseTrailingBlanks) {
    int nMemberLists = 0;
    CClassSpecChecks checks;
    checks.validateMemberVariables = [&](const std::vector<const CMemberVariable*>& members, CString& message,
                                         int& nIndex) {
        ++nMemberLists;
        for (size_t i = 0; i < members.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (members[i]->m_strName == members[j]->m_strName) {
                    message = "The variable name '" + members[i]->m_strName + "' is a duplicate.       ";
                    nIndex = int(i);
                    return false;
                }
        return true;
    };
    checks.validateParams = [](const std::vector<const CParam*>& params, CString& message, int&) {
        if (params.size() > 2) {
            message = "Too many.   ";
            return false;
        }
        return true;
    };
    const std::string before = Dump(catalog, types);
    EXPECT_EQ(Import("class a.B var int x var float x endclass", false, checks),
              "The variable name 'x' is a duplicate.");
    EXPECT_EQ(Import("class a.B method void f(int a, int b, int c) endclass", false, checks), "Too many.");
    EXPECT_EQ(Dump(catalog, types), before);
    EXPECT_EQ(Import("class a.B var int x var int X endclass", false, checks), "");
    EXPECT_EQ(nMemberLists, 2);
}

TEST_F(ClassSpecImportTest, AnExistingClassIsFilledAfterTheOverwriteCheck) {
    CClass* shape = NewClass("Shape", "geo.Shape");
    auto member = std::make_unique<CMemberVariable>();
    member->m_strName = "old";
    shape->GetMembers().Add(std::move(member));
    CClassSpecChecks checks;
    // What the class dialog's check does on Yes: clear the class and pass.
    checks.validateJavaName = [&](const CString& javaName, CString&) {
        if (CClass* p = catalog.FindClass(javaName, nullptr, true))
            p->Clear();
        return true;
    };
    ASSERT_EQ(Import("class geo.Shape var int w endclass", false, checks), "");
    EXPECT_TRUE(created.empty());
    ASSERT_EQ(shape->GetMembers().GetSize(), 1);
    EXPECT_EQ(shape->GetMembers().GetAt(0)->m_strName, "w");
    // The found class keeps its own core flag: an import into Core Classes does
    // not move a project class where it would never be saved.
    ASSERT_EQ(Import("class geo.Shape var int h endclass", true, checks), "");
    EXPECT_FALSE(shape->IsCore());

    // A failure after the clear gives the class its members back.
    const std::string before = Dump(catalog, types);
    EXPECT_NE(Import("class geo.Shape var int 1 endclass", false, checks), "");
    EXPECT_EQ(Dump(catalog, types), before);
}

TEST_F(ClassSpecImportTest, ARevivedDeletedClassIsDeletedAgainOnFailure) {
    CClass* gone = NewClass("Gone", "a.Gone");
    const int id = gone->m_nTypeId;
    catalog.RemoveType(gone);
    types.DeleteTypeByName("Gone");
    const std::string before = Dump(catalog, types);
    EXPECT_NE(Import("class a.Gone var int 1 endclass"), "");
    EXPECT_EQ(Dump(catalog, types), before);
    EXPECT_EQ(types.GetClassId("a.Gone"), id);
}

TEST(ClassImportRefusal, GuardsTheFileThatWouldStoreTheClasses) {
    struct Case {
        bool bCore, bBaseReadOnly, bProjectReadOnly;
        const char* refusal;
    } cases[] = {
        {false, false, false, ""},
        {false, true, false, ""},
        {false, false, true, "Project TPD file is read-only.  Cannot import class specification.   "},
        {true, false, true, ""},
        {true, true, false, "Base.tpd file is read-only.  Cannot import class specification.   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(ClassImportRefusal(c.bCore, c.bBaseReadOnly, c.bProjectReadOnly), c.refusal);
    }
    EXPECT_EQ(ClassSpecFileFilter(), "Text File (*.txt)|*.txt||");
}

// ---- the file and the tree ----

class ClassSpecFileTest : public ClassSpecImportTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("orv-classspec-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        tree.SetCatalog(&catalog);
        tree.SetTypeManager(&types);
        tree.BuildSkeleton();
    }
    void TearDown() override { fs::remove_all(dir); }
    CString Write(const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return CString((dir / name).string());
    }
    std::vector<CString> ChildTexts(HTREEITEM h) {
        std::vector<CString> texts;
        // Folders (Core Classes) come first and are not classes.
        for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c))
            texts.push_back(tree.GetItemImage(c) == kCatClass ? tree.GetItemText(c) : "[" + tree.GetItemText(c) + "]");
        return texts;
    }
    fs::path dir;
    CCatTreeCtrl tree;
};

TEST_F(ClassSpecFileTest, ImportedClassesAppearSortedBelowTheTarget) {
    CMessageRecorder boxes;
    const CString path = Write("spec.txt", "class z.Zeta var q.Beta b endclass\r\nclass a.Alpha endclass\r\n");
    EXPECT_TRUE(ReadClassSpecFile(path, catalog, types, &tree, tree.m_hTypes, false, {}));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(ChildTexts(tree.m_hTypes), (std::vector<CString>{"[Core Classes]", "Alpha", "Beta", "Zeta"}));
    EXPECT_TRUE(tree.IsExpanded(tree.m_hTypes));
}

TEST_F(ClassSpecFileTest, ErrorsAreShownWithFiveBlanks) {
    CMessageRecorder boxes;
    const CString bad = Write("bad.txt", "class a.B var int 1 endclass");
    EXPECT_FALSE(ReadClassSpecFile(bad, catalog, types, &tree, tree.m_hTypes, false, {}));
    const CString missing = CString((dir / "none.txt").string());
    // A generator's old explanation is no answer for a file the user chose.
    Write("auto_error.txt", "stale");
    EXPECT_FALSE(ReadClassSpecFile(missing, catalog, types, &tree, tree.m_hTypes, false, {}));
    Write("huge.txt", std::string(3 * 1024 * 1024, ' '));
    const CString huge = CString((dir / "huge.txt").string());
    EXPECT_FALSE(ReadClassSpecFile(huge, catalog, types, &tree, tree.m_hTypes, false, {}));
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"invalid member var name '1'     ",
                                                     "Cannot open " + missing.str() + "     ",
                                                     "Format error in " + huge.str() + "     "}));
    EXPECT_EQ(ChildTexts(tree.m_hTypes), (std::vector<CString>{"[Core Classes]"}));
}

// Stands for the Java generator: records its command and writes what a run would.
class CFakeLauncher : public CClassToolLauncher {
public:
    bool Run(const CString& strProgram, const std::vector<CString>& args, const CString& strWorkingDir,
             int nTimeoutMs) override {
        program = strProgram;
        arguments = args;
        workingDir = strWorkingDir;
        timeout = nTimeoutMs;
        sawOldFiles = fs::exists(fs::path(strWorkingDir.GetString()) / "auto_class_spec.txt") ||
                      fs::exists(fs::path(strWorkingDir.GetString()) / "auto_error.txt");
        if (!spec.empty())
            std::ofstream(fs::path(strWorkingDir.GetString()) / "auto_class_spec.txt", std::ios::binary) << spec;
        if (!error.empty())
            std::ofstream(fs::path(strWorkingDir.GetString()) / "auto_error.txt", std::ios::binary) << error;
        return bStarts;
    }
    bool bStarts = true;
    std::string spec, error;
    CString program, workingDir;
    std::vector<CString> arguments;
    int timeout = 0;
    bool sawOldFiles = false;
};

TEST_F(ClassSpecFileTest, JavaGeneratorRunsWithAnArgumentListAndIsRead) {
    CMessageRecorder boxes;
    Write("auto_class_spec.txt", "class old.Stale endclass");
    Write("auto_error.txt", "old");
    CFakeLauncher launcher;
    launcher.spec = "class geo.Point var int x endclass\n";
    const CString progDir(dir.string());
    EXPECT_TRUE(ImportJavaClass(progDir, "/opt/lib/x.jar", "geo.Point  geo.Line\n", launcher, catalog, types, &tree,
                                tree.m_hTypes, false, {}));
    // A fresh folder of its own, removed afterwards; the program's folder is not written.
    EXPECT_FALSE(launcher.sawOldFiles);
    EXPECT_EQ(launcher.program, "java");
    EXPECT_NE(launcher.workingDir, progDir);
    EXPECT_FALSE(fs::exists(launcher.workingDir.GetString()));
    EXPECT_EQ(launcher.timeout, kJavaGeneratorTimeoutMs);
    EXPECT_EQ(launcher.arguments,
              (std::vector<CString>{"-classpath", ".:" + progDir + ":/opt/lib/x.jar",
                                    "com.kitewell.orvalent.util.ClassSpecGenerator", "-o",
                                    PathJoin(launcher.workingDir, "auto_class_spec.txt"), "-c", "geo.Point",
                                    "geo.Line"}));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_NE(catalog.FindClass("Point"), nullptr);
    EXPECT_EQ(catalog.FindClass("Stale"), nullptr);
    EXPECT_EQ(ChildTexts(tree.m_hTypes), (std::vector<CString>{"[Core Classes]", "Point"}));
}

TEST_F(ClassSpecFileTest, JavaGeneratorFailuresAreExplained) {
    CMessageRecorder boxes;
    const CString progDir(dir.string());
    CFakeLauncher failing;
    failing.bStarts = false;
    EXPECT_FALSE(ImportJavaClass(progDir, "", "a.B", failing, catalog, types, &tree, tree.m_hTypes, false, {}));
    // No class path of the user's: nothing but the two folders.
    EXPECT_EQ(failing.arguments.at(1), ".:" + progDir);

    CFakeLauncher explaining;
    explaining.error = "Class a.B not found\r\nat line 2\n";
    EXPECT_FALSE(ImportJavaClass(progDir, "", "a.B", explaining, catalog, types, &tree, tree.m_hTypes, false, {}));

    CFakeLauncher silent;
    EXPECT_FALSE(ImportJavaClass(progDir, "", "a.B", silent, catalog, types, &tree, tree.m_hTypes, false, {}));

    const CString output = PathJoin(silent.workingDir, "auto_class_spec.txt");
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{
                  "Cannot execute Java class specification generator.  Make sure that you have Java 1.4 or later "
                  "installed.     ",
                  "Class a.B not found", "Cannot open " + output.str() + "     "}));
}

TEST_F(ClassSpecFileTest, SpawnLauncherRunsInTheFolderWithoutAShell) {
    CSpawnLauncher launcher;
    // A file name with shell characters is one argument, never a command.
    EXPECT_TRUE(launcher.Run("touch", {"a;b $(x)"}, CString(dir.string()), 10000));
    EXPECT_TRUE(fs::exists(dir / "a;b $(x)"));
    EXPECT_FALSE(launcher.Run("orvalent-no-such-program", {}, CString(dir.string()), 10000));
}

}  // namespace
