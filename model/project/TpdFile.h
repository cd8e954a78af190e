#pragma once
// The bodies of the type files (TPD): base.tpd holds the core user types, the
// project's <title>.tpd the others. Text with length-prefixed strings; the
// folder layout after the body is the project bar's.
//
// Reading goes into a list first, so a damaged file leaves the catalog and the
// type registry as they were.
#include "model/decl/UserType.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

class CCatalog;

// Reads the type count and the types after the version number; every type gets
// the core flag bCore. False on a damaged body (a missing number or string, an
// unknown kind, a type id outside the user range or given twice).
bool ReadTpdBody(std::istream& in, int32_t nVersion, bool bCore, std::vector<std::unique_ptr<CUserType>>& types);

// Writes version 5 with the catalog's types whose core flag equals bCore.
void WriteTpdBody(std::ostream& out, const CCatalog& catalog, bool bCore);
void WriteTpdType(std::ostream& out, const CUserType& type);
