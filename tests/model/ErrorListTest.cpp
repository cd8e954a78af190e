// Listing the errors of a tree visits each node a bounded number of times,
// however many errors there are, and gives them in text order.
#include "model/decl/ExprCheck.h"

#include "expr/ParseNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An error leaf that counts how often a walk asks it.
class CCountedError : public QX_ErrorNode {
public:
    CCountedError(std::string message, int& nAsked) : QX_ErrorNode(std::move(message), ""), m_nAsked(nAsked) {}
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override {
        ++m_nAsked;
        return QX_ErrorNode::GetNextError(cursor);
    }
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override {
        ++m_nAsked;
        QX_ErrorNode::CollectErrors(errors);
    }

private:
    int& m_nAsked;
};

}  // namespace

TEST(ErrorList, ListingIsLinearAndInTextOrder) {
    constexpr int kErrors = 3000;
    int nAsked = 0;
    QX_ParseNodePtr root = std::make_unique<CCountedError>("e0", nAsked);
    for (int i = 1; i < kErrors; ++i) {
        auto right = std::make_unique<QX_UnaryOpNode>(std::make_unique<CCountedError>("e" + std::to_string(i), nAsked),
                                                      2);
        root = std::make_unique<QX_BinaryOpNode>(std::move(root), std::move(right), 0, kNodeTypeError);
    }
    const std::vector<std::string> messages = GetErrorMessages(*root);
    ASSERT_EQ(messages.size(), size_t(kErrors));
    for (int i = 0; i < kErrors; ++i)
        ASSERT_EQ(messages[size_t(i)], "e" + std::to_string(i));
    EXPECT_LE(nAsked, 2 * kErrors);

    // The cursor protocol still gives the same errors, one by one.
    std::vector<std::string> walked;
    const QX_ErrorNode* cursor = nullptr;
    for (int i = 0; i < 5; ++i) {
        const QX_ErrorNode* next = root->GetNextError(cursor);
        ASSERT_NE(next, nullptr);
        walked.push_back(next->GetMessage());
        cursor = next;
    }
    EXPECT_EQ(walked, std::vector<std::string>(messages.begin(), messages.begin() + 5));
}
