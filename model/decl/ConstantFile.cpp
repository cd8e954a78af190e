/*
 * Turns constant-file text into constants in separate steps: Read fetches the bytes, Parse splits
 * them into names and values, and MakeConstants checks the names and types the values.
 * MakeConstants only looks names up in the catalog and adds nothing to it; the caller receives
 * ownership of the new constants.
 */
#include "model/decl/ConstantFile.h"

#include "model/decl/Catalog.h"
#include "model/decl/ExprCheck.h"
#include "model/decl/Variable.h"
#include "model/TextHelpers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

std::vector<CConstantFile::CLine> CConstantFile::Parse(const std::string& bytes) {
    std::vector<CLine> constants;
    std::istringstream in(bytes);
    std::string line;
    // Whole lines are read, so a long value can never spill into the next name.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t i = line.find_first_not_of(" \t\f\v\r");
        if (i == std::string::npos)
            continue;
        if (line[i] == '%')
            continue;
        const size_t nNameEnd = line.find_first_of(" \t\f\v\r", i);
        CLine constant;
        constant.strName = line.substr(i, nNameEnd == std::string::npos ? std::string::npos : nNameEnd - i).c_str();
        std::string value;
        if (nNameEnd != std::string::npos) {
            // Everything from the first non-blank on is the value, inner and trailing blanks
            // included: "A 5 % 2" gives the name A and the value "5 % 2".
            const size_t nValue = line.find_first_not_of(" \t\f\v\r", nNameEnd);
            if (nValue != std::string::npos)
                value = line.substr(nValue, 4095);
        }
        // A bare name on the last line is dropped, with or without a final line break. Followed by
        // another line, even a blank one, it is kept with an empty value.
        if (value.empty() && in.peek() == EOF && in.eof())
            break;   // a name at the end of the file has no value
        constant.strValue = value.c_str();
        constants.push_back(constant);
    }
    return constants;
}

bool CConstantFile::Read(const CString& strPath, std::string& bytes) {
    std::ifstream file(strPath.GetString(), std::ios::binary);
    if (!file)
        return false;
    // An empty file is a success with empty bytes; a failed open returns earlier and leaves bytes
    // as it was.
    std::ostringstream text;
    text << file.rdbuf();
    bytes = text.str();
    return true;
}

CConstantFile::CImport CConstantFile::MakeConstants(const std::vector<CLine>& lines, CCatalog& catalog) {
    CImport result;
    // New constants are not in the catalog yet, so its lookups cannot see a name repeated within
    // the file. This finds the repeat, and the first accepted line of a name wins.
    auto takenHere = [&](const CString& strName) {
        return std::any_of(result.constants.begin(), result.constants.end(),
                           [&](const std::unique_ptr<CConstant>& p) { return p->GetName() == strName; });
    };
    for (const CLine& line : lines) {
        if (!IsValidIdentifier(line.strName, false) || catalog.GetConstants().FindByName(line.strName) ||
            catalog.FindGlobal(line.strName) || takenHere(line.strName)) {
            result.rejections.push_back("Constant '" + line.strName + "' not imported: invalid or duplicate name.");
            continue;
        }
        auto pConstant = std::make_unique<CConstant>();
        pConstant->SetName(line.strName);
        pConstant->SetValueText(line.strValue);
        const QX_ParseNodePtr pNode = ParseExpression(line.strValue, 0);
        pConstant->SetType(pNode && pNode->IsValid() ? pNode->GetType() : -4);
        result.constants.push_back(std::move(pConstant));
    }
    return result;
}
