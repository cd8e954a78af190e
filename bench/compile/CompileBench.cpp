// Compiles generated projects to their .sim file and reports seconds, MB/s of
// .sim written and peak memory; beside each, the time a plain buffered fwrite
// loop takes for the same number of bytes (the limit), and the ratio. Two sizes,
// so the growth ratio shows whether the compile stays linear.
//
//   bench_compile [behaviours]      (default 500: 50,000 elements, 100,000 expressions)
#include "build_export/Compiler.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"
#include "model/decl/TypeManager.h"
#include "model/project/DescriptorHierarchies.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRectanglesPerBehavior = 50;   // and as many conditions: 100 elements

struct CGeneratedProject {
    CCatalog catalog;
    CTypeManager types;
    CDescriptorHierarchies descriptors;

    explicit CGeneratedProject(int nBehaviors) {
        types.AddBuiltInTypes();
        types.SetCatalog(&catalog);
        descriptors.Reset("Bench");
        descriptors.InsertDescriptor(descriptors.InsertHierarchy("Size", false), "Big");
        auto gSize = std::make_unique<CGlobal>();
        gSize->SetName("gSize");
        gSize->SetType(kTypeString);
        catalog.GetPolymorphicGlobals().Add(std::move(gSize));

        auto move = std::make_unique<CFunction>();
        move->SetName("Move");
        move->SetId(130);
        for (const char* name : {"to", "speed"}) {
            auto p = std::make_unique<CParam>();
            p->SetName(name);
            p->SetType(name[0] == 't' ? kTypeInteger : kTypeFloat);
            move->GetParams().Add(std::move(p));
        }
        catalog.GetModules().GetProject().AddAction(std::move(move));
        auto near = std::make_unique<CFunction>();
        near->SetName("Near");
        near->SetId(5);
        near->SetReturnType(kTypeBoolean);
        auto p = std::make_unique<CParam>();
        p->SetName("d");
        p->SetType(kTypeInteger);
        near->GetParams().Add(std::move(p));
        catalog.GetModules().GetProject().AddPredicate(std::move(near));
        auto max = std::make_unique<CConstant>();
        max->SetName("MAX");
        max->SetType(kTypeInteger);
        max->SetInitialValue("100");
        catalog.GetConstants().Add(std::move(max));

        for (int b = 0; b < nBehaviors; ++b)
            AddBehavior(b);
    }

    // A chain rectangle -> condition -> rectangle ...; every element has an
    // expression and every transition a binding: 200 expressions.
    void AddBehavior(int b) {
        auto behavior = std::make_unique<CBehavior>();
        behavior->SetName(CString("Behavior") + CString(std::to_string(b)));
        auto network = std::make_unique<CNetwork>();
        CStringArray indices;
        indices.Add("Big");
        network->SetIndices(indices);
        CNetwork* pNet = behavior->AddPolymorphism(std::move(network));
        auto local = std::make_unique<CVariable>();
        local->SetName("n");
        local->SetType(kTypeInteger);
        pNet->m_locals.Add(std::move(local));
        CVariable n;
        n.SetName("n");
        CElement* pPrevious = nullptr;
        for (int i = 0; i < kRectanglesPerBehavior; ++i) {
            auto node = std::make_unique<CNode>();
            node->SetExpression(CString("Move(n + ") + CString(std::to_string(i)) + ", 2.5 * n)");
            CElement* pNode = pNet->AddElement(std::move(node));
            if (pPrevious)
                Connect(pNet, pPrevious, pNode, n, i);
            auto condition = std::make_unique<CCondition>();
            condition->SetExpression(CString("Near(n) && n < MAX - ") + CString(std::to_string(i)));
            CElement* pCondition = pNet->AddElement(std::move(condition));
            Connect(pNet, pNode, pCondition, n, i);
            pPrevious = pCondition;
        }
        auto final = std::make_unique<CNode>();
        final->m_bFinal = 1;
        CElement* pFinal = pNet->AddElement(std::move(final));
        Connect(pNet, pPrevious, pFinal, n, 0);
        GetBehaviorComposite(catalog).AddBehavior(std::move(behavior));
    }

    static void Connect(CNetwork* pNet, CElement* pFrom, CElement* pTo, const CVariable& n, int i) {
        CConnector* pConnector = pNet->AddConnector(std::make_unique<CConnector>());
        pConnector->SetStartElement(pFrom);
        pConnector->SetEndElement(pTo);
        pConnector->m_bindings.Add(CBinding(n, "", CString("n + ") + CString(std::to_string(i % 7))));
    }
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The limit: the same number of bytes in typical lines, fwrite'd through stdio's
// buffer, then flushed and synced as the compile does.
double PlainWriteSeconds(const std::string& path, uint64_t nBytes) {
    const std::string line = "\t\t\t\t\t\t\t0 1 n 5 n + 3\r\n";
    const auto start = std::chrono::steady_clock::now();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    for (uint64_t done = 0; done < nBytes; done += line.size())
        std::fwrite(line.data(), 1, line.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    const double s = Seconds(start);
    std::remove(path.c_str());
    return s;
}

struct CRunResult {
    double seconds = 0;
    uint64_t bytes = 0;
};

// The best of a few runs, for the compile and for the plain write alike: on a
// busy machine the best run is the one least disturbed by others.
constexpr int kRepeats = 5;

CRunResult RunOnce(int nBehaviors, const std::string& dir) {
    const long before = PeakKb();
    CGeneratedProject project(nBehaviors);
    const std::string sim = dir + "/Bench.sim";
    CRunResult run;
    run.seconds = 1e30;
    double limit = 1e30;
    CCompileResult result;
    for (int k = 0; k < kRepeats; ++k) {
        std::filesystem::remove(sim);
        CCompileProject input(project.catalog, project.types, project.descriptors, GetBuildPage());
        input.strSimSetting = CString(sim);
        input.options.bDisplayOnlyErrors = true;
        GetBuildPage().Clear();
        const auto start = std::chrono::steady_clock::now();
        result = Compile(input);
        run.seconds = std::min(run.seconds, Seconds(start));
        run.bytes = std::filesystem::exists(sim) ? std::filesystem::file_size(sim) : 0;
        limit = std::min(limit, PlainWriteSeconds(dir + "/plain.bin", run.bytes));
    }
    std::printf("%4d behaviours: %6d elements, %7d expressions: %d errors, %d warnings\n", nBehaviors,
                nBehaviors * (2 * kRectanglesPerBehavior + 1), nBehaviors * 4 * kRectanglesPerBehavior,
                result.nErrors, result.nWarnings);
    std::printf("      compile %.3f s (best of %d), %.1f MB written, %.1f MB/s; peak memory %.1f MB (before: %.1f MB)\n",
                run.seconds, kRepeats, double(run.bytes) / 1e6, double(run.bytes) / 1e6 / run.seconds,
                PeakKb() / 1024.0, before / 1024.0);
    std::printf("      plain fwrite of the same bytes %.3f s (%.1f MB/s); compile / fwrite = %.1f\n", limit,
                double(run.bytes) / 1e6 / limit, limit > 0 ? run.seconds / limit : 0.0);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int nLarge = argc > 1 ? std::max(2, std::atoi(argv[1])) : 500;
    char pattern[] = "/tmp/orvalent-bench-compile-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    const CRunResult small = RunOnce(nLarge / 2, dir);
    const CRunResult large = RunOnce(nLarge, dir);
    std::printf("growth for twice the behaviours: time x%.2f, bytes x%.2f\n", large.seconds / small.seconds,
                double(large.bytes) / double(small.bytes));
    std::filesystem::remove_all(dir);
    return 0;
}
