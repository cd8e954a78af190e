// Exports generated projects shaped like users' own (bench/generator) through
// the batch run's own paths. The XML export at two sizes: seconds, MB written,
// and beside them a plain buffered write of as many bytes, flushed and synced
// as the export's file is. The HTML documentation with its JPEG pictures at two
// smaller sizes: seconds and milliseconds a picture. Then how each grows from
// the small size to the large one (linear: 2x). The exports have no target; the
// figures show where their time goes.
//
//   bench_export [xml-small [xml-large [html-small [html-large]]]]
//       (behaviours; default 500, 1000, 50 and 100, 100 elements each)
#include "bench/generator/BenchFiles.h"
#include "bench/generator/ProjectGenerator.h"
#include "build_export/HtmlExport.h"
#include "build_export/XmlExport.h"
#include "build_export/picture/JpegWriter.h"
#include "model/canvas/ViewState.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

double RunHtml(int nBehaviors, const std::string& dir) {
    CProjectBar bar(CString(dir.c_str()));
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    const CGeneratedCounts counts = GenerateProject(bar, shape);
    const std::string folder = dir + "/html" + std::to_string(nBehaviors);
    std::filesystem::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    const CHtmlExportResult result =
        ExportHtmlWithPictures(bar, CString((folder + "/Bench.html").c_str()), "Bench", CCanvasEnvironment());
    const double seconds = Seconds(start);
    if (!result.IsOk())
        std::fprintf(stderr, "HTML export failed\n");
    int nPictures = 0;
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        bytes += entry.file_size();
        nPictures += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    std::printf("  HTML with pictures, %4d behaviours: %.3f s, %d pictures (%.1f ms each, %d polymorphisms), %.1f MB\n",
                nBehaviors, seconds, nPictures, nPictures ? seconds * 1e3 / nPictures : 0.0, counts.nPolymorphisms,
                double(bytes) / 1e6);
    std::filesystem::remove_all(folder);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    CMessageBoxRecorder messages;   // nothing asks; missing core files only inform
    const std::string dir = MakeBenchFolder("export");
    const auto size = [&](int i, int nDefault) { return argc > i ? std::max(1, std::atoi(argv[i])) : nDefault; };
    const int nXmlSmall = size(1, 500), nXmlLarge = size(2, 2 * nXmlSmall);
    const int nHtmlSmall = size(3, 50), nHtmlLarge = size(4, 2 * nHtmlSmall);
    std::printf("exports (no target)\n");
    const double xmlSmall = RunXml(nXmlSmall, dir), xmlLarge = RunXml(nXmlLarge, dir);
    const double htmlSmall = RunHtml(nHtmlSmall, dir), htmlLarge = RunHtml(nHtmlLarge, dir);
    std::printf("growth: XML %.2fx for %.2fx the size, HTML %.2fx for %.2fx the size (linear: equal)\n",
                xmlLarge / xmlSmall, double(nXmlLarge) / nXmlSmall, htmlLarge / htmlSmall,
                double(nHtmlLarge) / nHtmlSmall);
    std::filesystem::remove_all(dir);
    return 0;
}
