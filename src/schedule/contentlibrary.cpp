#include "schedule/contentlibrary.h"

#include "core/atomicwrite.h"
#include "core/safefile.h"
#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFile>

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
    // The template is read once: its bytes are checked and copied as they are.
    QByteArray bytes;
    if (!readRegularFile(templatePath, PictureFile::MaxFileBytes, &bytes, nullptr))
        return scratch; // the paint program then opens what is there, if anything
    const PictureFile::Loaded loaded = PictureFile::fromBytes(bytes);
    if (loaded.ok() &&
        loaded.image.size() != QSize(ImageCommand::BoardWidth, ImageCommand::BoardHeight)) {
        QImage blank(ImageCommand::BoardWidth, ImageCommand::BoardHeight, QImage::Format_RGB32);
        blank.fill(Qt::black);
        QString error;
        const QByteArray blankBmp = PictureFile::toBmp(blank, 24, &error);
        if (!blankBmp.isEmpty() && writeFileAtomically(templatePath, blankBmp, &error))
            bytes = blankBmp;
    }
    // A failed copy is not reported; the old scratch file then stays whole.
    QString error;
    writeFileAtomically(scratch, bytes, &error);
    return scratch;
}
