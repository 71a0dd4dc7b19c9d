/*
 * Reads and writes the editor's three files and turns every failure into one message prefixed by
 * the file name alone. Texts go through RtfReader and RtfWriter. Pictures go through PictureFile
 * at the depth BoardRenderer gives for the colour mode, and the side file goes through IniFile and
 * EditorGeometry. checkWritable is a separate check the caller runs before saving.
 */
#include "editor/editorfiles.h"

#include "core/atomicwrite.h"
#include "core/inifile.h"
#include "editor/boardrenderer.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"
#include "protocol/picturefile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString failure(const QString& path, const QString& reason)
{
    // Only the name is kept, so "/a/b/x.rtf" with reason r gives "x.rtf: r".
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason);
}

} // namespace

QString EditorFiles::checkWritable(const QString& textPath)
{
    // Any one write bit passes, because the file's mode bits are read rather than this process's
    // actual access. A file with mode 0444 is refused, while 0644 owned by another user is not.
    const QFile::Permissions writable =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther; // mode bits, not access()
    for (const QString& path :
         {textPath, pictureFilePath(textPath), EditorGeometry::sideFilePath(textPath)}) {
        const QFileInfo info(path);
        // A file that does not exist yet is no obstacle.
        if (!info.exists())
            continue;
        if (!info.isFile())
            return failure(path, QStringLiteral("일반 파일이 아닙니다."));
        if (!(info.permissions() & writable))
            return failure(path, QStringLiteral("읽기 전용 파일입니다."));
    }
    return {};
}

QString EditorFiles::loadText(const QString& path, QTextDocument* document)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, QStringLiteral("파일이 없습니다."));
    if (!info.isFile())
        return failure(path, QStringLiteral("일반 파일이 아닙니다."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, file.errorString());
    // One byte more than allowed tells an oversized file from one of exactly the limit.
    const QByteArray bytes = file.read(RtfReader::MaxBytes + 1);
    // A read error is checked on its own, because a short array from read() looks the same as a
    // small file.
    if (file.error() != QFileDevice::NoError)
        return failure(path, file.errorString());
    const QString error = RtfReader::read(bytes, document);
    return error.isEmpty() ? QString() : failure(path, error);
}

QString EditorFiles::saveText(const QString& path, const QTextDocument& document)
{
    QString error;
    if (!writeFileAtomically(path, RtfWriter::write(document), &error))
        return failure(path, error);
    return {};
}

QString EditorFiles::savePicture(const QString& textPath, const QImage& board, char colourMode)
{
    const QString path = pictureFilePath(textPath);
    QString error;
    if (!PictureFile::save(board, path, BoardRenderer::bitsPerPixel(colourMode), &error))
        return failure(path, error);
    return {};
}

EditorGeometry EditorFiles::loadGeometry(const QString& textPath, int modulesX, int modulesY)
{
    return EditorGeometry::fromIni(IniFile::fromFile(EditorGeometry::sideFilePath(textPath)),
                                   modulesX, modulesY);
}

QString EditorFiles::saveGeometry(const QString& textPath, const EditorGeometry& geometry)
{
    const QString path = EditorGeometry::sideFilePath(textPath);
    IniFile ini;
    QString error;
    // Keys of other programs in an existing side file stay; an unreadable one is not replaced.
    if (!IniFile::fromFileForUpdate(path, &ini, &error))
        return failure(path, error);
    geometry.writeTo(ini);
    if (!ini.save(path, &error))
        return failure(path, error);
    return {};
}
