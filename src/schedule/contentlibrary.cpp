#include "schedule/contentlibrary.h"

#include "core/atomicwrite.h"
#include "core/safefile.h"
#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFile>

QStringList ContentLibrary::listFiles(const QString& folder)
{
    // Pictures in any letter case. Matched here rather than by a name filter, which is a regular
    // expression compiled for every listing.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString& name) {
        return !name.endsWith(QLatin1StringView(".bmp"), Qt::CaseInsensitive);
    });
    return names;
}

void ContentLibrary::deleteImage(const QString& dataFolder, const QString& fileName)
{
    const QString name = bareFileName(fileName);
    if (name.isEmpty() || name != fileName)
        return;
    QFile::remove(dataFolder + QLatin1Char('/') + name);
    if (!name.endsWith(QStringLiteral(".rtf.bmp"), Qt::CaseInsensitive))
        return;
    // The side files in any letter case, as the list matches pictures: X.RTF.BMP goes with
    // X.RTF and X.RTF.ini, or x.rtf and x.rtf.ini from a copy made on Windows.
    const QString rtf = name.chopped(4);
    const QString ini = rtf + QStringLiteral(".ini");
    const QDir folder(dataFolder);
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        if (file.compare(rtf, Qt::CaseInsensitive) == 0 ||
            file.compare(ini, Qt::CaseInsensitive) == 0)
            QFile::remove(folder.filePath(file));
}

QString ContentLibrary::prepareScratchImage(const QString& infoFolder, const QString& dataFolder)
{
    const QString templatePath = infoFolder + QLatin1Char('/') + TemplateName;
    const QString scratch = dataFolder + QLatin1Char('/') + ScratchName;
    // The template is read once: its bytes are checked and copied as they are.
    QByteArray bytes;
    bool exists = false;
    if (!readRegularFile(templatePath, PictureFile::MaxFileBytes, &bytes, nullptr, &exists) &&
        exists)
        return scratch; // the paint program then opens what is there, if anything
    const PictureFile::Loaded loaded = PictureFile::fromBytes(bytes);
    // A fresh workspace has no template yet: it is made as a template of the wrong size is.
    if (!exists || (loaded.ok() && loaded.image.size() != QSize(ImageCommand::BoardWidth,
                                                                ImageCommand::BoardHeight))) {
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
