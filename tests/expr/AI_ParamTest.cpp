/*
 * Checks a tagged value type, its reference-counted arrays and its vector type by watching every
 * block they take from and return to a storage interface. A counting interface is registered
 * before each fixture test and records the live blocks by address. After the test body, when its
 * locals are gone, the fixture requires that nothing is still live and that no free was wrong, so
 * each of these tests is a leak test besides its own subject. The remaining tests use the plain
 * interface directly, run with none registered, or check the exception type.
 */
#include "expr/AI_Param.h"

#include "expr/AI_Exception.h"
#include "expr/AI_Interface.h"
#include "expr/EditorParamInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Storage interface that counts every call and keeps the set of live
// blocks, so that a leak, a double free or a foreign free shows up.
class CountingInterface : public QX_EditorParamInterface {
public:
    // Every request is counted, even one that yields null, but only real blocks enter the live
    // map. The kind indexes an array of 8, so it must lie between 0 and 7.
    void* Allocate(int kind, int n) override {
        ++allocs[kind];
        void* p = QX_EditorParamInterface::Allocate(kind, n);
        if (p)
            live[p] = kind;
        return p;
    }

    // The bookkeeping has to precede the base call: for a value it reads the text pointer out of
    // *p, which the base call may release.
    int Free(int kind, void* p) override {
        ++frees[kind];
        void* owned = p;
        // A value is not a block itself; what it gives back is the text it owns. A value without
        // text yields null and is counted but not checked.
        if (kind == kStorageParam)
            owned = p ? static_cast<AI_Param*>(p)->GetTextStorage() : nullptr;
        // A direct free of a text is skipped because the base class leaves such a block alone; it
        // stays live until its owning value is freed.
        if (owned && kind != kStorageText) {
            const auto it = live.find(owned);
            const int expected = kind == kStorageParam ? kStorageText : kind;
            // An unknown address means a foreign or second free. A known address with the wrong
            // kind also stays in the map, so it shows up as a leak as well.
            if (it == live.end() || it->second != expected)
                ++badFrees;
            else
                live.erase(it);
        }
        return QX_EditorParamInterface::Free(kind, p);
    }

    int LiveOfKind(int kind) const {
        int n = 0;
        for (const auto& entry : live)
            n += entry.second == kind;
        return n;
    }

    std::array<int, 8> allocs{};
    std::array<int, 8> frees{};
    // Maps each block not yet returned to the kind it was allocated as.
    std::map<void*, int> live;
    int badFrees = 0;
};

class AI_ParamTest : public ::testing::Test {
protected:
    void SetUp() override { AI_SetInterface(&iface); }
    // Runs after the test body's locals are destroyed but while iface still exists, so the last
    // frees have already been counted.
    void TearDown() override {
        AI_SetInterface(nullptr);
        EXPECT_EQ(iface.badFrees, 0);
        EXPECT_TRUE(iface.live.empty()) << iface.live.size() << " blocks never freed";
    }

    CountingInterface iface;
};

// The result owns a text taken from the interface registered at the time of the call.
AI_Param MakeString(const char* text) {
    AI_Param p;
    p.SetString(text);
    return p;
}

AI_Param MakeInteger(int32_t i) {
    AI_Param p;
    p.SetInteger(i);
    return p;
}

TEST_F(AI_ParamTest, ArrayCopiesShareOneBlockFreedWithTheLast) {
    auto first = std::make_unique<AI_Param>();
    first->SetType(AI_Param::kArray);
    // Becoming an array takes two blocks, the vector and one of bytes. They have to be released
    // together, exactly once.
    EXPECT_EQ(iface.allocs[kStorageParamVec], 1);
    EXPECT_EQ(iface.allocs[kStorageBytes], 1);
    first->GetArray().GetVector()->push_back(MakeString("north"));
    first->GetArray().GetVector()->push_back(MakeInteger(7));

    auto second = std::make_unique<AI_Param>(*first);
    EXPECT_EQ(second->GetArray().GetRefCount(), 3);  // first, second and the temporary handle
    EXPECT_EQ(second->GetArray().GetVector(), first->GetArray().GetVector());

    first.reset();
    {
        // The handle counts as a holder, so it must leave scope before second.reset(); otherwise
        // the block would survive and the last checks would fail.
        const AI_ParamArrayRef handle = second->GetArray();
        ASSERT_EQ(handle.GetVector()->size(), 2u);
        EXPECT_STREQ((*handle.GetVector())[0].GetString(), "north");
        EXPECT_EQ((*handle.GetVector())[1].GetInteger(), 7);
    }
    EXPECT_EQ(iface.frees[kStorageParamVec], 0);
    EXPECT_EQ(iface.frees[kStorageBytes], 0);

    second.reset();
    EXPECT_EQ(iface.frees[kStorageParamVec], 1);
    EXPECT_EQ(iface.frees[kStorageBytes], 1);
}

TEST_F(AI_ParamTest, AssigningTheSameBlockOrItselfLeavesTheCount) {
    AI_Param a;
    a.SetType(AI_Param::kArray);
    AI_Param b(a);
    AI_ParamArrayRef handle = a.GetArray();
    // The holders are a, b and the named handle. Asking the handle itself adds no temporary,
    // unlike a call through GetArray().
    ASSERT_EQ(handle.GetRefCount(), 3);

    b = a;  // already shares the block
    EXPECT_EQ(handle.GetRefCount(), 3);
    a = a;
    EXPECT_EQ(handle.GetRefCount(), 3);
    // The temporary from GetArray() raises the count to 4 for a moment; it must be back at 3 when
    // the statement ends.
    handle = a.GetArray();
    EXPECT_EQ(handle.GetRefCount(), 3);
    EXPECT_TRUE(handle.SharesBlockWith(b.GetArray()));
}

TEST_F(AI_ParamTest, AssignReleasesTheOldBlockAndTakesTheOther) {
    AI_Param a;
    a.SetType(AI_Param::kArray);
    AI_Param b;
    b.SetType(AI_Param::kArray);
    b = a;  // b's own array had no other holder: freed now
    EXPECT_EQ(iface.frees[kStorageParamVec], 1);
    EXPECT_EQ(iface.frees[kStorageBytes], 1);
    // Counts a, b and the temporary handle, which shows that b now shares a's block.
    EXPECT_EQ(a.GetArray().GetRefCount(), 3);
}

TEST_F(AI_ParamTest, SetTypeArrayKeepsAnExistingArray) {
    AI_Param p;
    p.SetType(AI_Param::kArray);
    // Kept to compare addresses: an unchanged pointer proves that the second SetType did not
    // replace the vector.
    AI_ParamVec* vec = p.GetArray().GetVector();
    vec->push_back(MakeInteger(3));

    p.SetType(AI_Param::kArray);
    EXPECT_EQ(p.GetArray().GetVector(), vec);
    EXPECT_EQ(p.GetArray().GetVector()->size(), 1u);
    EXPECT_EQ(iface.allocs[kStorageParamVec], 1);

    // Leaving kArray and coming back attaches a fresh, empty array.
    p.SetType(AI_Param::kInteger);
    // The first vector was freed when p became an integer, so vec dangles from here on and must
    // not be used.
    p.SetType(AI_Param::kArray);
    EXPECT_EQ(iface.allocs[kStorageParamVec], 2);
    EXPECT_TRUE(p.GetArray().GetVector()->empty());
    EXPECT_EQ(iface.frees[kStorageParamVec], 1);
}

TEST_F(AI_ParamTest, DestroyingFreesTheTextOnlyForStrings) {
    {
        AI_Param s = MakeString("abc");
        EXPECT_EQ(iface.LiveOfKind(kStorageText), 1);
    }
    EXPECT_EQ(iface.LiveOfKind(kStorageText), 0);

    // The counts are compared with their values before the integer, since the string above has
    // already caused frees of this kind.
    const int freesBefore = iface.frees[kStorageParam];
    const std::size_t liveBefore = iface.live.size();
    { AI_Param i = MakeInteger(5); }
    EXPECT_GT(iface.frees[kStorageParam], freesBefore);  // asked, but nothing to give back
    EXPECT_EQ(iface.live.size(), liveBefore);
}

TEST_F(AI_ParamTest, TextsAreNeitherLeakedNorReadAfterFree) {
    AI_Param p = MakeString("speed");
    // The argument points into the block about to be replaced, so the text must be copied before
    // the old block is released.
    p.SetString(p.GetString());  // its own text
    EXPECT_STREQ(p.GetString(), "speed");

    p = p;
    EXPECT_STREQ(p.GetString(), "speed");

    // The temporary takes its own text with it at the end of the statement, so exactly one text
    // stays live: the old "speed" must be gone as well.
    p.Assign(MakeString("heading"));  // over a text
    EXPECT_STREQ(p.GetString(), "heading");
    EXPECT_EQ(iface.LiveOfKind(kStorageText), 1);

    p.SetInteger(4);  // away from kString
    EXPECT_EQ(iface.LiveOfKind(kStorageText), 0);
    EXPECT_EQ(p.GetInteger(), 4);

    p.SetString("x");
    p.SetType(AI_Param::kFloat);
    EXPECT_EQ(iface.LiveOfKind(kStorageText), 0);

    p.SetType(AI_Param::kString);  // never the old number read as a pointer
    EXPECT_STREQ(p.GetString(), "");

    AI_Param q = MakeString("twice");
    // Leaves the value a string with an empty text. A second release by the destructor would be
    // caught by the badFrees check in TearDown.
    q.FreeStorage();
    EXPECT_STREQ(q.GetString(), "");  // the destructor then frees nothing more
}

TEST_F(AI_ParamTest, CopyTakesTheTagAndValue) {
    int target = 0;
    // Needs more than 32 bits, so a copy that cut the pointer short would differ. It is only
    // compared, never dereferenced.
    void* const wide = reinterpret_cast<void*>(uintptr_t{0x7f1234567890});
    struct Case {
        const char* what;
        AI_Param value;
    };
    Case cases[6];
    cases[0].what = "float";
    cases[0].value.SetFloat(1.5f);
    cases[1].what = "entity";
    cases[1].value.SetEntity(42);
    cases[2].what = "vector";
    cases[2].value.SetVector(1, 2, 3);
    cases[3].what = "data";
    cases[3].value.SetData(wide);
    cases[4].what = "boolean";
    cases[4].value.SetBoolean(true);
    cases[5].what = "string";
    cases[5].value.SetString("text");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AI_Param copy;
        // The target begins with another tag and a full pointer as its value, so an assignment
        // that left either in place would be noticed.
        copy.SetData(&target);
        copy = c.value;
        EXPECT_EQ(copy.GetType(), c.value.GetType());
        switch (copy.GetType()) {
        case AI_Param::kFloat: EXPECT_EQ(copy.GetFloat(), 1.5f); break;
        case AI_Param::kEntity: EXPECT_EQ(copy.GetEntity(), 42); break;
        case AI_Param::kVector:
            EXPECT_EQ(copy.GetVector().x, 1.0f);
            EXPECT_EQ(copy.GetVector().y, 2.0f);
            EXPECT_EQ(copy.GetVector().z, 3.0f);
            break;
        case AI_Param::kData: EXPECT_EQ(copy.GetData(), wide); break;  // all 64 bits
        case AI_Param::kBoolean: EXPECT_TRUE(copy.GetBoolean()); break;
        case AI_Param::kString:
            EXPECT_STREQ(copy.GetString(), "text");
            EXPECT_NE(copy.GetString(), c.value.GetString());  // its own copy
            break;
        default: ADD_FAILURE();
        }
    }
    AI_Param invalid;
    EXPECT_EQ(invalid.GetType(), AI_Param::kInvalid);
    // A value that is not a string gives an empty text, not null, so callers can print it without
    // a check.
    EXPECT_STREQ(invalid.GetString(), "");
}

TEST_F(AI_ParamTest, VectorStorageGoesThroughTheInterface) {
    {
        AI_ParamVec vec;
        // Odd indexes hold "s" and even ones their own number, hence vec[1] is a text and vec[4]
        // is 4.
        for (int i = 0; i < 20; ++i)
            vec.push_back(i % 2 ? MakeString("s") : MakeInteger(i));
        // The argument refers into the vector's own storage. When a push needs a larger block, the
        // element must be copied before the old block is freed.
        vec.push_back(vec[1]);  // an element of its own, across growth
        EXPECT_GT(iface.allocs[kStorageElements], 1);
        ASSERT_EQ(vec.size(), 21u);
        EXPECT_STREQ(vec[20].GetString(), "s");
        EXPECT_EQ(vec[4].GetInteger(), 4);

        // The front becomes -1, 0, "s", 2; erasing index 2 removes the "s" and leaves -1, 0, 2.
        // The size goes from 21 to 22 and back to 21.
        vec.insert(vec.begin(), MakeInteger(-1));
        vec.erase(vec.begin() + 2);
        EXPECT_EQ(vec.front().GetInteger(), -1);
        EXPECT_EQ(vec[1].GetInteger(), 0);
        EXPECT_EQ(vec[2].GetInteger(), 2);

        // A vector copy is deep, unlike the copy of an array value: clearing the source leaves the
        // copy's 21 elements intact.
        AI_ParamVec copy(vec);
        vec.clear();
        EXPECT_EQ(copy.size(), 21u);
        EXPECT_STREQ(copy.back().GetString(), "s");
        EXPECT_THROW(copy.at(21), std::out_of_range);
    }
    // Checked outside the block, when both vectors have been destroyed.
    EXPECT_EQ(iface.allocs[kStorageElements], iface.frees[kStorageElements]);
}

TEST_F(AI_ParamTest, NestedArraysAreFreedWhole) {
    AI_Param inner;
    inner.SetType(AI_Param::kArray);
    inner.GetArray().GetVector()->push_back(MakeString("deep"));
    {
        AI_Param outer;
        outer.SetType(AI_Param::kArray);
        // Pushing copies the value, not the array, so inner and the new element share one block.
        outer.GetArray().GetVector()->push_back(inner);
        outer.GetArray().GetVector()->push_back(MakeString("flat"));
    }
    EXPECT_EQ(iface.frees[kStorageParamVec], 1);  // the inner one still has a holder
    EXPECT_STREQ((*inner.GetArray().GetVector())[0].GetString(), "deep");
}

TEST_F(AI_ParamTest, ReleaseAndResetOfTheHandle) {
    AI_ParamArrayRef handle;
    // The handle takes over the raw vector with a count of 1 and becomes responsible for freeing
    // it.
    handle.Reset(static_cast<AI_ParamVec*>(AI_GetInterface().Allocate(kStorageParamVec, 99)));
    ASSERT_NE(handle.GetVector(), nullptr);
    EXPECT_TRUE(handle.GetVector()->empty());  // n is ignored
    EXPECT_EQ(handle.GetRefCount(), 1);

    AI_ParamArrayRef other = handle;
    // Gives up only this handle's share; other keeps the block alive until its Reset(nullptr)
    // below.
    handle.Release();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(other.GetRefCount(), 1);
    EXPECT_EQ(iface.frees[kStorageBytes], 0);
    other.Reset(nullptr);
    EXPECT_EQ(iface.frees[kStorageBytes], 1);
    EXPECT_EQ(iface.frees[kStorageParamVec], 1);
}

TEST(AI_ParamStorage, EditorInterfaceKinds) {
    QX_EditorParamInterface iface;
    EXPECT_EQ(iface.Allocate(kStorageParam, 4), nullptr);
    EXPECT_EQ(iface.Allocate(9, 4), nullptr);
    EXPECT_EQ(iface.Free(9, &iface), 0);
    char* text = static_cast<char*>(iface.Allocate(kStorageText, 3));
    ASSERT_NE(text, nullptr);
    text[3] = '\0';  // room for the terminator
    iface.Free(kStorageText, text);  // texts go back with their value, not here
    // This would be a double free if Free had released the text above.
    std::free(text);

    // A vector's size is ignored, a negative one too; a negative size of any
    // other kind gets nothing.
    for (int n : {-1, -99}) {
        void* vec = iface.Allocate(kStorageParamVec, n);
        ASSERT_NE(vec, nullptr);
        EXPECT_TRUE(static_cast<AI_ParamVec*>(vec)->empty());
        iface.Free(kStorageParamVec, vec);
        EXPECT_EQ(iface.Allocate(kStorageText, n), nullptr);
        EXPECT_EQ(iface.Allocate(kStorageElements, n), nullptr);
        EXPECT_EQ(iface.Allocate(kStorageBytes, n), nullptr);
    }

    AI_ParamVec dummy;
    EXPECT_EQ(iface.DoPredicate(1, 2, dummy).GetType(), AI_Param::kInvalid);
    EXPECT_EQ(iface.GetModuleName(), "");
    // Both lists are dereferenced without a check, so the interface has to return an empty list
    // and never null.
    EXPECT_TRUE(iface.GetModuleActions()->empty());
    EXPECT_TRUE(iface.GetModulePredicates()->empty());
}

TEST(AI_ParamStorage, WorksWithNothingRegistered) {
    // Set explicitly so that the test does not depend on what ran before it.
    AI_SetInterface(nullptr);
    AI_Param p;
    p.SetString("no interface yet");
    // Setting the type a value already has keeps its text, as the last check shows.
    p.SetType(AI_Param::kString);
    AI_Param a;
    a.SetType(AI_Param::kArray);
    a.GetArray().GetVector()->push_back(p);
    AI_Param b = a;
    EXPECT_STREQ((*b.GetArray().GetVector())[0].GetString(), "no interface yet");
}

TEST(AI_Exception, CarriesMessageAndCode) {
    try {
        throw AI_Exception("Error while sending message.", 1);
    } catch (const AI_Exception& e) {
        EXPECT_EQ(e.message, "Error while sending message.");
        EXPECT_EQ(e.code, 1);
        EXPECT_STREQ(e.what(), "Error while sending message.");
    }
}

}  // namespace
