/*
 * Stores a graph of nodes and links that may point at each other, and reads it back. The graph's
 * two lists own the objects through Adopt, while pointers inside nodes and links just borrow them.
 * LoadSampleImage runs a complete read and turns an archive exception into false.
 */
#include "ArchiveSample.h"

#include "platform/File.h"

IMPLEMENT_DYNAMIC(CSampleItem, CObject)
IMPLEMENT_SERIAL(CSampleNode, CSampleItem, 0)
IMPLEMENT_SERIAL(CSampleLink, CSampleItem, 0)

void CSampleNode::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nId << m_strName << int32_t(m_links.size());
        for (CSampleLink* p : m_links)
            ar << p;
        return;
    }
    ar >> m_nId >> m_strName;
    const int32_t n = ar.ReadCount32(2);   // a reference takes at least two bytes
    for (int32_t i = 0; i < n; ++i) {
        CSampleLink* p = nullptr;
        ar >> p;
        m_links.push_back(p);
    }
}

void CSampleLink::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nId << m_pFrom << m_pTo;
    else
        ar >> m_nId >> m_pFrom >> m_pTo;
    // Outside the branches because the array checks the direction itself.
    m_tags.Serialize(ar);
}

void CSampleGraph::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << int32_t(m_nodes.size());
        for (const auto& p : m_nodes)
            ar << p.get();
        ar << int32_t(m_links.size());
        for (const auto& p : m_links)
            ar << p.get();
        return;
    }
    for (int32_t i = 0, n = ar.ReadCount32(2); i < n; ++i) {
        CSampleNode* p = ar.ReadObjectAs<CSampleNode>();
        // A null reference is valid in the archive, but a slot in an owning list must hold an
        // object.
        if (!p)
            ar.Fail(CArchiveException::badIndex);
        m_nodes.push_back(ar.Adopt(p));
    }
    for (int32_t i = 0, n = ar.ReadCount32(2); i < n; ++i) {
        // Often a link already created while reading a node that lists it; Adopt gives it its
        // owner here.
        CSampleLink* p = ar.ReadObjectAs<CSampleLink>();
        if (!p)
            ar.Fail(CArchiveException::badIndex);
        m_links.push_back(ar.Adopt(p));
    }
    ar.CheckAllAdopted();   // a link listed only inside a node has no owner
}

bool LoadSampleImage(const uint8_t* data, size_t size) {
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        CString title;
        CStringArray list;
        CSampleGraph graph;
        ar >> title;
        list.Serialize(ar);
        graph.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}
