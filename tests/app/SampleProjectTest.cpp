// The bundled sample project compiles without errors, through the real program
// started with no display at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the command with DISPLAY and WAYLAND_DISPLAY removed; returns its exit
// status and what it printed.
int RunWithoutDisplay(const std::string& command, std::string& output) {
    // popen with "r" reads standard output only; 2>&1 brings the error lines into the same text,
    // so a failed check can show them.
    const std::string full = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + command + " 2>&1";
    FILE* pipe = ::popen(full.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A real exit status is never negative, so -1 clearly marks a pipe that did not open or a
    // program that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleProject, CompilesInBatchModeWithoutADisplay) {
    const fs::path sample = fs::path(ORVALENT_TEST_DATA_DIR) / ".." / ".." / "examples" / "Sample";
    ASSERT_TRUE(fs::exists(sample / "Sample.dqx"));
    const fs::path copy = fs::temp_directory_path() / ("orvalent-sample-" + std::to_string(::getpid()));
    // A folder left over under the same process id would make the copy below throw on files that
    // already exist.
    fs::remove_all(copy);
    // The compile writes Sample.sim beside the project, so it works on a copy and the source tree
    // stays as it was.
    fs::copy(sample, copy, fs::copy_options::recursive);
    const std::string dqxBefore = ReadBytes(copy / "Sample.dqx");

    std::string output;
    const int nExit = RunWithoutDisplay(std::string("'") + ORVALENT_EXE + "' -c '" + (copy / "Sample.dqx").string() + "'",
                                        output);
    EXPECT_EQ(nExit, 0) << output;
    EXPECT_NE(output.find("Sample.sim - 0 errors, 0 warnings"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(copy / "Sample.sim"));
    const std::string sim = ReadBytes(copy / "Sample.sim");
    // ReadBytes opens in binary mode, so this also checks the carriage return after the format
    // line.
    EXPECT_EQ(sim.rfind("Sim-Format 13\r\n", 0), 0u);
    EXPECT_EQ(ReadBytes(copy / "Sample.dqx"), dqxBefore);
    fs::remove_all(copy);
}

}  // namespace
