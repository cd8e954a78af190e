/*
 * Holds one fixed table of runtime class records and checks that looking up each record's class
 * name gives back that same record. The check runs on the first call to RegisterSerialClasses;
 * later calls return the stored answer.
 */
#include "model/project/SerialClasses.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/decl/UserType.h"

namespace {

// Taking each record's address makes the linker keep the file that defines it.
const CRuntimeClass* const kSerialClasses[] = {
    RUNTIME_CLASS(CCatalog),       RUNTIME_CLASS(CModuleComposite), RUNTIME_CLASS(CModule),
    RUNTIME_CLASS(CFunction),      RUNTIME_CLASS(CFunctionComposite), RUNTIME_CLASS(CMethod),
    RUNTIME_CLASS(CBehavior),      RUNTIME_CLASS(CBehaviorComposite), RUNTIME_CLASS(CNode),
    RUNTIME_CLASS(CMultiNode),     RUNTIME_CLASS(CCondition),       RUNTIME_CLASS(CConnector),
    RUNTIME_CLASS(CText),          RUNTIME_CLASS(CSubBehavior),
};

}  // namespace

std::span<const CRuntimeClass* const> GetSerialClasses() { return kSerialClasses; }

bool RegisterSerialClasses() {
    static const bool bAll = [] {
        // Comparing pointers instead of testing for null also catches a name that resolves to some
        // other record. The first mismatch settles the answer as false.
        for (const CRuntimeClass* pClass : kSerialClasses)
            if (CRuntimeClass::FromName(pClass->m_lpszClassName) != pClass)
                return false;
        return true;
    }();
    return bAll;
}
