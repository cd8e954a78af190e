// The XML export, the skeleton code and the compiled file as the tools their
// users run read them: a real XML parser and xmllint, the C++ compiler, javac
// when there is one, and the engine's view of string constants. The project's
// texts hold Windows-1252 bytes above 0x7F, control bytes, line breaks, tabs,
// quotes and backslashes; its names hold '-', leading digits and keywords.
#include "ExportFixture.h"

#include "build_export/CodeGen.h"
#include "build_export/ProjectCompile.h"
#include "build_export/XmlExport.h"
#include "model/OutputPage.h"
#include "model/decl/Binding.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// Runs a command line built from quoted paths; its exit status and its output.
int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    return pclose(pipe);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool OnPath(const char* pszProgram) {
    std::string output;
    return RunCommand(std::string("command -v ") + pszProgram, output) == 0;
}

std::string DataDir() { return std::string(ORVALENT_TEST_DATA_DIR) + "/codegen"; }

class OtherToolsTest : public ExportFixture {
protected:
    // A description with an accented byte (0xE9), a control byte, a byte
    // Windows-1252 leaves undefined (0x81), a line break, quotes, a backslash
    // and the text that would end an XML section.
    static constexpr const char* kDescription = "Caf\xE9\x01 \x81 says \"hi\" C:\\dir\r\nsecond ]]> line";

    void BuildProject() {
        AddAction("Say", 4, {{"s", kTypeString, CParam::in, "na\xEFve"}, {"t", kTypeString, CParam::out}},
                  kDescription);
        AddAction("Halt", 2);
        AddPredicate("Count", 9, kTypeInteger, {{"n", kTypeInteger, CParam::in}}, "How\x02 many.");
        AddPredicate("Where", 10, kTypeVector, {{"v", kTypeVector, CParam::inOut}});
        AddConstant("greeting", kTypeString, "\"caf\xE9\r\nx \\\"q\\\" \\\\ end\"", "first\r\nsecond \xE9");
        AddConstant("MaxSpeed", kTypeFloat, "2.5", "Top\x7F speed");
        AddConstant("Count", kTypeInteger, "3");
        AddEnum("Colour", true, {{"Red", "1"}, {"Green", "2"}});
        AddEnum("Mood", false, {{"Happy", "glad\r\n\"really\"\t\xE9\x01"}});
        CModule* pOther = AddModule("My-Module");
        AddAction("Wave", 11, {{"who", kTypeEntity, CParam::in}}, "Waves \xE0 la fa\xE7on", pOther);

        CNetwork* pNetwork = Main()->GetPolymorphism(0);
        auto node = std::make_unique<CNode>();
        node->SetExpression("Say(\"d\xE9j\xE0\r\nvu\x03\", t)");
        node->m_rect = CRect(10, 10, 110, 60);
        node->m_strComment = kDescription;
        CVariable name;
        name.SetName("Name");
        node->m_bindings.Add(CBinding(name, "", "\"x\r\ny\""));
        pNetwork->AddElement(std::move(node));
        Main()->SetDescription(kDescription);
        AddGlobal("Name", kTypeString, "\"\xC0 <b> & ]]>\"");
    }
    CCodeProject Project() {
        CCodeProject project = MakeCodeProject(*m_pBar);
        project.nSimFileVersion = 0;
        return project;
    }
    // The include folder of the stand-in engine header, under the name the
    // generated header includes it by.
    std::string StandInIncludeDir() {
        const std::string dir = Path("include");
        fs::create_directories(dir);
        fs::copy_file(DataDir() + "/AI_Interface.h", dir + "/Interface\\AI_Interface.h");
        return dir;
    }
    void ExpectCompiles(const std::string& includeDir, const std::string& source) {
        std::string output;
        const int status = RunCommand(std::string(ORVALENT_CXX_COMPILER) + " -std=c++17 -fsyntax-only -Wall -I" +
                                   Quoted(includeDir) + " -I" + Quoted(m_dir) + " " + Quoted(source),
                               output);
        EXPECT_EQ(status, 0) << source << ":\n" << output << "\n" << ReadFile(source);
    }
    // The names of the Java files in the test's folder.
    std::set<std::string> JavaFilesWritten() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().extension() == ".java")
                names.insert(entry.path().filename().string());
        return names;
    }
    // Every Java file of the test's folder under the name it was written with,
    // only its placeholder package line filled in as a user does.
    void ExpectJavaCompiles() {
        if (!OnPath("javac"))
            GTEST_SKIP() << "javac is not on the PATH: the Java files were not compiled";
        const std::string sources = Path("javac-sources");
        fs::create_directories(sources);
        std::string command = "javac -encoding UTF-8 -nowarn -d " + Quoted(Path("classes"));
        for (const std::string& name : JavaFilesWritten()) {
            std::string text = ReadFile(Path(name));
            const std::string placeholder = "package com. // your package here";
            ASSERT_EQ(text.rfind("// ", 0), 0u) << name;
            ASSERT_NE(text.find(placeholder), std::string::npos) << name;
            text.replace(text.find(placeholder), placeholder.size(), "package com.example;");
            std::ofstream(sources + "/" + name, std::ios::binary) << text;
            command += " " + Quoted(sources + "/" + name);
        }
        for (const auto& entry : fs::directory_iterator(DataDir() + "/java/com/kitewell/orvalent/api"))
            command += " " + Quoted(entry.path().string());
        std::string output;
        EXPECT_EQ(RunCommand(command, output), 0) << output;
    }

    // Names that are no identifier of either language, or a keyword of both:
    // the project's file 9-Lives, a module 2nd-Module, classes 3D-Vec and
    // Robot, enumerated types 2W-ds (integers) and default (strings). The
    // classes have a member of every type kind and methods that return each
    // kind; the declarations take every kind in and out and return each.
    void BuildAwkwardNames() {
        const int nDirections = AddEnum("2W-ds", true, {{"Up", "1"}, {"Down", "2"}})->GetTypeId();
        const int nMood = AddEnum("default", false, {{"Glad", "glad"}})->GetTypeId();
        CClass* pVec = AddClass("3D-Vec");
        CClass* pRobot = AddClass("Robot");
        const std::pair<const char*, int> kinds[] = {
            {"f", kTypeFloat},   {"s", kTypeString},    {"e", kTypeEntity},    {"v", kTypeVector},
            {"d", kTypeData},    {"a", kTypeAny},       {"i", kTypeInteger},   {"b", kTypeBoolean},
            {"arr", kTypeArray}, {"tab", kTypeTable},   {"sh", kTypeShort},    {"by", kTypeByte},
            {"ch", kTypeChar},   {"db", kTypeDouble},   {"dir", nDirections},  {"mood", nMood},
            {"vec", pVec->GetTypeId()}, {"bot", pRobot->GetTypeId()}};
        CFunction* pIn = AddAction("TakeAll", 20);
        CFunction* pOut = AddAction("GiveAll", 21);
        int nId = 30;
        for (const auto& [name, type] : kinds) {
            AddTestParams(pIn->GetParams(), {{name, type, CParam::in}});
            AddTestParams(pOut->GetParams(), {{name, type, CParam::out}});
            AddPredicate((std::string("Get_") + name).c_str(), nId++, type, {{name, type, CParam::inOut}});
            for (CClass* pClass : {pVec, pRobot}) {
                auto member = std::make_unique<CMemberVariable>();
                member->SetName(name);
                member->SetType(type);
                member->SetStatic(type == kTypeShort);
                pClass->GetMembers().Add(std::move(member));
                auto method = std::make_unique<CMethod>();
                method->SetName((std::string("make_") + name).c_str());
                method->SetReturnType(type);
                AddTestParams(method->GetParams(), {{name, type, CParam::in}, {"n", kTypeInteger, CParam::in}});
                pClass->AddMethod(std::move(method));
            }
        }
        auto stop = std::make_unique<CMethod>();
        stop->SetName("stop");
        stop->SetReturnType(kTypeVoid);
        pRobot->AddMethod(std::move(stop));
        AddAction("Wave", 11, {{"who", kTypeEntity, CParam::in}}, "", AddModule("2nd-Module"));
        AddConstant("Feeling", kTypeString, "\"glad\"");
        // Constants of the enumerated types hold an enumerator's name.
        AddConstant("Heading", nDirections, "Up");
        AddConstant("Temper", nMood, "Glad");
    }
    CClass* AddClass(const char* name) {
        auto pClass = std::make_unique<CClass>();
        pClass->SetName(name);
        pClass->m_nTypeId = m_pBar->GetTypeManager().AddClassType(name, CString("geo.") + name, false);
        return static_cast<CClass*>(Catalog().AddType(std::move(pClass)));
    }
};

// Every piece of text the export writes, read back by Qt's XML parser.
TEST_F(OtherToolsTest, XmlExportIsReadByAnXmlParser) {
    BuildProject();
    const std::string path = Path("project.xml");
    ASSERT_TRUE(ExportXml(*m_pBar, CString(path)));
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.rfind("<project>\r\n", 0), 0u) << "no declaration: UTF-8 is the default";
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos) << "a stored CR LF is one line break";

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QStringList descriptions, expressions, values;
    while (!reader.atEnd()) {
        if (!reader.readNext() || !reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        if (name == "descr")
            descriptions << reader.readElementText();
        else if (name == "expr")
            expressions << reader.readElementText();
        else if (name == "initial" || name == "value")
            values << reader.readElementText();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    // The control bytes and the undefined byte come back as U+FFFD, the rest
    // as the characters they stand for; the parser reads the line end as LF.
    const QString expected = QString::fromUtf8("Caf\u00E9\uFFFD \uFFFD says \"hi\" C:\\dir\nsecond ]]> line");
    EXPECT_TRUE(descriptions.contains(expected)) << descriptions.join(" | ").toStdString();
    EXPECT_TRUE(expressions.contains(QString::fromUtf8("Say(\"d\u00E9j\u00E0\nvu\uFFFD\", t)")))
        << expressions.join(" | ").toStdString();
    EXPECT_TRUE(expressions.contains("\"x\ny\"")) << "the binding's expression, " << expressions.join(" | ").toStdString();
    EXPECT_TRUE(values.contains(QString::fromUtf8("\"\u00C0 <b> & ]]>\""))) << values.join(" | ").toStdString();
    EXPECT_TRUE(values.contains(QString::fromUtf8("\"caf\u00E9\nx \\\"q\\\" \\\\ end\"")))
        << values.join(" | ").toStdString();

    if (OnPath("xmllint")) {
        std::string output;
        EXPECT_EQ(RunCommand("xmllint --noout " + Quoted(path), output), 0) << output;
    }
}

// The header and implementation of each module, and a file that uses the
// constants, through the compiler against the stand-in engine header.
TEST_F(OtherToolsTest, GeneratedCppCompiles) {
    BuildProject();
    const CCodeProject project = Project();
    ASSERT_TRUE(ExportCppInterfaces(project, CString(Path("Robots.h")), false, true, false, CString()));
    const std::string header = Unix(ReadFile(Path("Robots.h")));
    EXPECT_NE(header.find("#define ROBOTS_greeting \"caf\\351 x \\\"q\\\" \\\\ end\"\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\tconst char* Happy = \"glad\\r\\n\\\"really\\\"\\t\\351\\001\";\n"), std::string::npos)
        << header;
    EXPECT_NE(header.find("// second \xC3\xA9\n"), std::string::npos) << "comments in UTF-8";
    const std::string other = Unix(ReadFile(Path("My-Module_Interface.h")));
    EXPECT_NE(other.find("\nclass My_Module_Interface : public AI_Interface\n"), std::string::npos) << other;
    EXPECT_NE(other.find("#define MY_MODULE_ACTION_Wave 11\n"), std::string::npos) << other;

    const std::string includeDir = StandInIncludeDir();
    ExpectCompiles(includeDir, Path("Robots.cpp"));
    ExpectCompiles(includeDir, Path("My-Module_Interface.cpp"));
    const std::string use = Path("use.cpp");
    std::ofstream(use) << "#include \"Robots.h\"\n"
                          "const char* g = ROBOTS_greeting;\n"
                          "float f = ROBOTS_MaxSpeed;\n"
                          "int c = ROBOTS_Count + Green;\n"
                          "const char* h = Mood().Happy;\n";
    ExpectCompiles(includeDir, use);
}

// The module classes, a separate constants class and a user-defined class, with
// the package line filled in as a user does. A public class must live in a file
// of its name, so the module whose name is no identifier is compiled as the file
// its class names.
TEST_F(OtherToolsTest, GeneratedJavaCompiles) {
    BuildProject();
    auto pClass = std::make_unique<CClass>();
    pClass->SetName("Robot");
    pClass->m_nTypeId = m_pBar->GetTypeManager().AddClassType("Robot", "geo.Robot", false);
    auto member = std::make_unique<CMemberVariable>();
    member->SetName("home");
    member->SetType(kTypeVector);
    pClass->GetMembers().Add(std::move(member));
    for (const auto& [name, type] : {std::pair{"speed", kTypeFloat}, {"count", kTypeInteger}, {"ok", kTypeBoolean},
                                     {"label", kTypeString}, {"where", kTypeVector}, {"list", kTypeArray},
                                     {"who", kTypeEntity}, {"stop", kTypeVoid}}) {
        auto method = std::make_unique<CMethod>();
        method->SetName(name);
        method->SetReturnType(type);
        pClass->AddMethod(std::move(method));
    }
    const CClass* pRobot = static_cast<const CClass*>(Catalog().AddType(std::move(pClass)));
    const CCodeProject project = Project();
    ASSERT_TRUE(ExportJavaInterfaces(project, CString(Path("Robots.java")), true, true, false,
                                     CString(Path("RobotConstants.java"))));
    ASSERT_TRUE(WriteJavaClasses(project, CString(m_dir), *pRobot, false));
    const std::string constants = Unix(ReadFile(Path("RobotConstants.java")));
    EXPECT_NE(constants.find("\tpublic static final String greeting = \"caf\\u00E9 x \\\"q\\\" \\\\ end\";\n"),
              std::string::npos)
        << constants;
    EXPECT_NE(Unix(ReadFile(Path("Robot.java"))).find("\tpublic float speed()\n\t{\n\t\t// your speed "
                                                      "implementation here\n\t\treturn 0.0f;\n\t}\n"),
              std::string::npos);

    EXPECT_EQ(JavaFilesWritten(), (std::set<std::string>{"Robots.java", "RobotConstants.java",
                                                          "My_Module_Interface.java", "Robot.java"}));
    ExpectJavaCompiles();
}

// The C++ skeleton of a project whose names are no C++ identifiers, with its
// separate constants header and the menu's constants header, through the
// compiler; the files keep the names they were given.
TEST_F(OtherToolsTest, AwkwardNamesGiveCppThatCompiles) {
    BuildAwkwardNames();
    const CCodeProject project = Project();
    ASSERT_TRUE(ExportCppInterfaces(project, CString(Path("9-Lives.h")), true, true, false, CString()));
    ASSERT_TRUE(ExportConstantsFile(*m_pBar, CString(Path("7-Consts.h")), true));
    for (const char* name : {"9-Lives.h", "9-Lives.cpp", "9_Lives_constants.h", "2nd-Module_Interface.h",
                             "2nd-Module_Interface.cpp", "7-Consts.h"})
        EXPECT_TRUE(Exists(Path(name))) << name;
    const std::string constants = Unix(ReadFile(Path("9_Lives_constants.h")));
    EXPECT_NE(constants.find("\nenum _2W_ds\n{\n\tUp = 1,\n\tDown = 2\n};\n"), std::string::npos) << constants;
    EXPECT_NE(constants.find("\nclass default_\n{\npublic:\n"), std::string::npos) << constants;

    const std::string includeDir = StandInIncludeDir();
    ExpectCompiles(includeDir, Path("9-Lives.cpp"));
    ExpectCompiles(includeDir, Path("2nd-Module_Interface.cpp"));
    const std::string use = Path("use.cpp");
    std::ofstream(use) << "#include \"9-Lives.h\"\n"
                          "_2W_ds d = Down;\n"
                          "const char* g = default_().Glad;\n"
                          "int a = _9_LIVES_ACTION_TakeAll + _9_LIVES_PRED_Get_vec;\n";
    ExpectCompiles(includeDir, use);
    const std::string menu = Path("menu.cpp");
    std::ofstream(menu) << "#include \"7-Consts.h\"\n"
                           "int w = _7_CONSTS_ACTION_Wave + Up;\n"
                           "const char* f = _7_CONSTS_Feeling;\n"
                           "int h = _7_CONSTS_Heading;\n"
                           "const char* t = _7_CONSTS_Temper;\n";
    ExpectCompiles(includeDir, menu);
}

// The Java skeleton of the same project: every file is named after the public
// class it holds, members of an enumerated type have the type of its
// constants, and javac takes the files as they were written.
TEST_F(OtherToolsTest, AwkwardNamesGiveJavaFilesThatCompileAsWritten) {
    BuildAwkwardNames();
    const CCodeProject project = Project();
    ASSERT_TRUE(ExportJavaInterfaces(project, CString(Path("9-Lives.java")), true, true, false, CString()));
    ASSERT_TRUE(ExportConstantsFile(*m_pBar, CString(Path("7-Consts.java")), false));
    for (const auto& pType : Catalog().GetTypes()) {
        if (const auto* pClass = dynamic_cast<const CClass*>(pType.get())) {
            ASSERT_TRUE(WriteJavaClasses(project, CString(m_dir), *pClass, false));
        }
    }
    EXPECT_EQ(JavaFilesWritten(), (std::set<std::string>{"_9_Lives.java", "_9_Lives_constants.java",
                                                          "_2nd_Module_Interface.java", "_7_Consts.java",
                                                          "_3D_Vec.java", "Robot.java"}));
    const std::string robot = Unix(ReadFile(Path("Robot.java")));
    for (const char* line : {"\tprivate _3D_Vec _vec;\n", "\tprivate int _dir;\n", "\tprivate String _mood;\n",
                             "\tpublic _3D_Vec make_vec(_3D_Vec vec, int n)\n", "\tpublic int make_dir(int dir, int n)\n"})
        EXPECT_NE(robot.find(line), std::string::npos) << line << robot;
    const std::string constants = Unix(ReadFile(Path("_9_Lives_constants.java")));
    EXPECT_NE(constants.find("\tinterface _2W_ds\n\t{\n\t\tpublic static final int Up = 1;\n"), std::string::npos)
        << constants;
    for (const char* line : {"\tpublic static final int Heading = _2W_ds.Up;\n",
                             "\tpublic static final String Temper = default_.Glad;\n"})
        EXPECT_NE(constants.find(line), std::string::npos) << line << constants;
    EXPECT_NE(Unix(ReadFile(Path("_9_Lives.java"))).find("\t\treturn \"9_Lives\";\n"), std::string::npos);
    ExpectJavaCompiles();
}

// A tab inside a string constant reaches the engine as one text wherever the
// string is typed: as a call's argument (which the parser prints) and in a
// binding (written as typed).
TEST_F(OtherToolsTest, ATabInAStringIsTheSameTextInTheSimWhereverItIsTyped) {
    AddAction("Say", 4, {{"s", kTypeString, CParam::in}});
    AddGlobal("Text", kTypeString, "\"\"");
    CNetwork* pNetwork = Main()->GetPolymorphism(0);
    auto call = std::make_unique<CNode>();
    call->SetExpression("Say(\"a\tb\")");
    call->m_rect = CRect(10, 10, 110, 60);
    CVariable text;
    text.SetName("Text");
    call->m_bindings.Add(CBinding(text, "", "\"a\tb\""));
    CElement* pCall = pNetwork->AddElement(std::move(call));
    auto final = std::make_unique<CNode>();
    final->m_bFinal = 1;
    final->m_rect = CRect(200, 10, 300, 60);
    CElement* pFinal = pNetwork->AddElement(std::move(final));
    CConnector* pConnector = pNetwork->AddConnector(std::make_unique<CConnector>());
    pConnector->SetStartElement(pCall);
    pConnector->SetEndElement(pFinal);

    COutputPage page("Build");
    const CCompileResult result = CompileProject(*m_pBar, page, CString(Path("out.sim")));
    ASSERT_EQ(result.nErrors, 0);
    const std::string sim = ReadFile(Path("out.sim"));
    const std::string escaped = "6 \"a\\tb\"\r\n";   // the argument's line, then the binding's
    size_t nEscaped = 0;
    for (size_t at = sim.find(escaped); at != std::string::npos; at = sim.find(escaped, at + 1))
        ++nEscaped;
    EXPECT_EQ(nEscaped, 2u) << sim;
    EXPECT_EQ(sim.find("a\tb"), std::string::npos) << sim;
}

}  // namespace
