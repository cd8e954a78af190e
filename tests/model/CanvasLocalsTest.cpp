// A canvas's locals: adding, editing and removing them, the behaviour's
// modified flag, and the refusals of a read-only behaviour and of debugging.
#include "model/canvas/CanvasLocals.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/decl/Variable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CanvasLocalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pCanvas = m_behavior.AddPolymorphism(std::make_unique<CNetwork>());
        m_pCanvas->m_pBehavior = &m_behavior;
    }
    void TearDown() override { SetDebugModeFlag(false); }

    static std::unique_ptr<CVariable> Local(const char* name) {
        auto p = std::make_unique<CVariable>();
        p->SetName(name);
        p->SetType(6);
        return p;
    }
    std::vector<CString> Names() const {
        std::vector<CString> names;
        for (int i = 0; i < m_pCanvas->m_locals.GetSize(); ++i)
            names.push_back(m_pCanvas->m_locals.GetAt(i)->GetName());
        return names;
    }
    CString Shown(const char* name) const { return m_pCanvas->m_locals.FindByName(name)->GetDisplayText(); }

    CBehavior m_behavior;
    CNetwork* m_pCanvas = nullptr;
};

}  // namespace

TEST_F(CanvasLocalsTest, AddEditRemoveKeepTheListSortedAndMarkTheBehavior) {
    CCanvasLocals locals(*m_pCanvas);
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        const CLocalsChange change = locals.Add(Local(name));
        ASSERT_FALSE(change.bRefused);
        EXPECT_EQ(change.pAdded->GetName(), CString(name));
    }
    EXPECT_EQ(Names(), (std::vector<CString>{"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(m_behavior.IsModified());

    // A rename moves the local to its place.
    m_behavior.SetModified(false);
    m_pCanvas->m_locals.FindByName("Alpha")->SetName("zeta");
    EXPECT_FALSE(locals.Edited(true).bRefused);
    EXPECT_EQ(Names(), (std::vector<CString>{"beta", "gamma", "zeta"}));
    EXPECT_TRUE(m_behavior.IsModified());

    // Removal by the texts the panel shows; a text no local has is passed over.
    m_behavior.SetModified(false);
    const CLocalsChange removed = locals.Remove({Shown("beta"), "nobody : integer", Shown("zeta")});
    EXPECT_FALSE(removed.bRefused);
    EXPECT_EQ(removed.nRemoved, 2);
    EXPECT_EQ(Names(), (std::vector<CString>{"gamma"}));
    EXPECT_TRUE(m_behavior.IsModified());
}

// Each edit asks the behaviour's state when it runs: a file that became
// read-only since the locals were shown refuses with its text, debugging
// refuses without one, and nothing changes either way.
TEST_F(CanvasLocalsTest, ReadOnlyBehaviorAndDebuggingRefuseEveryEdit) {
    CCanvasLocals locals(*m_pCanvas);
    locals.Add(Local("a"));
    locals.Add(Local("b"));
    const CString a = Shown("a"), b = Shown("b");
    struct Case {
        const char* pWhat;
        std::function<CLocalsChange()> edit;
        const char* pText;
    } cases[] = {
        {"check add", [&] { return locals.CheckAdd(); }, "BTN file is read-only.  Cannot insert new local.   "},
        {"add", [&] { return locals.Add(Local("c")); }, "BTN file is read-only.  Cannot insert new local.   "},
        {"remove one", [&] { return locals.Remove({a}); }, "BTN file is read-only.  Cannot delete local.   "},
        {"remove several", [&] { return locals.Remove({a, b}); },
         "BTN file is read-only.  Cannot delete selection.   "},
        {"edited", [&] { return locals.Edited(true); }, ""},
    };
    for (bool bDebug : {false, true}) {
        SetDebugModeFlag(bDebug);
        m_behavior.SetReadOnly(!bDebug);
        EXPECT_FALSE(locals.MayChange());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.pWhat << (bDebug ? ", debugging" : ", read-only"));
            m_behavior.SetModified(false);
            const CLocalsChange change = c.edit();
            EXPECT_TRUE(change.bRefused);
            EXPECT_EQ(change.strRefusal, CString(bDebug ? "" : c.pText));
            EXPECT_EQ(Names(), (std::vector<CString>{"a", "b"}));
            EXPECT_FALSE(m_behavior.IsModified());
        }
    }
    // Writable again: the same edit goes through.
    SetDebugModeFlag(false);
    m_behavior.SetReadOnly(false);
    EXPECT_EQ(locals.Remove({a}).nRemoved, 1);
}
