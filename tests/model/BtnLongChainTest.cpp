// A canvas of one long chain: each rectangle's connector leads to a condition
// whose connector leads to the next rectangle. The archive meets every element
// first inside the connector before it, so the file nests two levels per
// element; the reader and the writer follow it on fresh stacks as they go.
#include "model/canvas/Behavior.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CBehavior> ChainOfPairs(int nPairs) {
    auto behavior = std::make_unique<CBehavior>();
    behavior->SetName("Chain");
    auto network = std::make_unique<CNetwork>();
    std::vector<CElement*> elements;
    // Columns of 900 pairs keep every coordinate within a canvas's reach.
    for (int i = 0; i < nPairs; ++i) {
        const int x = 300 * (i / 900), y = 100 * (i % 900);
        auto node = std::make_unique<CNode>();
        node->SetExpression("Step()");
        node->m_rect = CRect(x, y, x + 80, y + 40);
        node->m_bInitial = i == 0 ? 1 : 0;
        elements.push_back(network->AddElement(std::move(node)));
        auto condition = std::make_unique<CCondition>();
        condition->SetExpression("Ready()");
        condition->m_rect = CRect(x + 200, y, x + 240, y + 40);
        elements.push_back(network->AddElement(std::move(condition)));
    }
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        CConnector* p = network->AddConnector(std::make_unique<CConnector>());
        p->SetStartElement(elements[i]);
        p->SetEndElement(elements[i + 1]);
    }
    behavior->AddPolymorphism(std::move(network));
    return behavior;
}

std::vector<uint8_t> Write(const CBehavior& behavior) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&behavior);
    ar.Close();
    return file.Detach();
}

TEST(BtnLongChain, TenThousandConnectedPairsOpenAndSaveByteForByte) {
    constexpr int kPairs = 10000;
    const std::vector<uint8_t> bytes = Write(*ChainOfPairs(kPairs));
    CMemFile file(bytes);
    std::unique_ptr<CBehavior> read;
    ASSERT_NO_THROW(read = ReadBehaviorImage(file, "Chain.btn"));
    ASSERT_TRUE(read);
    const CNetwork& network = *read->GetPolymorphism(0);
    ASSERT_EQ(network.Elements().GetElements().size(), size_t(2 * kPairs));
    ASSERT_EQ(network.Connectors().GetConnectors().size(), size_t(2 * kPairs - 1));
    // The chain is whole: from the first rectangle every element is reached.
    const CElement* p = network.Elements().GetElements().front();
    int nSteps = 0;
    while (!p->m_outgoing.empty()) {
        p = p->m_outgoing.front()->m_pEnd;
        ++nSteps;
    }
    EXPECT_EQ(nSteps, 2 * kPairs - 1);
    EXPECT_TRUE(Write(*read) == bytes);
}

}  // namespace
