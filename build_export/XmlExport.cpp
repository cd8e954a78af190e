/*
 * Writes a project as one XML document, and a plain list of its behaviour names. WriteProjectXml
 * first writes the catalog, walking the tree so that the folders nest as the user sees them, then
 * the behaviour names and globals, and last one full record per behaviour. Those records go down
 * from the behaviour through its networks to elements and connectors. Tags are written line by
 * line with fixed indents, so each function must be called at the level its numbers assume. Errors
 * are kept in the stream's state and reported by the function that owns the file.
 */
#include "build_export/XmlExport.h"

#include "build_export/TextOutput.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Binding.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/project/DescriptorHierarchies.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"
#include "model/project/StreamHelpers.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "platform/BETreeCtrl.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

#include <functional>

namespace {

// Writes by length, so the text goes out unformatted, whatever field width the stream has.
void Put(std::ostream& out, const CString& text) { out.write(text.GetString(), text.GetLength()); }

// n tabs, <tag>, the text escaped, </tag>, a line end.
void Element(std::ostream& out, int n, const char* pszTag, const CString& text) {
    WriteIndent(out, n);
    out << '<' << pszTag << '>';
    Put(out, XmlEscape(text));
    out << "</" << pszTag << ">\n";
}

void Element(std::ostream& out, int n, const char* pszTag, int nValue) {
    WriteIndent(out, n);
    out << '<' << pszTag << '>' << nValue << "</" << pszTag << ">\n";
}

void Line(std::ostream& out, int n, const char* pszText) {
    WriteIndent(out, n);
    out << pszText << '\n';
}

// Written next to an element's id wherever a connector refers to one, to say whether the id is
// that of a condition (1) or a node (0).
int ElementType(const CElement* pElement) { return dynamic_cast<const CCondition*>(pElement) ? 1 : 0; }

// Serves nodes and conditions alike; the caller writes the enclosing tag. Only a node gets the
// "final" entry.
void WriteElementXml(std::ostream& out, CElement& element) {
    Element(out, 7, "id", element.m_nId);
    Element(out, 7, "expr", element.GetExpression());
    const CPoint center = element.GetCenter();
    Element(out, 7, "cx", center.x);
    Element(out, 7, "cy", center.y);
    element.m_bindings.WriteXml(out, 7);
    if (const auto* pNode = dynamic_cast<const CNode*>(&element))
        Element(out, 7, "final", pNode->m_bFinal ? 1 : 0);
}

void WriteConnectorXml(std::ostream& out, const CConnector& connector) {
    Line(out, 7, "<connector>");
    Element(out, 8, "id", connector.m_nId);
    Line(out, 8, "<end>");
    if (connector.m_pEnd) {
        Element(out, 9, "id", connector.m_pEnd->m_nId);
        Element(out, 9, "type", ElementType(connector.m_pEnd));
    } else {
        // A loose end has no element to name, so -1 takes the place of the id and the end's
        // position takes the place of the type.
        Element(out, 9, "id", -1);
        Element(out, 9, "x", connector.m_ptEnd.x);
        Element(out, 9, "y", connector.m_ptEnd.y);
    }
    Line(out, 8, "</end>");
    Element(out, 8, "priority", connector.m_nPriority);
    Element(out, 8, "interrupt", connector.m_bInterrupt ? 1 : 0);
    connector.m_bindings.WriteXml(out, 8);
    Line(out, 7, "</connector>");
}

}  // namespace

void WriteDeclarationXml(std::ostream& out, const CFunction& function, int n) {
    const bool bAction = function.IsAction();
    Line(out, n, bAction ? "<action>" : "<predicate>");
    Element(out, n + 1, "name", function.GetName());
    Element(out, n + 1, "id", function.GetId());
    Element(out, n + 1, "descr", function.GetDescription());
    Element(out, n + 1, "core", function.IsCore() ? 1 : 0);
    // Only predicates carry a return type. It passes through SwapTypeIds, as the types of locals
    // do, so the numbers in the file are not the ones held in memory.
    if (!bAction)
        Element(out, n + 1, "ret", CTypeManager::SwapTypeIds(function.GetReturnType()));
    function.WriteXmlParams(out, n + 1);
    Line(out, n, bAction ? "</action>" : "</predicate>");
}

void WriteFolderXml(std::ostream& out, const CCatTreeCtrl& tree, HTREEITEM hItem) {
    if (!tree.ItemExists(hItem))
        return;
    const int nDepth = tree.GetItemDepth(hItem);
    // The indent follows from the depth in the tree: an item at depth 2 is written with 3 tabs and
    // its name with 4. Children lie one level deeper and so indent themselves on the recursive
    // call.
    const int n = nDepth + 1;
    // Modules and folders come out as the same tag, and an empty one is still written.
    if (tree.IsModule(hItem) || tree.IsFolderItem(hItem)) {
        Line(out, n, "<folder>");
        Element(out, nDepth + 2, "name", tree.GetItemText(hItem));
        for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h))
            WriteFolderXml(out, tree, h);
        Line(out, n, "</folder>");
        return;
    }
    if (!tree.IsFunction(hItem))
        return;
    const CFunction* pFunction = tree.GetObjectOfItem(hItem);
    if (!pFunction)
        return;
    // Tested after IsFunction because behaviours count as functions too; without this branch they
    // would be written as full declarations.
    if (tree.IsBehavior(hItem)) {
        // The behaviour's whole record follows in its own section; a folder only names it.
        Line(out, n, "<behavior>");
        Element(out, n + 1, "name", pFunction->GetName());
        Line(out, n, "</behavior>");
        return;
    }
    WriteDeclarationXml(out, *pFunction, n);
}

void WriteNetworkXml(std::ostream& out, const CNetwork& network) {
    Line(out, 4, "<poly>");
    Line(out, 5, "<indices>");
    const CStringArray& indices = network.GetIndices();
    for (int i = 0; i < indices.GetSize(); ++i)
        Element(out, 6, "index", indices[i]);
    Line(out, 5, "</indices>");
    Line(out, 5, "<locals>");
    for (int i = 0; i < network.m_locals.GetSize(); ++i) {
        const CVariable* pLocal = network.m_locals.GetAt(i);
        Line(out, 6, "<local>");
        Element(out, 7, "name", pLocal->GetName());
        Element(out, 7, "type", CTypeManager::SwapTypeIds(pLocal->GetType()));
        Line(out, 6, "</local>");
    }
    Line(out, 5, "</locals>");

    const std::vector<CElement*> elements = network.Elements().GetElements();
    Line(out, 5, "<nodes>");
    const CNode* pInitial = network.Elements().GetInitialNode();
    // -1 stands for a network without an initial node.
    Element(out, 6, "initial", pInitial ? pInitial->m_nId : -1);
    // The elements are one mixed list, walked once for nodes and once for conditions, so each
    // section keeps the list's relative order.
    for (CElement* pElement : elements) {
        if (!dynamic_cast<CNode*>(pElement))
            continue;
        Line(out, 6, "<node>");
        WriteElementXml(out, *pElement);
        Line(out, 6, "</node>");
    }
    Line(out, 5, "</nodes>");
    Line(out, 5, "<conditions>");
    for (CElement* pElement : elements) {
        if (!dynamic_cast<CCondition*>(pElement))
            continue;
        Line(out, 6, "<condition>");
        WriteElementXml(out, *pElement);
        Line(out, 6, "</condition>");
    }
    Line(out, 5, "</conditions>");

    Line(out, 5, "<connectors>");
    for (const CElement* pElement : elements) {
        // Connectors are grouped under the element they leave, and an element with none gets no
        // group.
        if (pElement->m_outgoing.empty())
            continue;
        Line(out, 6, "<start>");
        Element(out, 7, "id", pElement->m_nId);
        Element(out, 7, "type", ElementType(pElement));
        for (const CConnector* pConnector : pElement->m_outgoing)
            WriteConnectorXml(out, *pConnector);
        Line(out, 6, "</start>");
    }
    for (const CConnector* pConnector : network.Connectors().GetConnectors()) {
        // Second half of the connectors: those attached to a start were written above through
        // m_outgoing, so only loose ones remain. This relies on a connector with m_pStart being in
        // that element's list; otherwise it would be missing from the file. Each loose one gets
        // its own group with id -1 and its position.
        if (pConnector->m_pStart)
            continue;
        Line(out, 6, "<start>");
        Element(out, 7, "id", -1);
        Element(out, 7, "x", pConnector->m_ptStart.x);
        Element(out, 7, "y", pConnector->m_ptStart.y);
        WriteConnectorXml(out, *pConnector);
        Line(out, 6, "</start>");
    }
    Line(out, 5, "</connectors>");
    Line(out, 4, "</poly>");
}

void WriteBehaviorXml(std::ostream& out, const CBehavior& behavior) {
    Line(out, 2, "<behavior>");
    Element(out, 3, "name", behavior.GetName());
    Element(out, 3, "descr", behavior.GetDescription());
    Element(out, 3, "exec", behavior.GetExecMode());
    Element(out, 3, "interrupt", behavior.GetInterruptMode());
    behavior.WriteXmlParams(out, 3);
    Line(out, 3, "<polys>");
    for (const auto& pNetwork : behavior.GetPolymorphisms())
        WriteNetworkXml(out, *pNetwork);
    Line(out, 3, "</polys>");
    Line(out, 2, "</behavior>");
}

namespace {

// Keeps the list's order and drops children that are not behaviours. The pointers belong to the
// catalog, so the result is good only while its behaviours stay in place.
std::vector<const CBehavior*> BehaviorsOf(const CCatalog& catalog) {
    std::vector<const CBehavior*> behaviors;
    for (const auto& pChild : catalog.GetBehaviorList().GetChildren())
        if (const auto* pBehavior = dynamic_cast<const CBehavior*>(pChild.get()))
            behaviors.push_back(pBehavior);
    return behaviors;
}

}  // namespace

void WriteProjectXml(std::ostream& out, CProjectBar& bar, const XmlExportProgress& progress) {
    CCatalog& catalog = bar.GetCatalog();
    const CCatTreeCtrl& tree = bar.GetCatalogTree();
    out << "<project>\n";
    Line(out, 1, "<apd>");
    Line(out, 2, "<actions>");
    // A missing root item leaves the section empty, but its tags are still written.
    if (tree.ItemExists(tree.m_hActions))
        for (HTREEITEM h = tree.GetChildItem(tree.m_hActions); h; h = tree.GetNextSiblingItem(h))
            WriteFolderXml(out, tree, h);
    Line(out, 2, "</actions>");
    Line(out, 2, "<predicates>");
    if (tree.ItemExists(tree.m_hPredicates))
        for (HTREEITEM h = tree.GetChildItem(tree.m_hPredicates); h; h = tree.GetNextSiblingItem(h))
            WriteFolderXml(out, tree, h);
    Line(out, 2, "</predicates>");
    catalog.WriteXmlConstants(out);
    bar.GetDescriptors().ExportXml(out);
    Line(out, 1, "</apd>");

    Line(out, 1, "<dqx>");
    Element(out, 2, "main", tree.GetMainBehaviorName());
    Line(out, 2, "<behaviors>");
    if (tree.ItemExists(tree.m_hBehaviors))
        for (HTREEITEM h = tree.GetChildItem(tree.m_hBehaviors); h; h = tree.GetNextSiblingItem(h))
            WriteFolderXml(out, tree, h);
    Line(out, 2, "</behaviors>");
    catalog.WriteXmlGlobals(out);
    // The entry is left out altogether when no path is set, unlike the main behaviour's name,
    // which is written even if empty.
    if (!bar.GetSimPath().IsEmpty())
        Element(out, 2, "sim", bar.GetSimPath());
    Line(out, 1, "</dqx>");

    const std::vector<const CBehavior*> behaviors = BehaviorsOf(catalog);
    for (size_t i = 0; i < behaviors.size(); ++i) {
        Line(out, 1, "<btn>");
        WriteBehaviorXml(out, *behaviors[i]);
        Line(out, 1, "</btn>");
        // Called after each behaviour with the number done: three behaviours give 1, 2 and 3 of 3.
        // Without behaviours it is never called, and refusing at the last one still stops the
        // export.
        if (progress && !progress(i + 1, behaviors.size())) {
            // The bad state travels outwards: WriteUtf8TextFile sees it and marks the stream
            // below, whose writer then reports failure, so ExportXml returns false.
            out.setstate(std::ios::badbit);   // stopped: the document is not written
            return;
        }
    }
    out << "</project>\n";
}

bool ExportXml(CProjectBar& bar, const CString& strPath, CString* pReason, const XmlExportProgress& progress) {
    return WriteUtf8TextFile(strPath, [&](std::ostream& out) { WriteProjectXml(out, bar, progress); }, pReason);
}

CString GetDefaultXmlFileName(const CString& strProjectPath) {
    const CString strTitle = PathFileTitle(strProjectPath);
    // Answers a bare file name without a folder: a project titled Tank gives Tank.xml, and an
    // empty path gives Untitled.xml.
    return (strTitle.IsEmpty() ? CString("Untitled") : strTitle) + ".xml";
}

bool WriteProjectInfo(CProjectBar& bar, const CString& strDirectory, CString* pReason) {
    const std::vector<const CBehavior*> behaviors = BehaviorsOf(bar.GetCatalog());
    // Uses the plain writer, so names go out in their stored bytes and not as UTF-8. One name
    // stands on each line, and a project without behaviours gives an empty file.
    return WriteCrLfTextFile(
        PathJoin(strDirectory, "project_info.txt"),
        [&](std::ostream& out) {
            for (const CBehavior* pBehavior : behaviors) {
                Put(out, pBehavior->GetName());
                out << '\n';
            }
        },
        pReason);
}
