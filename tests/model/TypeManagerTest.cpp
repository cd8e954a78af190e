/*
 * Exercises the registry that maps type names, numeric ids and Java names to one another. Tests
 * register types through the fixture and then check lookups, filtered lists, published ids,
 * compatibility and the stored record. Ids are handed out in sequence, so many expected numbers
 * depend on the order of registration within a test. Built-in types are already present when a
 * test starts, and user types follow from 128 for core and 256 for project types. Separate tests
 * cover the conversion of ids from older files and the refusal of damaged records.
 */
#include "DeclTestSupport.h"

#include "model/OutputWindow.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Turns the array into plain strings so that a whole list, including its order, can be compared
// and printed in one assertion.
std::vector<std::string> Names(const CStringArray& a) {
    std::vector<std::string> v;
    for (const CString& s : a)
        v.push_back(s.str());
    return v;
}

class TypeManagerTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    // The id is registered first and stored in the enum before the catalog takes ownership. The
    // returned pointer is only borrowed from the catalog. The integer flag later decides whether
    // the enum is published as integer or as string.
    CEnumType* AddEnum(const char* name, bool bCore, bool bInteger) {
        auto e = std::make_unique<CEnumType>();
        e->m_strName = name;
        e->m_nTypeId = types.AddType(name, bCore);
        e->m_bInteger = bInteger ? 1 : 0;
        return static_cast<CEnumType*>(catalog.AddType(std::move(e)));
    }
    // Classes made here always take ids from the project range, and the Java name goes both into
    // the object and into the registry, where it serves as a second key.
    CClass* AddClass(const char* name, const char* java) {
        auto c = std::make_unique<CClass>();
        c->m_strName = name;
        c->m_strJavaName = java;
        c->m_nTypeId = types.AddClassType(name, java, false);
        return static_cast<CClass*>(catalog.AddType(std::move(c)));
    }
    // Records message boxes so that tests can check which ones appeared, or that none did.
    CMessageBoxRecorder boxes;
};

TEST_F(TypeManagerTest, BuiltInNamesAndIdsMapBothWays) {
    const struct {
        int id;
        const char* name;
        const char* enumName;
    } rows[] = {
        {-2, "void", "kVoid"},   {0, "float", "kFloat"},     {1, "string", "kString"}, {2, "entity", "kEntity"},
        {3, "vector", "kVector"}, {4, "data", "kData"},      {6, "integer", "kInteger"}, {7, "boolean", "kBoolean"},
        {8, "array", "kArray"},  {9, "table", "kArray"},     {64, "short", "kNoSuchName"}, {65, "byte", "kNoSuchName"},
        {66, "char", "kNoSuchName"}, {67, "double", "kNoSuchName"}, {5, "any", "kAny"},
    };
    // The loop below indexes the records by row number, so a different count must end the test
    // here.
    ASSERT_EQ(types.GetRecords().size(), std::size(rows));
    size_t i = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(types.GetTypeId(r.name), r.id);
        EXPECT_EQ(types.GetTypeName(r.id), r.name);
        EXPECT_EQ(CTypeManager::GetTypeEnumName(r.id), r.enumName);
        // The order matters beyond this test: "any" has id 5 but is registered last, so it follows
        // the other built-ins in the name lists.
        EXPECT_EQ(types.GetRecords()[i++]->m_nId, r.id);   // registration order
    }
    EXPECT_EQ(CTypeManager::GetTypeEnumName(-1), "kInvalid");
    EXPECT_EQ(types.GetTypeId("Float"), kTypeUnresolved);   // names are case-sensitive
    // Id 10 belongs to no type. An unknown id gives an empty name, whereas an unknown name gives
    // kTypeUnresolved.
    EXPECT_EQ(types.GetTypeName(10), "");
}

TEST_F(TypeManagerTest, UserTypeIdsComeFromTheCoreAndProjectRanges) {
    // Enums and classes draw from the same counter within a range, so the class after enum 128
    // gets 129.
    EXPECT_EQ(types.AddType("Colour", true), 128);
    EXPECT_EQ(types.AddClassType("Point", "geo.Point", true), 129);
    EXPECT_EQ(types.AddClassType("Shape", "geo.Shape", false), 256);
    EXPECT_EQ(types.AddType("Mode", false), 257);
    EXPECT_EQ(types.GetTypeId("Mode"), 257);

    // Deleting the most recent type gives its id back; an older one does not.
    types.DeleteTypeById(257, false);
    // 257 was the last project id handed out, so deleting it moved the counter back by one.
    EXPECT_EQ(types.AddType("Mode2", false), 257);
    types.DeleteTypeByName("Colour");
    // Colour had 128, but 129 had been given out after it. The gap stays open and the next core id
    // is 130.
    EXPECT_EQ(types.AddType("Colour2", true), 130);
}

TEST_F(TypeManagerTest, CoreRangeEndsBelowTheProjectRange) {
    // Registering 255 directly uses up the core range: the next id would be 256, where project
    // types begin. Core additions are then refused for enums and classes alike, while the project
    // range still starts at 256.
    types.AddTypeRecord("Last", 255, 14, CTypeRecord::kindEnum, "");
    EXPECT_EQ(types.AddType("Overflow", true), kTypeUnresolved);
    EXPECT_EQ(types.AddClassType("C", "x.C", true), kTypeUnresolved);
    EXPECT_EQ(types.AddType("Fine", false), 256);
}

TEST_F(TypeManagerTest, DeletedClassKeepsItsIdForItsJavaName) {
    const int id = types.AddClassType("Point", "geo.Point", false);
    // Without force, a class is only hidden: its name no longer resolves and its id has no name,
    // yet the Java name still leads to the id.
    types.DeleteTypeByName("Point");
    EXPECT_EQ(types.GetTypeId("Point"), kTypeUnresolved);
    EXPECT_EQ(types.GetTypeName(id), "");
    EXPECT_EQ(types.GetClassId("geo.Point"), id);
    for (const CString& name : types.GetVariableTypeNames(false, false))
        EXPECT_NE(name, "Point");

    // The build page outlives a single test, so it is cleared before its lines are counted.
    COutputPage& build = GetBuildPage();
    build.Clear();
    // Adding a class with the same Java name revives the hidden record under its old id, even
    // though the new name differs. The message names the type as it was called before.
    EXPECT_EQ(types.AddClassType("Point2", "geo.Point", false), id);
    EXPECT_EQ(types.GetTypeName(id), "Point2");
    ASSERT_EQ(build.GetLineCount(), 1);
    EXPECT_EQ(build.GetLine(0).strText, "Resurrecting deleted type Point.");
    build.Clear();

    // A forced delete removes the record and hands the id back.
    types.DeleteTypeById(id, true);
    EXPECT_EQ(types.GetClassId("geo.Point"), kTypeUnresolved);
    // After a forced delete no record is left to revive, and since this was the last id given out,
    // an unrelated enum receives it.
    EXPECT_EQ(types.AddType("E", false), id);
}

// An empty Java name must not act as a key; otherwise B would be taken for A and share its id.
TEST_F(TypeManagerTest, ClassesWithoutJavaNamesKeepIdsOfTheirOwn) {
    const int a = types.AddClassType("A", "", false);
    EXPECT_NE(types.AddClassType("B", "", false), a);
    EXPECT_EQ(types.GetTypeName(a), "A");
}

TEST_F(TypeManagerTest, ReplaceTypeMovesToTheClassWithThatJavaName) {
    const int a = types.AddClassType("A", "p.A", false);
    const int b = types.AddClassType("B", "p.B", false);
    // The Java name already belongs to this class, so only the visible name changes and the id
    // stays.
    EXPECT_EQ(types.ReplaceType(b, "B2", "p.B"), b);
    EXPECT_EQ(types.GetTypeName(b), "B2");
    // Now the Java name belongs to the other class. With ids 256 and 257, the call returns 256,
    // gives that record the name B3 and removes 257, which becomes the next free id again. Callers
    // must go on with the returned id.
    EXPECT_EQ(types.ReplaceType(b, "B3", "p.A"), a);
    EXPECT_EQ(types.GetTypeName(a), "B3");
    EXPECT_EQ(types.FindRecord(b), nullptr);
    EXPECT_EQ(types.GetNextProjectId(), b);   // b was the last id handed out
    EXPECT_EQ(types.ReplaceType(999, "X", ""), kTypeUnresolved);
}

TEST_F(TypeManagerTest, ListsFollowTheFilters) {
    AddEnum("Colour", false, true);
    AddClass("Point", "geo.Point");
    using V = std::vector<std::string>;
    // The first flag reduces the list to five simple built-ins and leaves out all user types.
    EXPECT_EQ(Names(types.GetVariableTypeNames(true, false)), (V{"float", "string", "vector", "integer", "boolean"}));
    EXPECT_EQ(Names(types.GetVariableTypeNames(false, false)),
              (V{"float", "string", "entity", "vector", "data", "integer", "boolean", "array", "table", "Colour", "Point"}));
    // The second flag adds "any", which takes its place between the other built-ins and the user
    // types.
    EXPECT_EQ(Names(types.GetVariableTypeNames(false, true)),
              (V{"float", "string", "entity", "vector", "data", "integer", "boolean", "array", "table", "any", "Colour",
                 "Point"}));
    EXPECT_EQ(Names(types.GetReturnTypeNames(false)), Names(types.GetVariableTypeNames(false, true)));
    // With this flag the enum Colour drops out while the class Point stays, and "string" and
    // "vector" are missing as well.
    EXPECT_EQ(Names(types.GetReturnTypeNames(true)),
              (V{"void", "float", "entity", "integer", "boolean", "short", "byte", "char", "double", "Point"}));
    EXPECT_EQ(Names(types.GetParamTypeNames(false)),
              (V{"float", "entity", "integer", "boolean", "short", "byte", "char", "double", "Point"}));
    EXPECT_EQ(Names(types.GetParamTypeNames(true)), Names(types.GetParamTypeNames(false)));

    EXPECT_EQ(types.GetParamTypeIdAt(0, false, false), kTypeFloat);
    // The index refers to the list from GetVariableTypeNames, not the shorter one from
    // GetParamTypeNames. Nine built-ins fill 0 to 8, Colour is 9 and Point is 10; 11 is past the
    // end.
    EXPECT_EQ(types.GetParamTypeIdAt(10, false, false), 257);   // Colour took 256
    EXPECT_EQ(types.GetParamTypeIdAt(11, false, false), kTypeUnresolved);
    EXPECT_EQ(types.GetParamTypeIndex(kTypeAny, false, true), 9);
    EXPECT_EQ(types.GetParamTypeIndex(kTypeAny, false, false), -1);
    EXPECT_EQ(types.GetReturnTypeIdAt(0, true), kTypeVoid);
    // In the filtered return list nine names from "void" to "double" precede Point, which puts it
    // at 9.
    EXPECT_EQ(types.GetReturnTypeIndex(257, true), 9);
    EXPECT_EQ(types.GetReturnTypeIndex(kTypeString, true), -1);

    // Without class support classes leave lists A and C, not B.
    types.SetClassSupport(false);
    // The eleven names counted before lose just Point.
    EXPECT_EQ(types.GetVariableTypeNames(false, false).GetSize(), 10);
    EXPECT_EQ(types.GetReturnTypeIndex(257, true), -1);
    EXPECT_EQ(Names(types.GetParamTypeNames(false)).back(), "Point");
}

TEST_F(TypeManagerTest, SimTypeIdsArePublishedByValueType) {
    const int intEnum = AddEnum("Level", false, true)->m_nTypeId;
    const int strEnum = AddEnum("Colour", false, false)->m_nTypeId;
    const int cls = AddClass("Point", "geo.Point")->m_nTypeId;
    const int deleted = AddClass("Gone", "geo.Gone")->m_nTypeId;
    // The record still exists after this unforced delete, but its id must be published as -4 like
    // an unknown one.
    types.DeleteTypeById(deleted, false);
    const struct {
        int id, published;
    } rows[] = {{intEnum, 6}, {strEnum, 1}, {cls, cls}, {deleted, -4}, {9, 8}, {8, 8},
                {-2, -2}, {6, 6}, {64, 64}, {-1, -4}, {-4, -4}, {300, -4}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Integer enums are published as 6, string enums as 1 and table (9) as array (8). Live
        // classes keep their id, and ids without a usable type, such as 300, become -4.
        EXPECT_EQ(types.CheckSimTypeId(r.id), r.published);
    }
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(TypeManagerTest, OldIdsConvertToTheCurrentNumbering) {
    const struct {
        int old, current;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}, {7, 5}, {8, 8},
                {9, 9}, {10, -2}, {-1, -1}, {128, 128}, {300, 300}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.old);
        // Three ids rotate: 5 becomes 6, 6 becomes 7 and 7 becomes 5. Old 10 becomes -2, and ids
        // from 128 up stay as they are.
        EXPECT_EQ(CTypeManager::ConvertOldTypeId(r.old), r.current);
    }
    EXPECT_TRUE(boxes.Messages().empty());
    // These values were not valid in the old numbering. Each must raise exactly one box, so the
    // recorder is emptied on every pass.
    for (int bad : {11, -2, 64, 127}) {
        SCOPED_TRACE(bad);
        boxes.Clear();
        EXPECT_EQ(CTypeManager::ConvertOldTypeId(bad), kTypeUnresolved);
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].text, "Error converting old type ID!");
    }
    // SwapTypeIds turns the rotation back: old 7 converts to 5, and 5 swaps to 7. Other ids pass
    // unchanged, as 8 shows.
    EXPECT_EQ(CTypeManager::SwapTypeIds(5), 7);
    EXPECT_EQ(CTypeManager::SwapTypeIds(6), 5);
    EXPECT_EQ(CTypeManager::SwapTypeIds(7), 6);
    EXPECT_EQ(CTypeManager::SwapTypeIds(8), 8);
}

TEST_F(TypeManagerTest, FileReadersConvertOnlyOldFiles) {
    struct Case {
        const char* what;
        int version;
        int stored;
        int read;
    };
    // Ids are taken as stored from version 11 on and converted in version 10 and 4. Version 3 is a
    // special case: 5 stays 5, although 6 is still converted to 7.
    const Case apd[] = {{"apd v12", 12, 5, 5}, {"apd v11", 11, 5, 5}, {"apd v10", 10, 5, 6},
                        {"apd v4", 4, 7, 5},   {"apd v3", 3, 5, 5},   {"apd v3 other", 3, 6, 7}};
    for (const Case& c : apd) {
        SCOPED_TRACE(c.what);
        std::istringstream in(" " + std::to_string(c.stored) + "\n");
        int id = 0;
        ASSERT_TRUE(ReadTypeId(in, c.version, id));
        EXPECT_EQ(id, c.read);
    }
    const Case tpd[] = {{"tpd v4", 4, 5, 5}, {"tpd v3", 3, 5, 6}};
    for (const Case& c : tpd) {
        SCOPED_TRACE(c.what);
        std::istringstream in(std::to_string(c.stored));
        int id = 0;
        ASSERT_TRUE(ReadTypeIdTpd(in, c.version, id));
        EXPECT_EQ(id, c.read);
    }
    std::istringstream none("x");
    int id = 0;
    EXPECT_FALSE(ReadTypeId(none, 12, id));

    const auto bytes = CBytes().I32(5).I32(5).I32(5).I32(5).bytes();
    // The four calls share one archive and each consumes one 32-bit value. The limits differ by
    // reader: 18 for the first pair and 16 for the second.
    Load(bytes, [](CArchive& ar) {
        EXPECT_EQ(ReadTypeIdDqx(ar, 18), 5);
        EXPECT_EQ(ReadTypeIdDqx(ar, 17), 6);
        EXPECT_EQ(ReadTypeIdBtn(ar, 16), 5);
        EXPECT_EQ(ReadTypeIdBtn(ar, 15), 6);
    });
}

TEST_F(TypeManagerTest, CompatibilityRules) {
    const int vectorClass = AddClass("Vector", "java.util.Vector")->m_nTypeId;
    const int longClass = AddClass("Long", "java.lang.Long")->m_nTypeId;
    const int ovClass = AddClass("OV_Vector", "ov.OV_Vector")->m_nTypeId;
    const int stringClass = AddClass("String", "java.lang.String")->m_nTypeId;
    const int integerClass = AddClass("Integer", "java.lang.Integer")->m_nTypeId;
    const int anEnum = AddEnum("Level", false, true)->m_nTypeId;
    const struct {
        int a, b;
        bool compatible;
    } rows[] = {
        {6, 0, true},  {9, 8, true},  {1, 6, false}, {5, 1, true}, {3, 3, true},
        {8, vectorClass, true},  {vectorClass, 9, true}, {2, longClass, true}, {6, longClass, false},
        {3, ovClass, true},      {4, anEnum, true},      {anEnum, vectorClass, true},
        {stringClass, 1, true},  {integerClass, 6, true}, {integerClass, 0, false}, {7, 6, false},
        {64, 6, false}, {2, 6, false},
    };
    // Each pair is tested in both orders because compatibility must be symmetric. It does not
    // carry over, though: integer (6) fits float (0), and the Integer class fits 6, but that class
    // does not fit 0.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " " << r.b);
        EXPECT_EQ(types.AreTypesCompatible(r.a, r.b), r.compatible);
        EXPECT_EQ(types.AreTypesCompatible(r.b, r.a), r.compatible);
    }
}

TEST_F(TypeManagerTest, ProjectRecordKeepsOnlyDeletedClasses) {
    types.AddClassType("Kept", "p.Kept", false);
    const int gone = types.AddClassType("Gone", "p.Gone", false);
    types.AddType("Level", false);
    types.DeleteTypeById(gone, false);

    const auto bytes = Store([&](CArchive& ar) { types.Serialize(ar); });
    // Of the three types only the hidden class is written, as a count followed by its name, Java
    // name and id.
    EXPECT_EQ(bytes, CBytes().I32(1).Str("Gone").Str("p.Gone").I32(gone).bytes());

    CTypeManager reread;
    reread.AddBuiltInTypes();
    Load(bytes, [&](CArchive& ar) { reread.Serialize(ar); });
    EXPECT_EQ(reread.GetTypeName(gone), "");
    EXPECT_EQ(reread.GetClassId("p.Gone"), gone);
    // Reading id 257 moves the counter past it, so a new project type cannot collide with the id
    // reserved for the deleted class.
    EXPECT_EQ(reread.GetNextProjectId(), gone + 1);
}

TEST_F(TypeManagerTest, DamagedProjectRecordIsRefused) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"huge count", CBytes().I32(0x7FFFFFFF).bytes()},
        {"negative count", CBytes().I32(-1).bytes()},
        {"truncated name", CBytes().I32(1).Byte(10).Raw("abc").bytes()},
        {"missing id", CBytes().I32(1).Str("A").Str("p.A").Word(1).bytes()},
        {"built-in id", CBytes().I32(1).Str("float").Str("x.F").I32(0).bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTypeManager reread;
        reread.AddBuiltInTypes();
        // The last case is well formed but claims id 0 for a class. It has to be refused too, and
        // the float entry checked next must survive it.
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { reread.Serialize(ar); }), CArchiveException);
        EXPECT_EQ(reread.GetTypeName(kTypeFloat), "float");
    }
}

}  // namespace
