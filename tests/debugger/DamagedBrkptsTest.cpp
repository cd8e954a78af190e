// Damaged brkpts.dat files (tests/data/brkpts/damaged/, the fuzz target's finds
// among them): each keeps the records read before the damage, says why it was
// refused, and what is kept saves and reads back whole.
#include "DebugTestProject.h"

#include "model/canvas/BreakpointList.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path DamagedDir() { return fs::path(ORVALENT_TEST_DATA_DIR) / "brkpts" / "damaged"; }

class DamagedBrkptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("orvalent-bp-damaged-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    CString Folder() const { return CString(folder.string()); }
    void Place(const fs::path& damaged) const {
        fs::copy_file(damaged, folder / CBreakpointList::kFileName, fs::copy_options::overwrite_existing);
    }
    // Saves what the list kept and reads it into a fresh list: all of it comes back.
    void ExpectKeptRecordsSaveWhole(CBreakpointList& list) {
        const int nKept = list.GetCount();
        ASSERT_TRUE(list.IsDirty());
        CString reason;
        ASSERT_TRUE(list.Save(Folder(), &reason)) << reason.str();
        list.RemoveAll();   // each target carries one breakpoint at most
        CBreakpointList reread(CatalogSource());
        ASSERT_TRUE(reread.Load(Folder(), project.catalog, &reason)) << reason.str();
        EXPECT_EQ(reread.GetCount(), nKept);
        reread.RemoveAll();
    }

    std::function<CCatalog*()> CatalogSource() {
        return [this] { return &project.catalog; };
    }

    DebugTestProject project;
    fs::path folder;
};

struct DamagedCase {
    const char* file;
    bool bLoads;      // no format error
    int nKept;        // records that found their targets
};

TEST_F(DamagedBrkptsTest, KeepsWhatWasReadBeforeTheDamage) {
    const DamagedCase cases[] = {
        {"truncated_record.dat", false, 3},    // cut inside the last record
        {"huge_count.dat", false, 0},          // a count no file of this size can hold
        {"huge_string.dat", false, 0},         // a name longer than the file
        {"unknown_behavior.dat", true, 3},     // a record whose behaviour is gone is dropped
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.file);
        Place(DamagedDir() / c.file);
        CBreakpointList list(CatalogSource());
        CString reason;
        EXPECT_EQ(list.Load(Folder(), project.catalog, &reason), c.bLoads);
        EXPECT_EQ(list.GetCount(), c.nKept);
        if (!c.bLoads) {
            EXPECT_EQ(reason, "Format error in " + CBreakpointList::GetFilePath(Folder()));
        }
        ExpectKeptRecordsSaveWhole(list);
    }
}

// Every file of the folder, also those added later: no crash, and what is kept
// saves whole.
TEST_F(DamagedBrkptsTest, EveryDamagedFileLoadsWithoutHarm) {
    int nFiles = 0;
    for (const auto& entry : fs::directory_iterator(DamagedDir())) {
        SCOPED_TRACE(entry.path().filename().string());
        ++nFiles;
        Place(entry.path());
        CBreakpointList list(CatalogSource());
        list.Load(Folder(), project.catalog);
        list.SetDirty(true);
        ExpectKeptRecordsSaveWhole(list);
    }
    EXPECT_GE(nFiles, 4);
}

}  // namespace
