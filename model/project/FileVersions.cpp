/*
 * Keeps one process-wide set of versions, each -1 at first.
 */
#include "model/project/FileVersions.h"

CFileVersions& CurrentFileVersions() {
    static CFileVersions versions;
    return versions;
}
