/*
 * Maps a screen index to its three files in the Item folder, and moves records between those files
 * and IniFile objects. Reads start from each record's defaults and fill only the sections that are
 * present. Writes load the existing file for update, so keys the program does not write stay in
 * place, then overwrite every slot. writeScreenFiles builds the background INI and the BMP in
 * memory first and hands both to the atomic writer together.
 */
#include "datascreens/datascreenfiles.h"

#include "core/atomicwrite.h"
#include "core/cp949.h"
#include "core/inifile.h"
#include "core/safefile.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <algorithm>

namespace DataScreenFiles {
namespace {

// Both file kinds use the same section names: slot 3 gives "Element_3". Background slots run 1 to
// 20 and display field slots run 1 to 17.
QString elementSection(int slot)
{
    return QStringLiteral("Element_%1").arg(slot);
}

bool validScreen(int screen)
{
    return screen >= 0 && screen < DataScreen::Count;
}

// Screen 0 with ending "_str.ini" gives "<itemFolder>/데이타_1_str.ini"; a bad index gives an empty
// path.
QString screenPath(const QString& itemFolder, int screen, QStringView ending)
{
    if (!validScreen(screen))
        return {};
    return QDir(itemFolder).filePath(DataScreenNames().at(screen) + ending.toString());
}

// Any nonzero integer counts as true, so a stored "2" or "-1" reads as set.
bool readBool(const IniFile& ini, const QString& section, QStringView key, bool fallback)
{
    return ini.readInteger(section, key, fallback ? 1 : 0) != 0;
}

// An integer as the background editor could have stored it.
int readClamped(const IniFile& ini, const QString& section, QStringView key, int fallback, int low,
                int high)
{
    // A hand-edited X of 12000 becomes 9999, and a FontSize of 0 becomes 1.
    return std::clamp(ini.readInteger(section, key, fallback), low, high);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The existing file is loaded first so that its other keys and sections survive. If it cannot be
// loaded, fill is never run and nothing is written. fill is a generic lambda that overwrites the
// known keys.
bool saveUpdated(const QString& path, QString* error, const auto& fill)
{
    IniFile ini;
    if (!IniFile::fromFileForUpdate(path, &ini, error))
        return false;
    fill(ini);
    return ini.save(path, error);
}

} // namespace

const QStringList& DataScreenNames()
{
    // Built once, on the first call, by the static local's initialiser. Entry 0 is "데이타_1".
    static const QStringList names = [] {
        QStringList list;
        for (int i = 1; i <= DataScreen::Count; ++i)
            list << QStringLiteral("데이타_%1").arg(i);
        return list;
    }();
    return names;
}

const QStringList& ScreenLabels()
{
    static const QStringList labels = [] {
        QStringList list;
        for (int i = 1; i <= DataScreen::Count; ++i)
            list << QStringLiteral("데이터 #%1").arg(i);
        return list;
    }();
    return labels;
}

QString backgroundFilePath(const QString& itemFolder, int screen)
{
    return screenPath(itemFolder, screen, u".ini");
}

QString renderedBackgroundPath(const QString& itemFolder, int screen)
{
    return screenPath(itemFolder, screen, u".bmp");
}

QString displayFieldFilePath(const QString& itemFolder, int screen)
{
    return screenPath(itemFolder, screen, u"_str.ini");
}

DataBackground readBackground(const IniFile& ini)
{
    DataBackground background;
    // A stored name is a bare file name in the Data folder; a path in it is not followed.
    const QString image = ini.readString(u"Background", u"Image");
    // Any folder part is removed before the cut, so "../pics/a.bmp" is stored as "a.bmp". The name
    // is then cut to 100 CP949 bytes.
    background.Image = Cp949::truncated(bareFileName(image), DataBackground::ImageRoom);
    for (int slot = 1; slot <= DataBackground::ElementCount; ++slot) {
        const QString section = elementSection(slot);
        // A missing section holds the defaults; one look instead of one per key.
        if (!ini.hasSection(section))
            continue;
        BackgroundElement& e = background.Elements[slot - 1];
        e.Text = Cp949::truncated(ini.readString(section, u"TEXT"), BackgroundElement::TextRoom);
        e.X = readClamped(ini, section, u"X", 0, BackgroundElement::MinPosition,
                          BackgroundElement::MaxPosition);
        e.Y = readClamped(ini, section, u"Y", 0, BackgroundElement::MinPosition,
                          BackgroundElement::MaxPosition);
        // The same defaults as a fresh BackgroundElement: 굴림체, 10 points, bold, red.
        e.FontName =
            Cp949::truncated(ini.readString(section, u"FontName", QStringLiteral("굴림체")),
                             BackgroundElement::FontNameRoom);
        e.FontSize = readClamped(ini, section, u"FontSize", 10, BackgroundElement::MinFontSize,
                                 BackgroundElement::MaxFontSize);
        e.Bold = readBool(ini, section, u"Bold", true);
        e.Color = ColorCodes::fromText(ini.readString(section, u"Color", QStringLiteral("1,0,0")));
    }
    return background;
}

DataBackground readBackgroundFile(const QString& path)
{
    return readBackground(IniFile::fromFile(path));
}

void writeBackground(IniFile& ini, const DataBackground& background)
{
    // All 20 slots are written, free ones too. Because the update keeps the old keys, this is what
    // clears the old TEXT of a slot that was emptied in the editor.
    ini.writeString(u"Background", u"Image", background.Image);
    for (int slot = 1; slot <= DataBackground::ElementCount; ++slot) {
        const QString section = elementSection(slot);
        const BackgroundElement& e = background.Elements[slot - 1];
        ini.writeString(section, u"TEXT", e.Text);
        ini.writeInteger(section, u"X", e.X);
        ini.writeInteger(section, u"Y", e.Y);
        ini.writeString(section, u"FontName", e.FontName);
        ini.writeInteger(section, u"FontSize", e.FontSize);
        ini.writeString(section, u"Bold", boolText(e.Bold));
        ini.writeString(section, u"Color", ColorCodes::toText(e.Color));
    }
}

bool writeBackgroundFile(const QString& path, const DataBackground& background, QString* error)
{
    return saveUpdated(path, error, [&](IniFile& ini) { writeBackground(ini, background); });
}

// Neither file is touched before both contents exist. A failed BMP encoding returns false here,
// before the atomic write.
bool writeScreenFiles(const QString& iniPath, const DataBackground& background,
                      const QString& bmpPath, const QImage& picture, QString* error)
{
    IniFile ini;
    if (!IniFile::fromFileForUpdate(iniPath, &ini, error))
        return false;
    writeBackground(ini, background);
    const QByteArray bmp = PictureFile::toBmp(picture, 4, error);
    if (bmp.isEmpty())
        return false;
    return writeFilesAtomically({{iniPath, ini.toBytes()}, {bmpPath, bmp}}, error);
}

DisplayFields readDisplayFields(const IniFile& ini)
{
    DisplayFields fields;
    for (int slot = 1; slot <= DataScreen::FieldSlots; ++slot) {
        const QString section = elementSection(slot);
        if (!ini.hasSection(section))
            continue; // the defaults
        DisplayField& f = fields[slot - 1];
        f.Use = readBool(ini, section, u"Use", false);
        // Unlike background elements, display field values are taken as stored, without clamping;
        // DrawField guards FontType and widens the positions.
        f.X = ini.readInteger(section, u"X", 0);
        f.Y = ini.readInteger(section, u"Y", 0);
        f.FontType = ini.readInteger(section, u"FontType", 1);
        f.MemAddr = ini.readInteger(section, u"MemAddr", 0);
        f.Color = ColorCodes::fromText(ini.readString(section, u"Color", QStringLiteral("1,0,0")));
        f.TotalLen = ini.readInteger(section, u"TotalLen", 5);
        f.DotLen = ini.readInteger(section, u"DotLen", 0);
    }
    return fields;
}

DisplayFields readDisplayFieldFile(const QString& path)
{
    return readDisplayFields(IniFile::fromFile(path));
}

void writeDisplayFields(IniFile& ini, const DisplayFields& fields)
{
    // All 17 slots are written, so a slot that is no longer used has its old values overwritten.
    for (int slot = 1; slot <= DataScreen::FieldSlots; ++slot) {
        const QString section = elementSection(slot);
        const DisplayField& f = fields[slot - 1];
        ini.writeString(section, u"Use", boolText(f.Use));
        ini.writeInteger(section, u"X", f.X);
        ini.writeInteger(section, u"Y", f.Y);
        ini.writeInteger(section, u"FontType", f.FontType);
        ini.writeString(section, u"Color", ColorCodes::toText(f.Color));
        ini.writeInteger(section, u"MemAddr", f.MemAddr);
        ini.writeInteger(section, u"TotalLen", f.TotalLen);
        ini.writeInteger(section, u"DotLen", f.DotLen);
    }
}

bool writeDisplayFieldFile(const QString& path, const DisplayFields& fields, QString* error)
{
    return saveUpdated(path, error, [&](IniFile& ini) { writeDisplayFields(ini, fields); });
}

} // namespace DataScreenFiles
