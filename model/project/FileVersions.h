#pragma once
// Versions of the files being read, and the readers' thresholds. Record readers
// deep inside an archive or a text body test the version of the file they come
// from; the load context of the read (LoadContext.h) carries it. -1 means "not
// known yet" (no file of that kind read). Writers always write the current
// versions.
#include <cstdint>

constexpr int32_t kCurrentDqxVersion = 20;
constexpr int32_t kCurrentBtnVersion = 16;
constexpr int32_t kCurrentApdVersion = 12;
constexpr int32_t kCurrentTpdVersion = 5;

// The readers' thresholds: the first version of a file kind that holds a field
// or follows a rule. They are fixed numbers, never "the current version": a
// new file version must not change how the older ones read.

// DQX project files.
constexpr int32_t kDqxBehaviorFoldersFrom = 2;     // the behaviours' folder layout
constexpr int32_t kDqxSimSettingsFrom = 3;         // executable, arguments, .sim path
constexpr int32_t kDqxBehaviorFilesFrom = 4;       // behaviours in BTN files, listed by name
constexpr int32_t kDqxServerAddressFrom = 5;
constexpr int32_t kDqxQuotedStringsFrom = 6;       // string values of globals and constants quoted
constexpr int32_t kDqxGlobalDescriptionsFrom = 7;
constexpr int32_t kDqxGlobalFoldersFrom = 8;       // the globals' folder layout
constexpr int32_t kDqxSuppressWarningsFrom = 9;
constexpr int32_t kDqxTimeoutFrom = 10;
constexpr int32_t kDqxPackagesFrom = 11;
constexpr int32_t kDqxModuleFilesFrom = 12;        // Project.apd, the module list
constexpr int32_t kDqxWithoutTypesFrom = 13;       // to 19: the project file holds nothing of the types
constexpr int32_t kDqxDisplayOnlyErrorsFrom = 14;
constexpr int32_t kDqxEnableModulesFrom = 15;
constexpr int32_t kDqxEnableClassesFrom = 16;
constexpr int32_t kDqxProjectTpdFrom = 17;         // the project's own type file
constexpr int32_t kDqxNewTypeIdsFrom = 18;         // older ids go through the old-id table
constexpr int32_t kDqxFullBindingsFrom = 19;
constexpr int32_t kDqxDeletedClassesFrom = 20;

// BTN behaviour files.
constexpr int32_t kBtnElbowFrom = 2;
constexpr int32_t kBtnTextsFrom = 4;
constexpr int32_t kBtnLabelModeFrom = 6;
constexpr int32_t kBtnDescriptionsFrom = 7;        // of parameters and locals
constexpr int32_t kBtnConnectorCommentFrom = 8;
constexpr int32_t kBtnSortedLocalsFrom = 9;        // older canvases' locals are sorted on reading
constexpr int32_t kBtnRemindersFrom = 10;
constexpr int32_t kBtnInterruptModeFrom = 11;
constexpr int32_t kBtnPackageFrom = 12;
constexpr int32_t kBtnFramesFrom = 13;
constexpr int32_t kBtnCatchAlwaysFrom = 14;
constexpr int32_t kBtnBindingMembersFrom = 15;
constexpr int32_t kBtnNewTypeIdsFrom = 16;         // older ids go through the old-id table
// The declaration part of every behaviour record, and the whole of the records
// old DQX files embed, are read as this version.
constexpr int32_t kBtnDeclarationVersion = 16;

// APD declaration files.
constexpr int32_t kApdLayoutsFrom = 2;             // folder layouts after the body
constexpr int32_t kApdPredicateTypeFrom = 3;       // predicates carry a return type
constexpr int32_t kApdAnyKeptUntil = 3;            // up to here an id 5 is not converted
constexpr int32_t kApdConstantsFrom = 4;
constexpr int32_t kApdDescriptionsFrom = 7;        // of parameters and constants
constexpr int32_t kApdConstantsLayoutFrom = 8;
constexpr int32_t kApdCoreApartFrom = 9;           // core declarations only in base.apd
constexpr int32_t kApdLineEndsCountedTwiceFrom = 10;   // up to the binary form
constexpr int32_t kApdNewTypeIdsFrom = 11;
constexpr int32_t kApdBinaryFrom = 12;             // read as bytes; CR LF is the text's own

// TPD type files.
constexpr int32_t kTpdKindsFrom = 2;               // classes besides enumerated types
constexpr int32_t kTpdJavaNamesFrom = 3;
constexpr int32_t kTpdNewTypeIdsFrom = 4;
constexpr int32_t kTpdDescriptionsFrom = 5;

struct CFileVersions {
    int32_t nDqx = -1;          // project file
    int32_t nBtn = -1;          // the behaviour file being read
    int32_t nBaseApd = -1;      // base.dat
    int32_t nProjectApd = -1;   // Project.apd (and the module file being read)
    int32_t nTpd = -1;          // the type file being read

    // What a read assumes when nobody says otherwise: images and copies made by
    // this program are at the current versions.
    static CFileVersions Current() {
        return {kCurrentDqxVersion, kCurrentBtnVersion, kCurrentApdVersion, kCurrentApdVersion, kCurrentTpdVersion};
    }
};
