#pragma once

#include <QString>
#include <QStringList>

// The content file library: the pictures of the Data folder (images) and of the Item folder
// (data screens) from which schedule lines are made.
class ContentLibrary
{
public:
    static inline const QString TemplateName = QStringLiteral("imgBackup.bmp");
    static inline const QString ScratchName = QStringLiteral("제목없음.bmp");

    // The regular files of folder matching "*.bmp" in any letter case (pictures copied from
    // Windows are often ".BMP"), by name.
    static QStringList listFiles(const QString& folder);

    // Deletes the image fileName (a bare name) from dataFolder; for a picture of the text
    // editor ("….rtf.bmp" in any letter case) also its rich text ("….rtf") and side file
    // ("….rtf.ini"), matched without regard to letter case. Failures are not reported.
    static void deleteImage(const QString& dataFolder, const QString& fileName);

    // "이미지 편집" before the paint program starts: Info/imgBackup.bmp is made a black
    // 256 × 48 bitmap when it is missing or has another size, and copied over
    // Data/제목없음.bmp. A template that exists but cannot be read is left alone and nothing is
    // copied. Returns the scratch file's path.
    static QString prepareScratchImage(const QString& infoFolder, const QString& dataFolder);
};
