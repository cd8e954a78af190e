/*
 * Puts quotes around the string values an older project file stored bare, choosing the catalog's
 * lists by file version and rewriting the initial values in place.
 */
#include "model/project/OldStoredValues.h"

#include "model/decl/Catalog.h"
#include "model/decl/Variable.h"
#include "model/project/FileVersions.h"

namespace {

constexpr int kTypeString = 1;

template <class T>
void QuoteStrings(CVariables<T>& list) {
    for (int i = 0; i < list.GetSize(); ++i) {
        T& variable = *list.GetAt(i);
        if (variable.GetType() == kTypeString)
            variable.SetInitialValue("\"" + variable.GetInitialValue() + "\"");
    }
}

}  // namespace

// Call it once per load: it does not look for existing quotes, so abc becomes "abc" and a second
// call makes it ""abc"".
void MigrateOldStoredValues(CCatalog& catalog, const CFileVersions& versions) {
    if (versions.nDqx < 0 || versions.nDqx >= kDqxQuotedStringsFrom)   // -1: no project file read
        return;
    QuoteStrings(catalog.GetGlobals());
    QuoteStrings(catalog.GetPolymorphicGlobals());
    if (versions.nProjectApd >= kApdConstantsFrom)
        QuoteStrings(catalog.GetConstants());
}
