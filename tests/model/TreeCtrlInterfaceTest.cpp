// Folder layouts: saving the items below a section and rebuilding them, in the
// text form of the APD/TPD files and the archive form of the project file.
#include "model/project/TreeCtrlInterface.h"

#include "model/project/CatalogTree.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/TreeIterator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One line per item below hStart: depth-indented "text [image/selected]".
std::string Dump(const CTreeCtrl& tree, HTREEITEM hStart) {
    // The walk uses an explicit stack instead of recursion. It lists a parent before its children
    // and keeps siblings in tree order, so two dumps are equal only when texts, images, nesting
    // and order all agree.
    std::string out;
    std::vector<std::pair<HTREEITEM, int>> stack;
    // Siblings are pushed from last to first because the stack hands back the newest entry; the
    // first sibling is therefore printed first. The start item itself is not printed.
    for (HTREEITEM h = tree.GetLastChildItem(hStart); h; h = tree.GetPrevSiblingItem(h))
        stack.emplace_back(h, 0);
    while (!stack.empty()) {
        // The depth travels with the handle. Children go on top of the waiting siblings, so a
        // whole subtree is printed before the next sibling is reached.
        auto [h, depth] = stack.back();
        stack.pop_back();
        int nImage = 0, nSelected = 0;
        tree.GetItemImage(h, nImage, nSelected);
        out += std::string(size_t(depth) * 2, ' ') + tree.GetItemText(h).str() + " [" + std::to_string(nImage) +
               "/" + std::to_string(nSelected) + "]\n";
        for (HTREEITEM c = tree.GetLastChildItem(h); c; c = tree.GetPrevSiblingItem(c))
            stack.emplace_back(c, depth + 1);
    }
    return out;
}

// The kind doubles as both image indexes, which is why the expected dumps show pairs such as
// [12/12]. A layout stores the two images separately.
HTREEITEM Add(CTreeCtrl& tree, HTREEITEM hParent, const char* text, int nKind) {
    return tree.InsertItem(text, nKind, nKind, hParent);
}

// A project arranged in folders in every section the files keep.
struct Layouts : ::testing::Test {
    // Fills one tree and leaves the other with only its skeleton. The save helpers read through
    // iface and the load helpers write through otherIface, so what a round trip finds in the
    // second tree can only have come from the saved data.
    void SetUp() override {
        tree.BuildSkeleton();
        Add(tree, tree.m_hCoreActions, "CoreMove", kCatCoreAction);
        // Both folder images occur in the fixture, closed (12) here and open (13) below, because a
        // layout must restore the image an item had and not one default for folders.
        const HTREEITEM hMotion = Add(tree, tree.m_hProjectActions, "Motion", kCatFolderClosed);
        const HTREEITEM hGo = Add(tree, hMotion, "Go", kCatAction);
        Add(tree, hGo, "speed : integer [in]", kCatParameter);
        Add(tree, hMotion, "Empty Folder", kCatFolderOpen);
        Add(tree, tree.m_hProjectActions, "Stop", kCatAction);
        Add(tree, tree.m_hProjectPredicates, "Near : boolean", kCatPredicate);

        const HTREEITEM hTasks = Add(tree, tree.m_hBehaviors, "Tasks", kCatFolderOpen);
        // The main behavior has a kind of its own, 14 instead of 3, and still holds parameters
        // like an ordinary one.
        const HTREEITEM hMain = Add(tree, hTasks, "Main", kCatMainBehavior);
        Add(tree, hMain, "target : entity [in]", kCatParameter);
        Add(tree, tree.m_hBehaviors, "Patrol", kCatBehavior);

        // This goes one level deeper than it looks: the Polymorphic folder lies below Globals, so
        // saving Globals yields four records, Polymorphic, gMood, Counters and nHits.
        Add(tree, tree.m_hPolymorphic, "gMood : string", kCatPolymorphicGlobal);
        const HTREEITEM hCounters = Add(tree, tree.m_hGlobals, "Counters", kCatFolderClosed);
        Add(tree, hCounters, "nHits : integer", kCatGlobal);

        const HTREEITEM hLimits = Add(tree, tree.m_hConstants, "Limits", kCatFolderClosed);
        Add(tree, hLimits, "MAX : integer", kCatConstant);

        Add(tree, tree.m_hCoreClasses, "Vector3", kCatClass);
        const HTREEITEM hColours = Add(tree, tree.m_hTypes, "Colours", kCatFolderClosed);
        Add(tree, hColours, "Color", kCatEnumType);
        Add(tree, tree.m_hTypes, "Point", kCatClass);

        iface.SetTreeCtrl(&tree);
        other.BuildSkeleton();
        otherIface.SetTreeCtrl(&other);
    }

    std::string SaveText(HTREEITEM hStart, BOOL bSkipCore, BOOL bSkipCoreClasses) {
        std::ostringstream out;
        iface.SaveText(out, hStart, bSkipCore, bSkipCoreClasses);
        return out.str();
    }
    // The archive lives in an inner scope and is closed before the bytes are detached, because a
    // storing archive may still hold buffered data until then.
    Bytes SaveArchive(HTREEITEM hStart, BOOL bSkipParameters) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            iface.SaveArchive(ar, hStart, bSkipParameters);
            ar.Close();
        }
        return file.Detach();
    }
    // There is no result to check: a bad archive shows itself by a CArchiveException, while
    // LoadText reports bad text by returning FALSE.
    void LoadArchive(const Bytes& bytes, HTREEITEM hStart) {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        otherIface.LoadArchive(ar, hStart);
    }
    // Each call wraps its text in a new stream, so it suits a single layout. Tests that read
    // several layouts in a row keep one stream of their own.
    BOOL LoadText(const std::string& text, HTREEITEM hStart, BOOL bFiltered) {
        std::istringstream in(text);
        return otherIface.LoadText(in, hStart, bFiltered);
    }

    CCatTreeCtrl tree, other;
    CTreeCtrlInterface iface, otherIface;
};

}  // namespace

// A record is the text length, the text, the image, the selected image, the parent's length and
// the parent's text. The lengths are needed because texts contain blanks: "MAX : integer" is 13
// characters. The count covers items of every depth, here the folder and the constant inside it.
TEST_F(Layouts, TextFormIsCountThenOneRecordPerLine) {
    EXPECT_EQ(SaveText(tree.m_hConstants, FALSE, FALSE),
              "2\n"
              "6 Limits 12 12 9 Constants\n"
              "13 MAX : integer 9 9 6 Limits\n");
}

// The fields come in the same order as in the text form, but the count and images are 32-bit
// little-endian numbers and each string follows a length byte. Only the first two of the four
// records are compared.
TEST_F(Layouts, ArchiveFormIsCountThenRecords) {
    const Bytes bytes = SaveArchive(tree.m_hGlobals, FALSE);
    const Bytes expected = {
        4, 0, 0, 0,                                                        // count
        11, 'P', 'o', 'l', 'y', 'm', 'o', 'r', 'p', 'h', 'i', 'c', 12, 0, 0, 0, 12, 0, 0, 0,
        7, 'G', 'l', 'o', 'b', 'a', 'l', 's',
        14, 'g', 'M', 'o', 'o', 'd', ' ', ':', ' ', 's', 't', 'r', 'i', 'n', 'g', 7, 0, 0, 0, 7, 0, 0, 0,
        11, 'P', 'o', 'l', 'y', 'm', 'o', 'r', 'p', 'h', 'i', 'c',
    };
    // This must stop the test on failure, since the next line would otherwise form an iterator
    // past the end of a short result.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(expected.size())), expected);
}

TEST_F(Layouts, ProjectApdSectionsSurviveARoundTrip) {
    // Actions/Project, Predicates/Project (filtered), Constants and a descriptor tree (plain).
    const std::string text = SaveText(tree.m_hProjectActions, TRUE, FALSE) +
                             SaveText(tree.m_hProjectPredicates, TRUE, FALSE) +
                             SaveText(tree.m_hConstants, FALSE, FALSE);
    // Three layouts share one stream and must be read in the order they were written. Each load
    // has to stop right after its last record; otherwise the next one would take its count from
    // the wrong place.
    std::istringstream in(text);
    ASSERT_TRUE(otherIface.LoadText(in, other.m_hProjectActions, TRUE));
    ASSERT_TRUE(otherIface.LoadText(in, other.m_hProjectPredicates, TRUE));
    ASSERT_TRUE(otherIface.LoadText(in, other.m_hConstants, FALSE));
    EXPECT_EQ(Dump(other, other.m_hProjectActions), Dump(tree, tree.m_hProjectActions));
    EXPECT_EQ(Dump(other, other.m_hProjectPredicates), Dump(tree, tree.m_hProjectPredicates));
    EXPECT_EQ(Dump(other, other.m_hConstants), Dump(tree, tree.m_hConstants));
    // Comparing the two dumps alone would also pass if both were empty, so the actions are checked
    // against literal text too.
    EXPECT_EQ(Dump(other, other.m_hProjectActions),
              "Motion [12/12]\n"
              "  Go [2/2]\n"
              "    speed : integer [in] [5/5]\n"
              "  Empty Folder [13/13]\n"
              "Stop [2/2]\n");
}

TEST_F(Layouts, CoreApdAndTpdSectionsSurviveARoundTrip) {
    std::istringstream core(SaveText(tree.m_hCoreActions, FALSE, FALSE));
    ASSERT_TRUE(otherIface.LoadText(core, other.m_hCoreActions, FALSE));
    EXPECT_EQ(Dump(other, other.m_hCoreActions), "CoreMove [10/10]\n");

    // The project TPD leaves Core Classes out; the core TPD holds only them.
    const std::string project = SaveText(tree.m_hTypes, FALSE, TRUE);
    // Vector3 must be missing here, so that its appearance in the final comparison can only come
    // from the core text.
    EXPECT_EQ(project.find("Vector3"), std::string::npos);
    const std::string base = SaveText(tree.m_hCoreClasses, FALSE, FALSE);
    // Both texts are needed before the Types sections are compared: one brings the core class, the
    // other the folders and project types.
    ASSERT_TRUE(LoadText(base, other.m_hCoreClasses, FALSE));
    ASSERT_TRUE(LoadText(project, other.m_hTypes, FALSE));
    EXPECT_EQ(Dump(other, other.m_hTypes), Dump(tree, tree.m_hTypes));
}

TEST_F(Layouts, ProjectFileSectionsSurviveWithoutParameters) {
    // With parameters skipped, "target : entity [in]" below Main is left out of the archive, so
    // the expected dump ends that branch at Main.
    const Bytes behaviors = SaveArchive(tree.m_hBehaviors, TRUE);
    const Bytes globals = SaveArchive(tree.m_hGlobals, FALSE);
    LoadArchive(behaviors, other.m_hBehaviors);
    EXPECT_EQ(Dump(other, other.m_hBehaviors),
              "Tasks [13/13]\n"
              "  Main [14/14]\n"
              "Patrol [3/3]\n");

    // The loaded "Polymorphic" folder stands beside the skeleton's until the fill drops one.
    other.DeleteItem(other.m_hPolymorphic);
    LoadArchive(globals, other.m_hGlobals);
    EXPECT_EQ(Dump(other, other.m_hGlobals), Dump(tree, tree.m_hGlobals));
}

TEST_F(Layouts, DescriptorTreeRoundTripMatchesParentsByTextAlone) {
    struct CPolyTree : CBETreeCtrl {
        void OnItemCopied(HTREEITEM, HTREEITEM) override {}
    } poly, polyLoaded;
    // The two roots have different names, so the loaded tree has no item called after the first
    // root. Mood and Speed must still end up directly below the loaded root.
    const HTREEITEM hRoot = poly.InsertItem("Project 'P' Descriptors", 0, 1);
    const HTREEITEM hMood = poly.InsertItem("Mood", 3, 3, hRoot);
    const HTREEITEM hAngry = poly.InsertItem("Angry", 4, 4, hMood);
    poly.InsertItem("Furious", 5, 5, hAngry);
    poly.InsertItem("Speed", 2, 2, hRoot);
    // The root has to exist before loading: a null start item stands for the tree's root, and the
    // layout holds only what lies below it.
    polyLoaded.InsertItem("Project 'Q' Descriptors", 0, 1);

    CTreeCtrlInterface a, b;
    a.SetTreeCtrl(&poly);
    b.SetTreeCtrl(&polyLoaded);
    std::ostringstream out;
    a.SaveText(out, nullptr, FALSE, FALSE);
    std::istringstream in(out.str());
    ASSERT_TRUE(b.LoadText(in, nullptr, FALSE));
    EXPECT_EQ(Dump(polyLoaded, polyLoaded.GetRootItem()), Dump(poly, hRoot));
    // Loading also leaves the start item expanded, which a dump cannot show.
    EXPECT_TRUE(polyLoaded.IsExpanded(polyLoaded.GetRootItem()));
}

// A record names its parent by text alone, without a path, so equal folder names are ambiguous.
// The latest match is taken: B, saved from the outer Misc, comes back in the inner one beside A. A
// layout is therefore not an exact copy when folder names repeat.
TEST_F(Layouts, TheMostRecentlyLoadedFolderOfANameWins) {
    // Misc / Misc (inner) / A, then B saved after the inner subtree but in the outer Misc.
    const std::string text =
        "4\n"
        "4 Misc 12 12 9 Behaviors\n"
        "4 Misc 12 12 4 Misc\n"
        "1 A 3 3 4 Misc\n"
        "1 B 3 3 4 Misc\n";
    ASSERT_TRUE(LoadText(text, other.m_hBehaviors, FALSE));
    EXPECT_EQ(Dump(other, other.m_hBehaviors),
              "Misc [12/12]\n"
              "  Misc [12/12]\n"
              "    A [3/3]\n"
              "    B [3/3]\n");
}

TEST_F(Layouts, ParentsMustBeOfAKindThatHoldsTheItem) {
    // A folder named like a behaviour holds the parameter's namesake only when it is a function.
    const std::string text =
        "5\n"
        "4 Walk 12 12 9 Behaviors\n"
        "5 Inner 12 12 4 Walk\n"
        "4 Walk 3 3 5 Inner\n"
        "11 p : integer 5 5 4 Walk\n"
        "3 odd 1 1 4 Walk\n";
    // Inner goes into the folder Walk, and the second Walk, of kind 3, goes into Inner. The
    // parameter p then lands in that behavior. The last record also names Walk, but neither of the
    // two can hold kind 1, so it falls back to the start item.
    ASSERT_TRUE(LoadText(text, other.m_hBehaviors, FALSE));
    EXPECT_EQ(Dump(other, other.m_hBehaviors),
              "Walk [12/12]\n"
              "  Inner [12/12]\n"
              "    Walk [3/3]\n"
              "      p : integer [5/5]\n"
              "odd [1/1]\n");   // a section kind has no fitting parent
}

TEST_F(Layouts, FilteredLoadsDropCoreItemsAndOrphanParameters) {
    const std::string text =
        "4\n"
        "4 Move 10 10 7 Project\n"
        "12 dist : float 5 5 4 Move\n"
        "2 Go 2 2 7 Project\n"
        "11 n : integer 5 5 4 Lost\n";
    // Move has the core kind 10 and is dropped, which leaves dist without a parent, so it goes as
    // well; n names a parent that was never there. All four records are still read and the load
    // succeeds, because leaving items out is not an error.
    ASSERT_TRUE(LoadText(text, other.m_hProjectActions, TRUE));
    EXPECT_EQ(Dump(other, other.m_hProjectActions), "Go [2/2]\n");

    // Unfiltered, orphans land right below the start item.
    CCatTreeCtrl plain;
    // A second empty tree is needed because the other one already holds Go from the filtered load.
    plain.BuildSkeleton();
    CTreeCtrlInterface plainIface;
    plainIface.SetTreeCtrl(&plain);
    std::istringstream in(text);
    ASSERT_TRUE(plainIface.LoadText(in, plain.m_hProjectActions, FALSE));
    EXPECT_EQ(Dump(plain, plain.m_hProjectActions),
              "Move [10/10]\n"
              "  dist : float [5/5]\n"
              "Go [2/2]\n"
              "n : integer [5/5]\n");
}

TEST_F(Layouts, WithoutATreeSavesWriteOnlyAZeroCount) {
    CTreeCtrlInterface unbound;
    std::ostringstream out;
    // Even with nothing to save, the count is written, so a reader still finds a complete, empty
    // layout.
    unbound.SaveText(out, nullptr, TRUE, TRUE);
    EXPECT_EQ(out.str(), "0\n");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        unbound.SaveArchive(ar, nullptr, TRUE);
        ar.Close();
    }
    // In the archive form the zero count is one 32-bit number, hence four bytes.
    EXPECT_EQ(file.Detach(), (Bytes{0, 0, 0, 0}));
    // Loading without a tree still reads past the records.
    std::istringstream in("1\n1 A 3 3 0 \n7");
    EXPECT_TRUE(unbound.LoadText(in, nullptr, FALSE));
    int32_t next = 0;
    in >> next;
    // The record ends in a parent of length 0 and its newline. Finding 7 next shows that the load
    // consumed exactly one record, so a following section would still be readable.
    EXPECT_EQ(next, 7);
}

TEST_F(Layouts, DamagedTextLayoutsAreRefusedAndInsertNothing) {
    const char* const damaged[] = {
        "",                                   // no count
        "x\n",                                // not a number
        "-1\n",                               // negative count
        "99999999999\n",                      // count beyond 32 bits
        "2147483647\n1 A 3 3 0 \n",           // far fewer records than counted
        "1\n",                                // record missing
        "1\n5 Misc",                          // text cut short
        "1\n4xMisc 12 12 0 \n",               // no blank after the length
        "1\n4 Misc 12",                       // selected image missing
        "1\n4 Misc 12 12 ",                   // parent missing
        "1\n4 Misc 12 12 9 Beh",              // parent cut short
        "1\n4 Misc twelve 12 0 \n",           // image not a number
        "1\n2147483647 Misc 12 12 0 \n",      // a length far beyond the data
        "1\n-4 Misc 12 12 0 \n",              // negative length
    };
    // The dump covers only what lies below the root item, while the count covers the whole tree,
    // so both are taken before the loads.
    const std::string before = Dump(other, other.GetRootItem());
    const UINT nBefore = other.GetCount();
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Every text is tried with and without filtering, since a filtered load may skip items but
        // must not skip over damage.
        EXPECT_FALSE(LoadText(text, other.m_hBehaviors, FALSE));
        EXPECT_FALSE(LoadText(text, other.m_hProjectActions, TRUE));
    }
    // Some of these texts begin with a valid record, such as the one counting 2147483647 items.
    // Nothing of it may remain, so a load must not leave items behind when a later record fails.
    EXPECT_EQ(other.GetCount(), nBefore);
    EXPECT_EQ(Dump(other, other.GetRootItem()), before);
}

TEST_F(Layouts, DamagedArchiveLayoutsFailTheArchiveAndInsertNothing) {
    const Bytes good = SaveArchive(tree.m_hBehaviors, TRUE);
    // In the long-length entry, 0xFF announces a 16-bit length and 0xFFFF a 32-bit one, which then
    // reads 0x007FFFFF, or 8388607 characters, with only five bytes left.
    std::vector<Bytes> damaged = {
        {},                                   // no count
        {1, 0, 0},                            // count cut short
        {0xFF, 0xFF, 0xFF, 0x7F},             // huge count
        {0xFF, 0xFF, 0xFF, 0xFF},             // negative count
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0},   // 32-bit text length beyond the data
        {1, 0, 0, 0, 3, 'a', 'b'},            // text cut short
    };
    // The cuts fall at 1, 4, 7 and so on, staying below the full size, so each one lacks at least
    // the last byte. Length 0 is the first entry of the table.
    for (size_t n = 1; n < good.size(); n += 3)   // every truncation of a real layout
        damaged.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(n));
    const UINT nBefore = other.GetCount();
    for (const Bytes& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(LoadArchive(bytes, other.m_hBehaviors), CArchiveException);
    }
    EXPECT_EQ(other.GetCount(), nBefore);
}
