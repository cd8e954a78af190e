#include "TestFactory.h"
#include "expr/ParseNode.h"
#include "expr/Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QX_Parser parser(std::make_unique<CTestFactory>());
    // The first byte picks the flags, so every restriction gets its share.
    const int flags = size > 0 ? data[0] & 3 : 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    const QX_NodePtr root = parser.Parse(text, flags);
    if (!root)
        std::abort();
    const auto& node = static_cast<const QX_ParseNode&>(*root);
    node.ToString();
    bool anyError = false;
    const QX_ErrorNode* cursor = nullptr;
    while ((cursor = node.GetNextError(cursor)) != nullptr)
        anyError = true;
    if (anyError == node.IsValid())
        std::abort();  // the error walk and the validity test must agree
    return 0;
}
