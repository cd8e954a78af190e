// Values that older project files stored in an older form, brought up to date
// once the files are read.
#include "model/project/OldStoredValues.h"

#include "DeclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class OldStoredValuesTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    // The globals part of a project file of the given version, as files before
    // version 7 held it (no descriptions): a string and an integer (old id 5).
    void ReadGlobals(int32_t nDqx) {
        Load(CBytes().I32(-1).I32(nDqx).I32(2).Str("strName").I32(1).Str("abc").Str("nCount").I32(5).Str("3").bytes(),
             [&](CArchive& ar) { catalog.SerializeBehaviorsAndGlobals(ar); });
    }
    template <class T>
    void Add(CVariables<T>& list, const char* name, int nType, const char* value) {
        auto p = std::make_unique<T>();
        p->SetName(name);
        p->SetType(nType);
        p->SetInitialValue(value);
        list.Add(std::move(p));
    }
};

}  // namespace

TEST_F(OldStoredValuesTest, StringValuesOfOldProjectFilesGetTheirQuotes) {
    struct Case {
        int32_t nDqx, nProjectApd;
        const char *global, *polymorphic, *constant;
    } cases[] = {
        {5, 12, "\"abc\"", "\"x\"", "\"t\""},
        {1, 4, "\"abc\"", "\"x\"", "\"t\""},
        {6, 12, "abc", "x", "t"},
        {5, 3, "\"abc\"", "\"x\"", "t"},   // the declaration file held no constants yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DQX " << c.nDqx << ", APD " << c.nProjectApd);
        catalog.GetGlobals().DeleteAll();
        catalog.GetPolymorphicGlobals().DeleteAll();
        catalog.GetConstants().DeleteAll();
        ReadGlobals(c.nDqx);
        Add(catalog.GetPolymorphicGlobals(), "gRole", 1, "x");
        Add(catalog.GetConstants(), "TITLE", 1, "t");
        Add(catalog.GetConstants(), "MAX", 6, "100");
        CFileVersions versions = CFileVersions::Current();
        versions.nDqx = c.nDqx;
        versions.nProjectApd = c.nProjectApd;

        MigrateOldStoredValues(catalog, versions);

        ASSERT_EQ(catalog.GetGlobals().GetSize(), 2);
        EXPECT_EQ(catalog.GetGlobals().GetAt(0)->GetInitialValue(), c.global);
        EXPECT_EQ(catalog.GetGlobals().GetAt(1)->GetInitialValue(), "3");
        EXPECT_EQ(catalog.GetPolymorphicGlobals().GetAt(0)->GetInitialValue(), c.polymorphic);
        EXPECT_EQ(catalog.GetConstants().GetAt(0)->GetInitialValue(), c.constant);
        EXPECT_EQ(catalog.GetConstants().GetAt(1)->GetInitialValue(), "100");
    }
}
