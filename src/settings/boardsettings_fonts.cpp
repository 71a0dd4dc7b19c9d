// The font slot pages: choosing a font image with its side file, and saving a slot.
#include "core/cp949.h"
#include "core/dialogs.h"
#include "core/inifile.h"
#include "core/safefile.h"
#include "protocol/commcore.h"
#include "protocol/tcommfunc.h"
#include "settings/boardsettings.h"
#include "settings/settingstext.h"

#include <QFileInfo>
#include <QRect>

namespace {

const QString FontSection = QStringLiteral("Font");
// Side file defaults when a key is missing (the configuration's own default gap differs).
constexpr int SideWidth = 2;
constexpr int SideHeight = 16;
constexpr int SideGap = 8;

} // namespace

QString BoardSettings::fontPath(const QString& image) const
{
    // The slot holds a bare file name; whatever a hand-edited file says, only the Font folder
    // is ever read.
    return m_fontFolder + QLatin1Char('/') + bareFileName(image);
}

FontSlotForm BoardSettings::fontSlotForm(int slot) const
{
    if (slot < 1 || slot > int(m_config.Fonts.size()))
        return {};
    const FontSlot& font = m_config.Fonts[size_t(slot - 1)];
    return {font.Image, QString::number(font.Width * 8), font.Gap};
}

QImage BoardSettings::fontImage(int slot) const
{
    if (slot < 1 || slot > int(m_config.Fonts.size()))
        return {};
    const QString image = m_config.Fonts[size_t(slot - 1)].Image;
    if (bareFileName(image).isEmpty())
        return {};
    QImage picture;
    if (!TCommFunc::LoadPictureOrBlank(picture, fontPath(image), QRect(), false, nullptr))
        return {};
    return picture;
}

bool BoardSettings::FindFile(int button)
{
    const int index = button - 341;
    if (index < 0 || index >= int(m_config.Fonts.size()) || !m_dialogs)
        return false;
    const QString path =
        m_dialogs->openFileName(QStringLiteral("폰트 이미지"), m_fontFolder, FontDialogFilter);
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    if (Cp949::byteLength(name) > BoardConfig::ImageRoom) {
        fail(QStringLiteral("%1 : 파일 이름이 너무 깁니다.").arg(name));
        return false;
    }
    // config.ini holds CP949: another name would be read back as a different file.
    if (!Cp949::holds(name)) {
        fail(QStringLiteral("%1 : 파일 이름에 저장할 수 없는 글자가 있습니다 (CP949 밖의 글자).")
                 .arg(name));
        return false;
    }
    FontSlot& font = m_config.Fonts[size_t(index)];
    font.Image = name;
    const IniFile side = IniFile::fromFile(SettingsText::fontSidePath(path));
    font.Width =
        FontSlot::clampedWidth(side.readInteger(FontSection, QStringLiteral("Width"), SideWidth));
    font.Height = side.readInteger(FontSection, QStringLiteral("Height"), SideHeight);
    font.Gap = side.readInteger(FontSection, QStringLiteral("Gap"), SideGap);
    emit fontSlotChanged(index + 1);
    return true;
}

bool BoardSettings::PathSave(int button, const QString& widthText, int gap)
{
    const int index = button - 321;
    if (index < 0 || index >= int(m_config.Fonts.size()))
        return false;
    QString error;
    const std::optional<int> width = SettingsText::parseInteger(widthText, &error);
    if (!width) {
        fail(error);
        return false;
    }
    FontSlot& font = m_config.Fonts[size_t(index)];
    font.Width = FontSlot::clampedWidth(*width / 8);
    font.Gap = gap;
    if (!save())
        return false;

    const bool hasImage = !bareFileName(font.Image).isEmpty();
    const QString path = fontPath(font.Image);
    // The display-field preview draws with this sheet: a missing file leaves it as it was, an
    // unreadable one turns it black.
    if (m_fontSheet && hasImage && QFileInfo::exists(path))
        TCommFunc::LoadPictureOrBlank(*m_fontSheet, path, m_fontSheet->rect(), false, nullptr);

    if (hasImage) {
        const QString sidePath = SettingsText::fontSidePath(path);
        IniFile side;
        if (!IniFile::fromFileForUpdate(sidePath, &side, &error)) {
            fail(error);
            return false;
        }
        side.writeInteger(FontSection, QStringLiteral("Width"), font.Width);
        side.writeInteger(FontSection, QStringLiteral("Height"), font.Height);
        side.writeInteger(FontSection, QStringLiteral("Gap"), font.Gap);
        if (!side.save(sidePath, &error)) {
            fail(error);
            return false;
        }
    }
    // EnqueueData keeps the queue free of duplicates. A slot without an image queues an entry
    // without a name, which the tick drops as "전송 정보 부족".
    m_comm.EnqueueData(QStringLiteral("A,%1,%2").arg(QString::number(50 + index), font.Image));
    emit fontSlotSaved(index + 1);
    tell(SavedMessage);
    return true;
}
