// Extract Behavior: a sub-behaviour frame's contents become a behaviour of
// their own, whose parameters are the variables those contents use.
#include "ui/trees/CatalogTreeCommands.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Binding.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/project/ProjectBar.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <algorithm>

// The selected contents are cloned by writing them to a memory archive and reading them into a
// fresh network; nothing here removes them from the canvas. The catalog is not changed before
// AddBehavior, so each early return of null leaves the project as it was.
CBehavior* CCatTreeCommands::ExtractBehavior(CNetwork& canvas, int nExecMode) {
    if (DebugRefused())
        return nullptr;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot extract behavior.   ");
        m_frame.FocusTree();
        return nullptr;
    }
    CBehavior* pOwner = canvas.m_pBehavior;
    if (!pOwner)
        return nullptr;
    CCatalog& catalog = m_bar.GetCatalog();
    auto pBehavior = std::make_unique<CBehavior>();
    // An owner called Patrol gives SubPatrol, which the catalog alters if that name is already
    // taken.
    pBehavior->SetName(catalog.MakeUniqueDeclName("Sub" + pOwner->GetName()));

    auto pNetwork = std::make_unique<CNetwork>();
    pNetwork->SetIndices(canvas.GetIndices());
    CMemFile file(1024);
    try {
        {
            // The storing archive lives in its own scope so that its buffer is flushed and the
            // archive gone before the file is rewound and read.
            CArchive ar(&file, CArchive::store, 4096);
            canvas.SerializeSelected(ar);
            ar.Close();
        }
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);   // read at the current versions
        pNetwork->SerializeSelected(ar);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return nullptr;
    }
    pNetwork->EnsureInitialNode();
    const CRect bounds = pNetwork->UnionBounds(CRect(), false);
    // Moves the top left corner of the contents to (75, 50): bounds starting at (300, 20) are
    // shifted by -225 and +30. The bounds are measured after EnsureInitialNode, so an initial node
    // added there is counted.
    pNetwork->Offset(75 - bounds.left, 50 - bounds.top, false);
    pNetwork->Connectors().UpdateTwins();
    pNetwork->Connectors().RerouteAll();
    pNetwork->RelinkNodes(catalog);
    pNetwork->ResetIds();
    pNetwork->Select(false);

    // Used parameters first, in the owner's order, then used locals; all in/out.
    CVariableCollection used;
    // Collected from the source canvas by its selection, which must therefore still be the one
    // that was serialized.
    canvas.CollectFromSelection(used, GetCurrentCheckingContext());
    auto isUsed = [&](const CString& strName) {
        return std::any_of(used.GetItems().begin(), used.GetItems().end(),
                           [&](const CVariable* p) { return p && p->GetName() == strName; });
    };
    CVariables<CParam>& params = pBehavior->GetParams();
    for (int i = 0; i < pOwner->GetParams().GetSize(); ++i) {
        const CParam* pParam = pOwner->GetParams().GetAt(i);
        if (!isUsed(pParam->GetName()))
            continue;
        // A copy is made because the direction is changed next, and the owner's own parameter must
        // keep its direction.
        auto pCopy = std::make_unique<CParam>(*pParam);
        pCopy->SetDirection(2);
        params.Add(std::move(pCopy));
    }
    for (int i = 0; i < canvas.m_locals.GetSize(); ++i) {
        const CVariable* pLocal = canvas.m_locals.GetAt(i);
        // A local that shares its name with a parameter already taken over is skipped, so each
        // name is added once and the parameter wins.
        if (!isUsed(pLocal->GetName()) || params.FindByName(pLocal->GetName()))
            continue;
        auto pParam = std::make_unique<CParam>();
        pParam->SetName(pLocal->GetName());
        pParam->SetType(pLocal->GetType());
        pParam->SetDirection(2);
        params.Add(std::move(pParam));
    }

    pBehavior->AddPolymorphism(std::move(pNetwork));
    pBehavior->SetExecMode(nExecMode);
    // Ownership passes to the composite and pBehavior is empty from here on, so the code below
    // works with pAdded.
    CBehavior* pAdded = GetBehaviorComposite(catalog).AddBehavior(std::move(pBehavior));
    const HTREEITEM hOwnerItem = m_tree.FindBehaviorItem(pOwner->GetName());
    // The canvas the frame was extracted from stays shown, its selection put back.
    AddBehaviorItem(hOwnerItem ? m_tree.GetParentItem(hOwnerItem) : m_tree.m_hBehaviors, *pAdded, false);
    m_frame.FocusTree();
    return pAdded;
}
