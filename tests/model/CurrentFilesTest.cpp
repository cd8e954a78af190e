// The project in tests/data/project_files/current was written by this version
// of the program: one file of each kind (DQX, BTN, APD, TPD) at the current
// version, with CR LF inside descriptions, texts, comments and string
// constants, and parameters, globals and locals of every type id (built-in
// and user). Reading it must give back exactly what was written (a version
// threshold tied to "the current version" would misread it as an old file),
// and saving it again must write the same bytes.
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/decl/UserType.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "tests/model/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using projtest::CTempDir;

const std::string kFixtureDir = std::string(ORVALENT_TEST_DATA_DIR) + "/project_files/current";
const char* const kFiles[] = {"Current.dqx", "Main.btn", "Project.apd", "Current.tpd"};
// Every built-in type id, then the enumerated type and the class of the file.
const int kTypeIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 64, 65, 66, 67, 256, 257};

class CurrentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* pszFile : kFiles)
            std::filesystem::copy_file(kFixtureDir + "/" + pszFile, (m_temp.Path() + "/" + pszFile).str());
        ASSERT_TRUE(m_bar.OpenProject(PathJoin(m_temp.Path(), "Current.dqx")));
    }

    // The type ids and descriptions of a list read back as written.
    template <class List>
    static void ExpectEveryType(const List& list, const char* pszPrefix, const char* pszDescription) {
        ASSERT_EQ(list.GetSize(), int(std::size(kTypeIds)));
        for (int i = 0; i < list.GetSize(); ++i) {
            const std::string id = std::to_string(kTypeIds[i]);
            SCOPED_TRACE(pszPrefix + id);
            EXPECT_EQ(list.GetAt(i)->GetName(), CString((pszPrefix + id).c_str()));
            EXPECT_EQ(list.GetAt(i)->GetType(), kTypeIds[i]);
            if (pszDescription) {
                EXPECT_EQ(list.GetAt(i)->GetDescription(), CString((pszDescription + ("\r\n" + id)).c_str()));
            }
        }
    }

    CMessageBoxRecorder m_messages;
    CTempDir m_temp;
    CProjectBar m_bar{m_temp.MakeDir("program")};
};

TEST_F(CurrentFiles, DeclarationsKeepTheirLineEndsAndTypes) {
    CCatalog& catalog = m_bar.GetCatalog();
    CModule& project = catalog.GetModules().GetProject();
    CFunction* pEvery = project.GetActions().FindByName("Every");
    ASSERT_NE(pEvery, nullptr);
    EXPECT_EQ(pEvery->GetDescription(), CString("where\r\nto"));
    ExpectEveryType(pEvery->GetParams(), "p", "type");
    CFunction* pNear = project.GetPredicates().FindByName("Near");
    ASSERT_NE(pNear, nullptr);
    EXPECT_EQ(pNear->GetReturnType(), 7);
    EXPECT_EQ(pNear->GetDescription(), CString("close\r\nenough"));
    ASSERT_NE(catalog.GetConstants().FindByName("GREETING"), nullptr);
    EXPECT_EQ(catalog.GetConstants().FindByName("GREETING")->GetDescription(), CString("said\r\nfirst"));
    ExpectEveryType(catalog.GetGlobals(), "g", "global");
}

TEST_F(CurrentFiles, TypesKeepTheirLineEndsAndTypes) {
    CCatalog& catalog = m_bar.GetCatalog();
    auto* pMood = dynamic_cast<CEnumType*>(catalog.FindType("Mood"));
    auto* pPoint = dynamic_cast<CClass*>(catalog.FindType("Point"));
    ASSERT_TRUE(pMood && pPoint);
    EXPECT_EQ(pMood->GetTypeId(), 256);
    EXPECT_EQ(pMood->m_strDescription, CString("how it feels\r\ntoday"));
    EXPECT_EQ(pPoint->GetTypeId(), 257);
    EXPECT_EQ(pPoint->m_strDescription, CString("a place\r\non the map"));
    ASSERT_EQ(pPoint->GetMembers().GetSize(), 1);
    EXPECT_EQ(pPoint->GetMembers().GetAt(0)->GetDescription(), CString("east\r\nwest"));
    CFunction* pTake = pPoint->GetMethods().FindByName("Take");
    ASSERT_NE(pTake, nullptr);
    EXPECT_EQ(pTake->GetDescription(), CString("takes\r\nevery type"));
    ExpectEveryType(pTake->GetParams(), "p", "type");
}

TEST_F(CurrentFiles, BehaviourKeepsItsLineEndsAndTypes) {
    CBehavior* pMain = GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior("Main");
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->GetBtnVersion(), 16);
    ExpectEveryType(pMain->GetParams(), "p", "type");
    CNetwork& net = *pMain->GetPolymorphism(0);
    ExpectEveryType(net.m_locals, "l", "local");
    ASSERT_EQ(net.Texts().GetChildCount(), 1);
    EXPECT_EQ(static_cast<CText*>(net.Texts().GetChild(0))->GetText(), CString("first line\r\nsecond line"));
    const std::vector<CElement*> elements = net.Elements().GetElements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->GetExpression(), CString("Every(1, \"two\r\nlines\")"));
    EXPECT_EQ(elements[0]->m_strComment, CString("checked\r\nby hand"));
    EXPECT_EQ(elements[0]->m_strReminder, CString("ask\r\nagain"));
    EXPECT_EQ(elements[1]->GetExpression(), CString("Near() && l1 == \"a\r\nb\""));
    const std::vector<CConnector*> connectors = net.Connectors().GetConnectors();
    ASSERT_EQ(connectors.size(), 2u);
    EXPECT_EQ(connectors[0]->m_strComment, CString("goes\r\non"));
    ASSERT_EQ(connectors[0]->m_bindings.GetSize(), 1);
    EXPECT_EQ(connectors[0]->m_bindings.GetAt(0)->GetExpression(), CString("\"x\r\ny\""));
}

TEST_F(CurrentFiles, SavingAgainWritesTheSameBytes) {
    const CString strCopy = PathJoin(m_temp.MakeDir("copy"), "Current.dqx");
    ASSERT_TRUE(m_bar.SaveProject(strCopy, PathJoin(m_temp.Path(), "Current.dqx")));
    for (const char* pszFile : kFiles) {
        SCOPED_TRACE(pszFile);
        EXPECT_EQ(projtest::ReadFile(PathJoin(m_temp.Path("copy"), pszFile)),
                  projtest::ReadFile(CString((kFixtureDir + "/" + pszFile).c_str())));
    }
}

}  // namespace
