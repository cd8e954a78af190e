/*
 * Builds a small project in memory, compiles it into a temporary folder and gives tests the Build
 * page's lines to check. The Add helpers make an object, fill it in, move it into the catalog or a
 * network and hand back a raw pointer to what that container now owns. Run wraps the fixture's
 * catalog, types, hierarchies and options in a CCompileProject and compiles it; BuildLines,
 * Messages and LastLine then read the page. The page comes from GetBuildPage and not from the
 * fixture, so it is cleared around every test and before every Run.
 */
#pragma once
// A small project built with the model API for the compile tests, compiled into
// a fresh folder of its own; the Build page's lines and the files written are
// what the tests look at.
#include "build_export/Compiler.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"
#include "model/canvas/SubBehavior.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "tests/build_export/TempDirFixture.h"
#include "tests/model/TestParams.h"
#include "model/project/DescriptorHierarchies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CompileFixture : public TempDirFixture {
protected:
    using Param = TestParam;

    void SetUp() override {
        CreateTempDir("compile");
        m_types.AddBuiltInTypes();
        // Handed over by address. m_catalog is declared before m_types and so destroyed after it,
        // which keeps the pointer valid for the type manager's whole life.
        m_types.SetCatalog(&m_catalog);
        m_descriptors.Reset("Demo");
        GetBuildPage().Clear();
        // Set by hand so that a text colour left by an earlier test does not carry over into this
        // one's lines.
        GetBuildPage().SetTextColor(COutputPage::kBlack);
    }
    void TearDown() override {
        RemoveTempDir();
        GetBuildPage().Clear();
    }

    // The setting points into the test's folder.
    CCompileProject MakeProject(const std::string& simSetting = "Demo.sim") {
        CCompileProject project(m_catalog, m_types, m_descriptors, GetBuildPage());
        // "Demo.sim" becomes m_dir + "/Demo.sim". An empty setting stays empty instead of turning
        // into the folder with a slash, so a test can compile with no .sim path set.
        project.strSimSetting = simSetting.empty() ? CString() : CString(m_dir + "/" + simSetting);
        project.strProjectPath = CString(m_dir + "/Demo.dqx");
        // Also passed by address: the project must not outlive the fixture, and packages have to
        // be added to m_packages before the compile.
        project.pPackageList = &m_packages;
        // Options and packaging mode are read from the members on each call, so a test can change
        // them between two Runs.
        project.options = m_options;
        project.nPackagingMode = m_nPackagingMode;
        project.moduleOrder = {"Project"};
        return project;
    }
    CCompileResult Run(const std::string& simSetting = "Demo.sim") {
        // Lines read after Run belong to this compile alone; a second Run drops those of the
        // first. The catalog and the folder are not reset, so both carry over from one Run to the
        // next.
        GetBuildPage().Clear();
        CCompileProject project = MakeProject(simSetting);
        return Compile(project);
    }

    // Adds a hierarchy with its descriptors and the polymorphic string global that goes with it:
    // "Role" also gives "gRole". The descriptor names are what AddPoly takes as indices.
    CDescriptorItem& AddHierarchy(const char* name, std::initializer_list<const char*> descriptors) {
        CDescriptorItem& h = m_descriptors.InsertHierarchy(name, false);
        for (const char* d : descriptors)
            m_descriptors.InsertDescriptor(h, d);
        auto global = std::make_unique<CGlobal>();
        global->SetName(CString("g") + name);
        global->SetType(kTypeString);
        m_catalog.GetPolymorphicGlobals().Add(std::move(global));
        return h;
    }

    // Goes into the module Project, which MakeProject names in moduleOrder. The id is the caller's
    // choice, and no return type is set, unlike in AddPredicate.
    CFunction* AddAction(const char* name, int id, std::initializer_list<Param> params = {}) {
        auto decl = std::make_unique<CFunction>();
        decl->SetName(name);
        decl->SetId(id);
        AddTestParams(decl->GetParams(), params);
        return m_catalog.GetModules().GetProject().AddAction(std::move(decl));
    }
    CFunction* AddPredicate(const char* name, int id, int returnType, std::initializer_list<Param> params = {}) {
        auto decl = std::make_unique<CFunction>();
        decl->SetName(name);
        decl->SetId(id);
        decl->SetReturnType(returnType);
        AddTestParams(decl->GetParams(), params);
        return m_catalog.GetModules().GetProject().AddPredicate(std::move(decl));
    }
    // The value is expression text and not a parsed number, so it may name a constant, as in
    // "kSteps * 2".
    CGlobal* AddGlobal(const char* name, int type, const char* value = "") {
        auto global = std::make_unique<CGlobal>();
        global->SetName(name);
        global->SetType(type);
        global->SetInitialValue(value);
        return m_catalog.GetGlobals().Add(std::move(global));
    }
    CConstant* AddConstant(const char* name, int type, const char* value) {
        auto constant = std::make_unique<CConstant>();
        constant->SetName(name);
        constant->SetType(type);
        constant->SetInitialValue(value);
        return m_catalog.GetConstants().Add(std::move(constant));
    }

    // Name and file title are set to the same text. Networks are added afterwards with AddPoly on
    // the returned pointer.
    CBehavior* AddBehavior(const char* name, int execMode = kExecMultiTick, int interruptMode = kInterruptible,
                           std::initializer_list<Param> params = {}) {
        auto behavior = std::make_unique<CBehavior>();
        behavior->SetName(name);
        behavior->SetFileTitle(name);
        behavior->SetExecMode(execMode);
        behavior->SetInterruptMode(interruptMode);
        AddTestParams(behavior->GetParams(), params);
        return GetBehaviorComposite(m_catalog).AddBehavior(std::move(behavior));
    }
    // The indices keep the order in which they are given; a project with a single hierarchy passes
    // one.
    static CNetwork* AddPoly(CBehavior* behavior, std::initializer_list<const char*> indices) {
        auto network = std::make_unique<CNetwork>();
        CStringArray values;
        for (const char* index : indices)
            values.Add(index);
        network->SetIndices(values);
        return behavior->AddPolymorphism(std::move(network));
    }
    static CVariable* AddLocal(CNetwork* network, const char* name, int type) {
        auto local = std::make_unique<CVariable>();
        local->SetName(name);
        local->SetType(type);
        return network->m_locals.Add(std::move(local));
    }
    // The first rectangle added becomes the initial one.
    static CNode* AddNode(CNetwork* network, const char* expression) {
        auto node = std::make_unique<CNode>();
        node->SetExpression(expression);
        // The cast down is valid because the element handed over was created as a CNode just
        // above. AddCompound and AddCondition rely on the same thing.
        return static_cast<CNode*>(network->AddElement(std::move(node)));
    }
    static CMultiNode* AddCompound(CNetwork* network, std::initializer_list<const char*> entries) {
        auto node = std::make_unique<CMultiNode>();
        for (const char* entry : entries) {
            // "name = expression" is a binding, anything else a call.
            const std::string text(entry);
            // The spaces are part of the separator, so "a == b" does not match and stays a call.
            // In "c = 2" the match is at 1: the name is "c" and the expression starts at 1 + 3 =
            // 4, which leaves "2".
            const size_t eq = text.find(" = ");
            if (eq == std::string::npos) {
                node->m_entries.Add(std::make_unique<CMultiEntry>(CString(entry)));
                continue;
            }
            // Only carries the name into the binding; its type is left unset.
            CVariable variable;
            variable.SetName(CString(text.substr(0, eq)));
            node->m_entries.Add(std::make_unique<CMultiEntry>(CBinding(variable, "", CString(text.substr(eq + 3)))));
        }
        return static_cast<CMultiNode*>(network->AddElement(std::move(node)));
    }
    static CCondition* AddCondition(CNetwork* network, const char* expression) {
        auto condition = std::make_unique<CCondition>();
        condition->SetExpression(expression);
        return static_cast<CCondition*>(network->AddElement(std::move(condition)));
    }
    static CConnector* Connect(CNetwork* network, CElement* from, CElement* to, bool bInterrupt = false) {
        auto connector = std::make_unique<CConnector>();
        // The connector joins the network first and gets its ends and interrupt flag afterwards,
        // through the returned pointer. Callers use the same pointer to add bindings, as in
        // Bind(Connect(...)->m_bindings, "c", "n * 2").
        CConnector* p = network->AddConnector(std::move(connector));
        p->SetStartElement(from);
        p->SetEndElement(to);
        p->m_bInterrupt = bInterrupt ? 1 : 0;
        return p;
    }
    // The expression comes before the member here, but after it in CBinding. Bind(b, "pt", "home.x
    // * 2", "y") binds the member y of pt; without a member the variable itself is bound.
    static void Bind(CBindings& bindings, const char* variable, const char* expression, const char* member = "") {
        CVariable v;
        v.SetName(variable);
        bindings.Add(CBinding(v, member, expression));
    }

    // Returns copies of the texts, so the result stays usable after the page is cleared by another
    // Run.
    static std::vector<std::string> BuildLines() {
        std::vector<std::string> lines;
        for (int i = 0; i < GetBuildPage().GetLineCount(); ++i)
            lines.push_back(GetBuildPage().GetLine(i).strText.str());
        return lines;
    }
    // Only the "ERROR: " and "WARNING: " lines.
    static std::vector<std::string> Messages() {
        std::vector<std::string> lines;
        for (const std::string& line : BuildLines())
            if (line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    static std::string LastLine() {
        const std::vector<std::string> lines = BuildLines();
        // The check is needed because back() on an empty vector is undefined; a page without lines
        // gives an empty string.
        return lines.empty() ? std::string() : lines.back();
    }

    CCatalog m_catalog;
    CTypeManager m_types;
    CDescriptorHierarchies m_descriptors;
    std::vector<CString> m_packages;
    CCompileOptions m_options;
    int32_t m_nPackagingMode = kPackageAllInSim;
    CMessageBoxRecorder m_boxes;
};
