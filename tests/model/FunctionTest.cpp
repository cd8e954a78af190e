/*
 * Exercises the tree of declarations: modules hold lists of actions and predicates, and a list may
 * hold further lists. The fixture puts three actions and one predicate in Project and a nested
 * list with Deep in Core, and the tests search, number, copy, sort, print and archive that tree or
 * small ones of their own. Declarations are owned by the list that holds them, so the plain
 * pointers kept here last until removal. The archive tests build the expected or damaged bytes by
 * hand.
 */
#include "DeclTestSupport.h"

#include "model/decl/FunctionNameIndex.h"
#include "model/decl/Module.h"
#include "model/OutputWindow.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Parameters are named p0, p1 and so on, and keep their default type and direction. An id of -1
// stands for none.
std::unique_ptr<CFunction> Decl(const char* name, int returnType, int id, int nParams = 0) {
    auto f = std::make_unique<CFunction>();
    f->m_strName = name;
    f->m_nReturnType = returnType;
    f->m_nId = id;
    for (int i = 0; i < nParams; ++i) {
        auto p = std::make_unique<CParam>();
        p->m_strName.Format("p%d", i);
        f->m_params.Add(std::move(p));
    }
    return f;
}

// "Core" and "Project" with a few actions and predicates spread over nested lists.
class DeclarationTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    // The ids leave a gap on purpose for the numbering tests: actions use 128, 129 and 131, while
    // 130 belongs to the predicate Near.
    DeclarationTest() {
        CModule& project = modules.GetProject();
        pMove = project.AddAction(Decl("Move", -2, 128));
        project.AddAction(Decl("Move1", -2, 129));
        project.AddAction(Decl("Stop", -2, 131));
        project.AddPredicate(Decl("Near", kTypeBoolean, 130, 2));
        auto nested = std::make_unique<CFunctionComposite>();
        // The pointer is read back from the list, as Add has taken the declaration. It stays valid
        // when the list itself moves into Core, since moving a unique_ptr does not move the
        // object.
        pDeep = nested->Add(Decl("Deep", -2, -1)) ? nested->GetAt(0) : nullptr;
        modules.GetCore().GetActions().Add(std::move(nested));
    }
    CModuleComposite& modules = catalog.GetModules();
    CFunction* pMove = nullptr;
    CFunction* pDeep = nullptr;
};

TEST_F(DeclarationTest, ModuleListStartsWithCoreAndProject) {
    ASSERT_EQ(modules.GetModuleCount(), 2);
    EXPECT_EQ(modules.GetModule(0)->m_strName, "Core");
    EXPECT_EQ(modules.GetModule(1)->m_strName, "Project");
    // The catalog's first two children are the same objects its accessors return, not copies.
    EXPECT_EQ(&catalog.GetModules(), catalog.GetAt(0));
    EXPECT_EQ(&catalog.GetBehaviorList(), catalog.GetAt(1));
    EXPECT_EQ(modules.FindModuleOf(pMove), &modules.GetProject());
    EXPECT_EQ(modules.FindModuleOf(pDeep), nullptr);   // not a direct member
    // Three actions in Project plus the nested list in Core make 4; Deep is not counted by itself.
    EXPECT_EQ(modules.CountActions(), 4);              // the nested list counts once
}

// Lookup respects case and descends into nested lists. A free name is returned unchanged, and a
// taken one gets the first number that makes it free: Move1 exists, so Move becomes Move2. Modules
// are numbered by the same rule among themselves.
TEST_F(DeclarationTest, NamesAreFoundExactlyAndMadeUnique) {
    EXPECT_EQ(modules.FindByName("Move"), pMove);
    EXPECT_EQ(modules.FindByName("move"), nullptr);
    EXPECT_EQ(modules.FindByName("Deep"), pDeep);
    EXPECT_EQ(modules.FindByName("Core"), nullptr);   // a composite's own name never matches
    EXPECT_EQ(modules.MakeUniqueDeclName("move"), "move");
    EXPECT_EQ(modules.MakeUniqueDeclName("Move"), "Move2");
    EXPECT_EQ(modules.MakeUniqueDeclName("Move"), "Move2");   // the counter restarts
    EXPECT_EQ(modules.MakeUniqueDeclName("Fresh"), "Fresh");

    EXPECT_EQ(modules.MakeUniqueModuleName("Project"), "Project1");
    modules.AddModule(std::make_unique<CModule>("Project1"));
    EXPECT_EQ(modules.MakeUniqueModuleName("Project"), "Project2");
    EXPECT_EQ(modules.MakeUniqueModuleName("Extra"), "Extra");
    EXPECT_NE(modules.FindModule("Project1"), nullptr);

    // The probe carries nothing but a name, so these checks go by name and ignore parameters and
    // ids.
    CFunction probe;
    probe.m_strName = "Near";
    EXPECT_TRUE(modules.HasPredicate(probe));
    EXPECT_FALSE(modules.HasAction(probe));
    EXPECT_TRUE(catalog.IsPredicateDefined(probe));
    probe.m_strName = "Deep";
    // Deep is found although it sits in a list inside Core's actions.
    EXPECT_TRUE(catalog.IsActionDefined(probe));
    EXPECT_FALSE(catalog.IsBehaviorDefined(probe));
}

// The name index finds what FindByName finds: exact names, nested lists, the
// first of two equal names, never a composite's own name.
TEST_F(DeclarationTest, TheNameIndexFindsWhatFindByNameFinds) {
    // A second Move, in Core, which comes before Project.
    CFunction* pCoreMove = modules.GetCore().AddAction(Decl("Move", -2, 140));
    ASSERT_NE(pCoreMove, nullptr);
    // The index is built after the second Move is in place, so it has two equal names to choose
    // between.
    const CFunctionNameIndex index(catalog);
    for (const char* pszName : {"Move", "move", "Move1", "Deep", "Near", "Core", "Project", "Absent"}) {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(index.Find(pszName), catalog.FindByName(pszName));
    }
    // Core comes first in the module list, so its Move wins. Checking the pointer also catches the
    // case where both lookups agree on the wrong one.
    EXPECT_EQ(index.Find("Move"), pCoreMove);
}

// The flag chooses the actions when true and the predicates when false, and each kind has its own
// set of used ids. GetFreeId returns the first unused id from the start value up. AssignId keeps
// the wanted id if it is unused in that kind and otherwise falls back to that search.
TEST_F(DeclarationTest, IdsArePerKind) {
    EXPECT_EQ(modules.GetFreeId(128, true), 130);    // 130 is a predicate's
    EXPECT_EQ(modules.GetFreeId(128, false), 128);
    EXPECT_EQ(modules.GetFreeId(0, true), 0);        // -1 is never collected
    EXPECT_EQ(modules.AssignId(128, 5, false), 5);   // below the start, but free
    // Near already has 130, so the search from 128 answers, and no predicate uses 128.
    EXPECT_EQ(modules.AssignId(128, 130, false), 128);
    EXPECT_EQ(modules.AssignId(128, 140, true), 140);
    // Move1 has 129. From 128 the search passes 128 and 129 and stops at 130.
    EXPECT_EQ(modules.AssignId(128, 129, true), 130);

    // A file may hold the largest id; there is nothing above it.
    modules.GetProject().AddAction(Decl("Last", -2, INT_MAX));
    // Counting on from INT_MAX would overflow, so -1 reports that no id is left.
    EXPECT_EQ(modules.GetFreeId(INT_MAX, true), -1);
    EXPECT_EQ(modules.GetFreeId(INT_MAX - 1, true), INT_MAX - 1);
}

TEST_F(DeclarationTest, TextsOfADeclaration) {
    auto none = Decl("Wait", -2, 1);
    auto three = Decl("Go", -2, 2, 3);
    EXPECT_EQ(none->GetCallTemplate(), "Wait()");
    // The template has one asterisk for each parameter.
    EXPECT_EQ(three->GetCallTemplate(), "Go(*,*,*)");
    EXPECT_EQ(none->GetDisplayName(), "Wait");
    EXPECT_EQ(modules.FindByName("Near")->GetDisplayName(), "Near : boolean");

    auto predicate = Decl("Count", kTypeInteger, 3);
    // The second argument loosens the match between numbers: an integer result passes for a float
    // with it and not without it. A string is refused even then, and any type is accepted without
    // it.
    EXPECT_TRUE(predicate->AcceptsType(kTypeInteger, false));
    EXPECT_TRUE(predicate->AcceptsType(kTypeFloat, true));
    EXPECT_FALSE(predicate->AcceptsType(kTypeFloat, false));
    EXPECT_TRUE(predicate->AcceptsType(kTypeAny, false));
    EXPECT_FALSE(predicate->AcceptsType(kTypeString, true));
    EXPECT_FALSE(none->AcceptsType(kTypeInteger, true));
}

TEST_F(DeclarationTest, RemoveDeletesAndDetachKeeps) {
    // Remove reaches into nested lists: Deep is two levels below the module.
    EXPECT_TRUE(modules.Remove(pDeep));
    EXPECT_EQ(modules.FindByName("Deep"), nullptr);
    // Deep has been destroyed by now, so the repeated call may compare the address but must not
    // follow it.
    EXPECT_FALSE(modules.Remove(pDeep));

    // Detach takes the declaration out of the tree and hands over ownership of the same object,
    // without copying it.
    std::unique_ptr<CFunction> kept = modules.Detach(pMove);
    ASSERT_EQ(kept.get(), pMove);
    EXPECT_EQ(kept->m_strName, "Move");
    EXPECT_EQ(modules.FindByName("Move"), nullptr);

    // A plain declaration takes no children and the caller keeps the child.
    auto child = Decl("x", -2, 1);
    // The move is just an offer: Add empties the pointer when it accepts the child. After a
    // refusal the caller still owns it, and the child is not lost.
    EXPECT_FALSE(kept->Add(std::move(child)));
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(kept->Remove(child.get()));

    // Core is a fixed part of the list and cannot be removed, unlike a module added later.
    EXPECT_FALSE(modules.RemoveModule(&modules.GetCore()));
    CModule* extra = modules.AddModule(std::make_unique<CModule>("Extra"));
    EXPECT_TRUE(modules.RemoveModule(extra));
    EXPECT_EQ(modules.GetModuleCount(), 2);
}

// Each copy gets parameters of its own, so changing one side leaves the other as it was. Equality
// covers the parameters' directions and the core flag as well as the name.
TEST_F(DeclarationTest, CopiesAreDeepAndEqual) {
    CFunction* pNear = modules.FindByName("Near");
    pNear->m_strDescription = "close";
    CFunction copy(*pNear);
    EXPECT_TRUE(copy.IsEqual(*pNear));
    EXPECT_NE(copy.m_params.GetAt(0), pNear->m_params.GetAt(0));
    copy.m_params.GetAt(1)->m_nDirection = 2;
    EXPECT_FALSE(copy.IsEqual(*pNear));
    // Assignment must replace the changed parameters, not add to them.
    copy = *pNear;
    EXPECT_TRUE(copy.IsEqual(*pNear));
    copy.m_bCore = 1;
    EXPECT_FALSE(copy.IsEqual(*pNear));

    CModuleComposite clone(modules);
    EXPECT_EQ(clone.GetModuleCount(), 2);
    // The clone's Project has to be its own module. A pointer carried over from the source would
    // let edits to the clone reach the original.
    EXPECT_EQ(&clone.GetProject(), clone.GetModule(1));
    CFunction* pCloneMove = clone.FindByName("Move");
    ASSERT_NE(pCloneMove, nullptr);
    EXPECT_NE(pCloneMove, pMove);
    // The owner is looked up by the declaration's address, so a declaration belongs to the modules
    // of its own tree.
    EXPECT_EQ(clone.FindModuleOf(pCloneMove), &clone.GetProject());
    EXPECT_NE(clone.FindByName("Deep"), nullptr);
}

// Names that are equal without regard to case keep the order they were added in, so sorting again
// changes nothing.
TEST_F(DeclarationTest, SortingIsCaseInsensitiveAndRepeatable) {
    CFunctionComposite list;
    for (const char* name : {"beta", "Alpha", "alpha", "Gamma", "alpha"})
        list.Add(Decl(name, -2, -1));
    // Two entries are spelled alpha, so the texts cannot tell them apart. The address shows that
    // the earlier one stays ahead: it moves from index 2 to index 1, behind Alpha.
    CFunction* firstLower = list.GetAt(2);
    list.SortByName();
    std::vector<std::string> order;
    for (const auto& c : list.GetChildren())
        order.push_back(c->m_strName.str());
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha", "alpha", "beta", "Gamma"}));
    EXPECT_EQ(list.GetAt(1), firstLower);
}

TEST_F(DeclarationTest, CompiledRecordsAreSortedWithPublishedTypes) {
    CModule& project = modules.GetProject();
    CFunction* pNear = project.GetPredicates().FindByName("Near");
    // The first parameter gets a known type and the second a number that no type has, so one
    // record shows both outcomes.
    pNear->m_params.GetAt(0)->m_nType = kTypeTable;
    pNear->m_params.GetAt(1)->m_nType = 999;
    pNear->m_params.GetAt(1)->m_nDirection = 1;
    COutputPage& build = GetBuildPage();
    // The build page is shared, so lines left by earlier work would spoil the count below.
    build.Clear();
    int nErrors = 0, nWarnings = 0;
    std::ostringstream out;
    project.GetActions().WriteCompiled(out, Env(), nErrors, nWarnings);
    project.GetPredicates().WriteCompiled(out, Env(), nErrors, nWarnings);
    // A name is preceded by its length, so Move1 is written as 5 Move1, followed by its id. A
    // parameter line gives length, name, type and direction. The unknown type 999 comes out as -4
    // and the record is still written in full.
    EXPECT_EQ(out.str(),
              "\t4 Move 128\n\t\tParameters 0\n"
              "\t5 Move1 129\n\t\tParameters 0\n"
              "\t4 Stop 131\n\t\tParameters 0\n"
              "\t4 Near 130\n\t\tParameters 2\n\t\t\t2 p0 8 0\n\t\t\t2 p1 -4 1\n");
    EXPECT_EQ(nErrors, 1);
    EXPECT_EQ(nWarnings, 0);
    ASSERT_EQ(build.GetLineCount(), 1);
    EXPECT_EQ(build.GetLine(0).strText, "ERROR: Parameter 'p1' has unknown user-defined type.");
    // The line carries a link that names the parameter, so the message can lead back to its
    // source.
    ASSERT_NE(build.GetLineLink(0), nullptr);
    EXPECT_EQ(build.GetLineLink(0)->nKind, 20);
    EXPECT_EQ(build.GetLineLink(0)->strObject, "p1");

    build.Clear();
    // The error count runs on from the first part: Near's unknown return type raises it from 1 to
    // 2, and Move, which returns nothing, adds neither an error nor a line.
    pNear->m_nReturnType = 400;
    pNear->CheckSimReturnType(Env(), nErrors);
    pMove->CheckSimReturnType(Env(), nErrors);
    EXPECT_EQ(nErrors, 2);
    ASSERT_EQ(build.GetLineCount(), 1);
    EXPECT_EQ(build.GetLine(0).strText, "ERROR: predicate 'Near' has an unknown user-defined type as a return value.");
    build.Clear();
}

// The first form shows everything: type, id, escaped description and one table row per parameter.
// The untouched type of p1 appears as integer, the default, and direction 2 as in/out.
TEST_F(DeclarationTest, HtmlForms) {
    CFunction* pNear = modules.FindByName("Near");
    pNear->m_nReturnType = kTypeInteger;
    pNear->m_strDescription = "a<b & c";
    pNear->m_params.GetAt(0)->m_nType = kTypeBoolean;
    pNear->m_params.GetAt(1)->m_nDirection = 2;
    std::ostringstream html;
    pNear->WriteHtml(html);
    EXPECT_EQ(html.str(),
              "<B>Near : integer</B> (id=130)<BR>\n<EM>a&lt;b & c</EM><BR>\n"
              "<TABLE border cellspacing=0 cellpadding=2>\n"
              "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>p0</TD>\n\t<TD>boolean [in]</TD>\n"
              "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
              "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>p1</TD>\n\t<TD>integer [in/out]</TD>\n"
              "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
              "</TABLE>\n");
    std::ostringstream plain;
    // Each missing part has its own form: no type, no id for -1, a stock description and a note in
    // place of the table.
    Decl("Idle", -2, -1)->WriteHtml(plain);
    EXPECT_EQ(plain.str(), "<B>Idle</B><BR>\n<EM>No description.</EM><BR>\n(no parameters)<BR>\n");
}

// A creatable class that is no declaration, to stand where one is expected.
class CNotADeclaration : public CObject {
    DECLARE_SERIAL(CNotADeclaration)
};
// Registering the class lets the archive create it by name, so the refusal has to come from the
// type check and not from an unknown name.
IMPLEMENT_SERIAL(CNotADeclaration, CObject, 0)

CBytes ClassRecord(const std::string& name) {
    CBytes b;
    // This is how a class is introduced the first time it appears in an archive: the new-class
    // tag, its schema number, then the name's length and characters.
    b.Word(0xFFFF).Word(0).Word(uint16_t(name.size())).Raw(name);
    return b;
}

// The expected bytes are put together by hand, so a change in the format is noticed even if
// writing and reading change together.
TEST_F(DeclarationTest, CompositeRecordUsesTheObjectProtocol) {
    CFunctionComposite one;
    one.Add(Decl("Go", -2, 130));
    const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&one); });
    CBytes expected = ClassRecord("CFunctionComposite");
    // The number of children comes first, and each child follows as an object with its own class
    // record.
    expected.I32(1);
    CBytes tail = ClassRecord("CFunction");
    // The record starts with the name and the parameter count and ends with the id.
    tail.Str("Go").I32(0).Str("").I32(0).I32(130);   // no return type: it is not archived
    std::vector<uint8_t> all = expected.bytes();
    all.insert(all.end(), tail.bytes().begin(), tail.bytes().end());
    EXPECT_EQ(bytes, all);
}

// The tree mixes plain declarations, a method and lists three levels deep, so reading has to
// restore each child's class as well as its place.
TEST_F(DeclarationTest, NestedCompositesRoundTrip) {
    CFunctionComposite root;
    root.Add(Decl("A", -2, 1, 1));
    auto inner = std::make_unique<CFunctionComposite>();
    inner->Add(Decl("B", kTypeString, 2));
    auto method = std::make_unique<CMethod>();
    method->m_strName = "m";
    method->m_bStatic = 1;
    method->m_nReturnType = kTypeFloat;
    inner->Add(std::move(method));
    auto innermost = std::make_unique<CFunctionComposite>();
    innermost->Add(Decl("C", -2, 3));
    inner->Add(std::move(innermost));
    root.Add(std::move(inner));
    root.Add(Decl("D", -2, 4));

    const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&root); });
    std::unique_ptr<CFunctionComposite> reread;
    Load(bytes, [&](CArchive& ar) {
        reread = ar.ReadNewObject<CFunctionComposite>();
        ar.CheckAllAdopted();
    });
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->GetCount(), 3);
    auto* pInner = dynamic_cast<CFunctionComposite*>(reread->GetAt(1));
    ASSERT_NE(pInner, nullptr);
    ASSERT_EQ(pInner->GetCount(), 3);
    // The cast succeeds only if the child was created from its stored class and not as a plain
    // declaration.
    auto* pMethod = dynamic_cast<CMethod*>(pInner->GetAt(1));
    ASSERT_NE(pMethod, nullptr);
    EXPECT_EQ(pMethod->m_bStatic, 1);
    EXPECT_EQ(pMethod->m_nReturnType, kTypeVoid);   // the declaration record has no return type
    EXPECT_TRUE(reread->FindByName("C") != nullptr);
    EXPECT_TRUE(reread->GetAt(0)->IsEqual(*root.GetAt(0)));
    // Writing the tree again and comparing bytes covers the stored fields that are not checked one
    // by one.
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(reread.get()); }), bytes);
}

// The archive numbers classes and objects together as they appear: 1 is the list class, 2 the
// list, 3 the CFunction class and 4 the first function. A bare 4 therefore names Go a second time,
// and a bare 2 names the list itself. Both would give an object two owners or make it its own
// child.
TEST_F(DeclarationTest, DamagedCompositeRecordsAreRefused) {
    const CBytes head = ClassRecord("CFunctionComposite");
    // The head is copied for each case, since appending changes the buffer.
    auto withHead = [&](const CBytes& body) { return CBytes(head).Append(body).bytes(); };
    CBytes go = ClassRecord("CFunction");
    go.Str("Go").I32(0).Str("").I32(0).I32(1);
    CBytes hugeParams = ClassRecord("CFunction");
    hugeParams.Str("Go").I32(0x10000000);
    std::vector<uint8_t> truncated = withHead(CBytes().I32(1).Append(go));
    // The record ends with a four-byte id, so cutting three bytes leaves it incomplete.
    truncated.resize(truncated.size() - 3);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"huge count", withHead(CBytes().I32(0x40000000))},
        {"unknown class", withHead(CBytes().I32(1).Append(ClassRecord("CNoSuchClass")))},
        {"not a declaration", withHead(CBytes().I32(1).Append(ClassRecord("CNotADeclaration")))},
        {"null child", withHead(CBytes().I32(1).Word(0))},
        {"listed twice", withHead(CBytes().I32(2).Append(go).Word(4))},   // one owner only
        {"contains itself", withHead(CBytes().I32(1).Word(2))},
        {"huge parameter count", withHead(CBytes().I32(1).Append(hugeParams))},
        {"truncated", truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The error has to arrive as an archive exception, whatever the damage, so that callers
        // can handle it in one place.
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { ar.ReadNewObject<CFunctionComposite>(); }), CArchiveException);
    }
    // A composite nested in itself past any sane depth.
    CBytes deep = head;
    // Each turn adds a list with one child. The tag 0x8001 is the class reference bit with index
    // 1, so the class name is not repeated.
    deep.I32(1);
    for (int i = 0; i < 5000; ++i)
        deep.Word(0x8001).I32(1);   // the class read first, again
    // A composite inside one that is still being read.
    CBytes cycle = head;
    // The inner list names object 2, the outer one, as its child while the outer one is still
    // being read.
    cycle.I32(1).Word(0x8001).I32(1).Word(2);
    EXPECT_THROW(Load(deep.bytes(), [&](CArchive& ar) { ar.ReadNewObject<CFunctionComposite>(); }), CArchiveException);
    EXPECT_THROW(Load(cycle.bytes(), [&](CArchive& ar) { ar.ReadNewObject<CFunctionComposite>(); }), CArchiveException);
}

// The state of each module's file on disk is carried over to the module, and a box warns when a
// module with unsaved changes turns out to be read-only.
TEST_F(DeclarationTest, ModuleFilesReadOnlyState) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("decl-ro-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream((dir / "Project.apd").string()) << "12\n";
    std::ofstream((dir / "Extra.apd").string()) << "12\n";
    ::chmod((dir / "Project.apd").c_str(), 0444);
    CModule* extra = modules.AddModule(std::make_unique<CModule>("Extra"));
    // The flag is set beforehand, so a check that treated a missing file as writable would clear
    // it and be noticed.
    modules.AddModule(std::make_unique<CModule>("Missing"))->SetReadOnly(true);
    modules.AddModule(std::make_unique<CModule>("../Extra"));
    // Without unsaved changes there would be no warning for Project.
    modules.GetProject().SetModified(true);

    // The recorder has to exist before the check runs, as it collects the boxes for the assertions
    // below.
    CMessageBoxRecorder boxes;
    bool bProjectReadOnly = false;
    modules.CheckReadOnlyFiles(CString(dir.string()), &bProjectReadOnly);
    EXPECT_TRUE(bProjectReadOnly);
    EXPECT_TRUE(modules.GetProject().IsReadOnly());
    EXPECT_FALSE(extra->IsReadOnly());
    EXPECT_TRUE(modules.FindModule("Missing")->IsReadOnly());   // a missing file changes nothing
    EXPECT_FALSE(modules.FindModule("../Extra")->IsReadOnly());
    // Project is both modified and read-only. Missing is read-only but unmodified, so it gives no
    // second box.
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text,
              "WARNING: Modified 'Project' APD file is now read-only.   \nYou won't be able to save the changes.");

    modules.SetAllModified(false);
    EXPECT_FALSE(modules.GetProject().IsModified());
    ::chmod((dir / "Project.apd").c_str(), 0644);
    fs::remove_all(dir);
}

}  // namespace
