// The HTML documentation's pages and image maps, with pictures drawn by a
// stand-in that lays canvases out with the recording context's fixed metrics.
#include "CompileFixture.h"

#include "build_export/HtmlExport.h"
#include "build_export/HtmlImageMap.h"
#include "model/decl/CheckingContext.h"
#include "platform/RecordingDC.h"
#include "platform/SafeWrite.h"

namespace {

// Nothing reaches the disk here: the class draws the network into a recording context, notes the
// path it was given and reports success or failure as told. Drawing matters even without a file,
// because it gives the canvas its layout, and the image maps are written from that layout.
class CLayoutOnlyPictures : public CCanvasPictureWriter {
public:
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) override {
        CRecordingDC dc;
        dc.SelectObject(CFont("Arial", 14));
        network.Draw(&dc);
        // The path is noted before the failure switch is read, so the list counts attempts, failed
        // ones included. It is not cleared between exports, so a test that exports twice sees the
        // paths of both.
        paths.push_back(strPath.str());
        if (bFail) {
            strError = "Cannot open " + strPath;
            return false;
        }
        return true;
    }
    std::vector<std::string> paths;
    // While set, it fails each picture, not just the next one.
    bool bFail = false;
};

class HtmlExportTest : public CompileFixture {
protected:
    // The current type manager is shared state outside the fixture, so the old pointer is kept and
    // put back. The base set-up runs first and the base tear-down last, which keeps the swap
    // inside the lifetime of what the base prepares.
    void SetUp() override {
        CompileFixture::SetUp();
        m_pSavedTypes = GetCurrentTypeManager();
        SetCurrentTypeManager(&m_types);   // the type texts of the tables
    }
    void TearDown() override {
        SetCurrentTypeManager(m_pSavedTypes);
        CompileFixture::TearDown();
    }
    // The page is a path relative to the test's folder, and any subfolder in it must exist
    // already. The project name is fixed, so titles read "Demo" whatever the page is called.
    CHtmlExportResult Export(const std::string& page = "Demo.html") {
        return ExportHtmlDocumentation(m_catalog, m_descriptors, CString(Path(page)), "Demo", m_pictures);
    }
    // A project with one of everything the main page lists.
    void BuildSmallProject() {
        // Added before "attack" on purpose: the page lists attack first, so the order is
        // alphabetical without regard to case. Sorting by bytes would put 'W' (87) before 'a' (97)
        // and Walk would lead.
        CFunction* pAction = AddAction("Walk", 3, {{"speed", kTypeFloat, 0}});
        // The description holds both '<' and '&'. The expected page turns the first into &lt; and
        // passes the second through unchanged.
        pAction->SetDescription("Moves while speed < max & on path");
        AddAction("attack", 1);
        AddPredicate("IsNear", -1, kTypeBoolean, {{"target", kTypeEntity, 0}});
        AddGlobal("gCount", kTypeInteger, "0");
        AddGlobal("Alarm", kTypeString, "<script>")->SetDescription("raised by <guards>");
        AddConstant("kMax", kTypeFloat, "10");
        AddHierarchy("Mood", {"calm", "angry"});
        CBehavior* pPatrol = AddBehavior("Patrol", kExecMultiTick, kInterruptible, {{"route", kTypeString, 0}});
        pPatrol->SetDescription("Walks the route.");
        // A polymorphism's place in its behavior becomes the number in front of the file name:
        // this one is 1Patrol.html, the next 2Patrol.html.
        AddPoly(pPatrol, {"calm"});
        AddPoly(pPatrol, {"angry"});
        // A behavior without polymorphisms covers the empty Polymorphisms cell. It is added last
        // yet listed before Patrol, so behaviors are sorted as well.
        AddBehavior("Guard");
    }

    CLayoutOnlyPictures m_pictures;
    CTypeManager* m_pSavedTypes = nullptr;
};

// The whole expected page, with plain LF line ends, so the written file has to go through Unix()
// before the comparison. Any change to the markup, the order of entries or the escaping must be
// repeated here. The enumerators under Mood keep the order they were given, calm before angry,
// while actions, behaviors and globals are sorted.
const char* const kMainPage =
    "<HTML>\n<HEAD>\n<TITLE>Demo Project</TITLE>\n</HEAD>\n"
    "<STYLE type=\"text/css\">\n\tPRE { margin:0; padding:0 }\n</STYLE>\n"
    "<BODY bgcolor=#FFFFFF>\n<CENTER>\n<TABLE width=775><TR><TD>\n<H2>Demo Project</H2>\n<HR size=1>\n"
    "<H3>Contents</H3>\n"
    "<A href=\"#actions\">Actions</A><BR>\n<A href=\"#predicates\">Predicates</A><BR>\n"
    "<A href=\"#behaviors\">Behaviors</A><BR>\n<A href=\"#globals\">Globals</A><BR>\n"
    "<A href=\"#constants\">Constants</A><BR>\n<A href=\"#descriptors\">Descriptors</A><BR>\n"
    "<P>\n<HR size=1>\n"
    "<A name=\"actions\"></A>\n<H3>Actions</H3>\n"
    "<B>attack</B> (id=1)<BR>\n<EM>No description.</EM><BR>\n(no parameters)<BR>\n<P>\n"
    "<B>Walk</B> (id=3)<BR>\n<EM>Moves while speed &lt; max & on path</EM><BR>\n"
    "<TABLE border cellspacing=0 cellpadding=2>\n<TR valign=top>\n\t<TD bgcolor=#E0E0FF>speed</TD>\n"
    "\t<TD>float [in]</TD>\n\t<TD><EM>No description.</EM></TD>\n</TR>\n</TABLE>\n<P>\n"
    "<HR size=1>\n"
    "<A name=\"predicates\"></A>\n<H3>Predicates</H3>\n"
    "<B>IsNear : boolean</B><BR>\n<EM>No description.</EM><BR>\n"
    "<TABLE border cellspacing=0 cellpadding=2>\n<TR valign=top>\n\t<TD bgcolor=#E0E0FF>target</TD>\n"
    "\t<TD>entity [in]</TD>\n\t<TD><EM>No description.</EM></TD>\n</TR>\n</TABLE>\n<P>\n"
    "<HR size=1>\n"
    "<A name=\"behaviors\"></A>\n<H3>Behaviors</H3>\n"
    "<B>Guard</B><BR>\n<EM>No description.</EM><BR>\n(no parameters)<BR>\n"
    "<TABLE>\n<TR valign=top>\n\t<TD>Polymorphisms:</TD>\n\t<TD>\n\t</TD>\n</TR>\n</TABLE>\n<P>\n"
    "<B>Patrol</B><BR>\n<EM>Walks the route.</EM><BR>\n"
    "<TABLE border cellspacing=0 cellpadding=2>\n<TR valign=top>\n\t<TD bgcolor=#E0E0FF>route</TD>\n"
    "\t<TD>string [in]</TD>\n\t<TD><EM>No description.</EM></TD>\n</TR>\n</TABLE>\n"
    "<TABLE>\n<TR valign=top>\n\t<TD>Polymorphisms:</TD>\n\t<TD>\n"
    "<A href=\"1Patrol.html\">calm</A><BR>\n<A href=\"2Patrol.html\">angry</A><BR>\n"
    "\t</TD>\n</TR>\n</TABLE>\n<P>\n"
    "<HR size=1>\n"
    "<A name=\"globals\"></A>\n<H3>Globals</H3>\n"
    "<TABLE border cellspacing=0 cellpadding=2>\n"
    "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>Alarm</TD>\n\t<TD>string</TD>\n\t<TD>&lt;script></TD>\n"
    "\t<TD><EM>raised by &lt;guards></EM></TD>\n</TR>\n"
    "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>gCount</TD>\n\t<TD>integer</TD>\n\t<TD>0</TD>\n"
    "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
    "</TABLE>\n<P>\n<HR size=1>\n"
    "<A name=\"constants\"></A>\n<H3>Constants</H3>\n"
    "<TABLE border cellspacing=0 cellpadding=2>\n"
    "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>kMax</TD>\n\t<TD>float</TD>\n\t<TD>10</TD>\n"
    "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
    "</TABLE>\n<P>\n<HR size=1>\n"
    "<A name=\"descriptors\"></A>\n<H3>Descriptors</H3>\n<BL>\n"
    "<LI style=\"margin-left: 0px;\">Mood</LI>\n"
    "<LI style=\"margin-left: 30px;\">calm</LI>\n"
    "<LI style=\"margin-left: 30px;\">angry</LI>\n"
    "</BL>\n<P>"
    "</TD></TR></TABLE>\n</CENTER>\n</BODY>\n</HTML>\n";

TEST_F(HtmlExportTest, MainPageDocumentsTheProject) {
    BuildSmallProject();
    const CHtmlExportResult result = Export();
    EXPECT_TRUE(result.IsOk()) << ::testing::PrintToString(result.errors);
    const std::string page = ReadFile(Path("Demo.html"));
    EXPECT_EQ(Unix(page), kMainPage);
    // Written as text files are here: every line ends in CR LF.
    EXPECT_EQ(page.find("\n"), page.find("\r\n") + 1);
    // Equal counts cover the lines after the first: a single bare LF further down would leave more
    // LFs than CRs.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), std::count(page.begin(), page.end(), '\r'));
    // The second polymorphism of Patrol has its page and picture beside the main page.
    EXPECT_TRUE(Exists(Path("1Patrol.html")));
    EXPECT_TRUE(Exists(Path("2Patrol.html")));
    // The pictures are drawn for the same names (into the export's hidden
    // folder beside the page, moved in with the pages).
    std::vector<std::string> names;
    // Only the file names are compared here, because the folder in front of them is checked
    // separately below.
    for (const std::string& path : m_pictures.paths)
        names.push_back(std::filesystem::path(path).filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"1Patrol.jpg", "2Patrol.jpg"}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& path : m_pictures.paths)
        EXPECT_EQ(path.rfind(Path(".html-export-"), 0), 0u) << path;
}

TEST_F(HtmlExportTest, ModulesOtherThanCoreAndProjectAreLeftOut) {
    auto module = std::make_unique<CModule>();
    module->SetName("Vision");
    // The catalog takes ownership of the module, so the test goes on with the returned pointer and
    // stops if there is none.
    CModule* pVision = m_catalog.GetModules().AddModule(std::move(module));
    ASSERT_NE(pVision, nullptr);
    auto decl = std::make_unique<CFunction>();
    decl->SetName("LookAround");
    pVision->AddAction(std::move(decl));
    AddAction("Walk", 3);
    ASSERT_TRUE(Export().IsOk());
    const std::string page = Unix(ReadFile(Path("Demo.html")));
    // Finding Walk first gives the next check its meaning: the page does list actions, and
    // LookAround alone is absent.
    EXPECT_NE(page.find("<B>Walk</B>"), std::string::npos);
    EXPECT_EQ(page.find("LookAround"), std::string::npos);
    // An empty project says so in each list.
    EXPECT_NE(page.find("<H3>Globals</H3>\n(no globals)\n<P>\n"), std::string::npos);
    EXPECT_NE(page.find("<H3>Constants</H3>\n(no constants)\n<P>\n"), std::string::npos);
}

TEST_F(HtmlExportTest, ProjectNameCannotStartMarkup) {
    // The export is called directly because the helper would pass "Demo" as the name. As in
    // descriptions, only '<' is replaced; '>' and '&' stay as they are.
    ASSERT_TRUE(ExportHtmlDocumentation(m_catalog, m_descriptors, CString(Path("x.html")), "A<b>&c", m_pictures).IsOk());
    const std::string page = Unix(ReadFile(Path("x.html")));
    EXPECT_NE(page.find("<TITLE>A&lt;b>&c Project</TITLE>\n"), std::string::npos);
    EXPECT_NE(page.find("<H2>A&lt;b>&c Project</H2>\n"), std::string::npos);
}

TEST_F(HtmlExportTest, BehaviorNamesStayInsideTheFolder) {
    // The folder is made beforehand so that a missing folder cannot be the reason for the refusal.
    std::filesystem::create_directories(Path("doc"));
    CBehavior* pBad = AddBehavior("../Evil");
    // The behavior needs a polymorphism, since only polymorphisms have pages of their own. Its
    // number goes in front of the name, which gives "1" + "../Evil" + ".html", the text quoted in
    // the error.
    AddPoly(pBad, {});
    const CHtmlExportResult result = Export("doc/Demo.html");
    EXPECT_FALSE(result.bPagesWritten);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "Cannot write '1../Evil.html': not a file name of the folder " + Path("doc") + ".");
    // Refused before anything is written: not even the main page.
    EXPECT_FALSE(Exists(Path("doc/Demo.html")));
    EXPECT_FALSE(Exists(Path("1../Evil.html")));
    EXPECT_FALSE(Exists(Path("Evil.html")));
    // The refusal comes before the pictures too: the writer was not called once.
    EXPECT_TRUE(m_pictures.paths.empty());
}

TEST_F(HtmlExportTest, EmptyPolymorphismPage) {
    CBehavior* pPatrol = AddBehavior("Patrol");
    // With no descriptors the title keeps its colon and trailing space, "Patrol: ", and the H3
    // heading is empty. Each of the lists still prints its own line saying that it has nothing.
    AddPoly(pPatrol, {});
    ASSERT_TRUE(Export().IsOk());
    EXPECT_EQ(Unix(ReadFile(Path("1Patrol.html"))),
              "<HTML>\n<HEAD>\n<TITLE>Polymorphism - Patrol: </TITLE>\n</HEAD>\n"
              "<STYLE type=\"text/css\">\n\tPRE { margin:0; padding:0 }\n</STYLE>\n"
              "<BODY bgcolor=#FFFFFF>\n<CENTER>\n<TABLE width=775><TR><TD>\n<H2>Patrol: </H2>\n<HR size=1>\n"
              "<H3></H3>\n<IMG src=\"1Patrol.jpg\" usemap=\"#poly_map\" border=0><BR><BR><BR>\n"
              "<HR size=1>\n<H3>Parameters</H3>\n(no parameters)\n<P>\n"
              "<HR size=1>\n<H3>Locals</H3>\n(no locals)\n<P>\n"
              "<MAP name=\"poly_map\">\n"
              "<HR size=1><BR>\n(no rectangles)\n<P>\n"
              "<HR size=1><BR>\n(no conditions)\n<P>\n"
              "<HR size=1><BR>\n(no connectors)\n<P>\n"
              "</MAP>\n"
              "</TD></TR></TABLE>\n</CENTER>\n</BODY>\n</HTML>\n");
}

TEST_F(HtmlExportTest, PolymorphismPageMapsAndDocumentsTheCanvas) {
    CBehavior* pPatrol = AddBehavior("Patrol", kExecMultiTick, kInterruptible, {{"route", kTypeString, 0}});
    AddHierarchy("Mood", {"calm"});
    AddHierarchy("Time", {"night"});
    CNetwork* pNetwork = AddPoly(pPatrol, {"calm", "night"});
    AddLocal(pNetwork, "steps", kTypeInteger);
    CNode* pStart = AddNode(pNetwork, "Walk(route)");
    pStart->m_rect = CRect(100, 50, 200, 100);
    pStart->m_strComment = "go <fast>";
    Bind(pStart->m_bindings, "steps", "steps + 1");
    CCondition* pCheck = AddCondition(pNetwork, "steps < 3");
    pCheck->m_rect = CRect(300, 50, 360, 90);
    CConnector* pConnector = Connect(pNetwork, pStart, pCheck);
    pConnector->m_strComment = "then";
    // Set before the export so that the last check can tell whether exporting clears the
    // selection.
    pStart->m_bSelected = true;

    ASSERT_TRUE(Export().IsOk());
    const std::string page = Unix(ReadFile(Path("1Patrol.html")));
    const CRect bounds = GetPictureBounds(*pNetwork);
    SCOPED_TRACE(page);
    // The picture's origin is the bounds' top-left; the rectangle's area is its
    // selection frame there.
    CRect area = pStart->m_rect;
    // The frame reaches 3 beyond the left and top and 4 beyond the right and bottom: (100, 50,
    // 200, 100) becomes (97, 47, 204, 104) before the shift to the picture's origin.
    area.InflateRect(3, 3, 4, 4);
    area.OffsetRect(-bounds.left, -bounds.top);
    char expected[128];
    std::snprintf(expected, sizeof expected, "<AREA shape=\"rect\" href=\"#rectangle0\" coords=\"%d,%d,%d,%d\">\n",
                  area.left, area.top, area.right, area.bottom);
    EXPECT_NE(page.find(expected), std::string::npos);
    EXPECT_NE(page.find("<TITLE>Polymorphism - Patrol: calm night</TITLE>\n"), std::string::npos);
    EXPECT_NE(page.find("<H3>calm night</H3>\n<IMG src=\"1Patrol.jpg\""), std::string::npos);
    EXPECT_NE(page.find("\t<TD bgcolor=#E0E0FF>route</TD>\n\t<TD>string [in]</TD>\n"), std::string::npos);
    EXPECT_NE(page.find("<H3>Locals</H3>\n<TABLE border cellspacing=0 cellpadding=2>\n<TR valign=top>\n"
                        "\t<TD bgcolor=#E0E0FF>steps</TD>\n\t<TD>integer</TD>\n\t<TD><EM>No description.</EM></TD>\n"),
              std::string::npos);
    // Only the shape and the link target are checked for the condition and the connector. Each
    // kind of element counts from 0 on its own, so all three have number 0.
    EXPECT_NE(page.find("<AREA shape=\"oval\" href=\"#condition0\" coords=\""), std::string::npos);
    EXPECT_NE(page.find("<AREA shape=\"poly\" href=\"#connector0\" coords=\""), std::string::npos);
    EXPECT_NE(page.find("<A name=\"rectangle0\">\n<B>Rectangle 0</B><BR>\n<EM>go &lt;fast></EM><BR>\n"
                        "<TABLE border cellspacing=0 cellpadding=2>\n<TR valign=top>\n"
                        "\t<TD bgcolor=#E0E0FF>steps</TD>\n\t<TD>steps + 1</TD>\n</TABLE>\n"
                        "Walk(route)\n<P>\n"),
              std::string::npos);
    // The condition has neither a comment nor bindings, which brings out both fallback texts, and
    // its expression is escaped like any other text.
    EXPECT_NE(page.find("<A name=\"condition0\">\n<B>Condition 0</B><BR>\n<EM>No user comment.</EM><BR>\n"
                        "(no bindings)<BR>\nsteps &lt; 3\n<P>\n"),
              std::string::npos);
    EXPECT_NE(page.find("<HR size=1><BR>\n<A name=\"connector0\">\n<B>Connector 0</B><BR>\n<EM>then</EM><BR>\n"
                        "(no bindings)<BR>\n<P>\n</MAP>\n"),
              std::string::npos);
    // The selection is the user's and survives the export.
    EXPECT_TRUE(pStart->m_bSelected);
}

// Both '/' and '\\' end the folder part, whatever platform the test runs on. The project's
// extension gives way to .html, and an empty path, as an unsaved project would have, gives
// Untitled.
TEST(HtmlExportCommand, ProposesTheProjectTitle) {
    EXPECT_EQ(GetHtmlExportDefaultName("/home/a/Guards.dqx"), "Guards.html");
    EXPECT_EQ(GetHtmlExportDefaultName("C:\\Projects\\Guards.dqx"), "Guards.html");
    EXPECT_EQ(GetHtmlExportDefaultName(""), "Untitled.html");
}

TEST(HtmlImageMap, SegmentAreas) {
    // The eight numbers are four corners in the order p1 plus offset, p2 plus offset, p2 minus
    // offset, p1 minus offset. The offset is 5 long and at right angles to the segment: (0, -5)
    // for one going right, (5, 0) for one going down. On the diagonal, 100 - 3.5355 = 96.46 gives
    // 96 and 100 + 3.5355 gives 103.
    struct Case {
        const char* name;
        CPoint p1, p2, shift;
        CSegmentArea area;
    } cases[] = {
        // Left to right: the band runs 5 above and below. Truncation after the
        // offset turns 10 - 1e-15 into 9 and, once shifted, -1e-15 into 0.
        {"horizontal", {10, 20}, {110, 20}, {0, 0}, {{10, 15, 110, 15, 110, 25, 9, 25}}},
        {"vertical", {10, 20}, {10, 120}, {0, 0}, {{15, 20, 15, 120, 5, 120, 5, 20}}},
        {"shifted", {10, 20}, {110, 20}, {-10, -20}, {{0, -5, 100, -5, 100, 5, 0, 5}}},
        // 45 degrees: offsets of 3.5355 truncate to 3 (and -3).
        {"diagonal", {0, 0}, {100, 100}, {0, 0}, {{3, -3, 103, 96, 96, 103, -3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CSegmentArea area = GetSegmentArea(c.p1, c.p2, c.shift);
        // Compared as vectors so that a failure prints all eight numbers together.
        EXPECT_EQ(std::vector<int>(area.coords, area.coords + 8), std::vector<int>(c.area.coords, c.area.coords + 8));
    }
}

TEST_F(HtmlExportTest, ConnectorAreasFollowTheirShape) {
    CBehavior* pPatrol = AddBehavior("Patrol");
    CNetwork* pNetwork = AddPoly(pPatrol, {});
    CNode* a = AddNode(pNetwork, "A");
    a->m_rect = CRect(0, 0, 100, 50);
    CNode* b = AddNode(pNetwork, "B");
    b->m_rect = CRect(300, 0, 400, 50);
    CNode* c = AddNode(pNetwork, "C");
    c->m_rect = CRect(0, 200, 100, 250);
    // The order of these calls fixes the connector numbers: straight is 0, there 1, back 2, loop 3
    // and elbow 4. The check for "#connector3" below relies on it.
    CConnector* straight = Connect(pNetwork, a, c);
    CConnector* there = Connect(pNetwork, a, b);
    CConnector* back = Connect(pNetwork, b, a);
    CConnector* loop = Connect(pNetwork, c, c);
    CConnector* elbow = Connect(pNetwork, b, c);
    elbow->m_nElbow = kElbowClockwise;
    // The elbow mode is set on a connector that already has a route, so it is routed again before
    // its areas are written.
    elbow->Reroute();
    loop->m_strReminder = "check";
    // The connectors between A and B run in opposite directions and become twins here. This must
    // precede the writing of the map, where a twin gets two areas instead of one.
    pNetwork->Connectors().UpdateTwins();
    ASSERT_TRUE(there->m_bTwin && back->m_bTwin);
    ASSERT_FALSE(straight->m_bTwin);

    std::ostringstream out;
    // No picture is drawn and the shift is zero, so the coordinates in the map are those of the
    // canvas itself.
    WriteConnectorsHtml(out, pNetwork->Connectors(), CPoint(0, 0));
    const std::string map = out.str();
    // Collects the shapes of a connector's areas in the order written. The closing quote in the
    // searched text keeps connector1 from matching connector10. The shape stands before the link
    // in the tag, so it is found by searching backwards, and 7 is the length of shape=" in front
    // of its value.
    auto areasOf = [&](const CConnector* p) {
        const std::string href = "href=\"#connector" + std::to_string(p->m_nId) + "\"";
        std::vector<std::string> shapes;
        for (size_t pos = map.find(href); pos != std::string::npos; pos = map.find(href, pos + 1)) {
            const size_t start = map.rfind("shape=\"", pos) + 7;
            shapes.push_back(map.substr(start, map.find('"', start) - start));
        }
        return shapes;
    };
    using Shapes = std::vector<std::string>;
    // Whether a connector has a label area depends on its layout, so the expectation asks the same
    // function as the map does. The label's rectangle comes after the areas of the line.
    auto withLabel = [](const CConnector* p, Shapes shapes) {
        if (!GetConnectorLabelArea(*p).IsRectEmpty())
            shapes.push_back("rect");
        return shapes;
    };
    EXPECT_EQ(areasOf(straight), withLabel(straight, {"poly"}));
    EXPECT_EQ(areasOf(there), withLabel(there, {"poly", "poly"}));
    EXPECT_EQ(areasOf(back), withLabel(back, {"poly", "poly"}));
    EXPECT_EQ(areasOf(elbow), withLabel(elbow, {"poly", "poly"}));
    EXPECT_EQ(areasOf(loop), withLabel(loop, {"rect"}));
    // The loop's square sits on the rectangle's bottom-left corner.
    EXPECT_NE(map.find("<AREA shape=\"rect\" href=\"#connector3\" coords=\"-15,235,15,265\">\n"), std::string::npos)
        << map;
    // The twins' two segments meet at the curve's control point.
    const CSegmentArea first = GetSegmentArea(there->m_ptStart, there->m_ptControl, CPoint(0, 0));
    char expected[160];
    std::snprintf(expected, sizeof expected, "coords=\"%d,%d,%d,%d,%d,%d,%d,%d\"", first.coords[0], first.coords[1],
                  first.coords[2], first.coords[3], first.coords[4], first.coords[5], first.coords[6],
                  first.coords[7]);
    EXPECT_NE(map.find(expected), std::string::npos) << map;
}

TEST(HtmlImageMap, LabelAreaTakesPriorityAndReminder) {
    CConnector connector;
    connector.m_rcLabel = CRect(10, 10, 50, 30);
    connector.m_rcPriority = CRect(0, 10, 10, 30);
    // In the default label mode the priority's rectangle is left out, although it is set.
    EXPECT_EQ(GetConnectorLabelArea(connector), CRect(10, 10, 50, 30));
    connector.m_nLabelMode = kLabelFull;
    // The full mode joins both rectangles, so the left edge moves from 10 to 0.
    EXPECT_EQ(GetConnectorLabelArea(connector), CRect(0, 10, 50, 30));
    connector.m_strReminder = "later";
    // A reminder widens the area by 12 on the right, from 50 to 62, and leaves the other edges
    // alone.
    EXPECT_EQ(GetConnectorLabelArea(connector), CRect(0, 10, 62, 30));
}

TEST_F(HtmlExportTest, FailedWritesKeepTheOldPagesAndAreReported) {
    BuildSmallProject();
    ASSERT_TRUE(Export().IsOk());
    const std::string before = ReadFile(Path("Demo.html"));
    // A new action makes the second main page differ from the first. Without it, an overwritten
    // page would look the same as one that was kept.
    AddAction("Jump", 9);
    // Removed so that finding it again proves that the second export wrote it.
    std::filesystem::remove(Path("1Patrol.html"));
    // The fault strikes a single write. The exports further down run without resetting it, and the
    // polymorphism pages of this one must still succeed.
    SetSafeWriteFaultForTesting(SafeWriteFault::rename);   // the main page's write, the first begun
    const CHtmlExportResult result = Export();
    EXPECT_FALSE(result.bPagesWritten);
    ASSERT_EQ(result.errors.size(), 1u);
    // Find gives -1 when the text is absent, so this asks that the error name the page that
    // failed.
    EXPECT_NE(result.errors[0].Find(Path("Demo.html").c_str()), -1) << result.errors[0].str();
    EXPECT_EQ(ReadFile(Path("Demo.html")), before);   // the old page stays whole
    EXPECT_TRUE(Exists(Path("1Patrol.html")));         // the other pages were written

    // A missing folder: nothing is written, the failure is reported.
    EXPECT_FALSE(Export("missing/Demo.html").bPagesWritten);

    // A picture that fails is reported, and its page still refers to it.
    m_pictures.bFail = true;
    const CHtmlExportResult pictures = Export();
    // Failed pictures do not count against the pages; they have their own counter. It reaches 2
    // because Patrol has two polymorphisms and Guard none.
    EXPECT_TRUE(pictures.bPagesWritten);
    EXPECT_EQ(pictures.nPictureFailures, 2);
    EXPECT_NE(ReadFile(Path("2Patrol.html")).find("<IMG src=\"2Patrol.jpg\""), std::string::npos);
}

}  // namespace
