/*
 * Exercises the catalog directly: lookup and ordering of globals and types, text substitution,
 * modified flags, the binary project piece, and XML and HTML output. The fixture counts
 * document-modified notices through a global handler that it installs when constructed and removes
 * when destroyed. Its helpers hand new declarations to the catalog and return plain pointers,
 * which the tests then use to compare identities or to change fields behind the catalog's back.
 * The serialization tests go through Store and Load, so they check both the exact bytes and what a
 * second catalog reads from them.
 */
#include "DeclTestSupport.h"

#include "model/ModelHooks.h"
#include "model/decl/UserType.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class CatalogTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    CatalogTest() {
        // The handler captures this, which is why the destructor has to clear it: a later notice
        // would otherwise reach a dead fixture.
        SetDocumentModifiedHandler([this] { ++nDocumentModified; });
    }
    ~CatalogTest() override { SetDocumentModifiedHandler(nullptr); }

    // Name and id are set before AddType, because the catalog places a type by its name and finds
    // it by its id. The cast is valid since the object was made as a T just above.
    template <class T>
    T* NewType(const char* name, int id) {
        auto t = std::make_unique<T>();
        t->m_strName = name;
        t->m_nTypeId = id;
        return static_cast<T*>(catalog.AddType(std::move(t)));
    }
    CEnumType* NewEnum(const char* name, int id, bool bInteger,
                       std::initializer_list<std::pair<const char*, const char*>> values) {
        CEnumType* e = NewType<CEnumType>(name, id);
        e->m_bInteger = bInteger ? 1 : 0;
        // Names and values are parallel arrays: the value at an index belongs to the name at the
        // same index, so both must grow together.
        for (const auto& [n, v] : values) {
            e->m_names.Add(n);
            e->m_values.Add(v);
        }
        return e;
    }
    CGlobal* AddGlobal(CVariables<CGlobal>& list, const char* name, int type) {
        auto g = std::make_unique<CGlobal>();
        g->m_strName = name;
        g->m_nType = type;
        return list.Add(std::move(g));
    }
    CConstant* AddConstant(const char* name, const char* value, int type = kTypeInteger) {
        auto c = std::make_unique<CConstant>();
        c->m_strName = name;
        c->m_nType = type;
        c->m_strInitialValue = value;
        return catalog.GetConstants().Add(std::move(c));
    }
    std::vector<std::string> TypeOrder() const {
        std::vector<std::string> v;
        for (const auto& t : catalog.GetTypes())
            v.push_back(t->m_strName.str());
        return v;
    }

    int nDocumentModified = 0;
};

// The polymorphic global is found while it is alone; once an ordinary global takes the same name
// it hides the other, even though it was added later. Case must match.
TEST_F(CatalogTest, OrdinaryGlobalsComeFirst) {
    CGlobal* poly = AddGlobal(catalog.GetPolymorphicGlobals(), "gRole", kTypeString);
    EXPECT_EQ(catalog.FindGlobal("gRole"), poly);
    CGlobal* plain = AddGlobal(catalog.GetGlobals(), "gRole", kTypeInteger);
    EXPECT_EQ(catalog.FindGlobal("gRole"), plain);
    EXPECT_EQ(catalog.FindGlobal("grole"), nullptr);
}

// The types are added out of order on purpose. "beta" lands between "Alpha" and "Gamma", which
// shows that sorting ignores case, while the lookups by name below do not: "Beta" finds nothing.
TEST_F(CatalogTest, TypesStaySortedAndIndexed) {
    NewType<CClass>("Gamma", 258);
    NewType<CEnumType>("Alpha", 256);
    CClass* beta = NewType<CClass>("beta", 257);
    EXPECT_EQ(TypeOrder(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));

    EXPECT_EQ(catalog.GetTypeById(257), beta);
    EXPECT_EQ(catalog.GetClassById(257), beta);
    EXPECT_EQ(catalog.GetEnumTypeById(257), nullptr);
    EXPECT_NE(catalog.GetEnumTypeById(256), nullptr);
    EXPECT_EQ(catalog.GetTypeById(999), nullptr);
    EXPECT_EQ(catalog.FindEnumType("beta"), nullptr);   // a class, not an enumerated type
    EXPECT_EQ(catalog.FindClass("beta"), beta);
    // The second argument is a type to leave out of the search, so a type can be tested for a name
    // clash without meeting itself.
    EXPECT_EQ(catalog.FindType("beta", beta), nullptr);
    EXPECT_EQ(catalog.FindType("Beta"), nullptr);
    EXPECT_TRUE(catalog.ContainsClass(beta));

    beta->m_strJavaName = "p.Beta";
    // With the third argument true a class is matched by its Java name alone, so its plain name
    // "beta" no longer finds it.
    EXPECT_EQ(catalog.FindClass("p.Beta", nullptr, true), beta);
    EXPECT_EQ(catalog.FindClass("beta", nullptr, true), nullptr);
    EXPECT_NE(catalog.FindType("Alpha", nullptr, true), nullptr);   // not a class: its name counts

    // The fields are changed directly, so the catalog's order and id index are stale until
    // ReindexType runs. It needs the old id, 257, to drop the entry that the type itself no longer
    // remembers.
    beta->m_strName = "zeta";
    beta->m_nTypeId = 300;
    catalog.ReindexType(beta, 257);
    EXPECT_EQ(catalog.GetTypeById(257), nullptr);
    EXPECT_EQ(catalog.GetTypeById(300), beta);
    EXPECT_EQ(TypeOrder().back(), "zeta");

    EXPECT_TRUE(catalog.RemoveType(beta));
    EXPECT_FALSE(catalog.ContainsClass(beta));
    EXPECT_EQ(catalog.GetTypeById(300), nullptr);
    // A type that was never added is refused with false, and the catalog stays as it was.
    CClass stranger;
    EXPECT_FALSE(catalog.RemoveType(&stranger));
}

// The search runs in catalog order and returns the enum, with the position inside it in index.
// "Green" is at 1 in Colour and at 0 in Light, and Light is reached by leaving Colour out.
TEST_F(CatalogTest, EnumeratorsAreFoundByExactName) {
    CEnumType* colour = NewEnum("Colour", 256, false, {{"Red", "ff0000"}, {"Green", "00ff00"}});
    CEnumType* light = NewEnum("Light", 257, true, {{"Green", "2"}});
    int index = -1;
    EXPECT_EQ(catalog.FindEnumerator("Green", index), colour);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(catalog.FindEnumerator("Green", index, colour), light);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(catalog.FindEnumerator("green", index), nullptr);
}

// Each text passes through two stages: constants first, then enumerators on the result.
// Replacement works on whole words and skips quoted text, so "Redish" and "\"Red\"" stay. Values
// of an integer enum are written as numbers, turning 007 into 7; other enum values are put in
// quotes.
TEST_F(CatalogTest, ConstantsAndEnumeratorsAreSubstituted) {
    NewEnum("Colour", 256, false, {{"Red", "ff0000"}});
    NewEnum("Level", 257, true, {{"Low", "007"}, {"High", "-12"}});
    AddConstant("Limit", "Top");
    // Limit holds the name of this constant, so "Limit * 2" becomes "Top * 2" and then "100 * 2".
    // This works because Top comes after Limit in the list.
    AddConstant("Top", "100");
    const struct {
        const char* text;
        const char* constants;
        const char* both;
    } rows[] = {
        {"Red", "Red", "\"ff0000\""},
        {"Redish + Red", "Redish + Red", "Redish + \"ff0000\""},
        {"\"Red\" == Red", "\"Red\" == Red", "\"Red\" == \"ff0000\""},
        {"Low < High", "Low < High", "7 < -12"},
        {"Limit * 2", "100 * 2", "100 * 2"},   // constants in list order: Limit, then Top
        {"x.Top + TopX", "x.100 + TopX", "x.100 + TopX"},
        {"f(\"Limit\", Limit)", "f(\"Limit\", 100)", "f(\"Limit\", 100)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        CString text = r.text;
        catalog.SubstituteConstants(text);
        EXPECT_EQ(text, r.constants);
        catalog.SubstituteEnumValues(text);
        EXPECT_EQ(text, r.both);
    }
}

TEST_F(CatalogTest, ModifiedFlagsMarkModulesAndTheDocument) {
    catalog.SetBaseApdModified(true);
    EXPECT_TRUE(catalog.IsBaseApdModified());
    EXPECT_TRUE(catalog.GetModules().GetCore().IsModified());
    EXPECT_FALSE(catalog.GetModules().GetProject().IsModified());
    catalog.SetProjectApdModified(true);
    EXPECT_TRUE(catalog.GetModules().GetProject().IsModified());
    catalog.SetBaseTpdModified(true);
    catalog.SetProjectTpdModified(true);
    EXPECT_TRUE(catalog.IsBaseTpdModified() && catalog.IsProjectTpdModified());
    // Four setters were called with true, and each gave one notice.
    EXPECT_EQ(nDocumentModified, 4);

    catalog.SetBaseApdModified(false);
    catalog.SetProjectApdModified(false);
    catalog.SetBaseTpdModified(false);
    catalog.SetProjectTpdModified(false);
    EXPECT_EQ(nDocumentModified, 4);   // clearing never marks the document
    EXPECT_FALSE(catalog.GetModules().GetCore().IsModified());
    EXPECT_FALSE(catalog.IsProjectTpdModified());
}

// Of the three lists filled here only the ordinary globals travel in this piece; the polymorphic
// ones and the constants come back empty.
TEST_F(CatalogTest, ProjectFilePieceKeepsTheGlobals) {
    CGlobal* g = AddGlobal(catalog.GetGlobals(), "Speed", kTypeFloat);
    g->m_strInitialValue = "1.5";
    g->m_strDescription = "m/s";
    AddGlobal(catalog.GetPolymorphicGlobals(), "gRole", kTypeString);
    AddConstant("Top", "100");

    const auto bytes = Store([&](CArchive& ar) { catalog.SerializeBehaviorsAndGlobals(ar); });
    CCatalog reread;
    Load(bytes, [&](CArchive& ar) { reread.SerializeBehaviorsAndGlobals(ar); });
    EXPECT_TRUE(reread.GetGlobals().IsEqual(catalog.GetGlobals()));
    EXPECT_TRUE(reread.GetPolymorphicGlobals().IsEmpty());
    EXPECT_TRUE(reread.GetConstants().IsEmpty());
}

TEST_F(CatalogTest, ProjectFilePieceBytes) {
    CGlobal* g = AddGlobal(catalog.GetGlobals(), "g", kTypeInteger);
    g->m_strInitialValue = "1";
    // After the first two numbers come the count 1, then the global's name, type 6, empty
    // description and initial value, in that order.
    EXPECT_EQ(Store([&](CArchive& ar) { catalog.SerializeBehaviorsAndGlobals(ar); }),
              CBytes().I32(-1).I32(20).I32(1).Str("g").I32(6).Str("").Str("1").bytes());

    // Files older than the version marker: no behaviours inline here, then the
    // globals in their first form (no description, old type numbering).
    CFileVersions unknown = CFileVersions::Current();
    unknown.nDqx = -1;
    CCatalog old;
    // The leading 0 is not the -1 marker, so it is read as the behavior count. Then one global
    // follows: name "g", old type 5, value "1". The old type number must come out as kTypeInteger.
    Load(CBytes().I32(0).I32(1).Str("g").I32(5).Str("1").bytes(),
         [&](CArchive& ar) { old.SerializeBehaviorsAndGlobals(ar); }, unknown);
    ASSERT_EQ(old.GetGlobals().GetSize(), 1);
    EXPECT_EQ(old.GetGlobals().GetAt(0)->m_nType, kTypeInteger);
    EXPECT_EQ(old.GetGlobals().GetAt(0)->m_strInitialValue, "1");
}

// The description and the polymorphic global must not appear in the output. In values < and & are
// escaped but quotes are kept. The type numbers differ from those in the project file: a boolean
// is 6 here, while there 6 is an integer.
TEST_F(CatalogTest, XmlSections) {
    CConstant* c = AddConstant("Msg", "\"a<b & c\"", kTypeString);
    c->m_strDescription = "unused";
    CGlobal* g = AddGlobal(catalog.GetGlobals(), "On", kTypeBoolean);
    g->m_strInitialValue = "x<1";
    AddGlobal(catalog.GetPolymorphicGlobals(), "gRole", kTypeString);
    std::ostringstream out;
    catalog.WriteXmlConstants(out);
    catalog.WriteXmlGlobals(out);
    EXPECT_EQ(out.str(),
              "\t\t<constants>\n\t\t\t\t<constant>\n\t\t\t\t\t<name>Msg</name>\n\t\t\t\t\t<type>1</type>\n"
              "\t\t\t\t\t<value>\"a&lt;b &amp; c\"</value>\n\t\t\t\t</constant>\n\t\t</constants>\n"
              "\t\t<globals>\n\t\t\t\t<global>\n\t\t\t\t\t<name>On</name>\n\t\t\t\t\t<type>6</type>\n"
              "\t\t\t\t\t<initial>x&lt;1</initial>\n\t\t\t\t</global>\n\t\t</globals>\n");
}

TEST_F(CatalogTest, HtmlPartSortsTheDocumentedLists) {
    auto action = [](const char* name) {
        auto f = std::make_unique<CFunction>();
        f->m_strName = name;
        return f;
    };
    CModule& project = catalog.GetModules().GetProject();
    project.AddAction(action("walk"));
    project.AddAction(action("Run"));
    catalog.GetModules().GetCore().AddAction(action("Idle"));
    auto imported = std::make_unique<CModule>("Extra");
    // Extra's list is never asked to write itself below, so "Hidden" must not show up in the
    // output.
    imported->AddAction(action("Hidden"));
    catalog.GetModules().AddModule(std::move(imported));

    // Each list writes its declarations sorted by name, whatever the order they were added in.
    std::ostringstream out;
    catalog.GetModules().GetCore().GetActions().WriteHtml(out);
    project.GetActions().WriteHtml(out);
    // Each function has neither description nor parameters, so the same block follows each name.
    const std::string noParams = "<EM>No description.</EM><BR>\n(no parameters)<BR>\n<P>\n";
    EXPECT_EQ(out.str(),
              "<B>Idle</B><BR>\n" + noParams +
              "<B>Run</B><BR>\n" + noParams +
              "<B>walk</B><BR>\n" + noParams);
    EXPECT_EQ(project.GetActions().GetAt(0)->m_strName, "Run");   // the list stays sorted
}

// The built-in Core and Project modules survive, but the project's action and the added Extra
// module are gone.
TEST_F(CatalogTest, DeleteAllKeepsTheTwoLists) {
    catalog.GetModules().GetProject().AddAction(std::make_unique<CFunction>());
    catalog.GetModules().AddModule(std::make_unique<CModule>("Extra"));
    catalog.DeleteAll();
    EXPECT_EQ(catalog.GetCount(), 2);
    EXPECT_EQ(catalog.GetModules().GetModuleCount(), 2);
    EXPECT_EQ(catalog.GetModules().GetProject().GetActions().GetCount(), 0);
}

}  // namespace
