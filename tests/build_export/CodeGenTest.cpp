// The C++ and Java skeleton code: golden files for a small module, the naming
// rules, line cutting, and the texts that must not break the generated code.
#include "ExportFixture.h"

#include "build_export/CodeGen.h"

#include <gtest/gtest.h>

namespace {

// Adds a small module to the export fixture and builds the code project the writers take. The
// tests add their functions, constants and types first and call Project() afterwards.
class CodeGenTest : public ExportFixture {
protected:
    // Two actions (one with a string in and a string out parameter) and one
    // predicate, a constant of each interesting kind and two enumerated types.
    void BuildSample() {
        // Say goes in before Halt, yet the golden files list Halt first, so they show that the
        // collected lists do not follow the order of adding. The description is cut after "The":
        // that line has 55 characters, and the next word would bring it to 67.
        AddAction("Say", 4, {{"s", kTypeString, CParam::in, "what to say"}, {"t", kTypeString, CParam::out}},
                  "Says the text s and gives back what was heard in t. The description is long enough to be cut.");
        AddAction("Halt", 2);
        AddPredicate("Count", 9, kTypeInteger, {{"n", kTypeInteger, CParam::in}}, "How many.");
        AddConstant("MaxSpeed", kTypeFloat, "2.5", "Top speed");
        // With its small first letter this name shows how constants are sorted: the golden files
        // have greeting, Home, MaxSpeed, an order that ignores case. Comparing by character code
        // would put greeting last.
        AddConstant("greeting", kTypeString, "\"hi\"");
        // A vector has no line in the C++ header; in Java it becomes an OV_Vector object.
        AddConstant("Home", kTypeVector, "[1, 2, 3]");
        // The flag true makes the values integers. "2x" comes out as 2 in both languages, so the
        // text after the leading number is dropped.
        AddEnum("Colour", true, {{"Red", "1"}, {"Green", "2x"}});
        // The flag false makes the values strings. C++ then gets a class with const char* members
        // instead of an enum, and the inner quotes have to be escaped in both languages.
        AddEnum("Mood", false, {{"Happy", "glad \"really\""}});
    }
    CCodeProject Project() {
        CCodeProject project = MakeCodeProject(*m_pBar);
        // Fixes the revision so that the golden files do not depend on a compiled file. A version
        // of 0 gives SIM_REV 1, while a set version such as 7 is written as it is.
        project.nSimFileVersion = 0;
        return project;
    }
};

// Expected header, with constants and enumerated types inside it. The raw string is compared
// character by character, so its tabs and blank lines matter; its line ends are plain newlines
// because the test passes the file through Unix() first. Note the two string forms in Say: an in
// parameter is AI_String, an out parameter std::string&.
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

// Expected implementation file. Say shows the handling of an out string: DoAction copies params[1]
// into the local param1, passes that by reference and stores it back with SetString after the
// call. The number in the local's name is the parameter's index. Halt and Count have no out string
// and are called directly, without a block of their own.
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

// Expected Java class. The ids carry no module prefix, since the class itself keeps them apart,
// and they stay here even when the constants go to a class of their own. Parameters are handed
// over as whole OV_Param objects, so an out parameter such as t needs no copying back as it does
// in C++.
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

// Expected second file of the same Java export. It holds the constants and enumerated types but no
// action or predicate ids, which are in the interface class. Vector components are written with
// six decimals and an f, and both kinds of enumerated type become nested interfaces.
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
    // The writers take their functions from these two lists and not from the module, so the lists
    // must be filled before the call; a list left empty gives a file without those functions.
    CollectModuleActions(actions, Catalog().GetModules().GetProject());
    CollectModulePredicates(predicates, Catalog().GetModules().GetProject());
    CString reason;
    // The first flag asks for a separate constants file, the second for the constants and
    // enumerated types themselves. With false and true they land inside the header, as kHeader
    // expects.
    ASSERT_TRUE(WriteCppInterface(project, CString(Path("Robots_Interface.h")), actions, predicates, false, true,
                                  false, CString(), &reason))
        << reason.str();
    const std::string header = ReadFile(Path("Robots_Interface.h"));
    EXPECT_EQ(Unix(header), kHeader);
    // The comparison above ignores the kind of line end, so the raw text is checked here for a
    // carriage return and newline.
    EXPECT_NE(header.find("SIM_REV 1\r\n"), std::string::npos);
    // Only the header's path was passed; the implementation is written beside it under the same
    // title.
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
    // With the first flag true and no constants path, the constants go to a class named after the
    // module, Robots_constants, in the same folder.
    ASSERT_TRUE(WriteJavaInterface(project, CString(Path("Robots_Interface.java")), actions, predicates, true, true,
                                   false, CString(), &reason))
        << reason.str();
    EXPECT_EQ(Unix(ReadFile(Path("Robots_Interface.java"))), kJavaClass);
    EXPECT_EQ(Unix(ReadFile(Path("Robots_constants.java"))), kJavaConstants);
}

TEST(WrapText, CutsAtTheLastBlankBeforeTheWidth) {
    // The first thirteen words with their blanks make 64 characters, so the blank after "mmmm" is
    // the last one that fits a width of 65. With the added "o" the text is 70 long and "nnnno"
    // moves to the second line.
    const std::string seventy = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn";   // 69
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"short", {"short"}},
        {seventy + "o", {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm", "nnnno"}},
        // No blank: cut after the width.
        {std::string(70, 'x'), {std::string(65, 'x'), std::string(5, 'x')}},
        // Every kind of line end; the empty line stays.
        {"one\r\ntwo\rthree\n\nfour", {"one", "two", "three", "", "four"}},
        // Blanks at the cut go; the last line keeps what it has.
        {std::string(60, 'a') + "      " + std::string(10, 'b') + "  ", {std::string(60, 'a'), std::string(10, 'b') + "  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        // Empty text gives no line at all rather than one empty line, while an empty line between
        // two others is kept.
        for (const CString& line : WrapText(CString(c.text), 65))
            lines.push_back(line.str());
        EXPECT_EQ(lines, c.lines);
    }
}

// "_Interface" keeps its name because cutting the suffix would leave the module without one;
// "A_Interface" is one character longer and becomes "A". Hyphens and blanks turn into underscores,
// as the name ends up in identifiers such as ROBOTS_ACTION_Say.
TEST(GetModuleNameOfTitle, DropsTheInterfaceSuffixAndReplacesBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Robots_Interface", "Robots"}, {"My-Module", "My_Module"}, {"My Module", "My_Module"},
        {"_Interface", "_Interface"},   // not longer than 10 characters
        {"A_Interface", "A"},           {"Robots", "Robots"},
    };
    for (const auto& [title, module] : cases)
        EXPECT_EQ(GetModuleNameOfTitle(title), module) << title;
}

TEST(FormatJavaVector, NeedsThreeNumbers) {
    // A null second entry marks a text that must be refused. Exponents and signs are read as
    // numbers: "1e1" becomes 10.000000f and "+2" becomes 2.000000f.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2, 3]", "new OV_Vector(1.000000f,2.000000f,3.000000f)"},
        {"[-0.5,1e1, +2]", "new OV_Vector(-0.500000f,10.000000f,2.000000f)"},
        {"[1, 2]", nullptr},
        {"[a, b, c]", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        CString result;
        EXPECT_EQ(FormatJavaVector(text, result), expected != nullptr) << text;
        // After a refusal only the return value counts; the result string is not looked at.
        if (expected) {
            EXPECT_EQ(result, expected) << text;
        }
    }
}

TEST_F(CodeGenTest, CoreModuleEndsItsActionsWithNone) {
    CCodeProject project = Project();
    CFunctionList none;
    // The module name comes from the file's title, here Core. Both lists are empty and all flags
    // are off, so whatever stands among the actions was added by the writer itself.
    ASSERT_TRUE(WriteCppInterface(project, CString(Path("Core.h")), none, none, false, false, false, CString()));
    const std::string cpp = Unix(ReadFile(Path("Core.cpp")));
    // The extra entry has the id -1 and comes after the listed actions. It is not counted in
    // reserve, which still says 0.
    EXPECT_NE(cpp.find("\tactions->reserve(0);\n\n\tAI_FuncSpec *fs;\n\tFuncParamSpec *fps;\n\n\t// None\n"
                       "\tfs = new AI_FuncSpec();\n\tfs->name = \"None\";\n\tfs->id = -1;\n\tfs->type = kNoSuchName;\n"
                       "\tactions->push_back(fs);\n\n\treturn actions;\n"),
              std::string::npos)
        << cpp;
    // The search starts at GetModulePredicates, past the entry among the actions, and so shows
    // that the predicates get none.
    EXPECT_EQ(cpp.find("None", cpp.find("GetModulePredicates")), std::string::npos);

    ASSERT_TRUE(WriteJavaInterface(project, CString(Path("Core.java")), none, none, false, false, false, CString()));
    const std::string java = Unix(ReadFile(Path("Core.java")));
    EXPECT_NE(java.find("\t\t// None\n\t\tfs = new OV_FuncSpec(\"None\", -1, OV_VarType.kInvalid, null);\n"
                        "\t\tactions.add(fs);\n\n\t\treturn actions;\n"),
              std::string::npos);
    // Another module has no such entry, and SIM_REV follows the compiled file.
    project.nSimFileVersion = 7;
    // The same empty lists under another title: only the file name differs from the Core case in
    // what decides about the extra entry.
    ASSERT_TRUE(WriteJavaInterface(project, CString(Path("Other.java")), none, none, false, false, false, CString()));
    const std::string other = Unix(ReadFile(Path("Other.java")));
    EXPECT_EQ(other.find("\"None\""), std::string::npos);
    EXPECT_NE(other.find("SIM_REV = 7;\n"), std::string::npos);
}

TEST_F(CodeGenTest, SeparateConstantsFileAndItsName) {
    BuildSample();
    CCodeProject project = Project();
    CFunctionList actions, predicates;
    // The predicates are left empty, since the checks below look only at the include line and the
    // constants file.
    CollectModuleActions(actions, Catalog().GetModules().GetProject());
    // No path given, or the header's own path in another case: <module>_constants.h.
    for (const std::string& given : {std::string(), Path("ROBOTS_INTERFACE.H")}) {
        SCOPED_TRACE(given);
        // Without this the second round could pass on the file the first one left behind.
        std::filesystem::remove(Path("Robots_constants.h"));
        // The second path differs from the header only in case. Where the file system ignores
        // case, writing the constants there would replace the header, so the default name is used
        // instead. The constants themselves are switched off, which leaves just the title line in
        // the file.
        ASSERT_TRUE(WriteCppInterface(project, CString(Path("Robots_Interface.h")), actions, predicates, true, false,
                                      false, CString(given)));
        // The constants file is included ahead of AI_Interface.h.
        EXPECT_NE(Unix(ReadFile(Path("Robots_Interface.h"))).find("file\n\n#include \"Robots_constants.h\"\n#include <Interface"),
                  std::string::npos);
        EXPECT_EQ(Unix(ReadFile(Path("Robots_constants.h"))), "// Robots_constants.h : behavior editor generated constants\n");
    }
    // A path of its own; the constants keep the module's prefix.
    ASSERT_TRUE(WriteCppInterface(project, CString(Path("Robots_Interface.h")), actions, predicates, true, true,
                                  false, CString(Path("Shared.h"))));
    const std::string shared = Unix(ReadFile(Path("Shared.h")));
    // The prefix follows the module and not the constants file: ROBOTS_greeting, although the file
    // is called Shared.h.
    EXPECT_EQ(shared.rfind("// Shared.h : behavior editor generated constants\n\n// constants\n#define ROBOTS_greeting", 0), 0u)
        << shared;
    EXPECT_NE(Unix(ReadFile(Path("Robots_Interface.h"))).find("#include \"Shared.h\"\n"), std::string::npos);
}

TEST_F(CodeGenTest, TextsThatWouldBreakTheGeneratedCode) {
    CFunction* pAction = AddAction("Go", 1, {{"p", kTypeInteger, CParam::in, "ends */ here"}}, "A */ B");
    // A constant's description is written as line comments, so each of its lines needs its own
    // "//"; otherwise "second line" would stand in the file as code.
    AddConstant("Two", kTypeInteger, "2", "first line\r\nsecond line");
    // The backslash has to be doubled in the literal, or "\d" would be read as an escape sequence.
    AddEnum("Path", false, {{"Root", "C:\\dir"}});
    CCodeProject project = Project();
    std::ostringstream stub;
    WriteCppStub(stub, project, "T", *pAction);
    // The functions that write to a stream use plain newlines, so the text is compared directly,
    // without Unix().
    EXPECT_EQ(stub.str(), "/**\n * A * / B\n * @param p : integer [in] - ends * / here\n */\n"
                          "void T::Go(AI_Integer p)\n{\n\t// your Go implementation here\n}\n");
    std::ostringstream javaStub;
    WriteJavaStub(javaStub, project, *pAction);
    EXPECT_NE(javaStub.str().find("\t * A * / B\n"), std::string::npos);

    std::ostringstream cpp;
    // The module name is turned to upper case for the prefix, so "m" gives M_Two. The flags leave
    // out the ids and ask for the constants and enumerated types.
    WriteCppConstants(cpp, project, "m", {}, {}, false, true);
    EXPECT_EQ(cpp.str(), "\n// constants\n// first line\n// second line\n#define M_Two 2\n\n"
                         "class Path\n{\npublic:\n\tconst char* Root = \"C:\\\\dir\";\n};\n");
    std::ostringstream java;
    WriteJavaConstants(java, project, {}, {}, false, true);
    EXPECT_EQ(java.str(), "\n// constants\n\t// first line\n\t// second line\n\tpublic static final int Two = 2;\n\n"
                          "\tinterface Path\n\t{\n\t\tpublic static final String Root = \"C:\\\\dir\";\n\t}\n");
}

TEST_F(CodeGenTest, ParameterTypesInCallsAndSignatures) {
    CEnumType* pColour = AddEnum("Colour", true, {{"Red", "1"}});
    CEnumType* pMood = AddEnum("Mood", false, {{"Happy", "h"}});
    auto pClass = std::make_unique<CClass>();
    pClass->SetName("Point");
    // The type manager hands out the id, and the class has to carry it before it moves into the
    // catalogue. After the move pClass is empty, so the id is read through the pointer AddType
    // returns.
    pClass->m_nTypeId = m_pBar->GetTypeManager().AddClassType("Point", "geo.Point", false);
    const int nPoint = Catalog().AddType(std::move(pClass))->GetTypeId();
    // One parameter for each way of passing: generic, integer enumeration, string enumeration,
    // class and vector, with those that can be changed taken by reference.
    CFunction* pPredicate =
        AddPredicate("Check", 5, kTypeBoolean,
                     {{"a", kTypeAny, CParam::in}, {"c", pColour->GetTypeId(), CParam::out},
                      {"m", pMood->GetTypeId(), CParam::inOut}, {"pt", nPoint, CParam::in},
                      {"v", kTypeVector, CParam::inOut}});
    CCodeProject project = Project();
    std::ostringstream signature, call, javaCall;
    WriteCppStubSignature(signature, project, *pPredicate);
    WriteCppStubCall(call, project, *pPredicate);
    WriteJavaStubCall(javaCall, *pPredicate);
    // A class is passed as the generic parameter, as any is.
    EXPECT_EQ(signature.str(), "\tAI_Param Check(AI_Param a, AI_Integer& c, std::string& m, AI_Param pt, AI_Vector& v);\n");
    // Only m, a string that can change, needs a local copy; the enumeration c and the vector v are
    // passed straight from params. The result waits in retVal because param2 must be stored back
    // after the call and before the return.
    EXPECT_EQ(call.str(), "\t\t{\n\t\t\tstd::string param2( params[2].String() );\n"
                          "\t\t\tAI_Param retVal = Check(params[0], params[1].Integer(), param2, params[3], params[4].Vector());\n"
                          "\t\t\tparams[2].SetString( param2.c_str() );\n\t\t\treturn retVal;\n\t\t}\n");
    // Java passes the parameter objects themselves, so the same predicate needs neither a copy nor
    // a result variable.
    EXPECT_EQ(javaCall.str(), "\t\t\treturn Check((OV_Param)params.get(0), (OV_Param)params.get(1), (OV_Param)params.get(2), "
                              "(OV_Param)params.get(3), (OV_Param)params.get(4));\n");
    // Java names an enumerated type by its id.
    EXPECT_EQ(GetJavaVarTypeExpr(pColour->GetTypeId()), std::to_string(pColour->GetTypeId()));
    // A table has its own name in Java's list of types, kArray, unlike the enumeration above.
    EXPECT_EQ(GetJavaVarTypeExpr(kTypeTable), "OV_VarType.kArray");
}

TEST_F(CodeGenTest, JavaConstantsClassFromTheMenuAndAUserClass) {
    BuildSample();
    CCodeProject project = Project();
    // Null lists do not mean "no functions": the writer then takes them from the project, and
    // PRED_Count appears as well. The flags ask for the ids but not for the constants.
    ASSERT_TRUE(WriteJavaConstantsFile(project, CString(Path("Ids.java")), nullptr, nullptr, true, false, false));
    // Say stands before Halt here, the order in which BuildSample added them, and not the name
    // order of the collected lists.
    EXPECT_EQ(Unix(ReadFile(Path("Ids.java"))),
              "// Ids.java : behavior editor generated constants\npackage com. // your package here\n\n"
              "import com.kitewell.orvalent.api.OV_Vector;\n\npublic class Ids\n{// actions\n"
              "\tpublic static final int ACTION_Say = 4;\n\tpublic static final int ACTION_Halt = 2;\n\n"
              "// predicates\n\tpublic static final int PRED_Count = 9;\n};\n");

    // This class is handed to the writer directly and never enters the catalogue.
    auto pClass = std::make_unique<CClass>();
    pClass->SetName("Robot");
    auto speed = std::make_unique<CMemberVariable>();
    speed->SetName("speed");
    speed->SetType(kTypeFloat);
    pClass->GetMembers().Add(std::move(speed));
    auto count = std::make_unique<CMemberVariable>();
    count->SetName("count");
    count->SetType(kTypeInteger);
    count->SetStatic(true);
    pClass->GetMembers().Add(std::move(count));
    // No return type is set, and the generated method is void. The parameters show two type
    // mappings: a vector becomes OV_Vector, an entity a long.
    auto method = std::make_unique<CMethod>();
    method->SetName("moveTo");
    AddTestParams(method->GetParams(), {{"where", kTypeVector, CParam::in}, {"who", kTypeEntity, CParam::in}});
    pClass->AddMethod(std::move(method));
    auto reset = std::make_unique<CMethod>();
    reset->SetName("reset");
    // A method with a result needs a return statement for its empty body to compile; for a boolean
    // that is "return false".
    reset->SetReturnType(kTypeBoolean);
    reset->m_bStatic = 1;
    pClass->AddMethod(std::move(reset));
    // Takes a folder, not a file name: the file is named after the class, as Java requires of a
    // public class. Each member becomes a private field with a leading underscore and a getter and
    // setter, and a static member keeps "static" on all three.
    ASSERT_TRUE(WriteJavaClasses(project, CString(m_dir), *pClass, false));
    EXPECT_EQ(Unix(ReadFile(Path("Robot.java"))),
              "// Robot.java : behavior editor generated Java user-defined class\n"
              "package com. // your package here\n\nimport com.kitewell.orvalent.api.OV_Vector;\n\n"
              "public class Robot\n{\n"
              "\tprivate float _speed;\n\tstatic private int _count;\n\n"
              "\tpublic float getSpeed() { return _speed; }\n\tpublic void setSpeed(float speed) { _speed = speed; }\n\n"
              "\tstatic public int getCount() { return _count; }\n\tstatic public void setCount(int count) { _count = count; }\n\n"
              "\tpublic void moveTo(OV_Vector where, long who)\n\t{\n\t\t// your moveTo implementation here\n\t}\n\n"
              "\tstatic public boolean reset()\n\t{\n\t\t// your reset implementation here\n\t\treturn false;\n\t}\n}\n");
}

TEST_F(CodeGenTest, BatchWritesOneInterfacePerModule) {
    BuildSample();
    CModule* pNav = AddModule("Nav");
    AddAction("Steer", 20, {}, "", pNav);
    AddPredicate("Lost", 21, kTypeBoolean, {}, "", pNav);
    CCodeProject project = Project();
    // The given path is for the Project module only. Other modules get <name>_Interface files in
    // the same folder, so Nav's functions do not show up in Main.h.
    ASSERT_TRUE(ExportCppInterfaces(project, CString(Path("Main.h")), true, true, false, CString()));
    EXPECT_TRUE(Exists(Path("Main.h")) && Exists(Path("Main.cpp")) && Exists(Path("Main_constants.h")));
    const std::string nav = Unix(ReadFile(Path("Nav_Interface.h")));
    // Nav's class follows its ids directly: the project's constants and enumerated types are not
    // repeated in the header of another module.
    EXPECT_NE(nav.find("#define NAV_ACTION_Steer 20\n\n// predicates\n#define NAV_PRED_Lost 21\n\nclass Nav_Interface"),
              std::string::npos)
        << nav;
    EXPECT_FALSE(Exists(Path("Core_Interface.h")));
    // The Java twin, and a module file that cannot be written fails the batch.
    ASSERT_TRUE(ExportJavaInterfaces(project, CString(Path("Main.java")), false, false, false, CString()));
    EXPECT_TRUE(Exists(Path("Nav_Interface.java")));
    CString reason;
    // Nav's file would go to the same folder as Main.java, so it cannot be written either. The
    // reason has to name that file, although the caller never passed its path.
    EXPECT_FALSE(ExportJavaInterfaces(project, CString(Path("missing/Main.java")), false, false, false, CString(), &reason));
    EXPECT_NE(reason.Find("missing/Nav_Interface.java"), -1) << reason.str();
}

// Each row makes two outputs of one export meet in the same file, where the later one would
// replace the earlier. The whole set of names has to be compared before the first write, because a
// check made while writing would already leave some files behind.
TEST_F(CodeGenTest, BatchNeverWritesTwoOutputsToOneFile) {
    BuildSample();
    CModule* pNav = AddModule("Nav");
    AddAction("Steer", 20, {}, "", pNav);
    CCodeProject project = Project();
    struct Case {
        bool bCpp;
        const char* path;
        const char* constants;
    } cases[] = {
        {true, "Nav_Interface.h", ""},          // the Project module's file is Nav's own
        {false, "Nav_Interface.java", ""},
        {true, "Main.h", "Nav_Interface.h"},    // the constants file is Nav's interface
        {true, "Main.h", "Main.cpp"},           // ... or the implementation beside the header
        {false, "Nav-Interface.java", ""},      // a Java file takes its class's name: Nav_Interface
        {false, "Main.java", "Nav-Interface.java"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.constants);
        // An empty third entry means that no separate constants file is asked for, so these rows
        // clash through the interface files alone.
        const bool bConstants = *c.constants != 0;
        const CString strConstants = bConstants ? CString(Path(c.constants)) : CString();
        CString reason;
        const bool bOk = c.bCpp ? ExportCppInterfaces(project, CString(Path(c.path)), bConstants, true, false,
                                                      strConstants, &reason)
                                : ExportJavaInterfaces(project, CString(Path(c.path)), bConstants, true, false,
                                                       strConstants, &reason);
        EXPECT_FALSE(bOk);
        EXPECT_NE(reason.Find("more than once"), -1) << reason.str();
        // Refused before anything was written.
        EXPECT_FALSE(Exists(Path(c.path)));
        // Nav's own interface must be missing too, even in the rows where the clash lies between
        // Main.h and the constants file.
        EXPECT_FALSE(Exists(Path("Nav_Interface.h")) || Exists(Path("Nav_Interface.java")));
    }
}

TEST_F(CodeGenTest, ConstantsFileFromTheMenu) {
    // The default name is the project file's title with the language's extension; a project
    // without a path is called Untitled.
    EXPECT_EQ(GetDefaultConstantsFileName("/p/Robots.dqx", true), "Robots.h");
    EXPECT_EQ(GetDefaultConstantsFileName("", false), "Untitled.java");
    BuildSample();
    ASSERT_TRUE(ExportConstantsFile(*m_pBar, CString(Path("Robots.h")), true));
    // The module prefix is the file's title in upper case, made a name the
    // preprocessor takes.
    EXPECT_EQ(Unix(ReadFile(Path("Robots.h"))).rfind("// Robots.h : behavior editor generated constants\n// actions\n"
                                                     "#define ROBOTS_ACTION_Say 4\n#define ROBOTS_ACTION_Halt 2\n\n"
                                                     "// predicates\n#define ROBOTS_PRED_Count 9\n\n// constants\n",
                                                     0),
              0u);
    // The hyphen cannot stand in a macro name, so the title My-Ids gives the prefix MY_IDS, while
    // the file keeps the name it was given.
    ASSERT_TRUE(ExportConstantsFile(*m_pBar, CString(Path("My-Ids.h")), true));
    EXPECT_NE(ReadFile(Path("My-Ids.h")).find("#define MY_IDS_ACTION_Say 4"), std::string::npos);
}

}  // namespace
