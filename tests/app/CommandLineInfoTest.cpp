/*
 * Feeds whole command lines to ParseCommandLine and compares the switches, file names and batch
 * verdict that come out with expected text. Parse splits a line and presets the program folder, so
 * resolved paths do not depend on the machine; Describe flattens the result into one string, so a
 * table row can hold the full expectation. The smaller tests cover the shell command, the switch
 * check on single tokens, what Reset keeps, and the program folder when nobody has set it.
 */
#include "app/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A dotted folder shows that only a dot in the file name starts an extension.
const char* const kProgramDir = "/opt/orvalent-1.2";

// Splits at white space only, so a table row cannot hold a quoted name with a blank in it. An
// empty line gives no tokens.
std::vector<CString> Split(const std::string& line) {
    std::vector<CString> tokens;
    std::istringstream in(line);
    for (std::string token; in >> token;)
        tokens.emplace_back(token);
    return tokens;
}

CVLCommandLineInfo Parse(const std::string& line) {
    CVLCommandLineInfo info;
    // Must be set before parsing: ResolveFileName fills in a folder of its own when this is empty,
    // and the expected paths under /opt would no longer match.
    info.m_strProgramDir = kProgramDir;
    ParseCommandLine(info, Split(line));
    return info;
}

// The fields, one letter per flag in the order c o d gc gj e u x pd, then the files.
std::string Describe(const CVLCommandLineInfo& i) {
    // Nine places, '-' for a flag that is not set. The capitals C and J stand for gc and gj, which
    // keeps gc apart from the plain c: "/gc /gj" gives "---CJ----".
    std::string flags;
    flags += i.m_bCompile ? 'c' : '-';
    flags += i.m_bSimFile ? 'o' : '-';
    flags += i.m_bHtml ? 'd' : '-';
    flags += i.m_bCpp ? 'C' : '-';
    flags += i.m_bJava ? 'J' : '-';
    flags += i.m_bConstants ? 'e' : '-';
    flags += i.m_bUserConstants ? 'u' : '-';
    flags += i.m_bXml ? 'x' : '-';
    flags += i.m_bProjectInfo ? 'p' : '-';
    std::string out = flags + " project=" + i.m_strFileName.str();
    const std::pair<const char*, CString> files[] = {
        {"log", i.GetLogFile()}, {"sim", i.GetSimFile()}, {"html", i.GetHtmlFile()},
        {"cpp", i.GetCppFile()}, {"java", i.GetJavaFile()}, {"consts", i.GetConstantsFile()},
        {"xml", i.GetXmlFile()},
    };
    for (const auto& [name, file] : files) {
        // Empty names are left out, so a row without "log=" also asserts that no log file was set.
        if (!file.IsEmpty())
            out += std::string(" ") + name + "=" + file.str();
    }
    return out;
}

TEST(CommandLineInfo, SetsFlagsAndResolvesFiles) {
    struct Case {
        const char* line;
        const char* fields;
        // A set flag is not enough for a batch run: "-c" alone has no project, and "/e" or "/u"
        // needs a language beside it, so "p.dqx /eu names" is false while "p.dqx /gc /eu names" is
        // true.
        bool batch;
    } cases[] = {
        {"project.dqx /c", "c-------- project=project.dqx", true},
        {"project.dqx /c build /o out",
         "co------- project=project.dqx log=/opt/orvalent-1.2/build.txt sim=/opt/orvalent-1.2/out.sim", true},
        // The first plain token is the project; the last one after "c" the log.
        {"/c log.txt project.dqx", "c-------- project=log.txt log=/opt/orvalent-1.2/project.txt", true},
        {"p.dqx /x /data/out/data.txt", "-------x- project=p.dqx xml=/data/out/data.xml", true},
        {"p.dqx -x C:\\out\\data.txt", "-------x- project=p.dqx xml=C:/out/data.xml", true},
        {"p.dqx /d report", "--d------ project=p.dqx html=/opt/orvalent-1.2/report.html", true},
        {"p.dqx -d sub\\report.htm", "--d------ project=p.dqx html=/opt/orvalent-1.2/sub/report.html", true},
        {"p.dqx /gc /gj", "---CJ---- project=p.dqx", true},
        {"p.dqx /gc /e consts", "---C-e--- project=p.dqx consts=/opt/orvalent-1.2/consts.h", true},
        {"p.dqx /gj /e consts", "----Je--- project=p.dqx consts=/opt/orvalent-1.2/consts.java", true},
        {"p.dqx /e consts /gc", "---C-e--- project=p.dqx consts=consts", true},
        {"p.dqx /gc iface", "---C----- project=p.dqx cpp=/opt/orvalent-1.2/iface.h", true},
        {"p.dqx /gj Iface.java", "----J---- project=p.dqx java=/opt/orvalent-1.2/Iface.java", true},
        {"p.dqx /ue names", "-----eu-- project=p.dqx", false},
        {"p.dqx /eu names", "-----eu-- project=p.dqx consts=names", false},
        {"p.dqx /gc /eu names", "---C-eu-- project=p.dqx consts=/opt/orvalent-1.2/names.h", true},
        {"p.dqx /u", "------u-- project=p.dqx", false},
        {"p.dqx /e", "-----e--- project=p.dqx", false},
        {"p.dqx /pd", "--------p project=p.dqx", true},
        // "o", "d" and "x" act only with a file; "o" alone with one makes it the project too.
        {"p.dqx /o /d /x", "--------- project=p.dqx", false},
        {"/o out.sim", "-o------- project=out.sim sim=/opt/orvalent-1.2/out.sim", true},
        // Unknown and upper-case switches do nothing but still take the files after them.
        {"p.dqx /C build", "--------- project=p.dqx", false},
        {"p.dqx /c /q build", "c-------- project=p.dqx", true},
        // Absolute paths are files, not switches; "-" always starts a switch.
        {"/home/me/p.dqx -c /home/me/logs/run", "c-------- project=/home/me/p.dqx log=/home/me/logs/run.txt", true},
        {"/home/me/p.dqx -c", "c-------- project=/home/me/p.dqx", true},
        {"-c", "c-------- project=", false},
        {"", "--------- project=", false},
        // Every plain token goes to the last switch again; the last one wins.
        {"p.dqx /x a b.xml", "-------x- project=p.dqx xml=/opt/orvalent-1.2/b.xml", true},
        {"p.dqx /c run.log.txt", "c-------- project=p.dqx log=/opt/orvalent-1.2/run.log.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CVLCommandLineInfo info = Parse(c.line);
        EXPECT_EQ(Describe(info), c.fields);
        EXPECT_EQ(info.IsBatchRun() != FALSE, c.batch);
    }
}

TEST(CommandLineInfo, ShellCommandFollowsTheProjectFile) {
    EXPECT_EQ(Parse("").m_nShellCommand, CCommandLineInfo::FileNew);
    // The first plain token is the project even when it follows a switch, so "log" counts as a
    // project to open here.
    EXPECT_EQ(Parse("-c log").m_nShellCommand, CCommandLineInfo::FileOpen);
}

TEST(CommandLineInfo, SwitchPrefixes) {
    struct Case {
        const char* token;
        // "/c" and "/home/a/p.dqx" both begin with a slash, yet only the first is a switch. A lone
        // "/" is one too, while the empty token is not.
        bool isSwitch;
    } cases[] = {
        {"/c", true}, {"-c", true}, {"/C", true}, {"-/x/y", true}, {"/home/a/p.dqx", false},
        {"p.dqx", false}, {"", false}, {"C:\\a\\p.dqx", false}, {"/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(IsCommandLineSwitch(c.token), c.isSwitch);
    }
}

TEST(CommandLineInfo, ResetForgetsTheOperationsOnly) {
    // Sets every flag except gj, so Reset has real work to do for the other eight.
    CVLCommandLineInfo info = Parse("p.dqx /c build /o out /d doc /gc /eu k /x x /pd");
    ASSERT_TRUE(info.IsBatchRun());
    info.Reset();
    EXPECT_EQ(Describe(info), "--------- project=p.dqx");
    EXPECT_FALSE(info.IsBatchRun());
    // The last switch on the line was "/pd"; its name and the program folder survive Reset, as
    // does the project name in the line above.
    EXPECT_EQ(info.m_strLastFlag, "pd");
    EXPECT_EQ(info.m_strProgramDir, kProgramDir);
}

TEST(CommandLineInfo, FillsTheProgramFolderOnFirstUse) {
    CVLCommandLineInfo info;
    CString file = "out";
    info.ResolveFileName(file, "sim");
    EXPECT_FALSE(info.m_strProgramDir.IsEmpty());
    // The folder found depends on where the test runs, so the expected path is built from the
    // field itself.
    EXPECT_EQ(file, info.m_strProgramDir + "/out.sim");
}

}  // namespace
