#include "schedule/contentlibrary.h"

#include "core/safefile.h"
#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList ContentLibrary::listFiles(const QString& folder)
{
    // Without QDir::CaseSensitive the name filter ignores letter case.
    return QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

void ContentLibrary::deleteImage(const QString& dataFolder, const QString& fileName)
{
    const QString name = bareFileName(fileName);
    if (name.isEmpty() || name != fileName)
        return;
    const QString path = dataFolder + QLatin1Char('/') + name;
    QFile::remove(path);
    if (path.endsWith(QStringLiteral(".rtf.bmp"))) {
        const QString rtf = path.chopped(4);
        QFile::remove(rtf);
        QFile::remove(rtf + QStringLiteral(".ini"));
    }
}

QString ContentLibrary::prepareScratchImage(const QString& infoFolder, const QString& dataFolder)
{
    const QString templatePath = infoFolder + QLatin1Char('/') + TemplateName;
    const QString scratch = dataFolder + QLatin1Char('/') + ScratchName;
    const PictureFile::Loaded loaded = PictureFile::load(templatePath);
    if (loaded.ok() &&
        loaded.image.size() != QSize(ImageCommand::BoardWidth, ImageCommand::BoardHeight)) {
        QImage blank(ImageCommand::BoardWidth, ImageCommand::BoardHeight, QImage::Format_RGB32);
        blank.fill(Qt::black);
        QString error;
        PictureFile::save(blank, templatePath, 24, &error); // replaces the file atomically
    }
    // A failed copy is not reported: the paint program then opens what is there, if anything.
    if (QFileInfo(templatePath).isFile()) {
        QFile::remove(scratch);
        QFile::copy(templatePath, scratch);
    }
    return scratch;
}
