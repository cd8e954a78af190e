// The XML export and the skeleton code as the tools their users run read them:
// a real XML parser, the C++ compiler and, when there is one, javac. The
// project's texts hold Windows-1252 bytes above 0x7F, control bytes, line
// breaks, quotes and backslashes.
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

    if (!OnPath("javac"))
        GTEST_SKIP() << "javac is not on the PATH: the Java files were not compiled";
    const std::string sources = Path("javac-sources");
    fs::create_directories(sources);
    const std::pair<const char*, const char*> files[] = {{"Robots.java", "Robots.java"},
                                                         {"RobotConstants.java", "RobotConstants.java"},
                                                         {"My-Module_Interface.java", "My_Module_Interface.java"},
                                                         {"Robot.java", "Robot.java"}};
    std::string command = "javac -encoding UTF-8 -nowarn -d " + Quoted(Path("classes"));
    for (const auto& [from, to] : files) {
        std::string text = ReadFile(Path(from));
        const std::string placeholder = "package com. // your package here";
        ASSERT_EQ(text.rfind("// ", 0), 0u);
        text.replace(text.find(placeholder), placeholder.size(), "package com.example;");
        std::ofstream(sources + "/" + to, std::ios::binary) << text;
        command += " " + Quoted(sources + "/" + to);
    }
    for (const auto& entry : fs::directory_iterator(DataDir() + "/java/com/kitewell/orvalent/api"))
        command += " " + Quoted(entry.path().string());
    std::string output;
    EXPECT_EQ(RunCommand(command, output), 0) << output;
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
