#pragma once
// A small object graph stored through the archive's object protocol: nodes that
// list links, links that point back at nodes. The archive tests, the damaged-input
// replay and the archive fuzzer all read this same form.
#include "platform/Archive.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSampleLink;

class CSampleItem : public CObject {
    DECLARE_DYNAMIC(CSampleItem)
public:
    int32_t m_nId = -1;
};

class CSampleNode : public CSampleItem {
    DECLARE_SERIAL(CSampleNode)
public:
    void Serialize(CArchive& ar) override;
    CString m_strName;
    std::vector<CSampleLink*> m_links;   // borrowed; null entries allowed
};

class CSampleLink : public CSampleItem {
    DECLARE_SERIAL(CSampleLink)
public:
    void Serialize(CArchive& ar) override;
    CSampleNode* m_pFrom = nullptr;      // borrowed
    CSampleNode* m_pTo = nullptr;
    CStringArray m_tags;
};

// Owns everything: nodes, then links, each an int32 count and objects.
struct CSampleGraph {
    void Serialize(CArchive& ar);
    std::vector<std::unique_ptr<CSampleNode>> m_nodes;
    std::vector<std::unique_ptr<CSampleLink>> m_links;
};

// Reads an image the way a file reader would: a title, a string list, then a
// graph. False when the archive refuses it; anything else would be a fault.
bool LoadSampleImage(const uint8_t* data, size_t size);
