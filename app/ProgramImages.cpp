// Run while building: draws the program's image with the editor's own painter
// at the sizes desktops look for, as PNG files in an icon theme's layout:
//   orvalent_program_images <folder>   writes <folder>/hicolor/NxN/apps/orvalent.png
#include "ui/frame/CommandIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");   // drawing only: no display needed
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int nSize : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(nSize);
        const QString file = dir + QStringLiteral("/orvalent.png");
        if (!QDir().mkpath(dir) || !ProgramImage(nSize).save(file, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
