/*
 * Gathers the runtime class records of the serialised model classes in one table, hands it out as
 * a span, and checks that looking up each record's class name leads back to that same record.
 */
#include "model/SerialClasses.h"

#include "model/Behavior.h"
#include "model/BehaviorComposite.h"
#include "model/Catalog.h"
#include "model/Condition.h"
#include "model/Connector.h"
#include "model/Function.h"
#include "model/Module.h"
#include "model/Node.h"
#include "model/SubBehavior.h"
#include "model/Text.h"
#include "model/UserType.h"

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

// The lambda runs on the first call and the static keeps its answer, so later calls do not repeat
// the lookups.
bool RegisterSerialClasses() {
    static const bool bAll = [] {
        // Comparing addresses also rejects a name whose lookup finds some other class's record.
        for (const CRuntimeClass* pClass : kSerialClasses)
            if (CRuntimeClass::FromName(pClass->m_lpszClassName) != pClass)
                return false;
        return true;
    }();
    return bAll;
}
