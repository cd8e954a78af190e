/*
 * Tests a breakpoint list against a small project: how it loads and saves brkpts.dat, sorts,
 * edits, and keeps in step with targets that are renamed, renumbered or destroyed. Expected files
 * are built byte by byte and compared with what the list writes into a temporary folder. Each list
 * reaches its project through a function returning the current catalog, while a target points back
 * at its breakpoint. Because a target that already carries a breakpoint is skipped on loading,
 * tests empty one list before reading the same records again. A counting sender stands in for the
 * session wherever messages matter.
 */
#include "DebugTestProject.h"

#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/DebugMode.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Little-endian pieces of a hand-built brkpts.dat.
struct FileBytes {
    Bytes b;
    FileBytes& Int(int32_t v) {
        // Lowest byte first. The cast to unsigned keeps the shift well defined for negative
        // values: -4 becomes FC FF FF FF.
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    FileBytes& Str(const std::string& s) {
        // The length takes a single byte, so this helper suits short strings only; an empty string
        // is one zero byte.
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    FileBytes& Strs(const std::vector<std::string>& items) {
        // The count is two bytes with the high one fixed at 0, so an empty list still takes two
        // bytes.
        b.push_back(uint8_t(items.size()));
        b.push_back(0);
        for (const auto& s : items)
            Str(s);
        return *this;
    }
};

class TempFolder {
public:
    TempFolder() {
        // The process id separates test programs running at once, and the counter separates
        // folders within one run. A leftover folder of the same name is cleared first, so a test
        // starts without a brkpts.dat.
        path = fs::temp_directory_path() / ("orvalent-bp-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may leave the file read-only, so its mode is restored before the folder is
        // removed. The error_code overloads matter here: the file may not exist, and a destructor
        // must not throw.
        fs::permissions(path / "brkpts.dat", fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    CString Folder() const { return CString(path.string()); }
    fs::path File() const { return path / "brkpts.dat"; }
    void Write(const Bytes& bytes) const {
        std::ofstream out(File(), std::ios::binary);
        // The stream closes when the method returns, so the bytes are in the file before a
        // following Load opens it.
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes Read() const {
        std::ifstream in(File(), std::ios::binary);
        // A missing file gives an empty vector, so comparing with non-empty expected bytes also
        // proves that the file was written.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path path;

private:
    static inline int s_count = 0;
};

class BreakpointsTest : public ::testing::Test {
protected:
    // Record of a rectangle (or condition) breakpoint on Patrol [Guard].
    static void ElementRecord(FileBytes& f, const std::string& behavior, int32_t bRect, int32_t nElem,
                              int32_t nIterations, const std::string& constraint, int32_t nId, int32_t bEnabled) {
        // The 1 after the indices marks an element record; variable records have 0 there. bRect is
        // 1 for a rectangle and 0 for a condition. For Patrol with an empty constraint the record
        // takes 7 + 8 + 20 + 1 + 8 = 44 bytes.
        f.Str(behavior).Strs({"Guard"}).Int(1).Int(bRect).Int(nElem).Int(-1).Int(nIterations).Str(constraint).Int(nId).Int(bEnabled);
    }
    void VariableRecord(FileBytes& f, const std::string& display, int32_t nId, int32_t bEnabled) {
        // A variable is named by its display text where an element record has bRect and nElem; the
        // fields from the -1 onwards are the same in both kinds.
        f.Str("Patrol").Strs({"Guard"}).Int(0).Str(display).Int(-1).Int(0).Str("").Int(nId).Int(bEnabled);
    }
    Bytes GoldenFile() {
        FileBytes f;
        // The header is three integers, 12 bytes in all; the second is the sort column and the
        // third the number of records.
        f.Int(1).Int(1).Int(3);
        // In the list's order: "... : Condition None" before "... : Node None".
        ElementRecord(f, "Patrol", 0, 0, 0, "", 1, 1);
        ElementRecord(f, "Patrol", 1, 1, 3, "count > 2", 2, 1);
        VariableRecord(f, project.speed->GetDisplayText().str(), 3, 0);
        return f.b;
    }

    // A list resolving its breakpoints in the fixture's project.
    std::function<CCatalog*()> Catalog() {
        // The catalog is looked up at each call rather than captured, so the list can be built
        // with this before it has to resolve anything.
        return [this] { return &project.catalog; };
    }

    // Declaration order matters: members are destroyed in reverse, so the list goes first, while
    // the project whose targets point at its breakpoints still exists.
    DebugTestProject project;
    TempFolder folder;
    CBreakpointList list{Catalog()};
};

TEST_F(BreakpointsTest, FileLoadsAndSavesBackByteForByte) {
    const Bytes golden = GoldenFile();
    folder.Write(golden);
    CString reason;
    ASSERT_TRUE(list.Load(folder.Folder(), project.catalog, &reason)) << reason.str();
    ASSERT_EQ(list.GetCount(), 3);
    CBreakpoint* pRect = list.FindById(2);
    ASSERT_NE(pRect, nullptr);
    EXPECT_EQ(pRect->GetElement(), project.nodes[1]);
    // Loading sets both directions of the link: the breakpoint finds its element and the element
    // points back.
    EXPECT_EQ(project.nodes[1]->m_pBreakpoint, pRect);
    EXPECT_EQ(pRect->m_nIterations, 3);
    EXPECT_EQ(pRect->m_strConstraint, "count > 2");
    EXPECT_EQ(list.FindById(1)->GetElement(), project.condition);
    EXPECT_EQ(list.FindById(3)->GetVariable(), project.speed);
    EXPECT_EQ(list.FindById(3)->m_bEnabled, 0);
    EXPECT_EQ(project.speed->GetWatchBreakpoint(), list.FindById(3));
    // Every added breakpoint marks the list: the file is written back at close.
    EXPECT_TRUE(list.IsDirty());
    // With the loaded file gone, the bytes compared below can only come from Save.
    fs::remove(folder.File());
    ASSERT_TRUE(list.Save(folder.Folder(), &reason)) << reason.str();
    EXPECT_EQ(folder.Read(), golden);
    EXPECT_FALSE(list.IsDirty());
}

TEST_F(BreakpointsTest, RecordsOfMissingTargetsAreDroppedAndTheFileRewritten) {
    FileBytes f;
    f.Int(1).Int(7).Int(3);   // a sort column other than 1 or 2 reads as 1
    // Two of three records name something the project lacks: an unknown behaviour and an unknown
    // rectangle. Load still succeeds, since the file itself is well formed, and keeps only the
    // third.
    ElementRecord(f, "Gone", 1, 0, 0, "", 1, 1);
    ElementRecord(f, "Patrol", 1, 9, 0, "", 2, 1);   // no rectangle 9
    ElementRecord(f, "Patrol", 1, 2, 0, "", 3, 1);
    folder.Write(f.b);
    ASSERT_TRUE(list.Load(folder.Folder(), project.catalog));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetElement(), project.nodes[2]);
    EXPECT_EQ(list.GetAt(0)->m_nId, 1);   // ids are given anew
    EXPECT_EQ(list.GetSortColumn(), 1);
    ASSERT_TRUE(list.Save(folder.Folder()));
    FileBytes expected;
    expected.Int(1).Int(1).Int(1);
    // The surviving record was read with id 3 but is written with id 1, and the header's count
    // drops from 3 to 1.
    ElementRecord(expected, "Patrol", 1, 2, 0, "", 1, 1);
    EXPECT_EQ(folder.Read(), expected.b);
}

TEST_F(BreakpointsTest, DamagedFilesKeepWhatWasReadAndSayWhy) {
    const Bytes golden = GoldenFile();
    struct Case {
        const char* what;
        Bytes bytes;
        // The records before the damage that stay in the list although Load returns false.
        int nKept;
    };
    FileBytes hugeCount;
    // The header claims 2147483647 records and nothing follows, so the count must not be trusted
    // for reading or reserving memory.
    hugeCount.Int(1).Int(1).Int(0x7fffffff);
    FileBytes negative;
    negative.Int(1).Int(1).Int(-4);
    FileBytes longString;
    longString.Int(1).Int(1).Int(1);
    // These three bytes stand where the first record's behaviour name begins, and the file ends
    // right after them, so the string they announce cannot be there.
    longString.b.push_back(0xFF);
    longString.b.push_back(0xF0);
    longString.b.push_back(0xFF);
    // The second case ends 72 bytes in, so 60 follow the header. The first record's 44 bytes are
    // whole, yet nothing is kept: even with empty strings a variable record needs 25 bytes, so
    // three need at least 75, and the count is refused before any record is read. Cutting just two
    // bytes off the end passes that check and fails only in the third record, which leaves two.
    const std::vector<Case> cases = {
        {"header cut", Bytes(golden.begin(), golden.begin() + 6), 0},
        {"too short for the count", Bytes(golden.begin(), golden.begin() + 12 + 40 + 20), 0},
        {"last field missing", Bytes(golden.begin(), golden.end() - 2), 2},
        {"count past the end", hugeCount.b, 0},
        {"negative count", negative.b, 0},
        {"string past the end", longString.b, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBreakpointList fresh(Catalog());
        folder.Write(c.bytes);
        CString reason;
        EXPECT_FALSE(fresh.Load(folder.Folder(), project.catalog, &reason));
        EXPECT_EQ(reason, "Format error in " + CString(folder.File().string()));
        EXPECT_EQ(fresh.GetCount(), c.nKept);
        // A damaged file leaves the list dirty even when no breakpoint was kept.
        EXPECT_TRUE(fresh.IsDirty());
    }
}

// Every cut and every byte set to 0xFF: refused or read, never more than was
// stored, never a crash.
TEST_F(BreakpointsTest, EveryCutAndDamagedByteOfTheFileIsSurvived) {
    const Bytes golden = GoldenFile();
    std::vector<Bytes> variants;
    // The cuts run from an empty file to one byte short of the whole.
    for (size_t n = 0; n < golden.size(); ++n)
        variants.emplace_back(golden.begin(), golden.begin() + std::ptrdiff_t(n));
    for (size_t i = 0; i < golden.size(); ++i) {
        Bytes damaged = golden;
        // Bytes of the -1 fields are 0xFF already, so some variants equal the intact file. That is
        // why Load's result is not checked and the bound below is the full three.
        damaged[i] = 0xFF;
        variants.push_back(damaged);
    }
    for (const Bytes& bytes : variants) {
        CBreakpointList fresh(Catalog());
        folder.Write(bytes);
        fresh.Load(folder.Folder(), project.catalog);
        EXPECT_LE(fresh.GetCount(), 3);
        // All variants share one project, so the targets are given up here; otherwise they could
        // still count as taken when the next variant loads.
        fresh.RemoveAll();
    }
}

TEST_F(BreakpointsTest, SaveRefusesAReadOnlyFileAndKeepsTheOldBytesOnAFailedWrite) {
    // A missing file with an empty list stays missing.
    list.SetDirty(true);
    EXPECT_TRUE(list.Save(folder.Folder()));
    EXPECT_FALSE(fs::exists(folder.File()));

    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]));
    ASSERT_TRUE(list.Save(folder.Folder()));
    const Bytes saved = folder.Read();

    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
    // The fault is set after the first good save, so there are old bytes to lose. The failed write
    // must leave the one-breakpoint file in place and the list dirty, so that a later save can try
    // again.
    SetSafeWriteFaultForTesting(SafeWriteFault::write);
    EXPECT_FALSE(list.Save(folder.Folder()));
    EXPECT_TRUE(list.IsDirty());
    EXPECT_EQ(folder.Read(), saved);

    // This second failure has another cause, the file's own mode, and has to give a reason to show
    // the user.
    fs::permissions(folder.File(), fs::perms::owner_read);
    CString reason;
    EXPECT_FALSE(list.Save(folder.Folder(), &reason));
    EXPECT_FALSE(reason.IsEmpty());
    EXPECT_TRUE(list.IsDirty());
    EXPECT_EQ(folder.Read(), saved);
}

TEST_F(BreakpointsTest, ConnectorBreakpointsAreNotWritten) {
    auto pConnector = std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]);
    // The breakpoint is made on a rectangle and then pointed at connector 0, which gives the list
    // a connector breakpoint without needing a connector in the project.
    pConnector->m_elemRef = CElemRef(CElemRef::kConnector, 0);
    list.AddBreakpoint(std::move(pConnector));
    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[2]));
    ASSERT_TRUE(list.Save(folder.Folder()));
    CBreakpointList reread(Catalog());
    ASSERT_TRUE(reread.Load(folder.Folder(), project.catalog));
    ASSERT_EQ(reread.GetCount(), 0);   // nodes[2] already carries the first list's breakpoint
    // Frees nodes[2], so the same file now yields its record. The count of one also shows that the
    // connector breakpoint was left out of the file, although Save reported success.
    list.RemoveAll();
    ASSERT_TRUE(reread.Load(folder.Folder(), project.catalog));
    ASSERT_EQ(reread.GetCount(), 1);
    EXPECT_EQ(reread.GetAt(0)->GetElement(), project.nodes[2]);
}

TEST_F(BreakpointsTest, FreeIdsFillTheGapsFromOne) {
    CBreakpoint* p1 = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]));
    CBreakpoint* p2 = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
    CBreakpoint* p3 = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[2]));
    EXPECT_EQ(p1->m_nId, 1);
    EXPECT_EQ(p2->m_nId, 2);
    EXPECT_EQ(p3->m_nId, 3);
    EXPECT_TRUE(list.RemoveElementBreakpoint(*project.nodes[1]));
    EXPECT_EQ(project.nodes[1]->m_pBreakpoint, nullptr);
    // The second removal finds nothing to remove and says so by returning false.
    EXPECT_FALSE(list.RemoveElementBreakpoint(*project.nodes[1]));
    // Ids 1 and 3 are in use, so the new breakpoint gets 2, the lowest free one, not 4.
    CBreakpoint* pNew = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.condition));
    EXPECT_EQ(pNew->m_nId, 2);
}

TEST_F(BreakpointsTest, TargetsThatGoAwayTakeTheirBreakpointsWith) {
    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.local));
    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pIdleCanvas, static_cast<CVariable*>(project.speed)));
    ASSERT_EQ(list.GetCount(), 2);
    // Adding marked the list dirty; clearing that shows the removal of the local marks it again.
    list.SetDirty(false);
    // The list is not called here: removing the variable from its canvas is enough to take the row
    // away.
    ASSERT_TRUE(project.pPatrolCanvas->m_locals.Remove(project.local));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.IsDirty());
    // A global set from a canvas that is deleted goes with the canvas.
    list.RemoveCanvas(project.pIdleCanvas);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(project.speed->GetWatchBreakpoint(), nullptr);
}

TEST_F(BreakpointsTest, AGlobalOutlivesTheCanvasItWasSetFrom) {
    CBehavior* pIdle = GetBehaviorComposite(project.catalog).FindBehavior("Idle");
    auto pCanvas = std::make_unique<CNetwork>();
    CStringArray indices;
    // The behaviour's second canvas needs indices of its own.
    indices.Add("Rest");   // two polymorphisms of one behaviour differ in their indices
    pCanvas->SetIndices(indices);
    CNetwork* pSecond = pIdle->AddPolymorphism(std::move(pCanvas));
    CBreakpoint* p = list.AddBreakpoint(std::make_unique<CBreakpoint>(pSecond, static_cast<CVariable*>(project.speed)));
    // Index 1 is the canvas just added. The breakpoint's target is the global, which lives in the
    // catalog, so the row stays and only its canvas becomes null.
    pIdle->DeletePolymorphism(1);
    EXPECT_EQ(p->GetCanvas(), nullptr);
    EXPECT_EQ(p->GetDescription(), "Global speed");
    ASSERT_TRUE(list.Save(folder.Folder()));
    FileBytes expected;
    expected.Int(1).Int(1).Int(1);
    // With no canvas, the behaviour name and the indices are written empty. The display text alone
    // is enough for Load to find the global again.
    expected.Str("").Strs({}).Int(0).Str(project.speed->GetDisplayText().str()).Int(-1).Int(0).Str("").Int(1).Int(1);
    EXPECT_EQ(folder.Read(), expected.b);
    list.RemoveAll();
    ASSERT_TRUE(list.Load(folder.Folder(), project.catalog));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetVariable(), project.speed);
}

TEST_F(BreakpointsTest, ElementIsFoundAgainAfterRenumbering) {
    CBreakpoint* p = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[2]));
    // The id changes behind the breakpoint's back. It still finds the same rectangle, and its
    // stored reference follows to 7, so a later save would not name an id that is gone.
    project.nodes[2]->m_nId = 7;
    EXPECT_EQ(p->GetElement(), project.nodes[2]);
    EXPECT_EQ(p->m_elemRef.m_nId, 7);
}

TEST_F(BreakpointsTest, DescriptionsNameTheTarget) {
    // A generic lambda, because the targets are both variables and drawables and each type must
    // reach its own constructor.
    auto add = [&](auto* pTarget) { return list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, pTarget)); };
    EXPECT_EQ(add(static_cast<CVariable*>(project.speed))->GetDescription(), "Global speed");
    EXPECT_EQ(add(static_cast<CVariable*>(project.steps()))->GetDescription(), "Behavior Patrol : Param steps");
    EXPECT_EQ(add(project.local)->GetDescription(), "Behavior Patrol : Local count");
    EXPECT_EQ(add(static_cast<CDrawable*>(project.nodes[0]))->GetDescription(),
              "Behavior Patrol : " + project.nodes[0]->GetLabel());
}

TEST_F(BreakpointsTest, SortsByDescriptionThenEntityOrTheOtherWay) {
    CBreakpoint* pB = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.local));
    CBreakpoint* pA = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, static_cast<CVariable*>(project.steps())));
    CBreakpoint* pG = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, static_cast<CVariable*>(project.speed)));
    // The entities are assigned straight to the fields, which does not reorder the rows, so the
    // order is checked only after SortRows.
    pG->m_nEntity = kBreakWatchedEntities;
    pA->m_nEntity = 4;
    list.SortRows();
    // "Behavior Patrol : Local count" < "Behavior Patrol : Param steps" < "Global speed".
    EXPECT_EQ(list.GetAt(0), pB);
    EXPECT_EQ(list.GetAt(1), pA);
    EXPECT_EQ(list.GetAt(2), pG);
    list.SetDirty(false);
    // Choosing another column sorts at once and marks the list dirty, since the column is saved in
    // the file header. pB keeps its default entity, shown as A, so it falls between the watched
    // entities of pG and id 4 of pA.
    list.SetSortColumn(2);   // W, A, then ids
    EXPECT_TRUE(list.IsDirty());
    EXPECT_EQ(list.GetAt(0), pG);
    EXPECT_EQ(list.GetAt(1), pB);
    EXPECT_EQ(list.GetAt(2), pA);
}

// Records the sends so that edits can be checked without a session.
class CountingSender : public CBreakpointSender {
public:
    void SendAdd(CBreakpoint&) override { ++adds; }
    void SendEnable(CBreakpoint&) override { ++enables; }
    void SendDisable(CBreakpoint&) override { ++disables; }
    void SendRemove(CBreakpoint&) override { ++removes; }
    int adds = 0, enables = 0, disables = 0, removes = 0;
};

TEST_F(BreakpointsTest, InPlaceEdits) {
    struct Case {
        int nColumn;
        int32_t nOldEntity;
        int32_t nOldIterations;
        const char* pszOldConstraint;
        const char* pszText;
        bool bAccepted;
        const char* pszCell;   // the text kept when accepted
        int nAdds;
    };
    // Column 2 edits the entity, where -1 shows as A and -2 as W; column 3 edits the iterations
    // and column 4 the constraint, while column 1 takes no edits. Typing W over W is accepted
    // without a message, whereas an unchanged number or constraint is refused. Input such as 12abc
    // is read up to its digits, and a malformed constraint like "count >" is turned down.
    const Case cases[] = {
        {2, -1, 0, "", "w", true, "W", 1},
        {2, -2, 0, "", "W", true, "W", 0},      // already W: nothing sent
        {2, -2, 0, "", "a", true, "A", 1},
        {2, -1, 0, "", "12", true, "12", 1},
        {2, -1, 0, "", "12abc", true, "12", 1}, // shown as read
        {2, 12, 0, "", "12", false, "", 0},     // unchanged
        {2, -1, 0, "", "-3", false, "", 0},
        {2, -1, 0, "", "x", false, "", 0},
        {3, -1, 0, "", "5", true, "5", 1},
        {3, -1, 5, "", "5", false, "", 0},
        {3, -1, 0, "", "-3", false, "", 0},
        {3, -1, 0, "", "x", false, "", 0},
        {4, -1, 0, "", "count > 1", true, "count > 1", 1},
        {4, -1, 0, "count > 1", "count > 1", false, "", 0},
        {4, -1, 0, "", "count >", false, "", 0},
        {1, -1, 0, "", "Behavior", false, "", 0},
    };
    CountingSender sender;
    list.SetSender(&sender);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nColumn) + " " + c.pszText);
        CBreakpoint* p = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]));
        // The old values go straight into the fields, before the dirty flag and the counter are
        // cleared, so the checks below see only what OnEndEdit does. Adding the breakpoint has
        // itself sent one add.
        p->m_nEntity = c.nOldEntity;
        p->m_nIterations = c.nOldIterations;
        p->m_strConstraint = c.pszOldConstraint;
        list.SetDirty(false);
        sender.adds = 0;
        CString text = c.pszText;
        // The text goes in as typed and comes back as the cell should show it, for example w as W.
        // It is compared only when the edit was accepted.
        EXPECT_EQ(p->OnEndEdit(c.nColumn, text), c.bAccepted);
        if (c.bAccepted) {
            EXPECT_EQ(text, c.pszCell);
        }
        EXPECT_EQ(sender.adds, c.nAdds);
        EXPECT_EQ(list.IsDirty(), c.nAdds > 0);
        // Frees nodes[0] for the next case, which puts its own breakpoint there.
        list.RemoveBreakpoint(p);
    }
    // The sender is a local and the list a fixture member that outlives it, so the list must let
    // go of the pointer before the test returns.
    list.SetSender(nullptr);
}

TEST_F(BreakpointsTest, CheckBoxChangesTheStateAndAsksForTheMessage) {
    CountingSender sender;
    list.SetSender(&sender);
    CBreakpoint* p = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]));
    p->OnCheckChanged(0, 0);
    EXPECT_EQ(p->m_bEnabled, 0);
    EXPECT_EQ(sender.disables, 1);
    p->OnCheckChanged(0, 1);
    EXPECT_EQ(p->m_bEnabled, 1);
    EXPECT_EQ(sender.enables, 1);
    p->OnCheckChanged(3, 0);   // other columns have no box
    EXPECT_EQ(p->m_bEnabled, 1);
    list.SetSender(nullptr);
}

TEST_F(BreakpointsTest, CanvasImagesNameElementsByTheirPreviousIds) {
    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[2]));
    // The stored image names the rectangle by its previous id, 1, instead of its present one.
    // Loaded into the unchanged project, id 1 is nodes[1], so landing there proves which id was
    // written.
    project.nodes[2]->m_nPrevId = 1;
    CBreakpointImageContext context(list);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        project.pPatrolCanvas->SerializeBreakpoints(ar, context);
        // The archive is closed before the memory file is rewound, so that buffered data has
        // reached it.
        ar.Close();
    }
    // Removes the original, so the single row counted below can only come from the image.
    list.RemoveAll();
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    project.pPatrolCanvas->SerializeBreakpoints(ar, context);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetElement(), project.nodes[1]);
}

}  // namespace

// Each way a target can go without the list being told (as when it goes with
// its canvas, its behaviour or its project). The targets are freed before the
// list is used again: a breakpoint that kept a pointer to one would read freed
// memory here.
// A target that is destroyed takes its row out of the list that holds it
// (the engine is not told); one that only leaves the project (its behaviour
// detached, still alive) leaves a breakpoint that resolves to nothing. Either
// way nothing is sent again or written, and nothing freed is read.
TEST_F(BreakpointsTest, BreakpointsWhoseTargetsWentResolveToNothing) {
    using Kept = std::unique_ptr<CFunction>;
    struct Case {
        const char* what;
        bool bElement;
        std::function<Kept(DebugTestProject&)> remove;
    };
    auto detachPatrol = [](DebugTestProject& p) { return GetBehaviorComposite(p.catalog).Detach(p.patrol); };
    const Case cases[] = {
        {"rectangle deleted", true, [](DebugTestProject& p) {
             p.nodes[1]->Select(true);
             // Detaching takes the selected rectangle out of the canvas, and DeleteSelected then
             // destroys it, so both calls are needed.
             p.pPatrolCanvas->DetachSelected();
             p.pPatrolCanvas->DeleteSelected();
             return Kept();
         }},
        {"local deleted", false, [](DebugTestProject& p) { p.pPatrolCanvas->m_locals.Remove(p.local); return Kept(); }},
        {"parameter deleted", false, [](DebugTestProject& p) { p.patrol->GetParams().Remove(p.steps()); return Kept(); }},
        {"global deleted", false, [](DebugTestProject& p) { p.catalog.GetGlobals().Remove(p.speed); return Kept(); }},
        {"behaviour deleted", true, [&](DebugTestProject& p) { detachPatrol(p); return Kept(); }},
        {"behaviour detached", true, detachPatrol},
        {"behaviour reloaded", true, [&](DebugTestProject& p) {
             Kept pOld = detachPatrol(p);
             // The same file read again: the same names and ids, other objects.
             DebugTestProject reread;
             // The behaviour is detached from the second project because that project dies at the
             // end of this lambda. Ownership then passes to the first catalog through release and
             // a cast to the type AddBehavior takes.
             std::unique_ptr<CFunction> pRead = GetBehaviorComposite(reread.catalog).Detach(reread.patrol);
             GetBehaviorComposite(p.catalog).AddBehavior(std::unique_ptr<CBehavior>(static_cast<CBehavior*>(pRead.release())));
             return pOld;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case destroys part of its project, so each gets a fresh one.
        auto pProject = std::make_unique<DebugTestProject>();
        DebugTestProject& p = *pProject;
        CBreakpointList own([&p] { return &p.catalog; });
        CountingSender sender;
        own.SetSender(&sender);
        CVariable* pVariable = nullptr;
        // The case's label picks the variable, so a new variable case must begin with one of these
        // words. Element cases leave the pointer null and never use it.
        if (std::string(c.what).starts_with("local"))
            pVariable = p.local;
        else if (std::string(c.what).starts_with("parameter"))
            pVariable = p.steps();
        else if (std::string(c.what).starts_with("global"))
            pVariable = p.speed;
        CBreakpoint* pBreakpoint =
            c.bElement ? own.AddBreakpoint(std::make_unique<CBreakpoint>(p.pPatrolCanvas, p.nodes[1]))
                       : own.AddBreakpoint(std::make_unique<CBreakpoint>(p.pPatrolCanvas, pVariable));
        ASSERT_NE(pBreakpoint, nullptr);
        ASSERT_TRUE(pBreakpoint->IsResolved());
        // An empty list writes no file where none exists, so a file must be there first for the
        // rewrite to be seen.
        ASSERT_TRUE(own.Save(folder.Folder()));   // the file holds its record
        Kept kept = c.remove(p);

        if (kept) {
            ASSERT_EQ(own.GetCount(), 1);
            EXPECT_FALSE(pBreakpoint->IsResolved());
            EXPECT_EQ(pBreakpoint->GetElement(), nullptr);
            EXPECT_EQ(pBreakpoint->GetVariable(), nullptr);
            EXPECT_FALSE(pBreakpoint->GetDescription().IsEmpty());
            // A malformed constraint has to be refused even when there is no target left to check
            // it against.
            EXPECT_FALSE(pBreakpoint->CheckConstraint("count >"));
        } else {
            EXPECT_EQ(own.GetCount(), 0);   // the row went with its target
        }
        // Resending drops rows that no longer resolve instead of sending them. The single add
        // counted below is the one from AddBreakpoint, and no remove is sent either.
        own.ResendAll();
        EXPECT_EQ(own.GetCount(), 0);
        EXPECT_EQ(sender.adds, 1);
        EXPECT_EQ(sender.removes, 0);
        EXPECT_TRUE(own.IsDirty());
        ASSERT_TRUE(own.Save(folder.Folder()));
        FileBytes empty;
        // The header remains with a count of 0, so the old record cannot come back at the next
        // load.
        empty.Int(1).Int(1).Int(0);
        EXPECT_EQ(folder.Read(), empty.b);
        fs::remove(folder.File());
        own.RemoveAll();
    }
}

// The open project is replaced under a list that still holds breakpoints: they
// name nothing in the new one, and nothing of the old one is looked at; when
// the old one goes, its breakpoints go with it.
TEST_F(BreakpointsTest, BreakpointsOfAClosedProjectResolveToNothing) {
    auto pOld = std::make_unique<DebugTestProject>();
    DebugTestProject* pOpen = pOld.get();
    // The lambda captures pOpen by reference, so assigning pOpen later switches the project this
    // list sees, and null stands for no open project.
    CBreakpointList own([&pOpen] { return pOpen ? &pOpen->catalog : nullptr; });
    CBreakpoint* pRect = own.AddBreakpoint(std::make_unique<CBreakpoint>(pOld->pPatrolCanvas, pOld->nodes[0]));
    CBreakpoint* pLocal = own.AddBreakpoint(std::make_unique<CBreakpoint>(pOld->pPatrolCanvas, pOld->local));
    ASSERT_NE(pRect, nullptr);
    ASSERT_NE(pLocal, nullptr);
    pOpen = nullptr;
    // The old project still exists here; its breakpoints stop resolving merely because it is no
    // longer the open one.
    EXPECT_FALSE(pRect->IsResolved());
    EXPECT_EQ(pRect->GetCanvas(), nullptr);
    // The project opened next has the same names: the old breakpoints are not
    // its breakpoints, so nothing there is marked as having one.
    DebugTestProject next;
    pOpen = &next;
    EXPECT_FALSE(pRect->IsResolved());
    EXPECT_FALSE(pLocal->IsResolved());
    EXPECT_FALSE(pLocal->GetDescription().IsEmpty());
    // The old targets take their rows out of the list even though the list now looks at another
    // project, so this does not depend on the current catalog.
    pOld.reset();
    EXPECT_EQ(own.GetCount(), 0);
    EXPECT_EQ(next.nodes[0]->m_pBreakpoint, nullptr);
    EXPECT_EQ(next.local->GetWatchBreakpoint(), nullptr);
}

// Two lists, each over its own project, as two sessions would hold them:
// what goes from one project leaves only that project's list, and nothing
// has to be installed for it.
TEST_F(BreakpointsTest, EachListIsToldOfItsOwnTargetsGoing) {
    DebugTestProject other;
    CBreakpointList otherList([&other] { return &other.catalog; });
    CBreakpoint* pMine = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
    CBreakpoint* pTheirs = otherList.AddBreakpoint(std::make_unique<CBreakpoint>(other.pPatrolCanvas, other.nodes[1]));
    otherList.AddBreakpoint(std::make_unique<CBreakpoint>(other.pPatrolCanvas, other.local));
    ASSERT_NE(pMine, nullptr);
    ASSERT_NE(pTheirs, nullptr);
    ASSERT_EQ(otherList.GetCount(), 2);

    // Both projects hold a breakpoint on their own nodes[1], so a removal that went by name or id
    // could hit the wrong list.
    other.nodes[1]->Select(true);
    other.pPatrolCanvas->DetachSelected();
    other.pPatrolCanvas->DeleteSelected();
    EXPECT_EQ(otherList.GetCount(), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetElement(), project.nodes[1]);
    other.pPatrolCanvas->m_locals.Remove(other.local);
    EXPECT_EQ(otherList.GetCount(), 0);
    EXPECT_EQ(list.GetCount(), 1);

    // A breakpoint deleted first leaves its target with nothing to follow.
    list.RemoveBreakpoint(pMine);
    EXPECT_EQ(project.nodes[1]->m_pBreakpoint, nullptr);
}

// Renaming a behaviour or a variable, or giving the canvas other indices,
// keeps the breakpoint on its target: the target points back at it.
TEST_F(BreakpointsTest, RenamedTargetsKeepTheirBreakpoints) {
    CBreakpoint* pRect = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[2]));
    CBreakpoint* pLocal = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.local));
    CBreakpoint* pParam = list.AddBreakpoint(
        std::make_unique<CBreakpoint>(project.pPatrolCanvas, static_cast<CVariable*>(project.steps())));
    CBreakpoint* pGlobal = list.AddBreakpoint(
        std::make_unique<CBreakpoint>(project.pPatrolCanvas, static_cast<CVariable*>(project.speed)));
    // Everything a saved record names the targets by is changed: behaviour, indices and variable
    // names. The descriptions follow at once because they are made from the target's present
    // names.
    project.patrol->SetName("Guard");
    CStringArray indices;
    indices.Add("Watch");
    project.pPatrolCanvas->SetIndices(indices);
    project.local->SetName("total");
    project.steps()->SetName("laps");
    project.speed->SetName("pace");
    EXPECT_EQ(pRect->GetElement(), project.nodes[2]);
    EXPECT_EQ(pRect->GetCanvas(), project.pPatrolCanvas);
    EXPECT_EQ(pLocal->GetDescription(), "Behavior Guard : Local total");
    EXPECT_EQ(pParam->GetDescription(), "Behavior Guard : Param laps");
    EXPECT_EQ(pGlobal->GetDescription(), "Global pace");
    ASSERT_TRUE(list.Save(folder.Folder()));
    // The targets must be free before loading. Getting all four back then shows that the file was
    // written with the new names, since the old ones would resolve to nothing.
    list.RemoveAll();
    ASSERT_TRUE(list.Load(folder.Folder(), project.catalog));
    EXPECT_EQ(list.GetCount(), 4);
}
