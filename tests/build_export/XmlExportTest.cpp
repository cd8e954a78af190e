// The project XML: every element kind from a small project, the escaping of free
// texts, and the project information file.
#include "ExportFixture.h"

#include "build_export/XmlExport.h"

#include "platform/SafeWrite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the project's XML against whole expected documents, and the plain-text list of behaviours
// beside it. BuildSample fills the fixture's project with one or more of each element kind, and
// the tests compare the result either as a string from the stream writer or as the bytes of an
// exported file. Ids and priorities in the expected text follow from the order in which
// BuildSample adds things, so changing that order means changing the expected document too. The
// remaining tests cover failed writes and the default file name.
class XmlExportTest : public ExportFixture {
protected:
    // Writes to memory, so line ends stay LF here; the CR LF form is seen in the file that
    // ExportXml writes.
    std::string Xml() {
        std::ostringstream out;
        WriteProjectXml(out, *m_pBar);
        return out.str();
    }
    // Free texts carry & and < so that escaping is exercised in names, descriptions, values and
    // expressions. A > is expected to stay as it is: "Walks <fast> & far" becomes "Walks &lt;fast>
    // &amp; far".
    void BuildSample() {
        const HTREEITEM hMoves = AddFolder(ModuleItem(Tree().m_hActions, "Project"), "Moves & turns");
        // Types and directions are written as numbers: the entity parameter target gives type 2
        // and dir 0, and the float parameter speed gives type 0 and dir 2.
        AddAction("Walk", 3, {{"target", kTypeEntity, CParam::in}, {"speed", kTypeFloat, CParam::inOut}},
                  "Walks <fast> & far", nullptr, hMoves);
        // Goes directly under Project instead of into a subfolder, so both placements occur. The
        // out parameter covers dir 1, the one direction Walk does not use.
        AddPredicate("IsNear", 7, kTypeInteger, {{"range", kTypeAny, CParam::out}});
        AddConstant("Limit", kTypeInteger, "a < b & c");
        AddGlobal("Count", kTypeBoolean, "x<y");
        CDescriptorHierarchies& descriptors = m_pBar->GetDescriptors();
        // The returned item is kept so that the next descriptor can be nested below Hills. The
        // expected document also has a category Empty, which is not added here.
        CDescriptorItem* pHills = descriptors.InsertDescriptor(descriptors.InsertHierarchy("Terrain", false), "Hills");
        descriptors.InsertDescriptor(*pHills, "Rocky & <steep>");
        m_pBar->GetSettings().strSimPath = "out/demo.sim";

        CNetwork* pNetwork = Main()->GetPolymorphism(0);
        auto local = std::make_unique<CVariable>();
        local->SetName("n");
        local->SetType(kTypeInteger);
        pNetwork->m_locals.Add(std::move(local));
        auto node = std::make_unique<CNode>();
        node->SetExpression("Walk(target, 2)");
        // The XML holds the centre and not the rectangle: (100 + 200) / 2 = 150 for cx and (100 +
        // 160) / 2 = 130 for cy.
        node->m_rect = CRect(100, 100, 200, 160);
        node->m_bFinal = 1;
        CVariable variable;
        variable.SetName("n");
        node->m_bindings.Add(CBinding(variable, "", "1 < 2 & 3"));
        // The network takes over the node; the returned pointer is what the connectors below
        // attach to.
        CElement* pNode = pNetwork->AddElement(std::move(node));
        auto condition = std::make_unique<CCondition>();
        condition->SetExpression("IsNear(n)");
        // Centre (320, 120). Nodes and conditions are numbered separately, so this condition has
        // id 0 just like the node, and a connector end needs its type, 0 for a node or 1 for a
        // condition, to tell them apart.
        condition->m_rect = CRect(300, 100, 340, 140);
        CElement* pCondition = pNetwork->AddElement(std::move(condition));
        // A null element leaves that end unattached; its position then comes from the point set on
        // the connector.
        auto connect = [&](CElement* from, CElement* to) {
            CConnector* p = pNetwork->AddConnector(std::make_unique<CConnector>());
            p->SetStartElement(from);
            p->SetEndElement(to);
            return p;
        };
        // Connector ids follow the order of these calls, 0 to 3, but the XML groups connectors by
        // their start. The node therefore lists ids 0 and 2 with priorities 1 and 2, and the
        // condition lists id 1 with priority 1.
        connect(pNode, pCondition);
        connect(pCondition, pNode)->m_bInterrupt = 1;
        CConnector* pDangling = connect(pNode, nullptr);
        // An unattached end is written as id -1 with its coordinates, here 150 and 300, instead of
        // an id and a type.
        pDangling->m_ptEnd = CPoint(150, 300);
        // With no start element the connector gets a start group of its own and priority -1.
        CConnector* pFree = connect(nullptr, nullptr);
        pFree->m_ptStart = CPoint(10, 20);
        pFree->m_ptEnd = CPoint(30, 40);

        const HTREEITEM hGroup = AddFolder(Tree().m_hBehaviors, "Group");
        CBehavior* pPatrol = AddBehavior("Patrol", hGroup);
        pPatrol->SetDescription("Goes round");
        // One tick is written as exec 4 and non-interruptible as interrupt 1, while Main shows 0
        // for both.
        pPatrol->SetExecMode(kExecOneTick);
        pPatrol->SetInterruptMode(kNonInterruptible);
        // Patrol is given no network, so its polys section is expected to be present but empty.
        AddTestParams(pPatrol->GetParams(), {{"route", kTypeString, CParam::in}});
    }
};

// The sample's whole document, as other tools read it.
constexpr const char* kSampleXml = R"xml(<project>
	<apd>
		<actions>
			<folder>
				<name>Core</name>
			</folder>
			<folder>
				<name>Project</name>
				<folder>
					<name>Moves &amp; turns</name>
					<action>
						<name>Walk</name>
						<id>3</id>
						<descr>Walks &lt;fast> &amp; far</descr>
						<core>0</core>
						<param>
							<name>target</name>
							<type>2</type>
							<dir>0</dir>
						</param>
						<param>
							<name>speed</name>
							<type>0</type>
							<dir>2</dir>
						</param>
					</action>
				</folder>
			</folder>
		</actions>
		<predicates>
			<folder>
				<name>Core</name>
			</folder>
			<folder>
				<name>Project</name>
				<predicate>
					<name>IsNear</name>
					<id>7</id>
					<descr></descr>
					<core>0</core>
					<ret>5</ret>
					<param>
						<name>range</name>
						<type>7</type>
						<dir>1</dir>
					</param>
				</predicate>
			</folder>
		</predicates>
		<constants>
				<constant>
					<name>Limit</name>
					<type>5</type>
					<value>a &lt; b &amp; c</value>
				</constant>
		</constants>
		<descriptors>
			<category>
				<name>Empty</name>
			</category>
			<category>
				<name>Terrain</name>
				<descriptor>
					<name>Hills</name>
					<descriptor>
						<name>Rocky &amp; &lt;steep></name>
					</descriptor>
				</descriptor>
			</category>
		</descriptors>
	</apd>
	<dqx>
		<main>Main</main>
		<behaviors>
			<behavior>
				<name>Main</name>
			</behavior>
			<folder>
				<name>Group</name>
				<behavior>
					<name>Patrol</name>
				</behavior>
			</folder>
		</behaviors>
		<globals>
				<global>
					<name>Count</name>
					<type>6</type>
					<initial>x&lt;y</initial>
				</global>
		</globals>
		<sim>out/demo.sim</sim>
	</dqx>
	<btn>
		<behavior>
			<name>Main</name>
			<descr></descr>
			<exec>0</exec>
			<interrupt>0</interrupt>
			<polys>
				<poly>
					<indices>
						<index>Empty</index>
					</indices>
					<locals>
						<local>
							<name>n</name>
							<type>5</type>
						</local>
					</locals>
					<nodes>
						<initial>0</initial>
						<node>
							<id>0</id>
							<expr>Walk(target, 2)</expr>
							<cx>150</cx>
							<cy>130</cy>
							<bindings>
								<binding>
									<var>n</var>
									<expr>1 &lt; 2 &amp; 3</expr>
								</binding>
							</bindings>
							<final>1</final>
						</node>
					</nodes>
					<conditions>
						<condition>
							<id>0</id>
							<expr>IsNear(n)</expr>
							<cx>320</cx>
							<cy>120</cy>
							<bindings>
							</bindings>
						</condition>
					</conditions>
					<connectors>
						<start>
							<id>0</id>
							<type>0</type>
							<connector>
								<id>0</id>
								<end>
									<id>0</id>
									<type>1</type>
								</end>
								<priority>1</priority>
								<interrupt>0</interrupt>
								<bindings>
								</bindings>
							</connector>
							<connector>
								<id>2</id>
								<end>
									<id>-1</id>
									<x>150</x>
									<y>300</y>
								</end>
								<priority>2</priority>
								<interrupt>0</interrupt>
								<bindings>
								</bindings>
							</connector>
						</start>
						<start>
							<id>0</id>
							<type>1</type>
							<connector>
								<id>1</id>
								<end>
									<id>0</id>
									<type>0</type>
								</end>
								<priority>1</priority>
								<interrupt>1</interrupt>
								<bindings>
								</bindings>
							</connector>
						</start>
						<start>
							<id>-1</id>
							<x>10</x>
							<y>20</y>
							<connector>
								<id>3</id>
								<end>
									<id>-1</id>
									<x>30</x>
									<y>40</y>
								</end>
								<priority>-1</priority>
								<interrupt>0</interrupt>
								<bindings>
								</bindings>
							</connector>
						</start>
					</connectors>
				</poly>
			</polys>
		</behavior>
	</btn>
	<btn>
		<behavior>
			<name>Patrol</name>
			<descr>Goes round</descr>
			<exec>4</exec>
			<interrupt>1</interrupt>
			<param>
				<name>route</name>
				<type>1</type>
				<dir>0</dir>
			</param>
			<polys>
			</polys>
		</behavior>
	</btn>
</project>
)xml";

TEST_F(XmlExportTest, WritesEveryPartOfTheProjectWithCrLfLineEnds) {
    BuildSample();
    const std::string path = Path("proj.xml");
    CString reason;
    ASSERT_TRUE(ExportXml(*m_pBar, CString(path), &reason)) << reason.str();
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(Unix(bytes), kSampleXml);
    // Every line ends in CR LF.
    EXPECT_EQ(bytes.size(), std::string(kSampleXml).size() + std::count(bytes.begin(), bytes.end(), '\r'));
    // This catches a line that ends in a bare LF. For "a\r\nb\n" the size check passes, 5 = 4 + 1,
    // but one CR against two LF fails here.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), std::count(bytes.begin(), bytes.end(), '\n'));
}

TEST_F(XmlExportTest, AProjectWithoutBehaviorsOrSimSettingKeepsItsSections) {
    // The pointer is taken first because the behaviour has to be removed from both the tree and
    // the catalogue, and the catalogue's Remove needs it.
    CBehavior* pMain = Main();
    Tree().DeleteItem(Tree().FindBehaviorItem("Main"));
    Catalog().GetBehaviorList().Remove(pMain);
    m_pBar->GetSettings().strSimPath.Empty();
    // The main element and the behaviors section stay, though empty. The sim element and the btn
    // blocks vanish, since the latter are written one per behaviour.
    EXPECT_EQ(Xml(),
              "<project>\n\t<apd>\n\t\t<actions>\n"
              "\t\t\t<folder>\n\t\t\t\t<name>Core</name>\n\t\t\t</folder>\n"
              "\t\t\t<folder>\n\t\t\t\t<name>Project</name>\n\t\t\t</folder>\n"
              "\t\t</actions>\n\t\t<predicates>\n"
              "\t\t\t<folder>\n\t\t\t\t<name>Core</name>\n\t\t\t</folder>\n"
              "\t\t\t<folder>\n\t\t\t\t<name>Project</name>\n\t\t\t</folder>\n"
              "\t\t</predicates>\n\t\t<constants>\n\t\t</constants>\n"
              "\t\t<descriptors>\n\t\t\t<category>\n\t\t\t\t<name>Empty</name>\n\t\t\t</category>\n"
              "\t\t</descriptors>\n\t</apd>\n\t<dqx>\n\t\t<main></main>\n\t\t<behaviors>\n\t\t</behaviors>\n"
              "\t\t<globals>\n\t\t</globals>\n\t</dqx>\n</project>\n");
}

TEST_F(XmlExportTest, AFailedWriteKeepsTheOldFile) {
    const std::string path = Path("proj.xml");
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // export starts. It does not pass through SafeWrite, and the fault is set only afterwards.
    std::ofstream(path) << "old";
    SetSafeWriteFaultForTesting(SafeWriteFault::write);
    CString reason;
    EXPECT_FALSE(ExportXml(*m_pBar, CString(path), &reason));
    EXPECT_FALSE(reason.IsEmpty());
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_FALSE(ExportXml(*m_pBar, CString(Path("missing/proj.xml"))));
}

TEST_F(XmlExportTest, DefaultFileNameIsTheProjectTitle) {
    EXPECT_EQ(GetDefaultXmlFileName("/home/a/Robots.dqx"), "Robots.xml");
    // Backslashes count as separators too, and only the last extension is replaced, so the dot
    // inside My.Robots survives.
    EXPECT_EQ(GetDefaultXmlFileName("C:\\x\\My.Robots.dqx"), "My.Robots.xml");
    EXPECT_EQ(GetDefaultXmlFileName(""), "Untitled.xml");
}

TEST_F(XmlExportTest, ProjectInfoListsTheBehaviorsInCatalogOrder) {
    // Patrol is added before Guard so that catalogue order differs from alphabetical order.
    AddBehavior("Patrol");
    AddBehavior("Guard");
    ASSERT_TRUE(WriteProjectInfo(*m_pBar, CString(m_dir)));
    // Compared without Unix, so the CR LF after each name, the last one included, is part of the
    // check.
    EXPECT_EQ(ReadFile(Path("project_info.txt")), "Main\r\nPatrol\r\nGuard\r\n");
    // A folder that is not there: nothing is written, and the caller learns it.
    EXPECT_FALSE(WriteProjectInfo(*m_pBar, CString(Path("missing"))));
    EXPECT_FALSE(Exists(Path("missing")));
}

}  // namespace
