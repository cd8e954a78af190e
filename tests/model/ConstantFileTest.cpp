// Constant files: the words of each line, and which names become constants.
#include "model/decl/ConstantFile.h"

#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/TypeManager.h"
#include "model/decl/Variable.h"

#include <gtest/gtest.h>

// Seven lines give three entries. Lines starting with % and the blank one are skipped, and "last"
// is dropped because it has a name but no value.
TEST(ConstantFile, WordsCommentsAndLineEnds) {
    const std::string longValue(5000, '7');
    const auto lines = CConstantFile::Parse("% header line\r\n"
                                            "  alpha   12 + 3\r\n"
                                            "%beta 4\n"
                                            "\n"
                                            "gamma \"text\"\n"
                                            "delta " + longValue + "\n"
                                            "last");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].strName, CString("alpha"));
    // The name ends at the first blank. The value is the rest of the line with its inner blanks,
    // without the padding before it or the CR after it.
    EXPECT_EQ(lines[0].strValue, CString("12 + 3"));
    EXPECT_EQ(lines[1].strName, CString("gamma"));
    EXPECT_EQ(lines[1].strValue, CString("\"text\""));
    EXPECT_EQ(lines[2].strName, CString("delta"));
    EXPECT_EQ(lines[2].strValue.GetLength(), 4095);   // the rest is dropped, never a next name
}

// A name is refused when it is malformed or already used by a constant, a global or an earlier
// line of the same import.
TEST(ConstantFile, OnlyNewWellFormedNamesBecomeConstants) {
    CTypeManager types;
    types.AddBuiltInTypes();
    // The current type manager is a global pointer to a local object, so it is cleared again at
    // the end of the test.
    SetCurrentTypeManager(&types);
    CCatalog catalog;
    auto taken = std::make_unique<CConstant>();
    taken->SetName("MAX");
    catalog.GetConstants().Add(std::move(taken));
    auto global = std::make_unique<CGlobal>();
    global->SetName("speed");
    catalog.GetGlobals().Add(std::move(global));

    const CConstantFile::CImport imported = CConstantFile::MakeConstants(
        CConstantFile::Parse("limit 10\n2bad 3\nMAX 4\nspeed 5\nlimit 11\nlabel \"x\"\nodd 1 +\n"), catalog);
    // Of the seven lines, limit, label and odd are kept, in file order. The second limit is
    // refused, so the value stays 10.
    ASSERT_EQ(imported.constants.size(), 3u);
    EXPECT_EQ(imported.constants[0]->GetName(), CString("limit"));
    EXPECT_EQ(imported.constants[0]->GetValueText(), CString("10"));
    // The type comes from the value's text: 10 gives type id 6, the quoted "x" gives 1.
    EXPECT_EQ(imported.constants[0]->GetType(), 6);
    EXPECT_EQ(imported.constants[1]->GetType(), 1);
    EXPECT_EQ(imported.constants[2]->GetType(), -4);   // a value that does not parse
    const std::vector<CString> expected{
        "Constant '2bad' not imported: invalid or duplicate name.",
        "Constant 'MAX' not imported: invalid or duplicate name.",
        "Constant 'speed' not imported: invalid or duplicate name.",
        "Constant 'limit' not imported: invalid or duplicate name.",
    };
    EXPECT_EQ(imported.rejections, expected);
    EXPECT_EQ(catalog.GetConstants().GetSize(), 1);   // the caller adds them
    SetCurrentTypeManager(nullptr);
}
