#include "platform/FilterOutBuf.h"

#include "platform/TextFile.h"
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The text file writers' stack: Windows-1252 to UTF-8, then LF to CR LF.
std::string ThroughBoth(const std::function<void(std::ostream&)>& write) {
    std::ostringstream file;
    {
        CCrLfOStream crlf(file);
        CUtf8OStream out(crlf);
        write(out);
    }   // what is still gathered goes with the streams
    return file.str();
}

std::string Expected(const std::string& cp1252) {
    std::string crlf;
    for (const char c : Utf8FromCp1252(cp1252))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

}  // namespace

// Single characters, short runs and runs longer than the gathering buffer, with
// line ends and converted bytes on every side of its edges.
TEST(FilterOutBuf, WritesEveryRunAsThoughByteByByte) {
    std::string line;
    for (int i = 0; i < 50; ++i)
        line += "caf\xE9 \x80 line " + std::to_string(i) + "\n";
    const std::string longRun(10000, 'x');
    struct Case {
        const char* what;
        std::function<void(std::ostream&)> write;
        std::string text;
    } cases[] = {
        {"characters", [&](std::ostream& out) { for (char c : line) out.put(c); }, line},
        {"short runs", [&](std::ostream& out) { for (int i = 0; i < 100; ++i) out << line.substr(0, 37) << i << '\n'; },
         [&] { std::string t; for (int i = 0; i < 100; ++i) t += line.substr(0, 37) + std::to_string(i) + "\n"; return t; }()},
        {"a run past the buffer after a short one", [&](std::ostream& out) { out << "a\n"; out << longRun; out << "\x9F\n"; },
         "a\n" + longRun + "\x9F\n"},
        {"runs that end on the buffer's edge", [&](std::ostream& out) { for (int i = 0; i < 8; ++i) out.write(longRun.data(), 4095), out.put('\n'); },
         [&] { std::string t; for (int i = 0; i < 8; ++i) t += longRun.substr(0, 4095) + "\n"; return t; }()},
        {"nothing", [](std::ostream&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThroughBoth(c.write), Expected(c.text));
    }
}

// A target that fails makes the filtering stream fail by the time it is
// flushed, so a writer learns of it.
TEST(FilterOutBuf, ReportsAFailedTargetOnFlush) {
    std::ostringstream file;
    file.setstate(std::ios::badbit);
    CCrLfOStream out(file);
    out << "a short line\n";
    out.flush();
    EXPECT_FALSE(out);

    std::ostringstream file2;
    CCrLfOStream fine(file2);
    fine << "a short line\n";
    fine.flush();
    EXPECT_TRUE(fine);
    EXPECT_EQ(file2.str(), "a short line\r\n");
}
