#pragma once
// The bodies of the declaration files (APD): base.dat holds the "Core" module,
// Project.apd the "Project" module with the constants, and one file per imported
// module. All are text with length-prefixed strings; the folder layouts that
// follow each body are the project bar's (it owns the trees).
//
// Reading goes into a CApdBody first, so a damaged file leaves the catalog as it
// was; the caller moves the declarations in once the whole body has been read.
#include "model/decl/Function.h"
#include "model/decl/Variable.h"
#include "platform/String.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class CModule;
struct CLoadContext;

enum class EApdKind {
    core,       // base.dat: every declaration is taken, no constants from version 9 on
    project,    // Project.apd: the constants are the project's
    module,     // an imported module: its constants are read and dropped
};

struct CApdBody {
    std::vector<std::unique_ptr<CFunction>> actions;
    std::vector<std::unique_ptr<CFunction>> predicates;
    std::vector<std::unique_ptr<CConstant>> constants;   // project files only
};

// The bytes of an APD file as the body reader wants them. A current file is read
// as it is; older files were written through a text-mode stream, so they are read
// the same way: CR LF becomes LF and a Ctrl-Z ends the file. False when the file
// does not start with a version number; nVersion is set otherwise.
bool PrepareApdText(const std::string& bytes, std::string& text, int32_t& nVersion);

// Reads the body after the version number. False on a damaged body (a missing
// number or string, a count that cannot fit, a terminator other than 1).
// Declarations a project or module file holds for the core (not editable) are
// dropped. Old files are read with line-end compensation (versions 10 and 11)
// and their type ids converted.
bool ReadApdBody(std::istream& in, int32_t nVersion, EApdKind kind, CApdBody& body, CLoadContext& context);

// An APD file read up to its folder layouts: the body into body, in left at the
// layouts, the file's version returned. strFileNamed names the file in the load
// errors thrown ("base.apd file", "'Motion.apd' file"): a format error when it
// cannot be read or its body is damaged, "must be updated" for a newer version.
int32_t ReadApdFile(const CString& strPath, EApdKind kind, const CString& strFileNamed, std::istringstream& in,
                    CApdBody& body);
// The format error of the file strFileNamed names.
CString ApdFormatError(const CString& strFileNamed);

// Writes version 12: the module's declarations whose core flag matches the file
// (core file: core ones; others: the rest), in list order, then the constants
// (project file: pConstants; module file: none; core file: nothing at all).
void WriteApdBody(std::ostream& out, const CModule& module, EApdKind kind, const CVariables<CConstant>* pConstants);
// One declaration record, with the return type after a predicate's name.
void WriteApdDeclaration(std::ostream& out, const CFunction& declaration, bool bPredicate);
