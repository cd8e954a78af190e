#pragma once
// A constant file: plain text, one constant per line, its name and then its
// value text. Lines whose first word starts with "%" are comments. The import
// makes catalog constants of the lines whose names can be stored.
#include "platform/String.h"

#include <memory>
#include <string>
#include <vector>

class CCatalog;
class CConstant;

class CConstantFile {
public:
    struct CLine {
        CString strName;
        CString strValue;   // at most 4095 characters
    };
    // The constants' words; reading stops at a name that ends the file.
    static std::vector<CLine> Parse(const std::string& bytes);
    // The file's bytes; false when it cannot be opened.
    static bool Read(const CString& strPath, std::string& bytes);

    struct CImport {
        std::vector<std::unique_ptr<CConstant>> constants;   // in file order, not yet in the catalog
        std::vector<CString> rejections;                     // one line of text per refused name
    };
    // The names reach the compiled file and generated code, so only new,
    // well-formed names become constants; a value that does not parse keeps
    // its text and gets the type of an unknown value (-4).
    static CImport MakeConstants(const std::vector<CLine>& lines, CCatalog& catalog);
};
