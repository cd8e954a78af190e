// Files name their classes; an executable that reads them must be able to create
// every one by name, even when its own code never mentions the class.
#include "model/project/SerialClasses.h"

#include <gtest/gtest.h>

#include <string>

TEST(SerialClasses, EveryClassAFileCanNameIsCreatableByName) {
    const char* const names[] = {
        "CBehavior", "CNode",    "CMultiNode", "CCondition",        "CConnector",       "CText",
        "CSubBehavior", "CCatalog", "CModule", "CModuleComposite", "CFunction", "CFunctionComposite",
        "CBehaviorComposite", "CMethod",
    };
    // Registered before anything here runs, not by the call below.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        ASSERT_NE(pClass, nullptr);
        const std::unique_ptr<CObject> pObject = pClass->CreateObject();
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(std::string(pObject->GetRuntimeClass()->m_lpszClassName), name);
    }
    EXPECT_TRUE(RegisterSerialClasses());
    EXPECT_EQ(GetSerialClasses().size(), std::size(names));
}
