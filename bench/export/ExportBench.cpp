// Exports generated projects shaped like users' own (bench/generator) through
// the batch run's own paths. The XML export at two sizes: seconds, MB written,
// and beside them a plain buffered write of as many bytes, flushed and synced
// as the export's file is. The HTML documentation with its JPEG pictures, beside
// the same pictures only drawn and compressed on as many threads. Then how each grows from
// the small size to the large one (linear: 2x). The XML export has no target;
// the HTML export's is 2x its pictures drawn and compressed on as many threads.
//
//   bench_export [xml-small [xml-large [html-small [html-large]]]]
//       (behaviours; default 500, 1000, 500 and 1000, 100 elements each)
#include "bench/generator/BenchFiles.h"
#include "bench/generator/ProjectGenerator.h"
#include "build_export/HtmlExport.h"
#include "build_export/XmlExport.h"
#include "build_export/picture/JpegWriter.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/ViewState.h"
#include "model/decl/Catalog.h"
#include "model/project/LoadThreads.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/qt/OffscreenGui.h"
#include "platform/qt/OffscreenImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRepeats = 3;   // the best run: the one least disturbed by others

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain write's line: typical of the XML file.
const std::string kTypicalXmlLine = "\t\t\t\t\t\t\t\t<expr>g1 + 3</expr>\r\n";

double RunXml(int nBehaviors, const std::string& dir) {
    CProjectBar bar(CString(dir.c_str()));
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    GenerateProject(bar, shape);
    const std::string path = dir + "/Bench.xml";
    double seconds = 1e30, floor = 1e30;
    uint64_t bytes = 0;
    for (int k = 0; k < kRepeats; ++k) {
        const auto start = std::chrono::steady_clock::now();
        CString strReason;
        if (!ExportXml(bar, CString(path.c_str()), &strReason))
            std::fprintf(stderr, "XML export failed: %s\n", strReason.GetString());
        seconds = std::min(seconds, Seconds(start));
        bytes = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
        floor = std::min(floor, PlainWriteSeconds(dir + "/plain.bin", bytes, kTypicalXmlLine));
    }
    std::printf("  XML, %4d behaviours: %.4f s (best of %d), %.1f MB, %.1f MB/s; a plain write+fsync %.4f s: %.1fx\n",
                nBehaviors, seconds, kRepeats, double(bytes) / 1e6, double(bytes) / 1e6 / seconds, floor,
                floor > 0 ? seconds / floor : 0.0);
    return seconds;
}

// A fresh generated project for each run, so that every side lays its canvases
// out itself.
std::unique_ptr<CProjectBar> MakeProject(int nBehaviors, const std::string& dir, CGeneratedCounts* pCounts) {
    auto pBar = std::make_unique<CProjectBar>(CString(dir.c_str()));
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    const CGeneratedCounts counts = GenerateProject(*pBar, shape);
    if (pCounts)
        *pCounts = counts;
    return pBar;
}

struct HtmlRun {
    double seconds = 1e30;
    int nPictures = 0;
    uint64_t bytes = 0;
};

HtmlRun ExportOnce(int nBehaviors, const std::string& dir, CGeneratedCounts& counts) {
    std::unique_ptr<CProjectBar> pBar = MakeProject(nBehaviors, dir, &counts);
    const std::string folder = dir + "/html" + std::to_string(nBehaviors);
    std::filesystem::create_directories(folder);
    HtmlRun run;
    const auto start = std::chrono::steady_clock::now();
    const CHtmlExportResult result =
        ExportHtmlWithPictures(*pBar, CString((folder + "/Bench.html").c_str()), "Bench", CCanvasEnvironment());
    run.seconds = Seconds(start);
    if (!result.IsOk())
        std::fprintf(stderr, "HTML export failed\n");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        run.bytes += entry.file_size();
        run.nPictures += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    std::filesystem::remove_all(folder);
    return run;
}

// The floor: every canvas of the same project drawn and compressed on the same
// load threads, each picture into memory (a file on /dev/shm, where writing
// copies and syncing costs nothing). No page, no disk.
double DrawAndCompressOnce(int nBehaviors, const std::string& dir) {
    std::unique_ptr<CProjectBar> pBar = MakeProject(nBehaviors, dir, nullptr);
    std::vector<CNetwork*> canvases;
    CBehaviorComposite& behaviors = GetBehaviorComposite(pBar->GetCatalog());
    for (int b = 0; b < behaviors.GetBehaviorCount(); ++b)
        for (int i = 0; i < behaviors.GetBehavior(b)->GetPolymorphismCount(); ++i)
            canvases.push_back(behaviors.GetBehavior(b)->GetPolymorphism(i));
    std::string memory = "/dev/shm/orvalent-bench-pictures-XXXXXX";
    if (!mkdtemp(memory.data()))
        return 0;
    COffscreenGuiScope gui;
    const CCanvasEnvironment environment;
    const auto start = std::chrono::steady_clock::now();
    for (CNetwork* pCanvas : canvases) {
        pCanvas->RelinkNodes(pBar->GetCatalog());
        pCanvas->Connectors().UpdateTwins();
    }
    RunLoadJobs(canvases.size(), [&](size_t i) {
        CString strError;
        COffscreenImage image;
        if (!CJpegWriter::DrawCanvas(*canvases[i], image, &environment, strError) ||
            !image.WriteJpeg(100, CString((memory + "/" + std::to_string(i) + ".jpg").c_str()), strError))
            std::fprintf(stderr, "picture failed: %s\n", strError.GetString());
    });
    const double seconds = Seconds(start);
    std::filesystem::remove_all(memory);
    return seconds;
}

constexpr double kHtmlTarget = 2.0;   // export / pictures drawn and compressed on as many threads

double RunHtml(int nBehaviors, const std::string& dir) {
    CGeneratedCounts counts;
    HtmlRun best;
    double floor = 1e30;
    // In turn, so that both sides meet the same load on the machine.
    for (int k = 0; k < 2; ++k) {
        const HtmlRun run = ExportOnce(nBehaviors, dir, counts);
        if (run.seconds < best.seconds)
            best = run;
        floor = std::min(floor, DrawAndCompressOnce(nBehaviors, dir));
    }
    const double ratio = best.seconds / floor;
    std::printf("  HTML with pictures, %4d behaviours: %.3f s (best of 2), %d pictures (%d polymorphisms), %.1f MB; "
                "the pictures drawn and compressed on %d threads %.3f s: %.2fx (target <= %.0fx: %s)\n",
                nBehaviors, best.seconds, best.nPictures, counts.nPolymorphisms, double(best.bytes) / 1e6,
                LoadThreadCount(), floor, ratio, kHtmlTarget, ratio <= kHtmlTarget ? "met" : "MISSED");
    return best.seconds;
}

}  // namespace

int main(int argc, char** argv) {
    CMessageBoxRecorder messages;   // nothing asks; missing core files only inform
    const std::string dir = MakeBenchFolder("export");
    const auto size = [&](int i, int nDefault) { return argc > i ? std::max(1, std::atoi(argv[i])) : nDefault; };
    const int nXmlSmall = size(1, 500), nXmlLarge = size(2, 2 * nXmlSmall);
    const int nHtmlSmall = size(3, 500), nHtmlLarge = size(4, 2 * nHtmlSmall);
    std::printf("exports\n");
    const double xmlSmall = RunXml(nXmlSmall, dir), xmlLarge = RunXml(nXmlLarge, dir);
    const double htmlSmall = RunHtml(nHtmlSmall, dir), htmlLarge = RunHtml(nHtmlLarge, dir);
    std::printf("growth: XML %.2fx for %.2fx the size, HTML %.2fx for %.2fx the size (linear: equal)\n",
                xmlLarge / xmlSmall, double(nXmlLarge) / nXmlSmall, htmlLarge / htmlSmall,
                double(nHtmlLarge) / nHtmlSmall);
    std::filesystem::remove_all(dir);
    return 0;
}
