#pragma once

#include "datascreens/datascreenrecords.h"

#include <QImage>
#include <QString>
#include <array>

// The data screen records the program owns for its whole run: the display fields of all nine
// screens, the background of the screen last read on the background page, and the two working
// copies of the editors. Screen index 0 to 8; an index outside that range is refused (false, or
// an empty record for the const accessors) rather than read past the nine screens.
class DataScreens
{
public:
    // itemFolder: the workspace's Item folder, where every screen's files lie.
    explicit DataScreens(QString itemFolder = {});

    const QString& itemFolder() const { return m_itemFolder; }
    void setItemFolder(const QString& folder) { m_itemFolder = folder; }

    // The in-memory fields of a screen, what the "d" command sends.
    const DisplayFields& fields(int screen) const;
    // Null for an index outside 0 to 8.
    DisplayFields* mutableFields(int screen);

    // Start-up: the display-field files of screens 1 to 9 in that order.
    void readAllDisplayFields();
    bool readDisplayFields(int screen);
    // false with the reason when the index is bad or the file cannot be written (old file kept).
    bool writeDisplayFields(int screen, QString* error) const;

    DataBackground& background() { return m_background; }
    const DataBackground& background() const { return m_background; }
    // Replaces background() with the screen's background file.
    bool readBackground(int screen);
    bool writeBackground(int screen, QString* error) const;
    // The background file and the rendered background picture of the screen, both or neither.
    bool writeBackgroundAndPicture(int screen, const QImage& picture, QString* error) const;

    // The editors' working copies.
    BackgroundElement workElement;
    DisplayField workField;

private:
    QString m_itemFolder;
    std::array<DisplayFields, DataScreen::Count> m_fields{};
    DataBackground m_background;
};
