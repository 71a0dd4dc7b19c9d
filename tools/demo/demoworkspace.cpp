#include "demoworkspace.h"

#include "core/boardconfig.h"
#include "core/inifile.h"
#include "datascreens/backgroundpicture.h"
#include "datascreens/datascreenfiles.h"
#include "demodigits.h"
#include "editor/boardrenderer.h"
#include "editor/editorfiles.h"
#include "editor/koreanfonts.h"
#include "protocol/picturefile.h"
#include "schedule/schedulefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace DemoWorkspace {

namespace {

const QColor red(255, 0, 0), green(0, 255, 0), yellow(255, 255, 0);

struct TextLine
{
    QString text;
    QColor colour;
    int points;
};

// One text of the editor: "<name>.rtf", its board picture and its side file in the Data folder,
// drawn as the editor draws them (16 colours, centred lines, bold 굴림).
QString writeText(const QString& dataFolder, const QString& name, const QList<TextLine>& lines)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    QFont base(QStringLiteral("굴림체"));
    base.setPointSize(10);
    base.setBold(true);
    base.setStyleStrategy(QFont::NoAntialias);
    document.setDefaultFont(base);
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0)
            cursor.setBlockFormat(centred);
        else
            cursor.insertBlock(centred);
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("굴림")});
        format.setFontPointSize(lines[i].points);
        format.setFontWeight(QFont::Bold);
        format.setForeground(lines[i].colour);
        cursor.insertText(lines[i].text, format);
    }
    const EditorGeometry geometry = EditorGeometry::reset(16, 3);
    const QImage board = BoardRenderer::render(document, geometry, Qt::black, '3');
    const QString path = QDir(dataFolder).filePath(name + QStringLiteral(".rtf"));
    QString error = EditorFiles::saveText(path, document);
    if (error.isEmpty())
        error = EditorFiles::savePicture(path, board, '3');
    if (error.isEmpty())
        error = EditorFiles::saveGeometry(path, geometry);
    return error;
}

BackgroundElement text(const QString& text, int x, int y, int points, ColorCode colour)
{
    return {text, x, y, QStringLiteral("굴림"), points, true, colour};
}

DisplayField field(int x, int y, int font, ColorCode colour, int cell, int cells, int decimals)
{
    return {true, x, y, font, colour, cell, cells, decimals};
}

// Data screen 1: the accident-free days of counter 1 and the temperature in the small digits on
// the left, the clock in the large digits on the right.
QString writeDataScreen(const QString& itemFolder, const QString& dataFolder)
{
    DataBackground background;
    background.Elements[0] = text(QStringLiteral("무재해"), 2, 1, 12, ColorCodes::Red);
    background.Elements[1] = text(QStringLiteral("일"), 104, 1, 12, ColorCodes::Red);
    background.Elements[2] = text(QStringLiteral("온도"), 2, 31, 12, ColorCodes::Yellow);
    background.Elements[3] = text(QStringLiteral("℃"), 88, 31, 12, ColorCodes::Yellow);
    background.Elements[4] = text(QStringLiteral("현재 시각"), 150, 1, 10, ColorCodes::Green);
    background.Elements[5] = text(QStringLiteral(":"), 169, 22, 14, ColorCodes::Green);

    DisplayFields fields{};
    // Each in the slot the display-field editor ties to its memory cell (slot 5: cell 5, slots
    // 7 and 8: cells 35 and 36, slot 12: cell 41), so that the editor shows them on its rows.
    fields[4] = field(56, 1, 1, ColorCodes::Red, 5, 5, 0);       // days achieved, counter 1
    fields[6] = field(130, 20, 2, ColorCodes::Green, 35, 2, 0);  // hour, 24-hour clock
    fields[7] = field(180, 20, 2, ColorCodes::Green, 36, 2, 0);  // minute
    fields[11] = field(40, 32, 1, ColorCodes::Yellow, 41, 5, 1); // temperature, sensor 1

    QString error;
    const QImage picture = BackgroundPicture::render(background, dataFolder);
    if (!DataScreenFiles::writeBackgroundFile(DataScreenFiles::backgroundFilePath(itemFolder, 0),
                                              background, &error) ||
        !BackgroundPicture::save(picture, DataScreenFiles::renderedBackgroundPath(itemFolder, 0),
                                 &error) ||
        !DataScreenFiles::writeDisplayFieldFile(
            DataScreenFiles::displayFieldFilePath(itemFolder, 0), fields, &error))
        return error;
    return {};
}

// Two digit fonts, small (8 × 16) and large (16 × 24), as slots 1 and 2, each with its side
// file; heights in whole blocks of 8 pixels, as the board receives pictures. The gap is the
// advance from one character to the next: one dark column after an 8-pixel cell, two after a
// 16-pixel one.
QString writeFonts(const QString& fontFolder, BoardConfig& config)
{
    struct Size
    {
        int widthBytes, height, gap;
    };
    const Size sizes[] = {{1, 16, 9}, {2, 24, 18}};
    for (int slot = 0; slot < 2; ++slot) {
        const Size size = sizes[slot];
        const QString name =
            QStringLiteral("digits_%1x%2")
                .arg(QString::number(size.widthBytes * 8), QString::number(size.height));
        const QDir folder(fontFolder);
        QString error;
        if (!PictureFile::save(DemoDigits::sheet(size.widthBytes * 8, size.height),
                               folder.filePath(name + QStringLiteral(".bmp")), 24, &error))
            return error;
        IniFile side;
        side.writeInteger(u"Font", u"Width", size.widthBytes);
        side.writeInteger(u"Font", u"Height", size.height);
        side.writeInteger(u"Font", u"Gap", size.gap);
        if (!side.save(folder.filePath(name + QStringLiteral(".ini")), &error))
            return error;
        config.Fonts[size_t(slot)] = {size.widthBytes, size.height, size.gap,
                                      name + QStringLiteral(".bmp")};
    }
    return {};
}

QString writeSchedule(const QString& schFolder)
{
    Schedule schedule;
    const ScheduleLine lines[] = {
        // kind, data screen, file, effect, speed, hold in tenths of a second
        {1, 0, QStringLiteral("안전제일.rtf.bmp"), 1, 5, 30},
        {2, 1, QStringLiteral("데이타_1.bmp"), 0, 5, 100},
        {1, 0, QStringLiteral("무재해.rtf.bmp"), 8, 3, 40},
        {1, 0, QStringLiteral("환영.rtf.bmp"), 13, 7, 30},
        {2, 1, QStringLiteral("데이타_1.bmp"), 15, 1, 100},
    };
    int position = 1;
    for (const ScheduleLine& line : lines)
        schedule.at(position++) = line;
    QString error;
    ScheduleFile::write(schedule, QDir(schFolder).filePath(QStringLiteral("noname.sch")), &error);
    return error;
}

QString writeConfig(const QString& infoFolder, BoardConfig config)
{
    config.SchFile = QStringLiteral("noname.sch");
    // The brightness timetable: bright by day, dimmer in the evening, low at night.
    config.BrightMode = 2;
    config.Bright[0] = {1, 6, 0, 10};
    config.Bright[1] = {1, 18, 30, 6};
    config.Bright[2] = {1, 22, 0, 3};
    const QDate today = QDate::currentDate();
    config.Counters[0].Start = QDateTime(today.addDays(-123), QTime(0, 0));
    config.Counters[0].TargetDay = 365;
    config.Sensor[0].GetMode = 1;
    QString error;
    SaveConfig(config, QDir(infoFolder).filePath(QStringLiteral("config.ini")), &error);
    return error;
}

QString fill(const QString& home)
{
    const QDir root(home);
    for (const char* folder : {"Sch", "Data", "Info", "Item", "Font"})
        if (!root.mkpath(QLatin1String(folder)))
            return QStringLiteral("Cannot create %1").arg(root.filePath(QLatin1String(folder)));
    const QString data = root.filePath(QStringLiteral("Data"));

    KoreanFonts::installSubstitutions();
    const QList<std::pair<QString, QList<TextLine>>> texts = {
        {QStringLiteral("안전제일"), {{QStringLiteral("안전 제일"), yellow, 26}}},
        {QStringLiteral("무재해"),
         {{QStringLiteral("무재해 운동"), red, 14}, {QStringLiteral("우리 모두 함께"), green, 14}}},
        {QStringLiteral("환영"), {{QStringLiteral("방문을 환영합니다"), green, 18}}},
    };
    for (const auto& [name, lines] : texts)
        if (QString error = writeText(data, name, lines); !error.isEmpty())
            return error;

    BoardConfig config;
    LoadConfig(config, QString(), QDateTime::currentDateTime()); // the defaults
    QString error = writeDataScreen(root.filePath(QStringLiteral("Item")), data);
    if (error.isEmpty())
        error = writeFonts(root.filePath(QStringLiteral("Font")), config);
    if (error.isEmpty())
        error = writeSchedule(root.filePath(QStringLiteral("Sch")));
    if (error.isEmpty())
        error = writeConfig(root.filePath(QStringLiteral("Info")), config);
    return error;
}

} // namespace

bool create(const QString& path, QString* error)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        *error = QStringLiteral("%1 exists; it is left as it is.").arg(path);
        return false;
    }
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("Cannot create %1").arg(parent);
        return false;
    }
    QTemporaryDir staging(target.absoluteFilePath() + QStringLiteral(".new-XXXXXX"));
    if (!staging.isValid()) {
        *error = staging.errorString();
        return false;
    }
    if (const QString failed = fill(staging.path()); !failed.isEmpty()) {
        *error = failed;
        return false;
    }
    // The finished workspace takes its name in one step, and only if nothing has it yet (a
    // plain rename would replace an empty folder made in the meantime).
    const QByteArray from = QFile::encodeName(staging.path());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        *error = QStringLiteral("Cannot create %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The folder has its final name now; the temporary one must not be removed.
    staging.setAutoRemove(false);
    // QTemporaryDir makes its folder private; a workspace is the operator's ordinary folder.
    QFile::setPermissions(target.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadGroup |
                                                         QFile::ExeGroup | QFile::ReadOther |
                                                         QFile::ExeOther);
    return true;
}

} // namespace DemoWorkspace
