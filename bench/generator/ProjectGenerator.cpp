/*
 * Builds a project in a CProjectBar from a shape and a seed: first the Point class, then the
 * declarations, then the behaviours, because the canvas expressions are plain text naming what the
 * earlier steps declared. CDeclNames carries the declared counts to CCanvasFiller, which picks
 * names by an index below those counts. One CSeededRandom runs through all canvases of a project
 * in turn, so an added or moved draw changes what is drawn after it. A filler places its elements
 * first, then connects them, then frames them, and adds its totals to counts that its caller
 * holds.
 */
#include "bench/generator/ProjectGenerator.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "model/project/DescriptorHierarchies.h"
#include "model/project/ProjectBar.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A small generator of our own, so that a seed gives the same project with
// every standard library.
class CSeededRandom {
public:
    // The product is taken in 64 bits, and the added 1 gives seed 0 a starting state other than
    // zero.
    explicit CSeededRandom(uint32_t nSeed) : m_nState(nSeed * 0x9E3779B97F4A7C15ull + 1) {}
    // 0 .. n-1 (n > 0).
    int Below(int n) {
        // The state moves by a fixed step and the mixing works on a copy, so the state depends
        // only on the seed and the number of draws so far.
        m_nState += 0x9E3779B97F4A7C15ull;
        uint64_t z = m_nState;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // The remainder is taken on the unsigned value, so the result cannot be negative.
        return int((z ^ (z >> 31)) % uint64_t(n));
    }

private:
    uint64_t m_nState;
};

CString Num(int n) {
    return CString(std::to_string(n).c_str());
}

// Global kinds, by index: integer, float, boolean, string.
constexpr int kGlobalKinds = 4;
// The order is a contract: global g<i> has kind i % kGlobalKinds, and Global() asks for a kind by
// its index here.
const int kGlobalTypes[kGlobalKinds] = {kTypeInteger, kTypeFloat, kTypeBoolean, kTypeString};

constexpr int kColumns = 8;   // a project's canvases; a single large canvas says its own

// How many of each declaration exist. Names are built from an index, so a number below the count
// is enough to name something declared; the counts must stay above zero because they become the
// range of a random draw.
struct CDeclNames {
    int nActions = 0;
    int nPredicates = 0;
    int nGlobals = 0;   // a multiple of kGlobalKinds
    int nBehaviors = 0;
};

// Parameters are appended, so the order of the calls is the order of the arguments in the
// generated expressions.
void AddParam(CFunction& decl, const char* pszName, int nType, int nDirection = CParam::in) {
    auto pParam = std::make_unique<CParam>();
    pParam->SetName(pszName);
    pParam->SetType(nType);
    pParam->SetDirection(nDirection);
    decl.GetParams().Add(std::move(pParam));
}

std::unique_ptr<CFunction> MakeDecl(const CString& strName, int nId, int nReturn) {
    auto pDecl = std::make_unique<CFunction>();
    pDecl->SetName(strName);
    pDecl->SetId(nId);
    pDecl->SetReturnType(nReturn);
    pDecl->SetDescription("generated\r\nfor the benchmarks");
    return pDecl;
}

// Point (x, y float) and its Length() method; classes are switched on.
void AddPointClass(CProjectBar& bar) {
    CTypeManager& types = bar.GetTypeManager();
    auto pPoint = std::make_unique<CClass>();
    pPoint->SetName("Point");
    pPoint->SetJavaName("geo.Point");
    // The class must be known to the type manager before AddDeclarations looks up "Point" for
    // gTarget and before the canvases give their local p this type.
    pPoint->m_nTypeId = types.AddClassType("Point", "geo.Point", false);
    for (const char* pszMember : {"x", "y"}) {
        auto pMember = std::make_unique<CMemberVariable>();
        pMember->SetName(pszMember);
        pMember->SetType(kTypeFloat);
        pPoint->GetMembers().Add(std::move(pMember));
    }
    auto pLength = std::make_unique<CMethod>();
    pLength->SetName("Length");
    pLength->SetReturnType(kTypeFloat);
    pPoint->AddMethod(std::move(pLength));
    bar.GetCatalog().AddType(std::move(pPoint));
    // Changes one field in a copy of the current settings, so that applying it leaves the others
    // as they were.
    CProjectSettings settings = bar.GetSettings();
    settings.bEnableClasses = 1;
    bar.ApplySettings(settings);
}

// Actions Action<i>(target integer, speed float), Say(text string) and
// Aim(x float, y float); predicates IsDone() and Near<i>(d integer), boolean; globals g<i>
// by kind, gTarget (a Point) and the constant MAX. The hierarchy "Empty" gives
// the polymorphic global gEmpty.
CDeclNames AddDeclarations(CProjectBar& bar, const CGeneratedShape& shape) {
    CCatalog& catalog = bar.GetCatalog();
    CModule& project = catalog.GetModules().GetProject();
    CDeclNames names;
    names.nActions = std::max(1, shape.nDeclarations);
    names.nPredicates = std::max(1, shape.nDeclarations / 10);
    // Rounds down to whole groups of four with at least one group, so each kind has equally many
    // globals: 100 stays 100, 10 becomes 8 and 3 becomes 4.
    names.nGlobals = kGlobalKinds * std::max(1, shape.nGlobals / kGlobalKinds);
    names.nBehaviors = std::max(1, shape.nBehaviors);
    // One counter runs through actions and predicates, so no two share an id. With 100 actions
    // they take 128 to 227, Say 228, Aim 229, IsDone 230, and Near0 starts at 231.
    int nId = 128;
    for (int i = 0; i < names.nActions; ++i) {
        auto pDecl = MakeDecl("Action" + Num(i), nId++, kTypeVoid);
        AddParam(*pDecl, "target", kTypeInteger);
        AddParam(*pDecl, "speed", kTypeFloat);
        project.AddAction(std::move(pDecl));
    }
    auto pSay = MakeDecl("Say", nId++, kTypeVoid);
    AddParam(*pSay, "text", kTypeString);
    project.AddAction(std::move(pSay));
    auto pAim = MakeDecl("Aim", nId++, kTypeVoid);
    AddParam(*pAim, "x", kTypeFloat);
    AddParam(*pAim, "y", kTypeFloat);
    project.AddAction(std::move(pAim));
    project.AddPredicate(MakeDecl("IsDone", nId++, kTypeBoolean));
    for (int i = 0; i < names.nPredicates; ++i) {
        auto pDecl = MakeDecl("Near" + Num(i), nId++, kTypeBoolean);
        AddParam(*pDecl, "d", kTypeInteger);
        project.AddPredicate(std::move(pDecl));
    }
    const int nPoint = bar.GetTypeManager().GetTypeId("Point");
    for (int i = 0; i < names.nGlobals; ++i) {
        auto pGlobal = std::make_unique<CGlobal>();
        pGlobal->SetName("g" + Num(i));
        pGlobal->SetType(kGlobalTypes[i % kGlobalKinds]);
        // The initial value has to suit the kind: kind 3 gets a quoted string, kind 2 false, and
        // the two number kinds 0.
        pGlobal->SetInitialValue(i % kGlobalKinds == 3 ? CString("\"none\"") : CString(i % 4 == 2 ? "false" : "0"));
        catalog.GetGlobals().Add(std::move(pGlobal));
    }
    auto pTarget = std::make_unique<CGlobal>();
    pTarget->SetName("gTarget");
    pTarget->SetType(nPoint);
    catalog.GetGlobals().Add(std::move(pTarget));
    auto pMax = std::make_unique<CConstant>();
    pMax->SetName("MAX");
    pMax->SetType(kTypeInteger);
    pMax->SetInitialValue("100");
    catalog.GetConstants().Add(std::move(pMax));
    // As the Insert commands leave them: in the catalog tree, in name order.
    CCatTreeCtrl& tree = bar.GetCatalogTree();
    tree.AddGlobalItems();
    tree.SortItemChildren(tree.m_hGlobals);
    tree.AddConstantItems();
    tree.SortItemChildren(tree.m_hConstants);
    return names;
}

// Behaviour 0 is the one a new project may already hold, and the canvases never call it:
// RectangleCall() draws from 1 upwards.
CString BehaviorName(int b) {
    return b == 0 ? CString("Main") : "Behavior" + Num(b);
}

// Writes the expressions of one canvas; the generator's state is the seed.
class CCanvasFiller {
public:
    // Keeps references to the network, names, random generator and counts, so all four must
    // outlive the filler. The generator and counts are shared with the canvases filled before and
    // after.
    CCanvasFiller(CNetwork& net, const CDeclNames& names, int nBehavior, CSeededRandom& random,
                  CGeneratedCounts& counts, int nColumns = kColumns, int nLabelBase = 0)
        : m_net(net), m_names(names), m_nBehavior(nBehavior), m_random(random), m_counts(counts),
          m_nColumns(nColumns), m_nLabelBase(nLabelBase) {}

    void Fill(int nElements) {
        AddLocals();
        std::vector<CElement*> elements;
        for (int i = 0; i < nElements; ++i)
            elements.push_back(AddElement(i, i == nElements - 1));
        // Rounds up to whole rows: 100 elements in 8 columns give 107 / 8 = 13 rows, the last one
        // partly filled.
        const int nRows = (nElements + m_nColumns - 1) / m_nColumns;
        for (int i = 0; i + 1 < nElements; ++i) {
            // Chains each element to the next, so the last one is reachable from the first.
            Connect(elements[size_t(i)], elements[size_t(i + 1)]);
            if (IsConditionSlot(i) && i % 2 == 1) {
                // Back to the rectangle before: a twin pair, taken first half the time.
                CConnector* pBack = Connect(elements[size_t(i)], elements[size_t(i - 1)]);
                // The draw happens only for these pairs, at i = 1, 3, 11, 13, 21, 23 and so on;
                // otherwise the connector keeps the priority it got when added.
                if (m_random.Below(2) == 0)
                    elements[size_t(i)]->SetConnectorPriority(pBack, 1);
            }
            // Picks elements 12, 37, 62, 87 and so on, which all sit in rectangle slots.
            if (i % 25 == 12 && !IsConditionSlot(i))
                Connect(elements[size_t(i)], elements[size_t(i)]);   // a loop
        }
        // Frames start at 5, 25, 45 and so on while three elements remain; a canvas of six or
        // seven elements gets none. The connectors must exist by now, since a frame takes in those
        // between its elements.
        for (int i = 5; i + 2 < nElements; i += 20)
            AddFrame(elements, i);
        // Both texts stand just below the last row, at y = 1450 for 13 rows, and the height set
        // next leaves room for them: 1430 + 300 = 1730.
        AddText(CPoint(20, 20 + kGeneratedStepY * nRows));
        AddText(CPoint(20 + kGeneratedStepX * 4, 20 + kGeneratedStepY * nRows));
        m_net.m_nWidth = m_nColumns * kGeneratedStepX + 200;
        m_net.m_nHeight = std::max(1000, kGeneratedStepY * nRows + 300);
        m_counts.nElements += nElements;
    }

private:
    // In each five elements the second and fourth are conditions, so a condition always has a
    // rectangle before it and never another condition.
    static bool IsConditionSlot(int i) { return i % 5 == 1 || i % 5 == 3; }

    void AddLocals() {
        const struct { const char* name; int type; } locals[] = {
            {"n", kTypeInteger}, {"speed", kTypeFloat}, {"label", kTypeString}};
        for (const auto& local : locals) {
            auto pLocal = std::make_unique<CVariable>();
            pLocal->SetName(local.name);
            pLocal->SetType(local.type);
            m_net.m_locals.Add(std::move(pLocal));
        }
        auto pPoint = std::make_unique<CVariable>();
        pPoint->SetName("p");
        // The filler has no type manager to ask, so p takes the first project class id. The
        // expressions use p.x and p.y, so this must be Point, which GenerateProject adds before
        // any other class.
        pPoint->SetType(kFirstProjectUserType);
        m_net.m_locals.Add(std::move(pPoint));
    }

    CString Global(int nKind) {
        // Draws a group of four and steps to the wanted kind in it: group 7 with kind 1 gives g29,
        // a float since 29 % 4 is 1.
        return "g" + Num(kGlobalKinds * m_random.Below(m_names.nGlobals / kGlobalKinds) + nKind);
    }

    CString RectangleCall(int i) {
        switch (m_random.Below(4)) {
        case 0:
            return "Action" + Num(m_random.Below(m_names.nActions)) + "(n + " + Num(i) + ", speed * 1.5)";
        case 1:
            return "Say(label + \"step " + Num(i) + "\")";
        case 2:
            if (m_names.nBehaviors > 1) {
                // Draws from 1 to nBehaviors - 1. A behaviour that draws itself falls through to
                // Aim, so none calls itself directly. The two integer arguments match the steps
                // and limit parameters that GenerateProject adds.
                const int nOther = 1 + m_random.Below(m_names.nBehaviors - 1);
                if (nOther != m_nBehavior) {
                    m_bCalledBehavior = true;
                    return BehaviorName(nOther) + "(n, " + Global(0) + ")";
                }
            }
            [[fallthrough]];
        default:
            return "Aim(p.x + gTarget.y, " + Global(1) + " * 2.0)";
        }
    }

    // After a rectangle that runs a behaviour, the condition asks whether it is done.
    CString ConditionText(int i) {
        // Reads the flag and clears it in one step, so that one behaviour call leads to one
        // IsDone() at most.
        const CString strDone = std::exchange(m_bCalledBehavior, false) ? CString("IsDone() && ") : CString();
        return strDone + ConditionTest(i);
    }

    CString ConditionTest(int i) {
        switch (m_random.Below(3)) {
        case 0:
            // The remainder keeps the right-hand side between 51 and 100 for labels from 0 up,
            // however large the label, as MAX is 100.
            return "Near" + Num(m_random.Below(m_names.nPredicates)) + "(n + " + Num(i) + ") && " + Global(0) +
                   " < MAX - " + Num(i % 50);
        case 1:
            return "p.x > speed * 2.0 || " + Global(2) + " && gEmpty == \"Fast\"";
        default:
            return "label == \"done\" || gTarget.Length() > " + Num(i) + ".5";
        }
    }

    // The number a label shows for element i: the canvas's variant gives each
    // label a text of its own.
    int Label(int i) const { return m_nLabelBase + i; }

    CElement* AddElement(int i, bool bFinal) {
        std::unique_ptr<CElement> pElement;
        // A last element that falls in a condition slot becomes a final rectangle instead: with 7
        // elements, i = 6 would otherwise be a condition with nothing after it.
        if (IsConditionSlot(i) && !bFinal) {
            pElement = std::make_unique<CCondition>();
            pElement->SetExpression(ConditionText(Label(i)));
        } else if (i % 10 == 4) {
            auto pMulti = std::make_unique<CMultiNode>();
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>(Bind("n", "", "n + 1")));
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>(Bind("p", "y", "gTarget.x")));
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>(RectangleCall(Label(i))));
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>(CString("Say(\"compound\")")));
            // The expression is the text of the entries, so it is set after all four have been
            // added.
            pMulti->SetExpression(pMulti->m_entries.GetText());
            pElement = std::move(pMulti);
        } else {
            auto pNode = std::make_unique<CNode>();
            // Forgets a call made by an earlier element, such as the compound action just before,
            // so the next condition asks only about this rectangle.
            m_bCalledBehavior = false;
            if (!bFinal)   // a final rectangle calls nothing
                pNode->SetExpression(RectangleCall(Label(i)));
            pNode->m_bFinal = bFinal ? 1 : 0;
            if (i % 7 == 3)
                pNode->m_bindings.Add(Bind("speed", "", "speed + 0.5"));
            pElement = std::move(pNode);
        }
        // Elements run left to right, then down: with 8 columns element 10 is in column 2, row 1,
        // at (320, 130). The 110 by 60 rectangle leaves gaps of 40 and 50 to its neighbours.
        const int x = 20 + kGeneratedStepX * (i % m_nColumns);
        const int y = 20 + kGeneratedStepY * (i / m_nColumns);
        pElement->m_rect = CRect(x, y, x + 110, y + 60);
        if (i % 9 == 0)
            pElement->m_strComment = "checked by hand\r\nlast spring";
        // The network takes ownership; the returned pointer is what Fill() keeps for connecting
        // and framing.
        return m_net.AddElement(std::move(pElement));
    }

    // Only the variable's name is set here, with no type. An empty member binds the variable
    // itself, as in n, and a named one a field, as in p.x.
    static CBinding Bind(const char* pszVariable, const char* pszMember, const CString& strExpression) {
        CVariable variable;
        variable.SetName(pszVariable);
        return CBinding(variable, pszMember, strExpression);
    }

    CConnector* Connect(CElement* pFrom, CElement* pTo) {
        CConnector* pConnector = m_net.AddConnector(std::make_unique<CConnector>());
        pConnector->SetStartElement(pFrom);
        pConnector->SetEndElement(pTo);
        // One draw decides both bindings: n grows by 1, 2 or 3, and the connectors that drew 0
        // also set p.x. Only bindings on connectors are counted, not those on elements.
        const int nPick = m_random.Below(3);
        pConnector->m_bindings.Add(Bind("n", "", "n + " + Num(1 + nPick)));
        ++m_counts.nBindings;
        if (nPick == 0) {
            pConnector->m_bindings.Add(Bind("p", "x", Global(1) + " / 2.0"));
            ++m_counts.nBindings;
        }
        ++m_counts.nConnectors;
        return pConnector;
    }

    // A frame around three elements from i on (two rectangles and a condition).
    void AddFrame(const std::vector<CElement*>& elements, int i) {
        // The frame is made from the network's selection, so whatever was selected before must be
        // cleared first.
        m_net.Select(false);
        for (int k = i; k < i + 3; ++k)
            elements[size_t(k)]->Select(true);
        // Takes only connectors with both ends inside: for the frame at 5 these are 5 to 6 and 6
        // to 7, while 4 to 5 and 7 to 8 stay out.
        for (CConnector* pConnector : m_net.Connectors().GetConnectors())
            if (pConnector->m_pStart->m_bSelected && pConnector->m_pEnd->m_bSelected)
                pConnector->Select(true);
        if (auto pFrame = CSubBehavior::CreateFromSelection(m_net)) {
            // Alternates between two modes from frame to frame: 4 at i = 5, 2 at i = 25, 4 again
            // at i = 45.
            pFrame->m_nExecMode = (i / 20) % 2 ? 2 : 4;
            m_net.AddSubBehavior(std::move(pFrame));
            ++m_counts.nFrames;
        }
        m_net.Select(false);
    }

    void AddText(CPoint at) {
        auto pText = std::make_unique<CText>();
        pText->m_strText = "Behaviour " + Num(m_nBehavior) + " notes\r\nkeep the loop short";
        pText->m_rect = CRect(at.x, at.y, at.x + 200, at.y + 40);
        m_net.AddText(std::move(pText));
        ++m_counts.nTexts;
    }

    CNetwork& m_net;
    const CDeclNames& m_names;
    int m_nBehavior;
    CSeededRandom& m_random;
    CGeneratedCounts& m_counts;
    int m_nColumns;
    int m_nLabelBase;
    bool m_bCalledBehavior = false;   // the rectangle just made runs a behaviour
};

}  // namespace

CGeneratedCounts GenerateProject(CProjectBar& bar, const CGeneratedShape& shape) {
    bar.NewProject();
    AddPointClass(bar);
    const CDeclNames names = AddDeclarations(bar, shape);
    CDescriptorHierarchies& descriptors = bar.GetDescriptors();
    // "Fast" has to be a descriptor before a canvas uses it as an index or compares gEmpty with
    // it. Without a hierarchy the behaviours get one polymorphism each.
    CDescriptorItem* pHierarchy = descriptors.GetHierarchy(0);
    if (pHierarchy)
        descriptors.InsertDescriptor(*pHierarchy, "Fast");
    const CString strFirstValue = pHierarchy ? pHierarchy->GetName() : CString("Empty");

    CSeededRandom random(shape.nSeed);
    CGeneratedCounts counts;
    CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
    // At least 6, so that the split below still leaves elements for both canvases: 4 and 2.
    const int nElements = std::max(6, shape.nElementsEach);
    for (int b = 0; b < names.nBehaviors; ++b) {
        // Uses the behaviour NewProject left at index 0 if there is one, rather than adding a
        // second Main.
        CBehavior* pBehavior = b == 0 ? behaviors.GetBehavior(0) : nullptr;
        if (!pBehavior) {
            // As New Behavior makes it: in the list and in the catalog tree.
            auto pNew = bar.CreateEmptyBehavior(BehaviorName(b));
            CCatTreeCtrl& tree = bar.GetCatalogTree();
            // The tree item is made while pNew still owns the behaviour; the release in the next
            // statement leaves pNew null.
            tree.InsertFunctionItem(tree.m_hBehaviors, *pNew);
            pBehavior = behaviors.AddBehavior(std::unique_ptr<CBehavior>(static_cast<CBehavior*>(pNew.release())));
        }
        // Earlier canvases may already call this behaviour by name, which works because the calls
        // are text and the number of behaviours was fixed beforehand.
        AddParam(*pBehavior, "steps", kTypeInteger);
        AddParam(*pBehavior, "limit", kTypeInteger);
        CStringArray first;
        first.Add(strFirstValue);
        pBehavior->GetPolymorphism(0)->SetIndices(first);
        const bool bTwo = b % 2 == 1 && pHierarchy;
        // Multiplies before dividing to keep the fraction: 100 elements split into 70 and 30. The
        // second canvas takes the remainder, so the total is exact.
        const int nFirst = bTwo ? nElements * 7 / 10 : nElements;
        CCanvasFiller(*pBehavior->GetPolymorphism(0), names, b, random, counts).Fill(nFirst);
        ++counts.nPolymorphisms;
        if (bTwo) {
            auto pSecond = std::make_unique<CNetwork>();
            CStringArray indices;
            indices.Add("Fast");
            pSecond->SetIndices(indices);
            // The behaviour owns the network from here on, so it is filled through the returned
            // pointer.
            CNetwork* pNet = pBehavior->AddPolymorphism(std::move(pSecond));
            CCanvasFiller(*pNet, names, b, random, counts).Fill(nElements - nFirst);
            ++counts.nPolymorphisms;
        }
        pBehavior->SetModified(true);
    }
    bar.GetCatalog().SetProjectApdModified(true);
    bar.GetCatalog().SetProjectTpdModified(true);
    descriptors.SetModified(true);
    bar.SetModified(true);
    return counts;
}

// Works without a project: its expressions only name declarations, so they resolve only in a
// project that has them. The counts are added to, not reset, so one total can cover several calls.
std::unique_ptr<CBehavior> GenerateCanvasBehavior(int nElements, int nColumns, int nVariant, CGeneratedCounts& counts) {
    // The names a default project declares: the canvas calls and tests them.
    const CGeneratedShape shape;
    CDeclNames names;
    names.nActions = shape.nDeclarations;
    names.nPredicates = shape.nDeclarations / 10;
    names.nGlobals = kGlobalKinds * (shape.nGlobals / kGlobalKinds);
    names.nBehaviors = shape.nBehaviors;
    auto pBehavior = std::make_unique<CBehavior>();
    pBehavior->SetName("Large");
    auto pNet = std::make_unique<CNetwork>();
    CStringArray indices;
    indices.Add("Empty");
    pNet->SetIndices(indices);
    CNetwork* pCanvas = pBehavior->AddPolymorphism(std::move(pNet));
    // Variant 0 gets seed 1, and each variant draws its own sequence.
    CSeededRandom random(uint32_t(nVariant + 1));
    // The label base uses the same minimum of 6 as the fill, so label ranges do not overlap:
    // variant 2 of 100 elements numbers from 200 to 299. The 1 makes it count as Behavior1, which
    // it therefore never calls.
    CCanvasFiller(*pCanvas, names, 1, random, counts, std::max(1, nColumns), nVariant * std::max(6, nElements))
        .Fill(std::max(6, nElements));
    ++counts.nPolymorphisms;
    return pBehavior;
}

bool SaveGeneratedProject(CProjectBar& bar, const CString& strPath) {
    bar.RenameProject(strPath);
    // Relative, as a user sets it: a copy of the folder compiles into the copy.
    CProjectSettings settings = bar.GetSettings();
    settings.strSimPath = PathFileTitle(strPath) + ".sim";
    bar.ApplySettings(settings);
    return bar.SaveProject(strPath, CString());
}

void WriteGeneratedProject(const CString& strProject, const CString& strProgram, const CGeneratedShape& shape) {
    // The bar lives only in this function, so it is gone before the caller opens the saved
    // project.
    CProjectBar bar(strProgram);
    GenerateProject(bar, shape);
    if (!SaveGeneratedProject(bar, strProject)) {
        std::fprintf(stderr, "cannot save the generated project as %s\n", strProject.GetString());
        std::exit(1);
    }
}
