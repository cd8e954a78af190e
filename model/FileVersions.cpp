/*
 * Holds the one shared set of file versions, built on first use.
 */
#include "model/FileVersions.h"

CFileVersions& CurrentFileVersions() {
    static CFileVersions versions;
    return versions;
}
