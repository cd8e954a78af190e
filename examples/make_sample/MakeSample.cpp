// make_sample: builds the bundled sample project with the model's own API, saves
// it, then opens the saved project afresh and compiles it. The exit code is 0
// only when the save, the reopen and the compile all went without errors, so the
// committed sample is known to open and compile.
//
//   make_sample <res dir> <output dir>
//
// <res dir> holds base.dat and base.tpd (res/ or the build's bin folder); they
// are copied to a scratch folder first, so the save can never rewrite them.
// Running it twice gives the same bytes.
#include "build_export/ProjectCompile.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/StringArray.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shared by the .sim name in the settings, the .dqx file main saves and the .sim that VerifySaved
// compiles to, so the three cannot drift apart.
constexpr const char* kProjectTitle = "Sample";

// type is either one of the kType constants or an id handed out by the type manager, such as
// m_nMood. A list using such an id is good only after Types() has run.
struct ParamSpec {
    const char* name;
    int type;
};

// Every message box the model raises is a failure here: nobody is there to answer.
int g_nMessages = 0;

// Installed by main as the message box handler. It returns the default answer for the box's
// buttons, so the model carries on, and the count is what turns the run into a failure later.
int ReportMessage(const CString& text, const CString&, UINT nType) {
    ++g_nMessages;
    std::cerr << "make_sample: message: " << text.str() << "\n";
    return MessageBoxDefaultAnswer(nType);
}

// A scratch folder that goes when the run ends.
class CScratchDir {
public:
    // mkdtemp writes the final name over the six X in place, hence the writable std::string
    // buffer. When it fails m_path stays empty, which IsValid() reports and the destructor
    // respects.
    CScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "orvalent-sample-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // Uses the error_code form of remove_all, so a folder that cannot be deleted does not throw
    // out of a destructor.
    ~CScratchDir() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // under the other.
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Fills the new project held by a bar. The builder keeps references into that bar, so it must not
// outlive it. Objects are made as unique_ptr and handed to the catalog, a behaviour or a canvas;
// the raw pointers the helpers return only serve to wire things up afterwards.
class CSampleBuilder {
public:
    explicit CSampleBuilder(CProjectBar& bar)
        : m_bar(bar), m_catalog(bar.GetCatalog()), m_types(bar.GetTypeManager()), m_tree(bar.GetCatalogTree()) {}

    // The order matters. Settings() switches class support on before Types() registers a class,
    // and Types() fills m_nMood and m_nPoint, which the three steps after it pass on as types. Run
    // too early, those steps would record kTypeUnresolved.
    void Build() {
        Settings();
        Descriptors();
        Types();
        Declarations();
        Variables();
        Behaviors();
        // The tree shows every section sorted, folders first, as after edits by hand.
        for (HTREEITEM h : {m_tree.m_hProjectActions, m_tree.m_hProjectPredicates, m_tree.m_hBehaviors,
                            m_tree.m_hGlobals, m_tree.m_hConstants, m_tree.m_hTypes})
            m_tree.SortItemChildren(h);
        // Set after the last change, so the flags hold whatever the calls above did or did not
        // mark.
        m_catalog.SetProjectApdModified(true);
        m_catalog.SetProjectTpdModified(true);
        m_bar.SetModified(true);
    }

private:
    void Settings() {
        CProjectSettings& settings = m_bar.GetSettings();
        // Beside the project, whatever folder it is checked out in.
        settings.strSimPath = CString(kProjectTitle) + ".sim";
        // Class support is recorded twice, in the project's settings and in the type manager. Both
        // are set here so that they agree when Types() adds Point.
        settings.bEnableClasses = 1;
        m_types.SetClassSupport(true);
    }

    // One hierarchy, Role, with two descriptors; canvases that do not care use the
    // hierarchy's own name, its default.
    void Descriptors() {
        CDescriptorHierarchies& descriptors = m_bar.GetDescriptors();
        // Works whether or not the project already has a hierarchy: an existing first one is
        // renamed below, otherwise Role is inserted. HasSampleContent looks at index 0 again after
        // the reopen.
        CDescriptorItem* pRole = descriptors.GetHierarchy(0);
        if (!pRole)
            pRole = &descriptors.InsertHierarchy("Role", true);
        descriptors.Rename(*pRole, "Role");
        descriptors.SelectActive(*pRole);
        for (const char* descriptor : {"Guard", "Scout"})
            descriptors.InsertDescriptor(*pRole, descriptor);
        // Comes after the rename and both inserts, so it works from the final names.
        m_bar.GetDescriptorTree().UpdatePolyGlobals();
        // The new project's Main canvas named the hierarchy by its old name.
        CHierarchyEdit edit;
        // Describes the rename from Empty to Role at hierarchy index 0 and applies it to the
        // behaviours present so far. Patrol and Flee are added later and get the new name straight
        // from AddPoly.
        edit.nKind = CHierarchyEdit::rename;
        edit.nIndex = 0;
        edit.strValue = "Role";
        edit.strOldValue = "Empty";
        for (int i = 0; i < GetBehaviorComposite(m_catalog).GetBehaviorCount(); ++i)
            GetBehaviorComposite(m_catalog).GetBehavior(i)->UpdateDescriptorIndices(edit);
    }

    // Each type is first registered with the type manager, which yields its id, then moved into
    // the catalog and shown in the tree. The enum and the class follow the same steps.
    void Types() {
        auto pMood = std::make_unique<CEnumType>();
        pMood->SetName("Mood");
        pMood->m_nTypeId = m_types.AddType("Mood", false);
        pMood->m_strDescription = "How the agent feels about its surroundings";
        for (const char* name : {"Calm", "Alert", "Angry"}) {
            pMood->m_names.Add(name);
            // The value is the position of the name just added: after Calm the size is 1, so it
            // gets "0", then Alert gets "1" and Angry "2".
            pMood->m_values.Add(CString(std::to_string(pMood->m_names.GetSize() - 1).c_str()));
        }
        // Read the id before the move below, which leaves pMood empty.
        m_nMood = pMood->m_nTypeId;
        m_catalog.AddType(std::move(pMood));
        m_tree.InsertItem("Mood", kCatEnumType, kCatEnumType, m_tree.m_hTypes, TVI_LAST);

        auto pPoint = std::make_unique<CClass>();
        pPoint->SetName("Point");
        pPoint->SetJavaName("sample.Point");
        pPoint->m_nTypeId = m_types.AddClassType("Point", "sample.Point", false);
        pPoint->m_strDescription = "A place on the ground";
        for (const char* name : {"x", "y"}) {
            auto pMember = std::make_unique<CMemberVariable>();
            pMember->SetName(name);
            pMember->SetType(kTypeFloat);
            pPoint->m_members.Add(std::move(pMember));
        }
        auto pDistance = std::make_unique<CMethod>();
        pDistance->SetName("Distance");
        pDistance->SetReturnType(kTypeFloat);
        pDistance->SetDescription("Distance to another point");
        // Taken here and not after the class is complete, because Distance has a parameter of type
        // Point itself and AddParams needs the id on the next line.
        m_nPoint = pPoint->m_nTypeId;
        AddParams(pDistance->GetParams(), {{"other", m_nPoint}});
        pPoint->AddMethod(std::move(pDistance));
        m_catalog.AddType(std::move(pPoint));
        m_tree.InsertItem("Point", kCatClass, kCatClass, m_tree.m_hTypes, TVI_LAST);
    }

    // The canvases call these by name and with these parameters, so a changed signature needs the
    // expressions in the Build functions changed too. Adding or removing one also changes the 4
    // actions and 5 predicates that HasSampleContent expects.
    void Declarations() {
        AddAction("Say", "Shows a text above the agent", {{"text", kTypeString}});
        AddAction("MoveTo", "Walks toward a place", {{"x", kTypeFloat}, {"y", kTypeFloat}});
        AddAction("SetMood", "Changes the agent's mood", {{"value", m_nMood}});
        AddAction("Wait", "Does nothing for a number of ticks", {{"ticks", kTypeInteger}});
        AddPredicate("SeesEnemy", "Whether an enemy is in sight", kTypeBoolean);
        AddPredicate("EnemyDistance", "Distance to the nearest enemy", kTypeFloat);
        AddPredicate("EnemyPosition", "Where the nearest enemy stands", m_nPoint);
        AddPredicate("Health", "The agent's health points", kTypeInteger);
        AddPredicate("IsDone", "Whether the behaviour just run has finished", kTypeBoolean);
    }

    // Initial values are given as expression text: the string carries its own quotes and the enum
    // value is written by its name, Calm.
    void Variables() {
        AddGlobal("nAlarms", kTypeInteger, "0", "How often the agent saw an enemy");
        AddGlobal("fSpeed", kTypeFloat, "1.5", "Walking speed");
        AddGlobal("bAlert", kTypeBoolean, "false", "Set once an enemy came close");
        AddGlobal("strName", kTypeString, "\"Sentinel\"", "Shown when the agent talks");
        AddGlobal("mood", m_nMood, "Calm", "The agent's current mood");
        AddGlobal("home", m_nPoint, "", "Where the agent returns to");
        // AddGlobal only fills the catalog; the tree items follow in one call once the group is
        // complete. Constants work the same way, while actions and predicates enter the tree one
        // by one.
        m_tree.AddGlobalItems();
        AddConstant("MAX_HEALTH", kTypeInteger, "100", "Health of an unhurt agent");
        AddConstant("RUN_SPEED", kTypeFloat, "3.5", "Speed when fleeing");
        m_tree.AddConstantItems();
    }

    void Behaviors() {
        CBehaviorComposite& behaviors = GetBehaviorComposite(m_catalog);
        // Main: what the agent does first; it patrols and flees when in danger.
        CBehavior* pMain = behaviors.FindBehavior("Main");
        // Needs a project that already has a Main behaviour with a first canvas. The builder
        // extends that one and does not add its own, which is why three behaviours are counted at
        // the end although only two are added here.
        pMain->SetDescription("Patrols, and flees when an enemy comes too close");
        BuildMain(pMain->GetPolymorphism(0));

        // Patrol gets one canvas for the hierarchy's default and one for each descriptor, so a
        // further descriptor with its own round means a further AddPoly and a new count in
        // HasSampleContent.
        CBehavior* pPatrol = AddBehavior("Patrol", "Walks the agent's round", kExecMultiTick, kInterruptible, {});
        // Agents of neither kind walk the default round.
        BuildPatrolDefault(AddPoly(pPatrol, "Role"));
        BuildPatrolGuard(AddPoly(pPatrol, "Guard"));
        BuildPatrolScout(AddPoly(pPatrol, "Scout"));

        // The speed parameter is filled by the callers: Main passes RUN_SPEED * 2.0, the Guard
        // canvas plain RUN_SPEED.
        CBehavior* pFlee = AddBehavior("Flee", "Runs away until safe", kExecMultiTick, kNonInterruptible,
                                       {{"speed", kTypeFloat}});
        BuildFlee(AddPoly(pFlee, "Role"));

        for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
            behaviors.GetBehavior(i)->SetModified(true);
    }

    // Two ways leave the start. The first leads through the danger condition to Flee and, once
    // that is done, to the final rectangle; the second leads to Patrol and back to the start.
    // Elements are all added before they are connected, since Connect needs both ends.
    void BuildMain(CNetwork* pNet) {
        // Stays ahead of the other AddNode calls on this canvas, as the order of adding picks the
        // initial rectangle.
        CNode* pStart = AddNode(pNet, "Say(strName + \" is on duty\")", 300, 80);
        Bind(pStart->m_bindings, "nAlarms", "0");
        Bind(pStart->m_bindings, "mood", "Calm");
        // With MAX_HEALTH at 100 the limit is 25. An enemy in sight at distance 8 is danger at any
        // health; one at distance 30 is danger only at health 25 or less.
        CCondition* pDanger =
            AddCondition(pNet, "SeesEnemy() && (EnemyDistance() < 10.0 || Health() <= MAX_HEALTH / 4)", 300, 240);
        // With RUN_SPEED at 3.5 this passes 7.0 as Flee's speed.
        CNode* pFlee = AddNode(pNet, "Flee(RUN_SPEED * 2.0)", 300, 400);
        CNode* pPatrol = AddNode(pNet, "Patrol()", 700, 80);
        CCondition* pFled = AddCondition(pNet, "IsDone()", 300, 560);
        CNode* pEnd = AddNode(pNet, "", 300, 720);
        pEnd->m_bFinal = 1;
        // Closes the loop for agents that are not Scouts; for a Scout the condition is false even
        // when the patrol has finished.
        CCondition* pRound = AddCondition(pNet, "IsDone() && gRole != \"Scout\"", 740, 240);

        // Must be connected before the way to pPatrol below, or the patrol would take priority 1.
        CConnector* pAlarm = Connect(pNet, pStart, pDanger);   // priority 1: danger first
        Bind(pAlarm->m_bindings, "nAlarms", "nAlarms + 1");
        Bind(pAlarm->m_bindings, "mood", "Alert");
        Connect(pNet, pStart, pPatrol);                        // priority 2
        CConnector* pRun = Connect(pNet, pDanger, pFlee);
        Bind(pRun->m_bindings, "bAlert", "true");
        Connect(pNet, pFlee, pFled);
        Connect(pNet, pFled, pEnd);
        Connect(pNet, pPatrol, pRound);
        Connect(pNet, pRound, pStart);
        AddText(pNet, "Danger is checked before the patrol starts; the priorities say which way goes first.",
                CRect(480, 540, 760, 600));
    }

    // The canvas for the Role default: a straight line of walking, waiting and ending, with no
    // conditions.
    void BuildPatrolDefault(CNetwork* pNet) {
        CNode* pWalk = AddNode(pNet, "MoveTo(home.x, home.y)", 300, 80);
        // Picks 3.5 when bAlert is set and otherwise 1.5, the value fSpeed also starts with.
        Bind(pWalk->m_bindings, "fSpeed", "bAlert ? RUN_SPEED : 1.5");
        // For nAlarms of 0 or more the wait is 1 to 3 ticks: 0 gives 1, 2 gives 3, and 3 gives 1
        // again.
        CNode* pWait = AddNode(pNet, "Wait(nAlarms % 3 + 1)", 300, 240);
        CNode* pEnd = AddNode(pNet, "", 300, 400);
        pEnd->m_bFinal = 1;

        Connect(pNet, pWalk, pWait);
        Connect(pNet, pWait, pEnd);
    }

    void BuildPatrolGuard(CNetwork* pNet) {
        // Locals belong to this one canvas. The first rectangle's bindings give both their values,
        // and its own call reads target.
        AddLocal(pNet, "fDist", kTypeFloat);
        AddLocal(pNet, "target", m_nPoint);
        CNode* pLook = AddNode(pNet, "MoveTo(target.x, target.y)", 300, 80);
        Bind(pLook->m_bindings, "fDist", "EnemyDistance()");
        Bind(pLook->m_bindings, "target", "EnemyPosition()");
        CCondition* pNear = AddCondition(pNet, "fDist > ((float) Health()) / 10.0", 300, 240);
        CNode* pAngry = AddNode(pNet, "SetMood(Angry)", 300, 400);
        CNode* pWait = AddNode(pNet, "Wait(5 * 2)", 620, 240);
        CNode* pEnd = AddNode(pNet, "", 460, 560);
        pEnd->m_bFinal = 1;

        Connect(pNet, pLook, pNear);
        // Second way out of pLook, so it ranks behind the condition connected just before.
        Connect(pNet, pLook, pWait);
        CConnector* pAlert = Connect(pNet, pNear, pAngry);
        Bind(pAlert->m_bindings, "bAlert", "!bAlert || mood == Angry");
        Connect(pNet, pAngry, pEnd);
        Connect(pNet, pWait, pEnd);
        // While waiting, low health breaks in at once.
        CCondition* pHurt = AddCondition(pNet, "Health() < MAX_HEALTH / 5", 850, 240);
        CNode* pEscape = AddNode(pNet, "Flee(RUN_SPEED)", 850, 400);
        // The interrupt mark sits on the connector, not on the condition. This is the second
        // connector from pWait, after the one to pEnd.
        Connect(pNet, pWait, pHurt)->m_bInterrupt = 1;
        Connect(pNet, pHurt, pEscape);
    }

    void BuildPatrolScout(CNetwork* pNet) {
        CNode* pOut = AddNode(pNet, "MoveTo(home.x + 5.0, home.y - 5.0 * fSpeed)", 300, 80);
        // Binds the member x of home and not the whole variable: at an enemy distance of 30,
        // home.x becomes 15.0 while y is left out of the binding.
        Bind(pOut->m_bindings, "home", "EnemyDistance() / 2.0", "x");
        // Calls the Distance method declared on Point in Types(); EnemyPosition() returns a Point
        // and so fits its parameter.
        CCondition* pFar = AddCondition(pNet, "home.Distance(EnemyPosition()) > 20.0", 300, 240);
        // One rectangle with three entries. The middle one contains " = " and becomes a binding of
        // nAlarms; the other two become calls.
        CMultiNode* pReport = AddCompound(pNet, {"Say(\"All clear\")", "nAlarms = nAlarms - 1", "SetMood(Calm)"}, 300, 400);
        CNode* pEnd = AddNode(pNet, "", 620, 400);
        pEnd->m_bFinal = 1;

        // The condition is tried first; the direct way to the end, connected next, is priority 2.
        Connect(pNet, pOut, pFar);
        Connect(pNet, pOut, pEnd);
        Connect(pNet, pFar, pReport);
        Connect(pNet, pReport, pEnd);
    }

    void BuildFlee(CNetwork* pNet) {
        AddLocal(pNet, "nSteps", kTypeInteger);
        CNode* pRun = AddNode(pNet, "MoveTo(-speed * 3.0, speed / 2.0)", 300, 80);
        // With MAX_HEALTH at 100, either three steps or health above 90 is enough.
        CCondition* pSafe = AddCondition(pNet, "nSteps >= 3 || Health() > MAX_HEALTH - 10", 300, 240);
        CNode* pEnd = AddNode(pNet, "", 300, 400);
        pEnd->m_bFinal = 1;

        Connect(pNet, pRun, pSafe);
        // Starts and ends at the same rectangle. Its binding counts the steps: from 0, the third
        // pass makes nSteps 3 and the condition above can hold. It must follow the connector to
        // pSafe, so that safety is checked before another step.
        CConnector* pAgain = Connect(pNet, pRun, pRun);   // priority 2: one more step
        Bind(pAgain->m_bindings, "nSteps", "nSteps + 1");
        CConnector* pCalm = Connect(pNet, pSafe, pEnd);
        Bind(pCalm->m_bindings, "mood", "Calm");
    }

    // ---- helpers ----

    static void AddParams(CVariables<CParam>& params, std::initializer_list<ParamSpec> list) {
        // Serves actions, behaviours and class methods alike. Parameters are added in list order,
        // and each is an input.
        for (const ParamSpec& p : list) {
            auto param = std::make_unique<CParam>();
            param->SetName(p.name);
            param->SetType(p.type);
            param->SetDirection(CParam::in);
            params.Add(std::move(param));
        }
    }
    void AddAction(const char* name, const char* description, std::initializer_list<ParamSpec> params) {
        auto decl = std::make_unique<CFunction>();
        decl->SetName(name);
        decl->SetDescription(description);
        // Asked for anew with each declaration, after the previous one has joined the project, so
        // that its id is no longer free.
        decl->SetId(m_catalog.GetModules().GetFreeId(128, true));
        AddParams(decl->GetParams(), params);
        // The project takes ownership here and decl is empty afterwards; the tree item is made
        // from the returned pointer.
        CFunction* p = m_catalog.GetModules().GetProject().AddAction(std::move(decl));
        m_tree.InsertFunctionItem(m_tree.m_hProjectActions, *p);
    }
    void AddPredicate(const char* name, const char* description, int returnType) {
        auto decl = std::make_unique<CFunction>();
        decl->SetName(name);
        decl->SetDescription(description);
        decl->SetReturnType(returnType);
        // Passes false where AddAction passes true, so predicates are numbered as their own kind.
        decl->SetId(m_catalog.GetModules().GetFreeId(128, false));
        CFunction* p = m_catalog.GetModules().GetProject().AddPredicate(std::move(decl));
        m_tree.InsertFunctionItem(m_tree.m_hProjectPredicates, *p);
    }
    void AddGlobal(const char* name, int type, const char* value, const char* description) {
        auto global = std::make_unique<CGlobal>();
        global->SetName(name);
        global->SetType(type);
        global->SetInitialValue(value);
        global->SetDescription(description);
        m_catalog.GetGlobals().Add(std::move(global));
    }
    void AddConstant(const char* name, int type, const char* value, const char* description) {
        auto constant = std::make_unique<CConstant>();
        constant->SetName(name);
        constant->SetType(type);
        constant->SetInitialValue(value);
        constant->SetDescription(description);
        m_catalog.GetConstants().Add(std::move(constant));
    }
    // Adds a behaviour without a canvas; the caller supplies canvases through AddPoly and the
    // returned pointer, which the composite owns. The name doubles as the file title, so it has to
    // suit both uses.
    CBehavior* AddBehavior(const char* name, const char* description, int execMode, int interruptMode,
                           std::initializer_list<ParamSpec> params) {
        auto behavior = std::make_unique<CBehavior>();
        behavior->SetName(name);
        behavior->SetFileTitle(name);
        behavior->SetDescription(description);
        behavior->SetExecMode(execMode);
        behavior->SetInterruptMode(interruptMode);
        AddParams(behavior->GetParams(), params);
        CBehavior* p = GetBehaviorComposite(m_catalog).AddBehavior(std::move(behavior));
        m_tree.InsertFunctionItem(m_tree.m_hBehaviors, *p);
        return p;
    }
    static CNetwork* AddPoly(CBehavior* behavior, const char* index) {
        auto network = std::make_unique<CNetwork>();
        // Holds one value per hierarchy. The sample has only Role, so a single entry names the
        // descriptor, or the hierarchy itself for the default canvas.
        CStringArray values;
        values.Add(index);
        network->SetIndices(values);
        return behavior->AddPolymorphism(std::move(network));
    }
    static void AddLocal(CNetwork* network, const char* name, int type) {
        auto local = std::make_unique<CVariable>();
        local->SetName(name);
        local->SetType(type);
        network->m_locals.Add(std::move(local));
    }
    // The first rectangle added becomes the initial one.
    static CNode* AddNode(CNetwork* network, const char* expression, int x, int y) {
        auto node = std::make_unique<CNode>();
        node->SetExpression(expression);
        // x and y give the centre, so rectangles and conditions sharing an x line up whatever
        // their widths.
        node->MoveCenterTo(CPoint(x, y));
        // The cast holds because AddElement returns the element just handed over, which was made
        // as a CNode.
        return static_cast<CNode*>(network->AddElement(std::move(node)));
    }
    // "name = expression" is a binding, anything else a call.
    static CMultiNode* AddCompound(CNetwork* network, std::initializer_list<const char*> entries, int x, int y) {
        auto node = std::make_unique<CMultiNode>();
        for (const char* entry : entries) {
            const std::string text(entry);
            // The blanks are part of the search text, so comparisons such as "a == b" or "a <= b"
            // are not mistaken for bindings.
            const size_t eq = text.find(" = ");
            if (eq == std::string::npos) {
                node->m_entries.Add(std::make_unique<CMultiEntry>(CString(entry)));
                continue;
            }
            // For "nAlarms = nAlarms - 1" the match is at 7: the first 7 characters give the name,
            // and the text from 10 on, "nAlarms - 1", gives the expression. The variable carries
            // just the name into the binding.
            CVariable variable;
            variable.SetName(CString(text.substr(0, eq).c_str()));
            node->m_entries.Add(
                std::make_unique<CMultiEntry>(CBinding(variable, "", CString(text.substr(eq + 3).c_str()))));
        }
        node->MoveCenterTo(CPoint(x, y));
        return static_cast<CMultiNode*>(network->AddElement(std::move(node)));
    }
    static void AddText(CNetwork* network, const char* text, const CRect& rect) {
        auto note = std::make_unique<CText>();
        note->m_strText = text;
        note->m_rect = rect;
        network->AddText(std::move(note));
    }
    static CCondition* AddCondition(CNetwork* network, const char* expression, int x, int y) {
        auto condition = std::make_unique<CCondition>();
        condition->SetExpression(expression);
        condition->MoveCenterTo(CPoint(x, y));
        return static_cast<CCondition*>(network->AddElement(std::move(condition)));
    }
    // Each connector from an element takes the next priority.
    static CConnector* Connect(CNetwork* network, CElement* from, CElement* to) {
        // The network owns the connector; callers use the returned pointer to add bindings or set
        // the interrupt mark. Swapping two Connect calls from the same element swaps their
        // priorities.
        CConnector* p = network->AddConnector(std::make_unique<CConnector>());
        p->SetStartElement(from);
        p->SetEndElement(to);
        return p;
    }
    static void Bind(CBindings& bindings, const char* variable, const char* expression, const char* member = "") {
        // A temporary that carries the name alone; its type is not set here.
        CVariable v;
        v.SetName(variable);
        bindings.Add(CBinding(v, member, expression));
    }

    CProjectBar& m_bar;
    CCatalog& m_catalog;
    CTypeManager& m_types;
    CCatTreeCtrl& m_tree;
    // Both ids stay unresolved until Types() has registered the types.
    int m_nMood = kTypeUnresolved;
    int m_nPoint = kTypeUnresolved;
};

// Prints the shared build page and empties it, so the output of the save, the reopen and the
// compile each appears once.
void PrintBuildPage() {
    COutputPage& page = GetBuildPage();
    for (int i = 0; i < page.GetLineCount(); ++i)
        std::cout << page.GetLine(i).strText.str() << "\n";
    page.Clear();
}

// What the builder made, counted again in the reopened project.
bool HasSampleContent(CProjectBar& bar) {
    CCatalog& catalog = bar.GetCatalog();
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    // Null when Patrol is missing; the table then counts 0 canvases and reports that like any
    // other mismatch. pRole is treated the same way.
    const CBehavior* pPatrol = behaviors.FindBehavior("Patrol");
    const CModule& project = catalog.GetModules().GetProject();
    const CDescriptorItem* pRole = bar.GetDescriptors().GetHierarchy(0);
    // The wanted numbers repeat what CSampleBuilder adds and must change with it. The three
    // behaviours are Main, Patrol and Flee; the two user types are Mood and Point.
    const struct {
        const char* what;
        int nFound;
        int nWanted;
    } counts[] = {
        {"behaviours", behaviors.GetBehaviorCount(), 3},
        {"Patrol canvases", pPatrol ? pPatrol->GetPolymorphismCount() : 0, 3},
        {"project actions", project.GetActions().GetCount(), 4},
        {"project predicates", project.GetPredicates().GetCount(), 5},
        {"globals", catalog.GetGlobals().GetSize(), 6},
        {"constants", catalog.GetConstants().GetSize(), 2},
        {"user types", int(catalog.GetTypes().size()), 2},
        {"descriptors of Role", pRole ? pRole->GetChildCount() : 0, 2},
    };
    // The loop goes on after a mismatch, so one run lists all the differences.
    bool bOk = true;
    for (const auto& c : counts) {
        if (c.nFound != c.nWanted) {
            std::cerr << "make_sample: " << c.what << ": " << c.nFound << " instead of " << c.nWanted << "\n";
            bOk = false;
        }
    }
    return bOk;
}

// Opens the saved project in a bar of its own and compiles it into a scratch
// folder; true when both went without errors.
bool VerifySaved(const CString& strProgramDir, const CString& strProject, const fs::path& simDir) {
    CProjectBar bar(strProgramDir);
    // Baseline for both checks below: a message box during the opening or the compile counts as a
    // failure even when the call itself reports success.
    const int nMessagesBefore = g_nMessages;
    const bool bOpened = bar.OpenProject(strProject);
    // Printed before the result is tested, so the build page is seen on failure too.
    PrintBuildPage();
    if (!bOpened || g_nMessages != nMessagesBefore) {
        std::cerr << "make_sample: the saved project does not open cleanly\n";
        return false;
    }

    if (!HasSampleContent(bar)) {
        std::cerr << "make_sample: the saved project lost part of its content\n";
        return false;
    }

    // As the Compile command would, but into the scratch folder: the sample's
    // own folder gets no .sim file.
    const CString strSim((simDir / (std::string(kProjectTitle) + ".sim")).string().c_str());
    const CCompileResult result = CompileProject(bar, GetBuildPage(), strSim);
    PrintBuildPage();
    if (result.nErrors != 0 || result.bAborted || g_nMessages != nMessagesBefore) {
        std::cerr << "make_sample: the saved project does not compile\n";
        return false;
    }
    return true;
}

}  // namespace

// Returns 2 for wrong arguments, 1 for any step that fails and 0 when the saved project has been
// reopened, counted and compiled.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_sample <res dir> <output dir>\n";
        return 2;
    }
    // Installed before the first bar is created, so message boxes raised while it is being set up
    // are counted as well.
    SetMessageBoxHandler(ReportMessage);
    const fs::path resDir(argv[1]);
    const fs::path outDir = fs::absolute(argv[2]);

    // Declared ahead of both bars, so it is destroyed after them, on the early returns too, and
    // the program folder exists as long as a bar uses it.
    CScratchDir scratch;
    if (!scratch.IsValid()) {
        std::cerr << "make_sample: cannot create a scratch folder\n";
        return 1;
    }
    const fs::path programDir = scratch.Path() / "program";
    std::error_code ec;
    // The result is not tested here: if the folder is missing, the first copy fails and reports
    // it.
    fs::create_directories(programDir, ec);
    for (const char* name : {"base.dat", "base.tpd"}) {
        fs::copy_file(resDir / name, programDir / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::cerr << "make_sample: cannot copy " << (resDir / name).string() << ": " << ec.message() << "\n";
            return 1;
        }
    }
    fs::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "make_sample: cannot create " << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }

    const CString strProgramDir(programDir.string().c_str());
    const CString strProject((outDir / (std::string(kProjectTitle) + ".dqx")).string().c_str());
    {
        // The inner block ends this bar before VerifySaved opens another, so the check works from
        // the files on disk and not from the objects just built.
        CProjectBar bar(strProgramDir);
        bar.NewProject();
        CSampleBuilder(bar).Build();
        // As a Save As would: the project takes its title before its files are written.
        bar.RenameProject(strProject);
        const bool bSaved = bar.SaveProject(strProject, CString());
        PrintBuildPage();
        // Compared with 0 and not with a baseline, so a message from any step since the start
        // fails the save.
        if (!bSaved || g_nMessages != 0) {
            std::cerr << "make_sample: the save failed\n";
            return 1;
        }
    }
    std::cout << "Saved " << strProject.str() << "\n";

    const fs::path simDir = scratch.Path() / "sim";
    fs::create_directories(simDir, ec);
    if (!VerifySaved(strProgramDir, strProject, simDir))
        return 1;
    return 0;
}
