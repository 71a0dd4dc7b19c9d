/*
 * Blackens a rectangle of a picture, and loads a BMP with a black fallback: LoadPictureOrBlank
 * uses FillBlack when loading fails. Pictures with a palette or fewer than 8 bits get the palette
 * index nearest black written pixel by pixel; all others are painted with QPainter.
 */
#include "tcommfunc.h"

#include "core/dialogs.h"
#include "protocol/picturefile.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <climits>

namespace {

// The palette index closest to black, for pictures that hold indices instead of colours.
int blackIndex(const QImage& picture)
{
    // Darkness is the sum of red, green and blue. The strict < keeps the first of equal entries,
    // and an empty palette gives 0. For a palette of white (765) and gray 64,64,64 (192), the
    // result is 1.
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < picture.colorCount(); ++i) {
        const QRgb c = picture.color(i);
        const int distance = qRed(c) + qGreen(c) + qBlue(c);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

void TCommFunc::FillBlack(QImage& picture, int left, int top, int right, int bottom)
{
    // The two-point form of QRect includes both corners, hence the -1: left 0 and right 256 span
    // 256 columns.
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & picture.rect();
    if (picture.isNull() || area.isEmpty())
        return;
    if (picture.colorCount() > 0 || picture.depth() < 8) {
        // QPainter cannot draw on indexed pictures: write the index of black directly.
        const int index = blackIndex(picture);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                picture.setPixel(x, y, uint(index));
        return;
    }
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::black);
}

bool TCommFunc::LoadPictureOrBlank(QImage& picture, const QString& path, const QRect& rect,
                                   bool tell, Dialogs* dialogs)
{
    PictureFile::Loaded loaded = PictureFile::load(path);
    if (loaded.ok()) {
        picture = std::move(loaded.image);
        return true;
    }
    // The edges are exclusive: x 10 and width 20 give right 30, so columns 10 to 29 are filled.
    // The picture keeps its previous size.
    FillBlack(picture, rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
    if (tell && dialogs)
        dialogs->message(
            QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(QFileInfo(path).fileName()));
    return false;
}
