#pragma once
// Values that older project files stored in a form the editor no longer reads
// them in. The project bar brings them up to date once the files are read and
// before anything shows or checks them.
#include <cstdint>

class CCatalog;
struct CFileVersions;

// Before project file version 6 string values were stored without their quotes:
// every string global and polymorphic global gets them, and every string
// constant when the project's declaration file held constants (from version 4).
void MigrateOldStoredValues(CCatalog& catalog, const CFileVersions& versions);
