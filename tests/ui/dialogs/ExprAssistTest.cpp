// The expression dialog's live help: the call and argument at the caret, name
// completion while typing, lists filtered to the expected type, class members,
// the Tab menus and insertion; then the dialog itself in both forms.
#include "ui/dialogs/ExprAssist.h"
#include "ui/dialogs/ExprDlg.h"

#include "tests/ui/dialogs/CanvasDialogTestProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Reduces the entries to their names in list order, so a whole list can be compared at once and
// gtest can print a mismatch. The overload below does the same for declarations.
std::vector<std::string> Names(const std::vector<CExprAssist::Variable>& items) {
    std::vector<std::string> names;
    for (const auto& v : items)
        names.push_back(v.strName.str());
    return names;
}

std::vector<std::string> Names(const std::vector<CExprAssist::Declaration>& items) {
    std::vector<std::string> names;
    for (const auto& d : items)
        names.push_back(d.strName.str());
    return names;
}

// Converts to standard strings for the same kind of comparison with menu entries.
std::vector<std::string> Strings(const std::vector<CString>& items) {
    std::vector<std::string> out;
    for (const CString& s : items)
        out.push_back(s.str());
    return out;
}

}  // namespace

// The word runs back from the caret, and the call is the innermost bracket still open there. In
// "pred1(Distance(t), " the inner call has closed, so the comma belongs to pred1 and the argument
// is 1. Without the closing bracket the call is Distance, argument 0.
TEST(ExprScan, FindsTheCallAndArgumentAtTheCaret) {
    struct Case {
        const char* text;
        int caret;   // -1: the end
        const char* word;
        const char* call;
        // Zero-based argument index, or -1 with an empty call word when the caret is outside any
        // call.
        int arg;
    } cases[] = {
        {"pr", -1, "pr", "", -1},
        {"pred1(a, b", -1, "b", "pred1", 1},
        {"pred1(Distance(t), ", -1, "", "pred1", 1},
        {"pred1(Distance(t", -1, "t", "Distance", 0},
        {"pred1(\"a,(b\", c", -1, "c", "pred1", 1},   // quoted text does not count
        {"a) + b", -1, "", "", -1},                    // more closed than opened
        {"pt.px + 1", 5, "pt.px", "", -1},
        {"x + y", 1, "x", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CString text(c.text);
        // The scan looks at what precedes the caret: in "x + y" with caret 1 the word is "x". A
        // dot stays in the word, so "pt.px" comes back whole although IsExprDelimiter counts the
        // dot as a delimiter.
        const CExprScan scan = ScanExpression(text, c.caret < 0 ? text.GetLength() : c.caret);
        EXPECT_EQ(scan.strWord.str(), c.word);
        EXPECT_EQ(scan.strCallWord.str(), c.call);
        EXPECT_EQ(scan.nArg, c.arg);
    }
}

TEST(ExprWords, DelimitersAndDoubleClickSelection) {
    // The whole operator and bracket set, both quotes, blank and dot must split words; letters,
    // digits, underscore and # must not.
    for (char ch : std::string(" ,()[]{}=<>*/+-&|!\"'."))
        EXPECT_TRUE(IsExprDelimiter(ch)) << ch;
    for (char ch : std::string("aZ09_#"))
        EXPECT_FALSE(IsExprDelimiter(ch)) << ch;
    struct Case {
        int pos;
        int start;
        int end;
    } cases[] = {{2, 0, 5}, {5, 5, 6}, {6, 6, 9}, {12, 11, 16}};
    const CString text("pred1(abc) speed");
    //                  0123456789012345
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        // Neither -1 is an expected result, so an output left unwritten fails the test.
        int s = -1, e = -1;
        SelectExprWordAt(text, c.pos, s, e);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
}

// When the typed prefix begins the inserted text, only the remainder is added: "pr" with "pred1()"
// becomes "pred1()". The caret then stands at 6, between the brackets, ready for the first
// argument. A name without brackets leaves the caret behind it, so "a + " with Speed gives 9.
TEST(ExprInsert, CompletesWhatWasTyped) {
    struct Case {
        const char* text;
        int selStart, selEnd;
        const char* insert;
        // The word already typed before the caret. For "pt.p" the part compared is "p", which "px"
        // completes by adding "x". "Spe" does not begin "name", so nothing is taken off and the
        // result is "Spename".
        const char* prefix;
        bool complete;
        const char* result;
        int caret;
    } cases[] = {
        {"pr", 2, 2, "pred1()", "pr", true, "pred1()", 6},
        {"pr + 1", 2, 2, "pred1()", "pr", true, "pred1() + 1", 6},
        {"a + ", 4, 4, "Speed", "", true, "a + Speed", 9},
        {"pt.p", 4, 4, "px", "pt.p", true, "pt.px", 5},        // the part after the dot counts
        {"x + y", 0, 1, "Speed", "", true, "Speed + y", 5},     // a selection is replaced
        {"Spe", 3, 3, "name", "Spe", true, "Spename", 7},       // not a completion: all of it
        {"sp(", 2, 2, "sp()", "sp", true, "sp()", 3},           // what follows the caret is not typed twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CExprInsert r = InsertExprText(c.text, c.selStart, c.selEnd, c.insert, c.prefix, c.complete);
        EXPECT_EQ(r.strText.str(), c.result);
        EXPECT_EQ(r.nCaret, c.caret);
    }
}

class ExprAssistTest : public ::testing::Test {
protected:
    CCanvasDialogProject project;
    // Makes an assistant over the project's catalog and network, which it is given as pointers, so
    // it must not outlive the fixture. False works with predicates, true with actions and
    // behaviours.
    CExprAssist Assist(bool bActionMode) { return CExprAssist(&project.catalog, project.pNet, bActionMode); }
};

// A delimiter typed after an unfinished word completes it if a declaration matches, and leaves
// variables as typed. For "pr(" the typed bracket merges with the pair that completion adds,
// giving "pred1()" with caret 6 rather than a second opening bracket.
TEST_F(ExprAssistTest, TypingCompletesDeclarationsButNotVariables) {
    const CExprAssist assist = Assist(false);
    struct Case {
        const char* text;   // as it reads after the key
        char typed;
        const char* result;
        int caret;
    } cases[] = {
        {"pr(", '(', "pred1()", 6},
        {"pr+", '+', "pred1()", 6},
        {"x+", '+', "x+", 2},           // x is a variable: left as typed
        {"pred1())", ')', "pred1()", 7},   // ")" in front of ")" overtypes
        {"zz(", '(', "zz(", 3},          // nothing to complete
        {"pred1(1, Speed+", '+', "pred1(1, Speed+", 15},   // a variable the filter hides stays too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CString text(c.text);
        // The overtyping case is the one row whose caret is not at the end: 7 lies between the
        // typed bracket and the one that was already there. One of the two is dropped, and the
        // caret stays behind the survivor.
        const int caret = std::string(c.text) == "pred1())" ? 7 : text.GetLength();
        const CExprAssist::Result r = assist.Analyze(text, caret, c.typed, false);
        EXPECT_EQ(r.strText.str(), c.result);
        EXPECT_EQ(r.nCaret, c.caret);
    }
    // Tab completes too; plain typing only selects the match.
    const CExprAssist::Result typing = assist.Analyze("pr", 2, 'r', false);
    // An ordinary letter must not change the text, or the user could not type a different name;
    // the match is only reported for the list to highlight.
    EXPECT_FALSE(typing.bTextChanged);
    EXPECT_EQ(typing.strSelectedDeclaration.str(), "pred1");
    // The typed character is zero because Tab adds nothing to the text; the last argument alone
    // asks for completion.
    const CExprAssist::Result tab = assist.Analyze("pr", 2, '\0', true);
    EXPECT_EQ(tab.strText.str(), "pred1()");
}

TEST_F(ExprAssistTest, FiltersByTheTypeTheArgumentExpects) {
    // Not const, unlike in the neighbouring tests, because the filter is switched off further
    // down.
    CExprAssist assist = Assist(false);
    // Second argument of pred1: integer.
    CExprAssist::Result r = assist.Analyze("pred1(1, ", 9, '\0', false);
    EXPECT_EQ(r.pCurrent, project.pPred1);
    EXPECT_EQ(r.nArg, 1);
    EXPECT_EQ(r.nSelectedParam, 1);
    EXPECT_EQ(r.strParamLabel.str(), "pred1 Parameters:");
    EXPECT_EQ(Names(r.variables), (std::vector<std::string>{"count", "x"}));
    EXPECT_TRUE(r.declarations.empty());   // no predicate gives an integer
    // First argument: any, so everything.
    r = assist.Analyze("pred1(", 6, '\0', false);
    // Sizes are compared with the unfiltered lists, so the check holds when the project gains
    // declarations.
    EXPECT_EQ(r.variables.size(), assist.AllVariables().size());
    EXPECT_EQ(r.declarations.size(), assist.AllPredicates().size());
    // Without the filter the integer argument shows everything too.
    assist.SetFilterByType(false);
    r = assist.Analyze("pred1(1, ", 9, '\0', false);
    EXPECT_EQ(r.variables.size(), assist.AllVariables().size());
}

// Outside a call the list holds actions and then behaviours, each group under a header line. The
// headers are entries of their own, so Walk has index 1 and not 0. Inside a call an argument needs
// a value, so the list switches to predicates.
TEST_F(ExprAssistTest, ActionModeListsActionsThenBehavioursOutsideCalls) {
    const CExprAssist assist = Assist(true);
    CExprAssist::Result r = assist.Analyze("", 0, '\0', false);
    EXPECT_EQ(r.list, EDeclList::actions);
    EXPECT_EQ(r.strDeclLabel.str(), "Action/Behavior List:");
    EXPECT_EQ(Names(r.declarations),
              (std::vector<std::string>{"-------ACTIONS-------", "Walk", "-----BEHAVIORS-----", "Patrol"}));
    EXPECT_EQ(r.strParamLabel.str(), "Action/Behavior Parameters:");
    // "Pa" completes to the behaviour, which sorts before no action.
    r = assist.Analyze("Pa(", 3, '(', false);
    EXPECT_EQ(r.strText.str(), "Patrol()");
    // Inside the call, the predicates help with the argument.
    r = assist.Analyze("Walk(", 5, '\0', false);
    EXPECT_EQ(r.pCurrent, project.pWalk);
    EXPECT_EQ(r.list, EDeclList::predicates);
    EXPECT_EQ(r.strParamLabel.str(), "Walk Parameters:");
}

TEST_F(ExprAssistTest, ClassContextShowsFieldsAndMethods) {
    const CExprAssist assist = Assist(false);
    CExprAssist::Result r = assist.Analyze("pt.", 3, '\0', false);
    EXPECT_EQ(r.list, EDeclList::methods);
    EXPECT_EQ(r.strDeclLabel.str(), "Method List:");
    EXPECT_EQ(r.strVariableLabel.str(), "Field List:");
    // Members are listed by name, origin before px. TabMenu gives the same fields as px, origin,
    // so the two orders must not be taken for one another.
    EXPECT_EQ(Names(r.variables), (std::vector<std::string>{"origin", "px"}));
    EXPECT_EQ(Names(r.declarations), (std::vector<std::string>{"Len", "Make"}));
    // Named by the class: static members only.
    r = assist.Analyze("Point.", 6, '\0', false);
    EXPECT_EQ(Names(r.variables), (std::vector<std::string>{"origin"}));
    EXPECT_EQ(Names(r.declarations), (std::vector<std::string>{"Make"}));
    // An exact member is selected.
    r = assist.Analyze("pt.px", 5, '\0', false);
    EXPECT_EQ(r.strSelectedVariable.str(), "px");
}

// A dot after a class variable offers its fields and then its methods; after a variable of another
// type the menu is empty. Inside a call, an argument of an enumerated type offers that type's
// enumerators.
TEST_F(ExprAssistTest, TabMenusOfferMembersOrEnumerators) {
    const CExprAssist assist = Assist(false);
    EXPECT_EQ(Strings(assist.TabMenu("pt.", 3, nullptr, -1)),
              (std::vector<std::string>{"px", "origin", "Len", "Make"}));
    EXPECT_TRUE(assist.TabMenu("x.", 2, nullptr, -1).empty());   // not a class
    // The menu needs the declaration and argument index at the caret, so Analyze is run first to
    // find IsColor.
    const CExprAssist::Result r = assist.Analyze("IsColor(", 8, '\0', false);
    ASSERT_NE(r.pCurrent, nullptr);
    EXPECT_EQ(Strings(assist.TabMenu("IsColor(", 8, r.pCurrent, 0)), (std::vector<std::string>{"Red", "Green"}));
    // With no argument index there is no expected type, hence no enumerators even though the
    // declaration is known.
    EXPECT_TRUE(assist.TabMenu("IsColor(", 8, r.pCurrent, -1).empty());
}

TEST_F(ExprAssistTest, BindableVariablesLeaveConstantsOut) {
    const CExprAssist assist = Assist(false);
    // The order ignores case: Speed stands between pt and tab, where a plain byte comparison would
    // put it first.
    EXPECT_EQ(Names(assist.BindableVariables()),
              (std::vector<std::string>{"arr", "count", "name", "pt", "Speed", "tab", "target", "x"}));
}

// ---------------------------------------------------------------- the dialog

class ExprDlgTest : public ::testing::Test {
protected:
    // Runs before the test body, so the application exists by the time a dialog is constructed
    // there.
    void SetUp() override { DialogApp(); }
    CCanvasDialogProject project;
    // Records the dialogs' messages; a test that expects none can check that the list is empty.
    CMessageBoxRecorder messages;

    // Gives the dialog its network before initialisation, which offers the network's variables.
    // Flags such as m_bReadOnly must be set before this call. The dialog is not shown, so
    // visibility is tested with isHidden.
    void Open(CExprDlg& dlg) {
        dlg.m_pCanvas = project.pNet;
        dlg.OnInitDialog();
    }
    // Selects by text and then calls the handler directly. The index must be set first so that the
    // handler sees the new choice. An unknown name makes findText return -1, which clears the
    // selection.
    static void ChooseVariable(CExprDlg& dlg, const char* name) {
        QComboBox* p = dlg.GetVariableCombo();
        p->setCurrentIndex(p->findText(name));
        dlg.OnSelectBoundVariable();
    }
};

TEST_F(ExprDlgTest, TitlesFollowTheForm) {
    struct Case {
        bool binding;
        bool condition;
        bool behavior;
        bool readOnly;
        const char* title;
    } cases[] = {
        {true, false, false, false, "Edit Binding"},
        {false, true, false, false, "Edit Condition Expression"},
        {false, false, false, false, "Edit Action Expression"},
        {false, false, true, true, "Edit Behavior Expression (Read-Only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The constructor chooses the form: a binding gives the one with the variable list, a text
        // gives an expression, which the second argument marks as a condition or an action.
        std::unique_ptr<CExprDlg> dlg = c.binding ? std::make_unique<CExprDlg>(CBinding(), nullptr)
                                                  : std::make_unique<CExprDlg>(CString("Walk(t)"), c.condition);
        dlg->m_bIsBehavior = c.behavior;
        dlg->m_bReadOnly = c.readOnly;
        Open(*dlg);
        EXPECT_EQ(dlg->windowTitle().toStdString(), c.title);
        // isVisible would be false for each control of a dialog that is not shown; isHidden tells
        // whether the control itself was hidden.
        EXPECT_EQ(dlg->GetVariableCombo()->isHidden(), !c.binding);
        EXPECT_EQ(dlg->GetOkButton()->isEnabled(), !c.readOnly);
        EXPECT_EQ(dlg->GetExpressionEdit()->isReadOnly(), c.readOnly);
    }
}

// What can be set depends on the variable: arr and tab get the value button, name the string
// button, and pt the member list, while x needs none of them. The rows run on one dialog, so each
// choice must also hide what the previous one showed.
TEST_F(ExprDlgTest, ValueButtonsAndMembersFollowTheBoundType) {
    CExprDlg dlg(CBinding(), nullptr);
    Open(dlg);
    struct Case {
        const char* variable;
        bool setValue;
        bool string;
        bool member;
    } cases[] = {
        {"arr", true, false, false}, {"tab", true, false, false}, {"name", false, true, false},
        {"pt", false, false, true},  {"x", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        ChooseVariable(dlg, c.variable);
        EXPECT_EQ(!dlg.GetSetValueButton()->isHidden(), c.setValue);
        EXPECT_EQ(!dlg.GetStringButton()->isHidden(), c.string);
        EXPECT_EQ(!dlg.GetMemberCombo()->isHidden(), c.member);
    }
    ChooseVariable(dlg, "pt");
    // "(none)" comes first and is preselected, which binds the object as a whole; the two fields
    // follow it.
    ASSERT_GE(dlg.GetMemberCombo()->count(), 3);
    EXPECT_EQ(dlg.GetMemberCombo()->itemText(0).toStdString(), "(none)");
    EXPECT_EQ(dlg.GetMemberCombo()->currentIndex(), 0);
}

TEST_F(ExprDlgTest, OkWritesTheBindingAndTellsWhetherItChanged) {
    CVariable x;
    x.SetName("x");
    // The arguments are the variable, the member, empty for none, and the expression.
    const CBinding original(x, "", "1");
    {
        CExprDlg dlg(original, nullptr);
        Open(dlg);
        EXPECT_EQ(dlg.GetVariableCombo()->currentText().toStdString(), "x");
        // OK without an edit accepts, yet m_bChanged stays false, so a caller can tell that there
        // is nothing to store.
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.m_bChanged);
    }
    CExprDlg dlg(original, nullptr);
    Open(dlg);
    ChooseVariable(dlg, "pt");
    // The member list is filled when pt is chosen, so the field can be looked up only after that.
    // Member and expression then combine to "pt.px = count + 1".
    dlg.GetMemberCombo()->setCurrentIndex(dlg.GetMemberCombo()->findText("px"));
    dlg.GetExpressionEdit()->setText("count + 1");
    dlg.OnOK();
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_EQ(dlg.GetBinding().GetText().str(), "pt.px = count + 1");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ExprDlgTest, StaleNamesAreReported) {
    CVariable gone;
    gone.SetName("gone");
    CExprDlg dlg(CBinding(gone, "", "1"), nullptr);
    // The complaint comes while the dialog opens, before the user does anything.
    Open(dlg);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.str(), "Variable 'gone' is no longer in use.   ");

    // Cleared so that the next size check counts the second dialog's message alone.
    messages.Clear();
    CVariable pt;
    // The variable exists this time and only its field does not, so the message has to name the
    // member.
    pt.SetName("pt");
    CExprDlg member(CBinding(pt, "py", "1"), nullptr);
    Open(member);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.str(), "Member 'py' is no longer in use.   ");
}

// Of the bindable variables, arr comes first by name but is already bound in the list passed in,
// so the next one, count, is proposed.
TEST_F(ExprDlgTest, NewBindingPreselectsAVariableNotBoundYet) {
    CBindings others;
    CVariable arr;
    arr.SetName("arr");
    others.Add(CBinding(arr, "", "1"));
    CExprDlg dlg(CBinding(), &others);
    Open(dlg);
    EXPECT_EQ(dlg.GetVariableCombo()->currentText().toStdString(), "count");
}

TEST_F(ExprDlgTest, OkNeedsAVariable) {
    // Declared before the dialog, which keeps a pointer to it, and so destroyed after it.
    CCatalog empty;
    CExprDlg dlg(CBinding(), nullptr);
    dlg.m_pCatalog = &empty;
    dlg.OnInitDialog();   // no canvas, no globals: nothing to bind
    dlg.OnOK();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.str(), "Please specify a variable.     ");
    // OK refuses by leaving the dialog unaccepted, besides showing the message.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(ExprDlgTest, TypingInTheEditCompletesAndShowsParameters) {
    CExprDlg dlg(CString(), true);
    Open(dlg);
    QLineEdit* pEdit = dlg.GetExpressionEdit();
    // Text set from code does not count as typing in QLineEdit, so the caret is placed and the
    // handler called by hand with the character that would have been typed.
    pEdit->setText("pr(");
    pEdit->setCursorPosition(3);
    dlg.OnChangeExpression('(', false);
    EXPECT_EQ(pEdit->text().toStdString(), "pred1()");
    // Caret 6 is between the brackets, so the next insertion lands inside the call and the label
    // shows the parameters of pred1.
    EXPECT_EQ(pEdit->cursorPosition(), 6);
    EXPECT_EQ(dlg.GetParamLabel()->text().toStdString(), "pred1 Parameters:");
    EXPECT_EQ(dlg.GetParamList()->count(), 2);
    // A variable double-clicked goes in at the caret.
    dlg.InsertText("Speed", true);
    EXPECT_EQ(pEdit->text().toStdString(), "pred1(Speed)");
    dlg.OnOK();
    EXPECT_EQ(dlg.GetExpression().str(), "pred1(Speed)");
}

TEST_F(ExprDlgTest, SetValueTakesTheArrayDialogsText) {
    CVariable arr;
    arr.SetName("arr");
    CExprDlg dlg(CBinding(arr, "", ""), nullptr);
    // Starts as the opposite of what is expected, so the check below fails if the callback was not
    // called with false.
    bool bTableAsked = true;
    // Takes the place of the array dialog. Returning true stands for OK there, and the text
    // written to value then goes into the expression. The lambda captures a local by reference, so
    // the dialog must not use it beyond this test.
    dlg.m_editArrayValue = [&](CString& value, bool bTable, bool) {
        bTableAsked = bTable;
        value = "{ 1, 2 }";
        return true;
    };
    Open(dlg);
    dlg.GetSetValueButton()->click();
    EXPECT_FALSE(bTableAsked);
    EXPECT_EQ(dlg.GetExpressionEdit()->text().toStdString(), "{ 1, 2 }");
}

TEST_F(ExprDlgTest, ChoosingADeclarationShowsItsParameters) {
    CExprDlg dlg(CString(), false);
    Open(dlg);
    QListWidget* pActions = dlg.GetActionList();
    ASSERT_EQ(dlg.GetActiveDeclarationList(), pActions);
    // Changing the row is enough: the list's own signal updates the parameters, with no handler
    // called here.
    pActions->setCurrentRow(1);   // Walk
    EXPECT_EQ(dlg.GetParamLabel()->text().toStdString(), "Walk Parameters:");
    EXPECT_EQ(dlg.GetParamList()->count(), 1);
    // A header line names no declaration, so the label returns to its general form and the
    // parameter list is emptied.
    pActions->setCurrentRow(0);   // the header line
    EXPECT_EQ(dlg.GetParamLabel()->text().toStdString(), "Action/Behavior Parameters:");
    EXPECT_EQ(dlg.GetParamList()->count(), 0);
}

// With a list entry chosen, Enter in the edit must not close the dialog. Both lists have to be
// cleared before it accepts, as a choice in either could claim the key.
TEST_F(ExprDlgTest, EnterAcceptsOnlyWithNothingChosenInTheLists) {
    // "zz" matches no declaration, so completion cannot alter the text, and it is still "zz" when
    // the dialog is accepted.
    CExprDlg dlg(CString("zz"), true);
    Open(dlg);
    dlg.GetPredicateList()->setCurrentRow(0);
    QTest::keyClick(dlg.GetExpressionEdit(), Qt::Key_Return);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.GetPredicateList()->setCurrentItem(nullptr);
    dlg.GetVariableList()->setCurrentItem(nullptr);
    QTest::keyClick(dlg.GetExpressionEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetExpression().str(), "zz");
}

// OnTab returns the menu entries when there is a choice to offer, and an empty list when it has
// dealt with the key itself by completing the word in the edit.
TEST_F(ExprDlgTest, TabAfterAClassVariableOffersItsMembers) {
    CExprDlg dlg(CString(), true);
    Open(dlg);
    dlg.GetExpressionEdit()->setText("pt.");
    dlg.GetExpressionEdit()->setCursorPosition(3);
    EXPECT_EQ(Strings(dlg.OnTab()), (std::vector<std::string>{"px", "origin", "Len", "Make"}));
    // Elsewhere Tab completes the word.
    dlg.GetExpressionEdit()->setText("pr");
    // The caret goes behind "pr", since the word to complete is the one in front of it.
    dlg.GetExpressionEdit()->setCursorPosition(2);
    EXPECT_TRUE(dlg.OnTab().empty());
    EXPECT_EQ(dlg.GetExpressionEdit()->text().toStdString(), "pred1()");
}
