// Opening a project whose files are damaged: the open fails before anything of
// the open project is replaced, and no file of the damaged project is written.
#include "model/project/ProjectBar.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Catalog.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/StringArray.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using projtest::CTempDir;
using projtest::ReadFile;
using projtest::WriteFile;

namespace {

class CCloseCounter : public CProjectBarHost {
public:
    void RequestClose() override { ++m_nCloseRequests; }
    int m_nCloseRequests = 0;
};

class ProjectOpenFaults : public ::testing::Test {
protected:
    void SetUp() override {
        GetBuildPage().Clear();
        const CString program = m_dir.MakeDir("program");
        WriteFile(PathJoin(program, "base.dat"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.dat"));
        WriteFile(PathJoin(program, "base.tpd"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.tpd"));
        m_bar = std::make_unique<CProjectBar>(program);
        m_bar->SetHost(&m_host);
    }

    // folder/Demo.dqx with the behaviours Main and Flee.
    CString SaveTwoBehaviours(const std::string& folder) {
        m_bar->NewProject();
        CBehavior* pFlee = GetBehaviorComposite(m_bar->GetCatalog()).AddBehavior(
            std::unique_ptr<CBehavior>(static_cast<CBehavior*>(m_bar->CreateEmptyBehavior("Flee").release())));
        CCatTreeCtrl& tree = m_bar->GetCatalogTree();
        tree.InsertFunctionItem(tree.m_hBehaviors, *pFlee);
        const CString path = PathJoin(m_dir.MakeDir(folder), "Demo.dqx");
        EXPECT_TRUE(m_bar->SaveProject(path, CString()));
        return path;
    }

    std::map<std::string, std::string> FilesOf(const CString& dir) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.GetString()))
            files[entry.path().filename().string()] = ReadFile(CString(entry.path().string().c_str()));
        return files;
    }

    CTempDir m_dir;
    CMessageBoxRecorder m_messages;
    CCloseCounter m_host;
    std::unique_ptr<CProjectBar> m_bar;
};

}  // namespace

TEST_F(ProjectOpenFaults, DamagedBehaviourFileFailsTheOpenAndKeepsTheOpenProject) {
    for (const char* damaged : {"Flee", "Main"}) {
        SCOPED_TRACE(damaged);
        const CString target = SaveTwoBehaviours(std::string("t") + damaged);
        const CString btn = PathJoin(PathDirectory(target), CString(damaged) + ".btn");
        const std::string whole = ReadFile(btn);
        WriteFile(btn, whole.substr(0, whole.size() / 2));
        const auto before = FilesOf(PathDirectory(target));

        const CString open = SaveTwoBehaviours(std::string("o") + damaged);
        m_messages.Clear();
        EXPECT_FALSE(m_bar->OpenProject(target));
        EXPECT_TRUE(m_bar->KeptOpenProject());
        ASSERT_FALSE(m_messages.Messages().empty());
        const std::string text = m_messages.Messages().back().text.GetString();
        EXPECT_EQ(text.rfind("Format error in '" + std::string(damaged) + ".btn' file.   \n", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Format error in '.btn' file.   \n").size() + strlen(damaged)) << text;
        EXPECT_EQ(m_host.m_nCloseRequests, 0);

        // The project that was open is still the one open, unchanged.
        EXPECT_EQ(m_bar->GetProjectPath(), open);
        EXPECT_EQ(GetBehaviorComposite(m_bar->GetCatalog()).GetBehaviorCount(), 2);
        EXPECT_FALSE(m_bar->GetModifiedFlag());
        EXPECT_TRUE(m_bar->SaveProject(open, open));
        // And the damaged project's files are as they were.
        EXPECT_EQ(FilesOf(PathDirectory(target)), before);
    }
}

TEST_F(ProjectOpenFaults, BehaviourNamedTwiceIsAFormatError) {
    const CString path = SaveTwoBehaviours("twice");
    // Rewrite the name list as Main, Flee, Flee.
    const std::string dqx = ReadFile(path);
    const std::string list = std::string("\x02\x00", 2) + "\x04Main" + "\x04" "Flee";
    const size_t at = dqx.find(list);
    ASSERT_NE(at, std::string::npos);
    const std::string patched =
        dqx.substr(0, at) + std::string("\x03\x00", 2) + "\x04Main\x04" "Flee\x04" "Flee" + dqx.substr(at + list.size());
    WriteFile(path, patched);
    const auto before = FilesOf(PathDirectory(path));

    CProjectBar bar(m_dir.Path("program"));
    m_messages.Clear();
    EXPECT_FALSE(bar.OpenProject(path));
    ASSERT_FALSE(m_messages.Messages().empty());
    EXPECT_EQ(m_messages.Messages().back().text, "Format error in " + path);
    EXPECT_EQ(FilesOf(PathDirectory(path)), before);
}

namespace {

std::unique_ptr<CBehavior> ReadBehaviorFile(const CString& path) {
    const std::string bytes = ReadFile(path);
    CMemFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return ReadBehaviorImage(file);
}

void WriteBehaviorFile(const CString& path, CBehavior& behavior) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&behavior);
        ar.Close();
    }
    const std::vector<uint8_t> bytes = file.Detach();
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Flee's canvas gets two rectangles sharing the role.
void GiveTwoRectanglesARole(const CString& dqx, int32_t CNode::*role) {
    const CString path = PathJoin(PathDirectory(dqx), "Flee.btn");
    std::unique_ptr<CBehavior> pFlee = ReadBehaviorFile(path);
    CNetwork& canvas = *pFlee->GetPolymorphism(0);
    for (int i = 0; i < 2; ++i) {
        auto pNode = std::make_unique<CNode>();
        pNode->m_rect = CRect(100 * i, 0, 100 * i + 80, 40);
        (*pNode).*role = 1;
        canvas.AddElement(std::move(pNode));
    }
    WriteBehaviorFile(path, *pFlee);
}

std::string Replaced(const std::string& bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? bytes : bytes.substr(0, at) + to + bytes.substr(at + from.size());
}

// The n-th of the five option words after the server address and the time-out.
void SetOption(const CString& dqx, int nOption, int32_t nValue) {
    const std::string server = std::string("\x09" "127.0.0.1") + std::string("\x1e\x00\x00\x00", 4);
    std::string bytes = ReadFile(dqx);
    const size_t at = bytes.find(server);
    ASSERT_NE(at, std::string::npos);
    std::memcpy(&bytes[at + server.size() + 4 * size_t(nOption)], &nValue, 4);
    WriteFile(dqx, bytes);
}

std::string Int32Bytes(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

// The packaging mode: the word before the package count, which comes right
// before the server address (a saved project has no packages).
void SetPackagingMode(const CString& dqx, int32_t nMode) {
    std::string bytes = ReadFile(dqx);
    const size_t at = bytes.find(Int32Bytes(0) + "\x09" "127.0.0.1");
    ASSERT_NE(at, std::string::npos);
    ASSERT_GE(at, 4u);
    std::memcpy(&bytes[at - 4], &nMode, 4);
    WriteFile(dqx, bytes);
}

// The Behaviors folder layout's record of the behaviour (text, image, selected
// image, parent text): where it starts and how long it is.
std::pair<size_t, size_t> FindLayoutRecord(const std::string& bytes, const std::string& name) {
    for (int32_t nImage : {3, 14}) {   // a behaviour, the main behaviour
        const std::string head = char(name.size()) + name + Int32Bytes(nImage) + Int32Bytes(nImage);
        const size_t at = bytes.find(head);
        if (at != std::string::npos && at + head.size() < bytes.size())
            return {at, head.size() + 1 + uint8_t(bytes[at + head.size()])};
    }
    ADD_FAILURE() << "no layout record of " << name;
    return {std::string::npos, 0};
}

// The Behaviors layout of Main and Flee without the behaviour's record.
void DropLayoutRecord(const CString& dqx, const std::string& name) {
    std::string bytes = ReadFile(dqx);
    const size_t first = std::min(FindLayoutRecord(bytes, "Main").first, FindLayoutRecord(bytes, "Flee").first);
    const auto [at, size] = FindLayoutRecord(bytes, name);
    ASSERT_TRUE(first != std::string::npos && at != std::string::npos && first >= 4);
    ASSERT_EQ(bytes.substr(first - 4, 4), Int32Bytes(2));   // the layout's count
    bytes.erase(at, size);
    bytes.replace(first - 4, 4, Int32Bytes(1));
    WriteFile(dqx, bytes);
}

// The image (or the selected image) of the behaviour's layout record.
void SetLayoutImage(const CString& dqx, const std::string& name, bool bSelected, int32_t nImage) {
    std::string bytes = ReadFile(dqx);
    const size_t at = FindLayoutRecord(bytes, name).first;
    ASSERT_NE(at, std::string::npos);
    std::memcpy(&bytes[at + 1 + name.size() + (bSelected ? 4 : 0)], &nImage, 4);
    WriteFile(dqx, bytes);
}

// Every behaviour of the list has its item below the Behaviors section.
void ExpectEveryBehaviourShown(CProjectBar& bar) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
    CCatTreeCtrl& tree = bar.GetCatalogTree();
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
        const CString name = behaviors.GetBehavior(i)->GetName();
        const HTREEITEM hItem = tree.FindItem(name, tree.m_hBehaviors);
        EXPECT_TRUE(hItem && hItem != tree.m_hBehaviors && tree.IsBehavior(hItem)) << name.GetString();
    }
}

}  // namespace

// Damage that an open once accepted and kept: each case is refused with the
// file's format error, or repaired the way an open repairs a project whose main
// behaviour is gone, and the project is then marked modified.
TEST_F(ProjectOpenFaults, AcceptedDamagesAreRefusedOrRepaired) {
    enum Outcome { kBtnError, kDqxError, kRepaired };
    const struct {
        const char* what;
        std::function<void(const CString&)> damage;
        Outcome outcome;
        const char* main = "";
    } cases[] = {
        {"two initial rectangles", [](const CString& p) { GiveTwoRectanglesARole(p, &CNode::m_bInitial); }, kBtnError},
        {"two catch rectangles", [](const CString& p) { GiveTwoRectanglesARole(p, &CNode::m_bCatch); }, kBtnError},
        {"two always rectangles", [](const CString& p) { GiveTwoRectanglesARole(p, &CNode::m_bAlways); }, kBtnError},
        {"display only build errors 2", [](const CString& p) { SetOption(p, 0, 2); }, kDqxError},
        {"suppress warnings -1", [](const CString& p) { SetOption(p, 1, -1); }, kDqxError},
        {"modules 256", [](const CString& p) { SetOption(p, 2, 256); }, kDqxError},
        {"classes 2", [](const CString& p) { SetOption(p, 3, 2); }, kDqxError},
        {"full bindings 7", [](const CString& p) { SetOption(p, 4, 7); }, kDqxError},
        // The main behaviour starts afresh, empty, when it is not in the list.
        {"main behaviour left out of the list, its file gone",
         [](const CString& p) {
             WriteFile(p, Replaced(ReadFile(p), std::string("\x02\x00\x04Main\x04" "Flee", 12),
                                   std::string("\x01\x00\x04" "Flee", 7)));
             std::filesystem::remove(PathJoin(PathDirectory(p), "Main.btn").GetString());
         },
         kRepaired, "Main"},
        {"main behaviour named nowhere",
         [](const CString& p) { WriteFile(p, Replaced(ReadFile(p), "\x04Main", "\x06Nobody")); }, kRepaired,
         "Nobody"},
        // Listed behaviours the folder layout has no item for get one again.
        {"a behaviour without an item in the layout", [](const CString& p) { DropLayoutRecord(p, "Flee"); },
         kRepaired, "Main"},
        {"the main behaviour without an item in the layout", [](const CString& p) { DropLayoutRecord(p, "Main"); },
         kRepaired, "Main"},
        // Item kinds are 0 to 17.
        {"a layout item of kind 18", [](const CString& p) { SetLayoutImage(p, "Flee", false, 18); }, kDqxError},
        {"a layout item selected as kind -1", [](const CString& p) { SetLayoutImage(p, "Main", true, -1); },
         kDqxError},
        // Packaging modes are 0, 1 and 2.
        {"packaging mode 7", [](const CString& p) { SetPackagingMode(p, 7); }, kDqxError},
        {"packaging mode -1", [](const CString& p) { SetPackagingMode(p, -1); }, kDqxError},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = SaveTwoBehaviours("damage" + std::to_string(n++));
        c.damage(path);
        const auto before = FilesOf(PathDirectory(path));
        CCloseCounter host;
        CProjectBar bar(m_dir.Path("program"));
        bar.SetHost(&host);
        m_messages.Clear();
        const bool bOpened = bar.OpenProject(path);
        if (c.outcome == kRepaired) {
            ASSERT_TRUE(bOpened);
            ASSERT_NE(GetBehaviorComposite(bar.GetCatalog()).FindBehavior(c.main), nullptr);
            EXPECT_EQ(bar.GetCatalogTree().GetMainBehaviorName(), c.main);
            ExpectEveryBehaviourShown(bar);
            EXPECT_TRUE(bar.GetModifiedFlag());
            EXPECT_EQ(FilesOf(PathDirectory(path)), before);   // nothing written until saved
            ASSERT_TRUE(bar.SaveProject(path, path));
            CProjectBar again(m_dir.Path("program"));
            ASSERT_TRUE(again.OpenProject(path));
            EXPECT_FALSE(again.GetModifiedFlag());
            EXPECT_NE(GetBehaviorComposite(again.GetCatalog()).FindBehavior(c.main), nullptr);
            EXPECT_EQ(again.GetCatalogTree().GetMainBehaviorName(), c.main);
            ExpectEveryBehaviourShown(again);
            continue;
        }
        EXPECT_FALSE(bOpened);
        ASSERT_FALSE(m_messages.Messages().empty());
        const std::string text = m_messages.Messages().back().text.GetString();
        if (c.outcome == kBtnError) {
            EXPECT_EQ(text, "Format error in 'Flee.btn' file.   \nUnexpected file format in " +
                                std::string(PathJoin(PathDirectory(path), "Flee.btn").GetString()) + ".");
            EXPECT_TRUE(bar.KeptOpenProject());
            EXPECT_EQ(host.m_nCloseRequests, 0);
        } else {
            EXPECT_EQ(text, "Format error in " + std::string(path.GetString()));
            EXPECT_EQ(host.m_nCloseRequests, 1);
        }
        EXPECT_EQ(FilesOf(PathDirectory(path)), before);
    }
}

// Older project files whose Behaviors layout is empty while their list names
// Main and Flee (each BTN file there): both become reachable, Main stays the
// main behaviour, and the save writes its name and the layout with both.
TEST_F(ProjectOpenFaults, OlderFilesWithAnEmptyBehaviourLayoutKeepEveryBehaviour) {
    for (int32_t nVersion : {4, 7, 18}) {
        SCOPED_TRACE(nVersion);
        const CString path = SaveTwoBehaviours("old" + std::to_string(nVersion));
        std::string dqx = "\x04Main" + Int32Bytes(-1) + Int32Bytes(nVersion) + Int32Bytes(0);   // no globals
        dqx += Int32Bytes(0);   // the Behaviors layout: no items
        if (nVersion >= 8)
            dqx += Int32Bytes(0);   // the Globals layout
        dqx += std::string("\x02\x00\x04Main\x04" "Flee", 12);
        dqx += std::string("\0\0\0", 3);   // executable, arguments, .sim path
        if (nVersion >= 11)
            dqx += Int32Bytes(0) + Int32Bytes(0);   // packaging mode, no packages
        if (nVersion >= 5)
            dqx += "\x09" "127.0.0.1";
        if (nVersion >= 10)
            dqx += Int32Bytes(30);
        for (int32_t nFrom : {14, 9, 15, 16, 19})   // the options, in stored order
            if (nVersion >= nFrom)
                dqx += Int32Bytes(0);
        if (nVersion >= 12)
            dqx += Int32Bytes(0);   // no imported modules
        WriteFile(path, dqx);

        CProjectBar bar(m_dir.Path("program"));
        bar.SetHost(&m_host);
        ASSERT_TRUE(bar.OpenProject(path));
        EXPECT_EQ(bar.GetDqxVersion(), nVersion);
        EXPECT_EQ(GetBehaviorComposite(bar.GetCatalog()).GetBehaviorCount(), 2);
        ExpectEveryBehaviourShown(bar);
        EXPECT_EQ(bar.GetCatalogTree().GetMainBehaviorName(), "Main");
        EXPECT_TRUE(bar.GetModifiedFlag());
        ASSERT_TRUE(bar.SaveProject(path, path));
        EXPECT_EQ(ReadFile(path).substr(0, 5), "\x04Main");

        CProjectBar again(m_dir.Path("program"));
        ASSERT_TRUE(again.OpenProject(path));
        EXPECT_FALSE(again.GetModifiedFlag());
        EXPECT_EQ(again.GetCatalogTree().GetMainBehaviorName(), "Main");
        ExpectEveryBehaviourShown(again);
    }
}
