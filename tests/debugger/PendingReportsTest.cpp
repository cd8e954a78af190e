// The reports waiting for a stop: a variable's report replaces the waiting one
// of that variable and is applied where it came, last; what a local's report
// would be applied differently without keeps it.
#include "debugger/DebugMessage.h"
#include "debugger/PendingReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One report of a stream: "g" a global, "l" a local, "m" any other report.
struct StreamItem {
    char cKind;
    int nEntity;
    int nFrame;
    const char* pszName;   // the variable, or the message's text
};

std::vector<std::string> Applied(CPendingReports& pending) {
    std::vector<std::string> out;
    pending.ApplyAll([&](CPendingReports::Entry& entry) {
        if (entry.pMessage) {
            out.push_back("m " + entry.pMessage->GetString("message"));
            return;
        }
        const QX_VariableReport& r = entry.report;
        out.push_back(std::string(r.nType == QX_DM::eng_global_changed ? "g " : "l ") + std::to_string(r.nEntity) +
                      "/" + std::to_string(r.nFrame) + " " + r.strName.str() + "=" + r.strValue.str());
    });
    return out;
}

void Add(CPendingReports& pending, const StreamItem& item, int nValue) {
    if (item.cKind == 'm') {
        auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::eng_msg);
        pMessage->SetString("message", item.pszName);
        pending.AddMessage(std::move(pMessage));
        return;
    }
    QX_VariableReport report;
    report.nType = item.cKind == 'g' ? QX_DM::eng_global_changed : QX_DM::eng_var_changed;
    report.nEntity = item.nEntity;
    report.nFrame = item.nFrame;
    report.strName = item.pszName;
    report.strValue = CString(std::to_string(nValue));
    pending.AddReport(std::move(report));
}

struct FoldCase {
    const char* pszWhat;
    std::vector<StreamItem> stream;   // the values are the positions, from 1
    std::vector<std::string> applied;
};

TEST(PendingReports, AReportTakesTheLatePlaceOfItsVariablesWaitingOne) {
    const std::vector<FoldCase> cases = {
        {"a global across anything, at its last place, with its last frame",
         {{'g', 5, 1, "speed"}, {'m', 0, 0, "note"}, {'l', 5, 1, "count"}, {'g', 6, 1, "speed"},
          {'g', 5, 2, "speed"}},
         {"m note", "l 5/1 count=3", "g 6/1 speed=4", "g 5/2 speed=5"}},
        {"entities, kinds and names apart",
         {{'g', 5, 1, "speed"}, {'g', 6, 1, "speed"}, {'l', 5, 1, "speed"}, {'g', 5, 1, "heading"}},
         {"g 5/1 speed=1", "g 6/1 speed=2", "l 5/1 speed=3", "g 5/1 heading=4"}},
        {"a local across its frame's locals and other entities' globals",
         {{'l', 5, 1, "a"}, {'l', 5, 1, "b"}, {'g', 6, 1, "speed"}, {'l', 5, 1, "a"}},
         {"l 5/1 b=2", "g 6/1 speed=3", "l 5/1 a=4"}},
        {"a local's frames apart",
         {{'l', 5, 1, "a"}, {'l', 5, 2, "a"}},
         {"l 5/1 a=1", "l 5/2 a=2"}},
        {"not a local across another report",
         {{'l', 5, 1, "a"}, {'m', 0, 0, "note"}, {'l', 5, 1, "a"}},
         {"l 5/1 a=1", "m note", "l 5/1 a=3"}},
        {"not a local across another frame's local",
         {{'l', 5, 1, "a"}, {'l', 5, 2, "b"}, {'l', 5, 1, "a"}},
         {"l 5/1 a=1", "l 5/2 b=2", "l 5/1 a=3"}},
        {"not a local across another entity's local",
         {{'l', 5, 1, "a"}, {'l', 6, 1, "b"}, {'l', 5, 1, "a"}},
         {"l 5/1 a=1", "l 6/1 b=2", "l 5/1 a=3"}},
        {"not a local across its entity's global",
         {{'l', 5, 1, "a"}, {'g', 5, 1, "speed"}, {'l', 5, 1, "a"}},
         {"l 5/1 a=1", "g 5/1 speed=2", "l 5/1 a=3"}},
        {"a local that could not replace is replaced by the next one",
         {{'l', 5, 1, "a"}, {'m', 0, 0, "note"}, {'l', 5, 1, "a"}, {'l', 5, 1, "a"}},
         {"l 5/1 a=1", "m note", "l 5/1 a=4"}},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CPendingReports pending;
        for (size_t i = 0; i < c.stream.size(); ++i)
            Add(pending, c.stream[i], int(i + 1));
        EXPECT_EQ(pending.Size(), c.applied.size());
        EXPECT_EQ(Applied(pending), c.applied);
        EXPECT_TRUE(pending.IsEmpty());
    }
}

// A flood over a thousand variables keeps a thousand reports, each with its
// latest value, in the order their latest values came; the list is as good
// after the stop emptied it.
TEST(PendingReports, AFloodKeepsEachVariablesLatestReportInOrder) {
    CPendingReports pending;
    for (int nRound = 0; nRound < 2; ++nRound) {
        constexpr int kReports = 10000;
        constexpr int kEntities = 1000;
        for (int i = 0; i < kReports; ++i) {
            const std::string strName = "var" + std::to_string((i * 7) % 1000);
            Add(pending, {'g', 1 + i % kEntities, 1, strName.c_str()}, i);
        }
        EXPECT_EQ(pending.Size(), 1000u);
        const std::vector<std::string> applied = Applied(pending);
        ASSERT_EQ(applied.size(), 1000u);
        for (int n = 0; n < 1000; ++n) {
            const int i = kReports - 1000 + n;
            EXPECT_EQ(applied[size_t(n)], "g " + std::to_string(1 + i % kEntities) + "/1 var" +
                                              std::to_string((i * 7) % 1000) + "=" + std::to_string(i));
        }
    }
}

// A local's report looks only so far back for the one it replaces.
TEST(PendingReports, ALocalLooksOnlySoFarBack) {
    CPendingReports pending;
    Add(pending, {'l', 5, 1, "a"}, 0);
    const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (size_t i = 0; i < CPendingReports::kLocalReach; ++i)
            out.push_back("b" + std::to_string(i));
        return out;
    }();
    for (const std::string& strName : names)
        Add(pending, {'l', 5, 1, strName.c_str()}, 1);
    Add(pending, {'l', 5, 1, "a"}, 2);
    const std::vector<std::string> applied = Applied(pending);
    ASSERT_EQ(applied.size(), CPendingReports::kLocalReach + 2);
    EXPECT_EQ(applied.front(), "l 5/1 a=0");
    EXPECT_EQ(applied.back(), "l 5/1 a=2");
}

}  // namespace
