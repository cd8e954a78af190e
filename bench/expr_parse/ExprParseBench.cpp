// Parses and prints a fixed mix of 10,000 expressions of the kinds the editor
// checks (conditions, bindings with calls, casts, member chains, arrays) and reports
// expressions and bytes per second. The part of the mix that muparser's syntax
// allows is also parsed by muparser, for comparison.
//
//   bench_expr_parse [rounds]
#include "TestFactory.h"
#include "expr/ParseNode.h"
#include "expr/Parser.h"

#ifdef ORVALENT_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A seeded generator builds the expression texts before any clock starts, so text building is
// never timed. Texts from the shared syntax go into two lists, the full mix and the common part,
// while the others join the mix alone. One parser object then parses and prints each list for a
// number of rounds, and the fastest round is reported. Where muparser is built in, it gets the
// common list only, with the generator's variables and functions defined first, so that both rates
// in the final ratio come from the same texts.
class CGenerator {
public:
    explicit CGenerator(uint32_t seed) : m_seed(seed) {}

    uint32_t Next(uint32_t n) {
        // The multiplication wraps modulo 2^32 by design. The low bits of such a generator repeat
        // with short periods, so the lowest eight are dropped before the remainder is taken. The
        // result lies in 0 to n - 1, and n must not be 0.
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % n;
    }
    // The array's length is deduced, so these tables can grow without a count to update.
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) { return items[Next(N)]; }

    // Numbers, variables, arithmetic, comparisons, && ||, ?:, calls: the syntax both
    // parsers read.
    std::string Common(int depth) {
        // The draws below use a literal 10 for this table and the numbers, so a changed length
        // must be changed there too. Each name also needs a variable defined for muparser in main.
        static const char* const kVars[] = {"health", "ammo", "speed", "dist", "i", "n", "r", "threshold",
                                            "enemyCount", "timeLeft"};
        static const char* const kNumbers[] = {"0", "1", "2", "10", "100", "0.5", "1.5", "2.75", "42", ".25"};
        static const char* const kArith[] = {" + ", " - ", " * ", " / "};
        static const char* const kCompare[] = {" < ", " <= ", " > ", " >= ", " == ", " != "};
        static const char* const kLogic[] = {" && ", " || "};
        // At depth 0 only the two leaves can be drawn, and every nested call passes depth - 1, so
        // the recursion ends. For example, case 5 at depth 1 joins four leaves, as in "ammo < 10
        // && n >= 2".
        switch (depth <= 0 ? Next(2) : Next(9)) {
        case 0: return kVars[Next(10)];
        case 1: return kNumbers[Next(10)];
        case 2: return Common(depth - 1) + Pick(kArith) + Common(depth - 1);
        case 3: return "(" + Common(depth - 1) + Pick(kArith) + Common(depth - 1) + ")";
        case 4: return Common(depth - 1) + Pick(kCompare) + Common(depth - 1);
        case 5: return Common(depth - 1) + Pick(kCompare) + Common(depth - 1) + Pick(kLogic) +
                       Common(depth - 1) + Pick(kCompare) + Common(depth - 1);
        case 6: return "f(" + Common(depth - 1) + ")";
        case 7: return (Next(2) ? "max(" : "g(") + Common(depth - 1) + ", " + Common(depth - 1) + ")";
        default:  // a ternary inside another one needs its parentheses in our syntax
            return "(" + Common(depth - 1) + " > " + Common(depth - 1) + " ? " + Common(depth - 1) + " : " +
                   Common(depth - 1) + ")";
        }
    }

    // What only our syntax has: casts, member chains and methods, "!", strings,
    // vectors and arrays.
    std::string Extra(int depth) {
        switch (Next(8)) {
        case 0: return "(int) (" + Common(depth) + ")";
        case 1: return std::string(Next(2) ? "p" : "target") + ".pos.x + p.Length() * " + Common(depth - 1);
        case 2: return "!ok && Near(p.Add(p), [1 2.5 -3]) || " + Common(depth);
        case 3: return "{" + Common(depth - 1) + ", " + Common(depth - 1) + ", \"label\", [0 0 1]}";
        case 4: return "Name(ent) == \"Guard \\\"A\\\"\" && !(" + Common(depth - 1) + ")";
        case 5: return "(float) " + Common(depth) + " / (double) n";
        case 6: return "Point.m(i, " + Common(depth - 1) + ").x";
        default: return "{\"a\", \"b\", {1, 2, 3}}";
        }
    }

private:
    uint32_t m_seed;
};

// With rounds below 1 nothing runs and 1e30 comes back; main passes at least 1.
double Seconds(const std::function<void()>& run, int rounds) {
    double best = 1e30;
    for (int k = 0; k < rounds; ++k) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

size_t Bytes(const std::vector<std::string>& texts) {
    size_t n = 0;
    for (const std::string& t : texts)
        n += t.size();
    return n;
}

void Report(const char* what, size_t count, size_t bytes, double seconds) {
    std::printf("%-34s %6zu expressions %8zu bytes  %10.0f expr/s  %7.2f MB/s\n", what, count, bytes,
                static_cast<double>(count) / seconds, static_cast<double>(bytes) / seconds / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    CGenerator gen(2024);
    std::vector<std::string> common;
    std::vector<std::string> mix;
    for (int k = 0; k < 10000; ++k) {
        // About six texts in ten are common ones. Their depth is 1 to 3, that of the others 1 or
        // 2.
        if (gen.Next(10) < 6) {
            common.push_back(gen.Common(1 + static_cast<int>(gen.Next(3))));
            mix.push_back(common.back());
        } else {
            mix.push_back(gen.Extra(1 + static_cast<int>(gen.Next(2))));
        }
    }

    QX_Parser parser(std::make_unique<CTestFactory>());
    size_t printed = 0;
    int invalid = 0;
    auto ours = [&](const std::vector<std::string>& texts) {
        // Reset on every pass, so the counts describe one pass over the list and not the sum of
        // all rounds.
        printed = 0;
        invalid = 0;
        for (const std::string& t : texts) {
            const QX_NodePtr root = parser.Parse(t, 0);
            // The result is dereferenced unchecked, even for text that does not parse: invalid
            // input is expected to show in IsValid(), not as a null root.
            const auto& node = static_cast<const QX_ParseNode&>(*root);
            invalid += node.IsValid() ? 0 : 1;
            printed += node.ToString().size();
        }
    };

    const double mixSeconds = Seconds([&] { ours(mix); }, rounds);
    Report("orvalent parse+print, full mix", mix.size(), Bytes(mix), mixSeconds);
    // Must come before the common part is timed, since that run overwrites both counters.
    std::printf("  %d invalid, %zu bytes printed\n", invalid, printed);
    const double commonSeconds = Seconds([&] { ours(common); }, rounds);
    Report("orvalent parse+print, common part", common.size(), Bytes(common), commonSeconds);

#ifdef ORVALENT_HAVE_MUPARSER
    mu::Parser mu;
    double vars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const char* const names[] = {"health", "ammo", "speed", "dist", "i", "n", "r", "threshold",
                                 "enemyCount", "timeLeft"};
    // muparser keeps the address of each variable, so vars has to live as long as mu is evaluated.
    for (int k = 0; k < 10; ++k)
        mu.DefineVar(names[k], &vars[k]);
    mu.DefineFun("f", +[](double x) { return x + 1; });
    mu.DefineFun("g", +[](double x, double y) { return x - y; });
    int failed = 0;
    double sink = 0;
    const double muSeconds = Seconds([&] {
        // Only the refusals restart each round; sink keeps adding, so the printed checksum depends
        // on the number of rounds.
        failed = 0;
        for (const std::string& t : common) {
            try {
                // Setting the expression discards what was parsed before, so every round parses
                // anew.
                mu.SetExpr(t);
                const double value = mu.Eval();  // muparser parses on the first evaluation
                // A division by zero can give infinity or NaN, and one such value would spoil the
                // whole sum.
                if (std::isfinite(value))
                    sink += value;
            } catch (const mu::Parser::exception_type&) {
                ++failed;
            }
        }
    }, rounds);
    Report("muparser parse, common part", common.size(), Bytes(common), muSeconds);
    std::printf("  %d refused by muparser (checksum %g)\n", failed, sink);
    // Both sides handle the same number of texts, so the rates' ratio is the inverse ratio of the
    // times: 0.02 s for muparser against 0.01 s here prints 2.00.
    std::printf("ratio (orvalent / muparser expr/s, common part): %.2f\n", muSeconds / commonSeconds);
#else
    std::printf("muparser not available: no comparison\n");
#endif
    return 0;
}
