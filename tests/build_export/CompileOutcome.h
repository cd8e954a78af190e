#pragma once
// Everything a compile leaves behind that a user or the engine can see, for
// tests that compare two compiles: the files in its folder, the Build page's
// lines with their colours and links, the message boxes, the counts.
#include "build_export/Compiler.h"
#include "model/OutputPage.h"
#include "platform/MessageBox.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct CCompileOutcome {
    std::map<std::string, std::string> files;   // name -> bytes
    std::vector<std::string> lines;              // colour, text, link
    std::vector<std::string> boxes;
    int nErrors = 0;
    int nWarnings = 0;
    int nFirstError = -1;
    int nLastError = -1;

    bool operator==(const CCompileOutcome&) const = default;
};

inline CCompileOutcome CaptureOutcome(const std::string& folder, const COutputPage& page,
                                      const CMessageBoxRecorder& boxes, const CCompileResult& result) {
    CCompileOutcome outcome;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        outcome.files[entry.path().filename().string()] = bytes.str();
    }
    for (int i = 0; i < page.GetLineCount(); ++i) {
        std::string line = std::to_string(page.GetLine(i).crText) + " " + page.GetLine(i).strText.str();
        if (const COutputLink* pLink = page.GetLineLink(i))
            line += " | " + pLink->network.strBehavior.str() + " " + std::to_string(pLink->network.nPosition) + " " +
                    std::to_string(pLink->nElementKind) + " " + std::to_string(pLink->nElementId) + " " +
                    std::to_string(pLink->nBinding) + " " + std::to_string(pLink->nEntry) + " " +
                    std::to_string(pLink->nKind) + " " + pLink->strObject.str();
        outcome.lines.push_back(line);
    }
    for (const auto& box : boxes.Messages())
        outcome.boxes.push_back(box.text.str());
    outcome.nErrors = result.nErrors;
    outcome.nWarnings = result.nWarnings;
    outcome.nFirstError = page.GetFirstError();
    outcome.nLastError = page.GetLastError();
    return outcome;
}
