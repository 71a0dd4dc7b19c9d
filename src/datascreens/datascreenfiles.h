#pragma once

#include "datascreens/datascreenrecords.h"

#include <QImage>
#include <QString>
#include <QStringList>

class IniFile;

// The three files of each data screen in the workspace's Item folder, named after the screen's
// base name: "<base>.ini" (DataBackground), "<base>.bmp" (the rendered background the board
// receives) and "<base>_str.ini" (the 17 DisplayField slots). Screen index 0 to 8.
//
// Reading never fails: a missing file or key, or a value that is not a number, gives the
// documented default (see the record types). Texts longer than their room are cut to it.
// Writing goes through the atomic writer and keeps keys and sections the program does not know;
// on failure it returns false with the reason and the old file stays as it was.
namespace DataScreenFiles {

// "데이타_1" to "데이타_9"; entry i is screen i + 1.
const QStringList& DataScreenNames();
// "데이터 #1" to "데이터 #9", the labels of the screen selectors.
const QStringList& ScreenLabels();

// Paths in itemFolder; an empty QString for an index outside 0 to 8.
QString backgroundFilePath(const QString& itemFolder, int screen);
QString renderedBackgroundPath(const QString& itemFolder, int screen);
QString displayFieldFilePath(const QString& itemFolder, int screen);

DataBackground readBackground(const IniFile& ini);
DataBackground readBackgroundFile(const QString& path);
// "Image" in "Background", then "TEXT", "X", "Y", "FontName", "FontSize", "Bold", "Color" in
// each of "Element_1" to "Element_20"; free slots too.
void writeBackground(IniFile& ini, const DataBackground& background);
bool writeBackgroundFile(const QString& path, const DataBackground& background, QString* error);

// The background file and the rendered background of one screen together: both are written
// or neither is (on failure the old pair stays and error says why). picture is saved as a 4-bit
// BMP with the board palette.
bool writeScreenFiles(const QString& iniPath, const DataBackground& background,
                      const QString& bmpPath, const QImage& picture, QString* error);

DisplayFields readDisplayFields(const IniFile& ini);
DisplayFields readDisplayFieldFile(const QString& path);
// "Use", "X", "Y", "FontType", "Color", "MemAddr", "TotalLen", "DotLen" in each of
// "Element_1" to "Element_17".
void writeDisplayFields(IniFile& ini, const DisplayFields& fields);
bool writeDisplayFieldFile(const QString& path, const DisplayFields& fields, QString* error);

} // namespace DataScreenFiles
