/*
 * Orders the values of an enumerated type, proposes the next one, finds the place of an edited row
 * and checks names and entries. CompareEnumValues defines the order that PlaceRow follows, and
 * CEnumType::ParseInteger decides throughout what counts as an integer. The checks look names up
 * in the catalog and the type manager, leaving out the type being edited so that it does not clash
 * with itself. They change nothing and return the first problem as text.
 */
#include "ui/dialogs/EnumTypeChecks.h"

#include "model/decl/Catalog.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"

#include <cstdint>

namespace {

char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; }

int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed
        // on the platform.
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Numbers compare by value, so "9" comes before "10", which a text comparison would reverse. "10"
// comes before "abc", and "abc" equals "ABC".
int CompareEnumValues(const CString& a, const CString& b) {
    int na = 0, nb = 0;
    const bool bA = CEnumType::ParseInteger(a, na);
    const bool bB = CEnumType::ParseInteger(b, nb);
    if (bA && bB)
        return na < nb ? -1 : na > nb ? 1 : 0;
    if (bA != bB)
        return bA ? -1 : 1;
    // Neither text is an integer here. Two empty texts give 1 whichever comes first, so PlaceRow
    // moves an empty row above an empty neighbour.
    if (a.IsEmpty())
        return 1;
    if (b.IsEmpty())
        return -1;
    return CompareNoCase(a.str(), b.str());
}

CString NextIntegerValue(const std::vector<CString>& values) {
    // The lowest row that parses wins, not the largest value: "7", "3", "x" gives "4".
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        int n = 0;
        if (CEnumType::ParseInteger(*it, n)) {
            // Past the largest integer the next value cannot be written as one.
            const int64_t next = std::min<int64_t>(int64_t(n) + 1, INT32_MAX);
            CString text;
            text.Format("%d", int(next));
            return text;
        }
    }
    return "1";
}

// Expects the other rows to be in order already and stops at the first neighbour that fits. For
// "1", "5", "3" with r = 2 the result is 1; for "9", "2", "4" with r = 0 it is 2. The result is
// the index at which to insert the row once it has been removed from r. An r out of range comes
// back unchanged.
int PlaceRow(const std::vector<CString>& values, int r) {
    if (r < 0 || r >= int(values.size()))
        return r;
    const CString& v = values[size_t(r)];
    int place = r;
    while (place > 0 && CompareEnumValues(values[size_t(place - 1)], v) > 0)
        --place;
    if (place != r)
        return place;
    while (place + 1 < int(values.size()) && CompareEnumValues(values[size_t(place + 1)], v) < 0)
        ++place;
    return place;
}

CString CheckEnumTypeName(const CString& name, const CEnumType& type, const CCatalog& catalog,
                          const CTypeManager& types) {
    if (name.IsEmpty())
        return "Please specify a type name.     ";
    if (!IsValidIdentifier(name, false))
        return "'" + name + "' is an invalid type name.       ";
    if (const CUserType* pOther = catalog.FindType(name, &type)) {
        if (pOther->IsEnum())
            return "Type name '" + name + "' is already in use.       ";
        return "'" + name + "' is a class name.       ";
    }
    // Other user types have been ruled out above, so an id found here is either this type's own,
    // which is accepted, or that of a built-in type.
    const int id = types.GetTypeId(name);
    if (id != kTypeUnresolved && id != type.GetTypeId())
        return "'" + name + "' is a built-in type name.       ";
    return CString();
}

CString CheckEnumerators(const std::vector<CString>& names, const std::vector<CString>& values, bool bInteger,
                         const CEnumType& type, CCatalog& catalog, int& nRow) {
    for (size_t i = 0; i < names.size(); ++i) {
        const CString& name = names[i];
        const int nEntry = int(i) + 1;
        // Set before the checks of the entry, so each early return leaves the failing row in nRow.
        // Only the full pass resets it to -1.
        nRow = int(i);
        CString message;
        if (name.IsEmpty()) {
            message.Format("Please specify a name for entry %d.     ", nEntry);
            return message;
        }
        if (!IsValidIdentifier(name, false))
            return "The name '" + name + "' is invalid.       ";
        if (catalog.FindGlobal(name))
            return "The name '" + name + "' is already in use by a global.       ";
        if (catalog.GetConstants().FindByName(name))
            return "The name '" + name + "' is already in use by a constant.       ";
        int nIndex = -1;
        // The edited type is left out because its stored enumerators are about to be replaced by
        // these rows. Duplicates among the rows themselves are found by the loop below.
        if (const CEnumType* pOther = catalog.FindEnumerator(name, nIndex, &type))
            return "The name '" + name + "' is already in use       \nby enumerated type '" + pOther->GetName() +
                   "'.       ";
        // Looking at later rows is enough, as earlier ones have already been compared with this
        // one. "A", "B", "A" is reported at row 0, as entry 1 duplicated in entry 3.
        for (size_t k = i + 1; k < names.size(); ++k) {
            if (names[k] == name) {
                message.Format("The name '%s' in entry %d is duplicated in entry %d.       ", name.GetString(), nEntry,
                               int(k) + 1);
                return message;
            }
        }
        int n = 0;
        // A missing value counts as empty, so values may be shorter than names.
        const CString value = i < values.size() ? values[i] : CString();
        if (bInteger && !CEnumType::ParseInteger(value, n))
            return "The value '" + value + "' is not an integer.       ";
    }
    nRow = -1;
    return CString();
}
