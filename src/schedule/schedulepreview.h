#pragma once

#include "schedule/scheduleline.h"

#include <QImage>
#include <QString>
#include <functional>

class Dialogs;

// The preview of the schedule tab: an image or a data screen at twice the board's size
// (512 × 96), from a schedule line or from a file of the content list. A picture that cannot
// be read previews black and the operator is told "%s 파일을 읽을 수 없습니다.".
class SchedulePreview
{
public:
    static constexpr int Width = 512;
    static constexpr int Height = 96;

    // Draws the live fields of data screen index 0..8 over a board picture.
    using DataScreenDrawer = std::function<void(QImage& boardPicture, int screenIndex)>;

    SchedulePreview(QString dataFolder, QString itemFolder, Dialogs* dialogs);
    void setFolders(QString dataFolder, QString itemFolder)
    {
        m_dataFolder = std::move(dataFolder);
        m_itemFolder = std::move(itemFolder);
    }
    void setDataScreenDrawer(DataScreenDrawer drawer) { m_drawer = std::move(drawer); }

    // The picture of a schedule line; a null image when the line names no file or is of
    // no known kind (the preview then stays as it was).
    QImage line(const ScheduleLine& line);
    // An image of the Data folder.
    QImage image(const QString& fileName);
    // A data screen picture of the Item folder with the live fields of the screen its name
    // begins with (screen 0 for none: the picture alone).
    QImage dataScreen(const QString& fileName, int screen);

    // imgSchOrg: the board-sized work picture the last data screen was drawn on.
    const QImage& boardPicture() const { return m_boardPicture; }

private:
    QString path(const QString& folder, const QString& fileName) const;

    QString m_dataFolder;
    QString m_itemFolder;
    Dialogs* m_dialogs;
    DataScreenDrawer m_drawer;
    QImage m_boardPicture;
};
