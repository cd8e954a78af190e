#include "ui/frame/CommandIcons.h"

#include "ui/frame/IconArt.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <map>
#include <utility>

namespace {

// One drawing, made on a 16 by 16 grid, at the size asked for.
QImage DrawnImage(IconDrawFn draw, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / 16.0, size.height() / 16.0);
    draw(painter);
    return image;
}

// Paints one drawing function at any size; the pixmaps it made are kept.
class CDrawnIconEngine : public QIconEngine {
public:
    explicit CDrawnIconEngine(IconDrawFn draw) : m_draw(draw) {}

    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        pPainter->drawPixmap(rect, pixmap(rect.size() * pPainter->device()->devicePixelRatio(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const auto key = std::make_pair(std::make_pair(size.width(), size.height()), int(mode));
        if (const auto it = m_cache.find(key); it != m_cache.end())
            return it->second;
        QPixmap result;
        if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Greyed from the normal drawing, which is kept: one drawing serves both.
            QStyleOption option;
            option.palette = QApplication::palette();
            result = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap(size, QIcon::Normal, state),
                                                                &option);
        } else {
            result = QPixmap::fromImage(DrawnImage(m_draw, size));
        }
        m_cache.emplace(key, result);
        return result;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new CDrawnIconEngine(m_draw); }
    QString key() const override { return QStringLiteral("CDrawnIconEngine"); }

private:
    IconDrawFn m_draw;
    std::map<std::pair<std::pair<int, int>, int>, QPixmap> m_cache;
};

QIcon Drawn(IconDrawFn draw) { return draw ? QIcon(new CDrawnIconEngine(draw)) : QIcon(); }

const CCommandArt* FindArt(UINT nId) {
    for (const CCommandArt& art : GetCommandArt())
        if (art.nId == nId)
            return &art;
    return nullptr;
}

}  // namespace

QIcon OwnCommandIcon(UINT nId) {
    const CCommandArt* pArt = FindArt(nId);
    return pArt ? Drawn(pArt->draw) : QIcon();
}

QIcon CommandIcon(UINT nId) {
    const CCommandArt* pArt = FindArt(nId);
    if (!pArt)
        return QIcon();
    QIcon own = Drawn(pArt->draw);
    return pArt->pszThemeName ? QIcon::fromTheme(QString::fromLatin1(pArt->pszThemeName), own) : own;
}

namespace {

// The trees ask for an item's image each time they paint the item: one icon per
// image, whose engine keeps what it drew, serves every item and every tree.
QIcon KeptIcon(std::map<int, QIcon>& icons, int nImage, IconDrawFn (*art)(int)) {
    auto it = icons.find(nImage);
    if (it == icons.end())
        it = icons.emplace(nImage, Drawn(art(nImage))).first;
    return it->second;
}

}  // namespace

QIcon CatalogItemIcon(int nImage) {
    static std::map<int, QIcon> s_icons;   // GUI thread only
    return KeptIcon(s_icons, nImage, GetCatalogArt);
}

QIcon DescriptorItemIcon(int nImage) {
    static std::map<int, QIcon> s_icons;   // GUI thread only
    return KeptIcon(s_icons, nImage, GetDescriptorArt);
}
QIcon ProgramIcon() { return Drawn(DrawProgramArt); }
QImage ProgramImage(int nSize) { return DrawnImage(DrawProgramArt, QSize(nSize, nSize)); }
