/*
 * Turns the executable setting into an absolute path, splits the argument text into a list and
 * hands both to a launcher. The lookup and the splitting change no shared state; RunSimulation,
 * which ties them together, changes the current folder of the whole process. A failed lookup or
 * start ends in a message box and a false result.
 */
#include "build_export/QuickRun.h"

#include "model/project/ProjectBar.h"
#include "platform/FileNameText.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<CString> SplitCommandLine(const CString& strArguments) {
    std::vector<CString> arguments;
    std::string current;
    bool bInQuotes = false;
    bool bHaveArgument = false;   // "" counts as an argument even though it is empty
    const std::string& text = strArguments.str();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the plain quote, so \" adds a quote character inside or outside a quoted
        // part without switching modes. A backslash before any other character is kept as it is.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            current += '"';
            bHaveArgument = true;
            ++i;
        } else if (c == '"') {
            // Quotes only switch the mode, so they may sit inside an argument: ab"c d"e becomes
            // the single argument abc de. A quote left open takes the rest of the text.
            bInQuotes = !bInQuotes;
            bHaveArgument = true;
        } else if (!bInQuotes && (c == ' ' || c == '\t')) {
            if (bHaveArgument)
                arguments.emplace_back(current);
            current.clear();
            bHaveArgument = false;
        } else {
            current += c;
            bHaveArgument = true;
        }
    }
    if (bHaveArgument)
        arguments.emplace_back(current);
    return arguments;
}

CString FindSimulationExecutable(const CString& strExecutable) {
    if (strExecutable.IsEmpty())
        return CString();
    const CString strPath = PathToSlashes(strExecutable);
    std::error_code ec;
    // PATH is searched only for a name without a folder, and only when the current folder has no
    // entry of that name.
    if (LastSeparator(strPath) < 0 && !fs::exists(strPath.str(), ec)) {
        if (const char* pszPath = std::getenv("PATH")) {
            const std::string dirs = pszPath;
            size_t nStart = 0;
            // For /a:/b the folders start at 0 and 3; the next start, 6, is past the length 5 and
            // ends the loop. Empty entries are skipped, so they do not stand for the current
            // folder.
            while (nStart <= dirs.size()) {
                size_t nEnd = dirs.find(':', nStart);
                if (nEnd == std::string::npos)
                    nEnd = dirs.size();
                const std::string dir = dirs.substr(nStart, nEnd - nStart);
                if (!dir.empty()) {
                    const fs::path candidate = fs::path(dir) / strPath.str();
                    if (fs::is_regular_file(candidate, ec))
                        return CString(candidate.string());
                }
                nStart = nEnd + 1;
            }
        }
        return CString();
    }
    if (!fs::exists(strPath.str(), ec) || fs::is_directory(strPath.str(), ec))
        return CString();
    // Normalised as text only, without following symbolic links: /p/bin/../sim becomes /p/sim.
    return CString(fs::absolute(strPath.str(), ec).lexically_normal().string());
}

bool RunSimulation(const CProjectSettings& settings, CProcessLauncher& launcher) {
    const CString& strExecutable = settings.strExecutable;
    // Found before the folder changes: a relative setting names a file relative to
    // the folder current now.
    const CString strProgram = FindSimulationExecutable(strExecutable);
    const CString strDirectory = LastSeparator(strExecutable) < 0 ? CString() : PathDirectory(PathToSlashes(strExecutable));
    if (!strDirectory.IsEmpty()) {
        std::error_code ec;
        fs::current_path(strDirectory.str(), ec);   // a missing folder leaves the current one
    }
    if (strProgram.IsEmpty()) {
        AfxMessageBox("Cannot find " + FileNameText(strExecutable) + "     ", MB_OK);
        return false;
    }
    // No folder of its own: the program starts in the current one.
    if (!launcher.StartDetached(strProgram, SplitCommandLine(settings.strArguments), CString())) {
        AfxMessageBox("Cannot run " + FileNameText(strExecutable) + "     ", MB_OK);
        return false;
    }
    return true;
}
