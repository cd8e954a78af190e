/*
 * The tests pin down the archive format in both directions: values are written to memory, the
 * bytes compared with hand-written ones, and the same bytes read back. Store and Load each open an
 * archive over a memory file for the length of one callback, and LoadCause turns a thrown
 * CArchiveException into its cause, so that damaged inputs can sit in a table. The object tests
 * use sample nodes, links and graphs: classes and objects draw their numbers from one running
 * sequence, and a later mention of either is written as its number. Serialize works both ways, as
 * the archive's direction decides.
 */
#include "ArchiveSample.h"

#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/StringArray.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the callback on a storing archive and returns the bytes it produced. The inner block ends
// the archive's life before Detach empties the file it points to, and Close comes first so that
// buffered bytes have reached the file by then.
Bytes Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// The archive works on a memory file made for this one call, so each call starts at the first byte
// with no objects known. Exceptions from the callback pass straight through, which LoadCause
// relies on.
void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Answers none when the read finishes without an exception. Only CArchiveException is turned into
// a value; another exception type would leave this function and fail the test that called it.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Load(bytes, read);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Gives the bare characters, with neither length nor terminator, so the expected images must spell
// out the length before each text.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace

TEST(CArchive, PrimitivesAreLittleEndian) {
    const Bytes bytes = Store([](CArchive& ar) {
        ar << int32_t(-2) << uint16_t(0x1234) << uint8_t(0xAB) << uint32_t(0x00C0FF10) << CPoint(1, -1)
           << CRect(1, 2, 3, 4) << 1.5 << 0.25f;
    });
    // Each number has its lowest byte first: -2 is 0xFFFFFFFE and becomes FE FF FF FF, 0x1234
    // becomes 34 12. A point is two 32-bit values, x then y, and a rectangle four: left, top,
    // right, bottom. Nothing pads the values apart, so the byte at the odd offset 6 is followed
    // directly by the 32-bit number.
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB, 0x10, 0xFF, 0xC0, 0x00,
                            1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                            1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0xF8, 0x3F,   // 1.5 as IEEE double
                            0, 0, 0x80, 0x3E};              // 0.25f
    EXPECT_EQ(bytes, expected);
    Load(bytes, [](CArchive& ar) {
        int32_t i;
        uint16_t w;
        uint8_t b;
        uint32_t d;
        CPoint p;
        CRect r;
        double x;
        float f;
        ar >> i >> w >> b >> d >> p >> r >> x >> f;
        EXPECT_EQ(i, -2);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(b, 0xAB);
        EXPECT_EQ(d, 0x00C0FF10u);
        EXPECT_EQ(p, CPoint(1, -1));
        EXPECT_EQ(r, CRect(1, 2, 3, 4));
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(f, 0.25f);
        // Zero bytes left shows that reading used up exactly what writing produced; a type read at
        // the wrong width would leave bytes over or run out.
        EXPECT_EQ(ar.Remaining(), 0u);
    });
}

// Lengths up to 254 take one byte. From 255 the byte FF leads to a 16-bit length, and from 0xFFFE
// on FF FF FF leads to a 32-bit one. The 16-bit form stops at 0xFFFD because 0xFFFE would be
// written FF FE FF, which the reader takes as the mark of a wide-character string.
TEST(CArchive, StringLengthBoundaries) {
    // Length -> the exact prefix bytes before the characters.
    struct Case { size_t length; Bytes prefix; } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The last character lies outside ASCII, so a conversion to UTF-8 on the way would
        // lengthen the text and show up in the comparison. Empty text has no last character, hence
        // the test before back().
        std::string text(c.length, 'a');
        if (!text.empty())
            text.back() = '\xE9';   // single bytes stay single bytes
        const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
        EXPECT_EQ(bytes, Cat({c.prefix, Text(text)}));
        Load(bytes, [&](CArchive& ar) {
            CString s;
            ar >> s;
            EXPECT_EQ(s.str(), text);
            EXPECT_EQ(ar.Remaining(), 0u);
        });
    }
}

// An array count is 16 bits wide up to 0xFFFE; the value FFFF announces a 32-bit count after it.
// Unlike a string length, 0xFFFE has no special meaning here and keeps the short form.
TEST(CArchive, StringArrayCountBoundaries) {
    struct Case { size_t count; Bytes prefix; } cases[] = {
        {0, {0x00, 0x00}},
        {2, {0x02, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CStringArray arr;
        for (size_t i = 0; i < c.count; ++i)
            arr.Add(i % 2 ? "" : "x");
        const Bytes bytes = Store([&](CArchive& ar) { arr.Serialize(ar); });
        Bytes expected = c.prefix;
        // The elements follow the count as ordinary short strings: an odd index holds an empty
        // string, a single 0 byte, and an even one holds "x", the length 1 and the character.
        for (size_t i = 0; i < c.count; ++i) {
            if (i % 2)
                expected.push_back(0);
            else
                expected.insert(expected.end(), {1, 'x'});
        }
        EXPECT_EQ(bytes, expected);
        Load(bytes, [&](CArchive& ar) {
            CStringArray back;
            back.Serialize(ar);
            EXPECT_TRUE(back == arr);
        });
    }
}

TEST(CArchive, TinyObjectGraphHasTheExactBytes) {
    // One node named "N" with id 7 listing one null link and one link back to itself.
    CSampleGraph graph;
    graph.m_nodes.push_back(std::make_unique<CSampleNode>());
    graph.m_links.push_back(std::make_unique<CSampleLink>());
    CSampleNode& n = *graph.m_nodes[0];
    CSampleLink& l = *graph.m_links[0];
    n.m_nId = 7;
    n.m_strName = "N";
    // The null comes first to show that it is written as 0 without using up a number: the link's
    // class still gets 3, directly after node 2.
    n.m_links = {nullptr, &l};
    l.m_nId = 8;
    l.m_pFrom = &n;
    l.m_pTo = &n;
    l.m_tags.Add("t");
    const Bytes bytes = Store([&](CArchive& ar) { graph.Serialize(ar); });
    // A new class is written as FFFF, a 16-bit schema, the length of its name and the name, and
    // its first object follows at once. The link is first met inside the node's list, so its whole
    // body stands there. The node has its number 2 before its body is written, which is why the
    // link can point back to it from within. When the graph then lists its own links, the
    // reference 4 is enough.
    const Bytes expected = Cat({
        {1, 0, 0, 0},                                            // node count
        {0xFF, 0xFF, 0, 0, 11, 0}, Text("CSampleNode"),          // new class: number 1; node is 2
        {7, 0, 0, 0, 1, 'N', 2, 0, 0, 0},                        // id, name, link count
        {0, 0},                                                  // null link
        {0xFF, 0xFF, 0, 0, 11, 0}, Text("CSampleLink"),          // new class: number 3; link is 4
        {8, 0, 0, 0},
        {2, 0}, {2, 0},                                          // from, to: node 2
        {1, 0, 1, 't'},                                          // tags
        {1, 0, 0, 0},                                            // link count
        {4, 0},                                                  // link 4 again
    });
    EXPECT_EQ(bytes, expected);
}

TEST(CArchive, ObjectGraphReadsBackSharedAndNull) {
    CSampleGraph graph;
    for (int i = 0; i < 3; ++i) {
        graph.m_nodes.push_back(std::make_unique<CSampleNode>());
        graph.m_nodes.back()->m_nId = i;
        graph.m_nodes.back()->m_strName.Format("node%d", i);
    }
    // 0 -> 1, 1 -> 1 (itself), 1 -> 2 with no end node; node 2 lists a null.
    const int ends[3][2] = {{0, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 3; ++i) {
        auto link = std::make_unique<CSampleLink>();
        link->m_nId = 10 + i;
        link->m_pFrom = graph.m_nodes[ends[i][0]].get();
        link->m_pTo = ends[i][1] < 0 ? nullptr : graph.m_nodes[ends[i][1]].get();
        // A link is listed by the node it starts from while the graph's m_links owns it. The raw
        // pointer stays valid after the move below, since moving a unique_ptr leaves the object
        // where it is.
        link->m_pFrom->m_links.push_back(link.get());
        graph.m_links.push_back(std::move(link));
    }
    graph.m_nodes[2]->m_links.push_back(nullptr);

    const Bytes bytes = Store([&](CArchive& ar) { graph.Serialize(ar); });
    CSampleGraph back;
    Load(bytes, [&](CArchive& ar) {
        back.Serialize(ar);
        // Nodes first meet links through plain pointers, and the graph takes ownership when its
        // own link list is read. A count above zero here would mean an object that no owner had
        // taken.
        EXPECT_EQ(ar.GetUnadoptedCount(), 0u);
    });
    // These two checks must stop the test on failure, because the loops and comparisons below
    // index into both vectors.
    ASSERT_EQ(back.m_nodes.size(), 3u);
    ASSERT_EQ(back.m_links.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.m_nodes[i]->m_strName, graph.m_nodes[i]->m_strName);
        EXPECT_EQ(back.m_links[i]->m_nId, 10 + i);
    }
    // The same objects, not copies: a link is shared by its node's list and the graph.
    EXPECT_EQ(back.m_nodes[0]->m_links, (std::vector<CSampleLink*>{back.m_links[0].get()}));
    EXPECT_EQ(back.m_nodes[1]->m_links, (std::vector<CSampleLink*>{back.m_links[1].get(), back.m_links[2].get()}));
    EXPECT_EQ(back.m_nodes[2]->m_links, (std::vector<CSampleLink*>{nullptr}));
    EXPECT_EQ(back.m_links[1]->m_pFrom, back.m_nodes[1].get());
    EXPECT_EQ(back.m_links[1]->m_pTo, back.m_nodes[1].get());
    EXPECT_EQ(back.m_links[2]->m_pTo, nullptr);
    // Writing the copy gives the same bytes.
    EXPECT_EQ(Store([&](CArchive& ar) { back.Serialize(ar); }), bytes);
}

TEST(CArchive, NumbersFrom7FFFUseTheLongForms) {
    // 0x7FFF objects of one class push the next class's number past the short form.
    std::vector<std::unique_ptr<CSampleNode>> nodes(0x7FFF);
    for (auto& p : nodes)
        p = std::make_unique<CSampleNode>();
    CSampleLink a, b;
    const Bytes bytes = Store([&](CArchive& ar) {
        for (auto& p : nodes)
            ar << p.get();
        // Two links follow so that the class appears once as a new record and once by its number.
        // The last node and the second link are then repeated to get back-references with numbers
        // from 0x8000 on.
        ar << &a << &b << nodes.back().get() << &b;
    });
    // Class CSampleNode is 1, nodes 2..0x8000; CSampleLink is 0x8001, a 0x8002, b 0x8003.
    size_t pos = 6 + 11 + 9;                    // first node: class record, id, name, count
    pos += (0x7FFF - 1) * (2 + 9);              // the rest: class reference and record
    const Bytes tail(bytes.begin() + long(pos), bytes.end());
    const Bytes linkRecord = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};   // id -1, two nulls, no tags
    // The short form uses the top bit of 16 bits to mark a class, so 0x8000 as an object number
    // would be read as a class reference. From 0x7FFF on, the word 7FFF leads to a 32-bit number
    // instead, whose bit 31 marks a class: class 0x8001 becomes 0x80008001, written 01 80 00 80.
    const Bytes expected = Cat({
        {0xFF, 0xFF, 0, 0, 11, 0}, Text("CSampleLink"), linkRecord,
        {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}, linkRecord,   // class 0x8001 with bit 31
        {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00},               // node 0x8000
        {0xFF, 0x7F, 0x03, 0x80, 0x00, 0x00},               // object 0x8003
    });
    EXPECT_EQ(tail, expected);
    Load(bytes, [&](CArchive& ar) {
        std::vector<CSampleNode*> read(nodes.size());
        for (auto& p : read)
            p = ar.ReadObjectAs<CSampleNode>();
        CSampleLink* pa = ar.ReadObjectAs<CSampleLink>();
        CSampleLink* pb = ar.ReadObjectAs<CSampleLink>();
        EXPECT_NE(pa, pb);
        EXPECT_EQ(ar.ReadObjectAs<CSampleNode>(), read.back());
        EXPECT_EQ(ar.ReadObjectAs<CSampleLink>(), pb);
        // Nothing here takes ownership, so the nodes and both links still count as unadopted. The
        // two back-references return known objects and add nothing.
        EXPECT_EQ(ar.GetUnadoptedCount(), nodes.size() + 2);
    });
}

TEST(CArchive, DamagedInputThrowsWithItsCause) {
    // These two blocks join to form one valid node: its class gets number 1 and the node number 2.
    // Cases that need a later reference to go wrong start with them, so that the first read
    // succeeds.
    const Bytes nodeClass = Cat({{0xFF, 0xFF, 0, 0, 11, 0}, Text("CSampleNode")});
    const Bytes nodeBody = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto readNode = [](CArchive& ar) { ar.ReadObjectAs<CSampleNode>(); };
    auto readString = [](CArchive& ar) { ar.ReadCString(); };
    auto readList = [](CArchive& ar) {
        CStringArray arr;
        arr.Serialize(ar);
    };
    // The graph is local to the callback, so a partly read one is destroyed while the exception
    // travels to LoadCause.
    auto readGraph = [](CArchive& ar) {
        CSampleGraph g;
        g.Serialize(ar);
    };
    // Each case pairs an input with the read that must refuse it and the cause it must name. After
    // one good node, 0x8002 asks for class 2, but number 2 is an object; 0x0001 asks for object 1,
    // but that is a class. In the graph cases, naming node 2 twice in the node list would give it
    // two owners, and a link met only in a node's list has none.
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        int cause;
    } cases[] = {
        {"empty input", {}, readString, CArchiveException::endOfFile},
        {"string longer than the data", {0x05, 'a', 'b'}, readString, CArchiveException::endOfFile},
        {"32-bit length beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, readString, CArchiveException::endOfFile},
        {"wide-character tag", {0xFF, 0xFE, 0xFF, 0x01, 'a'}, readString, CArchiveException::unicodeString},
        {"list count beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, readList, CArchiveException::endOfFile},
        {"negative record count", Cat({{0xFF, 0xFF, 0xFF, 0xFF}}), readGraph, CArchiveException::endOfFile},
        {"unknown class", Cat({{0xFF, 0xFF, 0, 0, 5, 0}, Text("CNope")}), readNode, CArchiveException::badClass},
        {"class name too long", Cat({{0xFF, 0xFF, 0, 0, 200, 0}, Bytes(200, 'C')}), readNode, CArchiveException::badClass},
        {"empty class name", {0xFF, 0xFF, 0, 0, 0, 0}, readNode, CArchiveException::badClass},
        {"other schema", Cat({{0xFF, 0xFF, 1, 0, 11, 0}, Text("CSampleNode")}), readNode, CArchiveException::badSchema},
        {"object never written", {0x05, 0x00}, readNode, CArchiveException::badIndex},
        {"big object never written", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, readNode, CArchiveException::badIndex},
        {"class never written", {0x01, 0x80}, readNode, CArchiveException::badIndex},
        {"class number names an object", Cat({nodeClass, nodeBody, {0x02, 0x80}}),
         [](CArchive& ar) { ar.ReadObjectAs<CSampleNode>(); ar.ReadObjectAs<CSampleNode>(); }, CArchiveException::badIndex},
        {"object number names a class", Cat({nodeClass, nodeBody, {0x01, 0x00}}),
         [](CArchive& ar) { ar.ReadObjectAs<CSampleNode>(); ar.ReadObjectAs<CSampleNode>(); }, CArchiveException::badIndex},
        {"wrong class for a new object", Cat({{0xFF, 0xFF, 0, 0, 11, 0}, Text("CSampleLink")}), readNode, CArchiveException::badClass},
        {"wrong class for a reference", Cat({nodeClass, nodeBody, {0x02, 0x00}}),
         [](CArchive& ar) { ar.ReadObjectAs<CSampleNode>(); ar.ReadObjectAs<CSampleLink>(); }, CArchiveException::badClass},
        {"object in two owners", Cat({{2, 0, 0, 0}, nodeClass, nodeBody, {0x02, 0x00}, {0, 0, 0, 0}}), readGraph, CArchiveException::badIndex},
        {"link without an owner", Cat({{1, 0, 0, 0}, nodeClass, {0, 0, 0, 0, 0, 1, 0, 0, 0},
                                        {0xFF, 0xFF, 0, 0, 11, 0}, Text("CSampleLink"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                        {0, 0, 0, 0}}),
         readGraph, CArchiveException::badIndex},
        {"null where an owner needs an object", {1, 0, 0, 0, 0, 0}, readGraph, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cause is compared, not just the fact of a throw, so an input refused for another
        // reason than the one under test fails here. An input that is accepted gives none and
        // fails too.
        EXPECT_EQ(LoadCause(c.bytes, c.read), c.cause);
    }
}

TEST(CArchive, EveryTruncationOfAGraphIsRefused) {
    CSampleGraph graph;
    graph.m_nodes.push_back(std::make_unique<CSampleNode>());
    graph.m_links.push_back(std::make_unique<CSampleLink>());
    graph.m_nodes[0]->m_links.push_back(graph.m_links[0].get());
    graph.m_links[0]->m_pFrom = graph.m_nodes[0].get();
    graph.m_links[0]->m_tags.Add("tag");
    // The title and the zero count come before the graph because LoadSampleImage expects a whole
    // image in this order.
    const Bytes full = Store([&](CArchive& ar) { ar << CString("title"); ar.WriteCount(0); graph.Serialize(ar); });
    // The full image must load first; otherwise the loop would pass even if each prefix were
    // refused for a reason unrelated to its length.
    ASSERT_TRUE(LoadSampleImage(full.data(), full.size()));
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_FALSE(LoadSampleImage(full.data(), n)) << n;
}

TEST(CArchive, NestingDeeperThanTheBoundIsRefused) {
    // A chain node -> link -> node -> ... written inline, each new object inside the last.
    constexpr int kNodes = 50;
    std::vector<std::unique_ptr<CSampleNode>> nodes(kNodes);
    std::vector<std::unique_ptr<CSampleLink>> links(kNodes - 1);
    for (auto& p : nodes)
        p = std::make_unique<CSampleNode>();
    for (int i = 0; i + 1 < kNodes; ++i) {
        links[i] = std::make_unique<CSampleLink>();
        links[i]->m_pFrom = nodes[i].get();
        // The end node is what carries the nesting on: m_pFrom is already numbered when the link
        // is written and becomes a reference, while m_pTo is new and is written in full inside the
        // link.
        links[i]->m_pTo = nodes[i + 1].get();
        nodes[i]->m_links.push_back(links[i].get());
    }
    const Bytes bytes = Store([&](CArchive& ar) { ar << nodes[0].get(); });
    Load(bytes, [&](CArchive& ar) {
        // The bound has to be set before the first object is read, as that single call reads the
        // whole chain.
        ar.SetMaxObjectDepth(2 * kNodes);
        CSampleNode* p = ar.ReadObjectAs<CSampleNode>();
        // Follows the 49 links to the last node. The call to at() throws on an empty list, so a
        // chain that came back too short fails the test instead of reading past the end.
        for (int i = 0; i + 1 < kNodes; ++i)
            p = p->m_links.at(0)->m_pTo;
        EXPECT_EQ(p->m_links.size(), 0u);
    });
    EXPECT_EQ(LoadCause(bytes, [](CArchive& ar) {
                  ar.SetMaxObjectDepth(20);
                  ar.ReadObjectAs<CSampleNode>();
              }),
              CArchiveException::tooDeep);
}

TEST(CArchive, DamagedCorpusIsRefusedCleanly) {
    const std::filesystem::path dir = std::filesystem::path(ORVALENT_TEST_DATA_DIR) / "archive" / "damaged";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    // Counting the files keeps an empty folder from passing as a success, since the loop would
    // then check nothing.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The corpus holds inputs that once crashed or hung a reader; the valid
        // ones must load and the rest must be refused, nothing else.
        const bool ok = LoadSampleImage(bytes.data(), bytes.size());
        // The file name carries the expected result. Searching backwards from position 0 can match
        // only at the start, so "valid-" further along in a name does not count.
        EXPECT_EQ(ok, entry.path().filename().string().rfind("valid-", 0) == 0);
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(CArchive, DirectionIsChecked) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(ar.ReadInt32(), CArchiveException);
    // Four bytes would be enough to read an int32_t, but this archive is asked to write, so the
    // refusal comes from its direction and not from a lack of data.
    CMemFile in(Bytes{1, 2, 3, 4});
    CArchive arIn(&in, CArchive::load);
    EXPECT_THROW(arIn << int32_t(1), CArchiveException);
}

TEST(CArchive, StoresThroughAFile) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "archive-file-test.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // One hundred 4-byte values make 400 bytes, 25 times the buffer's 16.
        CArchive ar(&file, CArchive::store, 16);   // small buffer: several flushes
        for (int i = 0; i < 100; ++i)
            ar << int32_t(i);
        // The archive is closed before the file because its last bytes may still be in the buffer
        // and need an open file to go to.
        ar.Close();
        file.Close();
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.Remaining(), 400u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ar.ReadInt32(), i);
    std::filesystem::remove(path);
}

TEST(CObject, DynamicDowncastFollowsTheClassRecords) {
    CSampleNode node;
    CObject* pObject = &node;
    EXPECT_EQ(DynamicDowncast<CSampleNode>(pObject), &node);
    // CSampleItem is a base of CSampleNode, so asking for it succeeds; the sibling class
    // CSampleLink below gives null, as does a null pointer.
    EXPECT_EQ(DynamicDowncast<CSampleItem>(pObject), static_cast<CSampleItem*>(&node));
    EXPECT_EQ(DynamicDowncast<CSampleLink>(pObject), nullptr);
    EXPECT_EQ(DynamicDowncast<CSampleNode>(static_cast<CObject*>(nullptr)), nullptr);
}

// The archives of one thread reuse their input and object tables: a small input
// read after a large one, and an archive read while another is open, see only
// their own bytes and objects.
TEST(CArchive, ArchivesOneAfterAnotherAndNestedKeepToTheirOwnInput) {
    CSampleGraph big;
    for (int i = 0; i < 500; ++i) {
        big.m_nodes.push_back(std::make_unique<CSampleNode>());
        // Long, differing names make this image far larger than the four-byte one read after it,
        // so leftovers in a reused table would be noticed.
        big.m_nodes.back()->m_strName.Format("node number %d with a long name", i);
    }
    const Bytes bigBytes = Store([&](CArchive& ar) { big.Serialize(ar); });
    const Bytes small = Store([](CArchive& ar) { ar << int32_t(7); });

    Load(bigBytes, [](CArchive& ar) {
        CSampleGraph back;
        back.Serialize(ar);
        ar.CheckAllAdopted();
        EXPECT_EQ(back.m_nodes.size(), 500u);
        // Another archive while this one is open.
        Load(Store([](CArchive& inner) { inner << CString("inner"); }), [](CArchive& inner) {
            EXPECT_EQ(inner.ReadCString(), "inner");
            EXPECT_EQ(inner.Remaining(), 0u);
        });
        EXPECT_EQ(ar.Remaining(), 0u);
    });
    Load(small, [](CArchive& ar) {
        EXPECT_EQ(ar.Remaining(), 4u);
        EXPECT_EQ(ar.ReadInt32(), 7);
        // The outer archive has four bytes of input of its own. The empty one must still report
        // the end of its data at once and not find bytes that belong to the other.
        EXPECT_EQ(LoadCause(Bytes{}, [](CArchive& empty) { empty.ReadInt32(); }), CArchiveException::endOfFile);
    });
    // A back-reference to an object of the large image is unknown to the next one.
    EXPECT_EQ(LoadCause(Bytes{0x01, 0x00}, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
}
