#pragma once
// Builds behaviour-file bytes by hand, at any stored version, without the model's
// writer: the fixtures for reading old files and damaged ones. It knows the object
// protocol (one counter for classes and objects, from 1) and the record layouts
// field by field, with each field present only from the version that added it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBtnBytes {
public:
    explicit CBtnBytes(int32_t nVersion) : m_nVersion(nVersion) {}

    int32_t Version() const { return m_nVersion; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

    void Byte(uint8_t v) { m_bytes.push_back(v); }
    void Word(uint16_t v) {
        Byte(uint8_t(v));
        Byte(uint8_t(v >> 8));
    }
    void Int(int32_t v) {
        const auto u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            Byte(uint8_t(u >> (8 * i)));
    }
    void Str(const std::string& s) {
        if (s.size() < 255) {
            Byte(uint8_t(s.size()));
        } else {
            Byte(0xFF);
            Word(uint16_t(s.size()));
        }
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    }
    void Rect(int l, int t, int r, int b) {
        Int(l);
        Int(t);
        Int(r);
        Int(b);
    }
    void Point(int x, int y) {
        Int(x);
        Int(y);
    }
    void StrList(const std::vector<std::string>& items) {
        Word(uint16_t(items.size()));
        for (const auto& s : items)
            Str(s);
    }

    // Starts a new object of the class: the class record the first time, else its
    // tag. Returns the object's number, for back-references.
    uint32_t NewObject(const std::string& className) {
        const auto it = m_classes.find(className);
        if (it == m_classes.end()) {
            Word(0xFFFF);
            Word(0);   // schema
            Word(uint16_t(className.size()));
            m_bytes.insert(m_bytes.end(), className.begin(), className.end());
            m_classes[className] = m_nCount++;
        } else {
            Word(uint16_t(0x8000 | it->second));
        }
        return m_nCount++;
    }
    void Ref(uint32_t nObject) { Word(uint16_t(nObject)); }
    void Null() { Word(0); }

    // Binding list: count, then variable, member (above 14), expression.
    struct Binding {
        std::string variable, member, expression;
    };
    void Bindings(const std::vector<Binding>& bindings) {
        Int(int32_t(bindings.size()));
        for (const auto& b : bindings) {
            Str(b.variable);
            if (m_nVersion > 14)
                Str(b.member);
            Str(b.expression);
        }
    }

private:
    int32_t m_nVersion;
    std::vector<uint8_t> m_bytes;
    std::map<std::string, uint32_t> m_classes;
    uint32_t m_nCount = 1;
};

// One behaviour that uses every versioned field: two parameters, one canvas with
// a text, a rectangle R (initial, catch flag), a condition C, a connector R->C
// with a binding, a self loop on R, a frame around R and C (with the connector
// R->C), two locals given out of name order, and one index value. Old type ids:
// below version 16 the ids are in the old numbering (5 integer, 6 boolean).
struct CBtnFixture {
    static std::vector<uint8_t> Build(int32_t v, int32_t nExecMode = 2) {
        CBtnBytes b(v);
        const bool oldIds = v < 16;
        b.NewObject("CBehavior");
        b.Str("Patrol");
        b.Int(2);
        b.Str("target");
        b.Int(2);   // entity, the same in both numberings
        b.Int(0);
        b.Str("count");
        b.Int(oldIds ? 5 : 6);   // integer
        b.Int(2);
        b.Str("Walks around.");
        b.Int(0);    // core flag
        b.Int(130);  // id
        b.Int(v);
        if (v > 6) {
            b.Str("whom");
            b.Str("how many");
        }
        b.Int(1);   // one canvas

        b.Point(1200, 900);   // width, height
        if (v > 3) {
            b.Int(1);
            b.NewObject("CText");
            b.Rect(10, 10, 110, 40);
            b.Str("note");
            b.Int(0);
        }
        // Elements: R, then C.
        b.Int(2);
        const uint32_t r = b.NewObject("CNode");
        uint32_t frame = 0, toC = 0, loop = 0, c = 0;
        b.Rect(100, 100, 200, 175);
        b.Str("R comment");
        if (v > 9)
            b.Str("R reminder");
        b.Str("Walk(target)");
        b.Bindings({{"count", "x", "count + 1"}});
        b.Int(2);   // R's outgoing: R->C, then the loop
        {
            toC = b.NewObject("CConnector");
            b.Ref(r);
            c = b.NewObject("CCondition");   // C is met first here
            b.Rect(300, 100, 400, 175);
            b.Str("");
            if (v > 9)
                b.Str("");
            b.Str("IsNear(target)");
            b.Bindings({});
            b.Int(0);   // no outgoing
            b.Int(0);   // id
            if (v > 5)
                b.Int(32944);
            if (v > 12) {
                frame = b.NewObject("CSubBehavior");
                b.Int(3);
                b.Ref(r);
                b.Ref(c);
                b.Ref(toC);
                b.Rect(90, 90, 410, 185);
                b.Int(4);
                b.Int(0);
            }
            b.Point(200, 137);
            b.Point(300, 137);
            b.Int(1);   // priority
            b.Int(1);   // interrupt
            if (v > 1)
                b.Int(2);   // elbow
            b.Bindings({{"count", "", "0"}});
            b.Int(0);   // id
            if (v > 7)
                b.Str("to C");
            if (v > 9)
                b.Str("");
            if (v > 12)
                b.Ref(frame);
        }
        {
            loop = b.NewObject("CConnector");
            b.Ref(r);
            b.Ref(r);
            b.Point(100, 160);
            b.Point(115, 175);
            b.Int(2);
            b.Int(0);
            if (v > 1)
                b.Int(0);
            b.Bindings({});
            b.Int(1);
            if (v > 7)
                b.Str("");
            if (v > 9)
                b.Str("");
            if (v > 12)
                b.Null();
        }
        b.Int(0);   // R's id
        if (v > 5)
            b.Int(32946);
        if (v > 12)
            b.Ref(frame);
        b.Int(1);   // initial
        b.Int(0);   // final
        if (v >= 14) {
            b.Int(1);   // catch
            b.Int(0);   // always
        }
        b.Ref(c);
        // Connectors.
        b.Int(2);
        b.Ref(toC);
        b.Ref(loop);
        if (v > 12) {
            b.Int(1);
            b.Ref(frame);
        }
        // Locals out of name order.
        b.Int(2);
        b.Str("speed");
        b.Int(oldIds ? 6 : 7);   // boolean
        if (v > 6)
            b.Str("fast?");
        b.Str("Range");
        b.Int(0);
        if (v > 6)
            b.Str("");
        b.StrList({"Soldier"});

        b.Int(nExecMode);
        if (v > 10)
            b.Int(1);
        if (v > 11)
            b.Str("pkg.bim");
        return b.Bytes();
    }
};
