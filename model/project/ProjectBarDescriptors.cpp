// What the descriptor tree asks the project bar about the behaviours before
// and after a change of the hierarchies: the read-only behaviours that would
// have to follow it, and the expressions that name a renamed hierarchy's global.
#include "model/project/ProjectBar.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/ExpressionWords.h"
#include "model/decl/Catalog.h"
#include "model/project/DescriptorValues.h"

namespace {

CString FileTitleOf(const CBehavior* pBehavior) { return pBehavior ? pBehavior->GetFileTitle() : CString(); }

}  // namespace

CString CProjectBar::CPolyHost::FindReadOnlyFollower(const CHierarchyEdit& edit, const CString& strRenamedGlobal) {
    return FileTitleOf(::FindReadOnlyFollower(GetBehaviorComposite(*m_bar.m_pCatalog), edit, strRenamedGlobal));
}

CString CProjectBar::CPolyHost::FindReadOnlyShapeFollower(const CDescriptorShape& before,
                                                          const CDescriptorShape& after) {
    return FileTitleOf(PlanDescriptorFollow(GetBehaviorComposite(*m_bar.m_pCatalog), before, after).pReadOnly);
}

void CProjectBar::CPolyHost::RenameGlobalUses(const CString& strOld, const CString& strNew) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_bar.m_pCatalog);
    int nRenamed = 0;
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
        nRenamed += RenameWordInExpressions(*behaviors.GetBehavior(i), strOld, strNew);
    if (m_bar.m_pHost)
        m_bar.m_pHost->RenameWordInBreakpoints(strOld, strNew);
    if (nRenamed > 0)
        if (CBehaviorListHost* pHost = behaviors.GetHost())
            pHost->RedrawCanvas();
}
