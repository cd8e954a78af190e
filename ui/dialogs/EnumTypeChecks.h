#pragma once
// What the enumerated type dialog decides without a display: the order of
// values, the value a new row proposes, where an edited row goes, and the
// checks of OK.
#include "platform/String.h"

#include <vector>

class CCatalog;
class CEnumType;
class CTypeManager;

// < 0, 0, > 0. Integers first in numeric order, then texts without regard to
// case; an empty a is greater than anything (not a strict order: never sort with it).
int CompareEnumValues(const CString& a, const CString& b);
// The value of a row appended below values (integer mode): the first value
// from the bottom up that parses as an integer, plus one; "1" when none does.
CString NextIntegerValue(const std::vector<CString>& values);
// Where row r goes after an edit: up while the row above is greater, else down
// while the row below is smaller.
int PlaceRow(const std::vector<CString>& values, int r);

// Empty when the type can be called name, else the message.
CString CheckEnumTypeName(const CString& name, const CEnumType& type, const CCatalog& catalog,
                          const CTypeManager& types);
// Empty when every entry passes, else the message and the 0-based row of the
// failing entry.
CString CheckEnumerators(const std::vector<CString>& names, const std::vector<CString>& values, bool bInteger,
                         const CEnumType& type, CCatalog& catalog, int& nRow);
