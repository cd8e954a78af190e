// The C++ and Java skeleton code: golden files for a small module, the naming
// rules, line cutting, and the texts that must not break the generated code.
#include "ExportFixture.h"

#include "build_export/CodeGen.h"

#include <gtest/gtest.h>

namespace {

class CodeGenTest : public ExportFixture {
protected:
    // Two actions (one with a string in and a string out parameter) and one
    // predicate, a constant of each interesting kind and two enumerated types.
    void BuildSample() {
        AddAction("Say", 4, {{"s", kTypeString, CParam::in, "what to say"}, {"t", kTypeString, CParam::out}},
                  "Says the text s and gives back what was heard in t. The description is long enough to be cut.");
        AddAction("Halt", 2);
        AddPredicate("Count", 9, kTypeInteger, {{"n", kTypeInteger, CParam::in}}, "How many.");
        AddConstant("MaxSpeed", kTypeFloat, "2.5", "Top speed");
        AddConstant("greeting", kTypeString, "\"hi\"");
        AddConstant("Home", kTypeVector, "[1, 2, 3]");
        AddEnum("Colour", true, {{"Red", "1"}, {"Green", "2x"}});
        AddEnum("Mood", false, {{"Happy", "glad \"really\""}});
    }
    CCodeProject Project() {
        CCodeProject project = MakeCodeProject(*m_pBar);
        project.nSimFileVersion = 0;
        return project;
    }
};

constexpr const char* kHeader = R"golden(// Robots_Interface.h : behavior editor generated header file

#include <Interface\AI_Interface.h>

// sim revision number
#define SIM_REV 1

// actions
#define ROBOTS_ACTION_Halt 2
#define ROBOTS_ACTION_Say 4

// predicates
#define ROBOTS_PRED_Count 9

// constants
#define ROBOTS_greeting "hi"
// Top speed
#define ROBOTS_MaxSpeed 2.5

enum Colour
{
	Red = 1,
	Green = 2
};

class Mood
{
public:
	const char* Happy = "glad \"really\"";
};

class Robots_Interface : public AI_Interface
{
public:
	AI_String GetModuleName();
	FuncSpecVec* GetModuleActions();
	FuncSpecVec* GetModulePredicates();
	AI_String GetActionName(int actionId);
	AI_String GetPredicateName(int predId);

	void DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params);
	AI_Param DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params);

	// actions
	void Halt();
	void Say(AI_String s, std::string& t);

	// predicates
	AI_Param Count(AI_Integer n);
};
)golden";

constexpr const char* kImplementation = R"golden(// Robots_Interface.cpp : behavior editor generated implementation file

#include "Robots_Interface.h"

AI_String Robots_Interface::GetModuleName()
{
	return "Robots";
}

FuncSpecVec* Robots_Interface::GetModuleActions()
{
	FuncSpecVec* actions = new FuncSpecVec();
	actions->reserve(2);

	AI_FuncSpec *fs;
	FuncParamSpec *fps;
	// Halt
	fs = new AI_FuncSpec();
	fs->name = "Halt";
	fs->id = 2;
	fs->type = kVoid;
	fs->params.reserve(0);
	actions->push_back(fs);

	// Say
	fs = new AI_FuncSpec();
	fs->name = "Say";
	fs->id = 4;
	fs->type = kVoid;
	fs->params.reserve(2);
	fps = new FuncParamSpec("s", kIn, kString);
	(fs->params).push_back(fps);
	fps = new FuncParamSpec("t", kOut, kString);
	(fs->params).push_back(fps);
	actions->push_back(fs);

	return actions;
}

FuncSpecVec* Robots_Interface::GetModulePredicates()
{
	FuncSpecVec* preds = new FuncSpecVec();
	preds->reserve(1);

	AI_FuncSpec *fs;
	FuncParamSpec *fps;
	// Count : integer
	fs = new AI_FuncSpec();
	fs->name = "Count";
	fs->id = 9;
	fs->type = kInteger;
	fs->params.reserve(1);
	fps = new FuncParamSpec("n", kIn, kInteger);
	(fs->params).push_back(fps);
	preds->push_back(fs);

	return preds;
}

AI_String Robots_Interface::GetActionName(int actionId)
{
	switch (actionId)
	{
	case ROBOTS_ACTION_Halt:
		return "Halt";
	case ROBOTS_ACTION_Say:
		return "Say";
	default:
		// unknown action
		return "";
	}
}

AI_String Robots_Interface::GetPredicateName(int predId)
{
	switch (predId)
	{
	case ROBOTS_PRED_Count:
		return "Count";
	default:
		// unknown predicate
		return "";
	}
}

void Robots_Interface::DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params)
{
	switch (actionId)
	{
	case ROBOTS_ACTION_Halt:
		Halt();
		break;
	case ROBOTS_ACTION_Say:
		{
			std::string param1( params[1].String() );
			Say(params[0].String(), param1);
			params[1].SetString( param1.c_str() );
		}
		break;
	default:
		// unknown action
		break;
	}
}

AI_Param Robots_Interface::DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params)
{
	switch (predId)
	{
	case ROBOTS_PRED_Count:
		return Count(params[0].Integer());
	default:
		// unknown predicate
		return AI_Param();
	}
}

// ---- Action Implementations

/**
 */
void Robots_Interface::Halt()
{
	// your Halt implementation here
}

/**
 * Says the text s and gives back what was heard in t. The
 * description is long enough to be cut.
 * @param s : string [in] - what to say
 * @param t : string [out]
 */
void Robots_Interface::Say(AI_String s, std::string& t)
{
	// your Say implementation here
}

// ---- Predicate Implementations

/**
 * How many.
 * @param n : integer [in]
 * @return integer
 */
AI_Param Robots_Interface::Count(AI_Integer n)
{
	// your Count implementation here
	return AI_Param(); // TODO: your return value here
}
)golden";

constexpr const char* kJavaClass = R"golden(// Robots_Interface.java : behavior editor generated Java class
package com. // your package here

import com.kitewell.orvalent.api.*;
import java.util.ArrayList;

public class Robots_Interface extends OV_Interface
{
// sim revision number
	public static final int SIM_REV = 1;

// actions
	public static final int ACTION_Halt = 2;
	public static final int ACTION_Say = 4;

// predicates
	public static final int PRED_Count = 9;

	public Robots_Interface()
	{
	}

	public String getModuleName()
	{
		return "Robots";
	}

	public ArrayList getModuleActions()
	{
		ArrayList actions = new ArrayList();

		OV_FuncSpec fs;
		OV_FuncParamSpec fps;
		ArrayList params;

		// Halt
		params = new ArrayList();
		fs = new OV_FuncSpec("Halt", 2, OV_VarType.kVoid, params);
		actions.add(fs);

		// Say
		params = new ArrayList();
		fps = new OV_FuncParamSpec("s", OV_ParamDir.kIn, OV_VarType.kString);
		params.add(fps);
		fps = new OV_FuncParamSpec("t", OV_ParamDir.kOut, OV_VarType.kString);
		params.add(fps);
		fs = new OV_FuncSpec("Say", 4, OV_VarType.kVoid, params);
		actions.add(fs);

		return actions;
	}

	public ArrayList getModulePredicates()
	{
		ArrayList preds = new ArrayList();

		OV_FuncSpec fs;
		OV_FuncParamSpec fps;
		ArrayList params;

		// Count : integer
		params = new ArrayList();
		fps = new OV_FuncParamSpec("n", OV_ParamDir.kIn, OV_VarType.kInteger);
		params.add(fps);
		fs = new OV_FuncSpec("Count", 9, OV_VarType.kInteger, params);
		preds.add(fs);

		return preds;
	}

	public String getActionName(int actionId)
	{
		switch (actionId)
		{
		case ACTION_Halt:
			return "Halt";
		case ACTION_Say:
			return "Say";
		default:
			// unknown action
			return "";
		}
	}

	public String getPredicateName(int predId)
	{
		switch (predId)
		{
		case PRED_Count:
			return "Count";
		default:
			// unknown predicate
			return "";
		}
	}

	public void doAction(int actionId, long entityId, ArrayList params) throws OV_Exception
	{
		switch (actionId)
		{
		case ACTION_Halt:
			Halt();
			break;
		case ACTION_Say:
			Say((OV_Param)params.get(0), (OV_Param)params.get(1));
			break;
		default:
			// unknown action
			break;
		}
	}

	public OV_Param doPredicate(int predId, long entityId, ArrayList params) throws OV_Exception
	{
		switch (predId)
		{
		case PRED_Count:
			return Count((OV_Param)params.get(0));
		default:
			// unknown predicate
			return new OV_Param();
		}
	}

	// ---- Action Implementations

	/**
	 */
	void Halt() throws OV_Exception
	{
		// your Halt implementation here
	}

	/**
	 * Says the text s and gives back what was heard in t. The
	 * description is long enough to be cut.
	 * @param s : string [in] - what to say
	 * @param t : string [out]
	 */
	void Say(OV_Param s, OV_Param t) throws OV_Exception
	{
		// your Say implementation here
	}

	// ---- Predicate Implementations

	/**
	 * How many.
	 * @param n : integer [in]
	 * @return integer
	 */
	OV_Param Count(OV_Param n) throws OV_Exception
	{
		// your Count implementation here
		return new OV_Param();
	}
};
)golden";

constexpr const char* kJavaConstants = R"golden(// Robots_constants.java : behavior editor generated constants
package com. // your package here

import com.kitewell.orvalent.api.OV_Vector;

public class Robots_constants
{
// constants
	public static final String greeting = "hi";
	public static final OV_Vector Home = new OV_Vector(1.000000f,2.000000f,3.000000f);
	// Top speed
	public static final float MaxSpeed = 2.5f;

	interface Colour
	{
		public static final int Red = 1;
		public static final int Green = 2;
	}

	interface Mood
	{
		public static final String Happy = "glad \"really\"";
	}
};
)golden";

TEST_F(CodeGenTest, CppInterfaceOfAModule) {
    BuildSample();
    CCodeProject project = Project();
    CFunctionList actions, predicates;
    CollectModuleActions(actions, Catalog().GetModules().GetProject());
    CollectModulePredicates(predicates, Catalog().GetModules().GetProject());
    CString reason;
    ASSERT_TRUE(WriteCppInterface(project, CString(Path("Robots_Interface.h")), actions, predicates, false, true,
                                  false, CString(), &reason))
        << reason.str();
    const std::string header = ReadFile(Path("Robots_Interface.h"));
    EXPECT_EQ(Unix(header), kHeader);
    EXPECT_NE(header.find("SIM_REV 1\r\n"), std::string::npos);
    EXPECT_EQ(Unix(ReadFile(Path("Robots_Interface.cpp"))), kImplementation);
    // The module's lists stay sorted by name.
    EXPECT_EQ(Catalog().GetModules().GetProject().GetActions().GetAt(0)->GetName(), "Halt");
}

TEST_F(CodeGenTest, JavaClassAndItsConstantsClass) {
    BuildSample();
    CCodeProject project = Project();
    CFunctionList actions, predicates;
    CollectModuleActions(actions, Catalog().GetModules().GetProject());
    CollectModulePredicates(predicates, Catalog().GetModules().GetProject());
    CString reason;
    ASSERT_TRUE(WriteJavaInterface(project, CString(Path("Robots_Interface.java")), actions, predicates, true, true,
                                   false, CString(), &reason))
        << reason.str();
    EXPECT_EQ(Unix(ReadFile(Path("Robots_Interface.java"))), kJavaClass);
    EXPECT_EQ(Unix(ReadFile(Path("Robots_constants.java"))), kJavaConstants);
}

}  // namespace
