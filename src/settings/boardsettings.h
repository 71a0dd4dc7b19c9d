#pragma once

#include "core/boardconfig.h"
#include "settings/settingsforms.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class CommCore;
class Dialogs;

// The settings tab's model: the handlers of "저장", "적용", the sensor check button, "파일 찾기"
// and the font slots' "저장", without any widget. Each handler reads its section's form into
// BoardConfig, writes config.ini, queues the section's entries and confirms with
// "저장되었습니다". A text that cannot be converted, or a value that cannot be sent, is shown to
// the operator and stops the handler before anything is stored, written or queued.
class BoardSettings : public QObject
{
    Q_OBJECT
public:
    static const QString SavedMessage;        // "저장되었습니다"
    static const QString NotSupportedMessage; // "본 시스템에서는 지원하지 않습니다"
    static const QString FontDialogFilter;    // "폰트 이미지 파일(*.bmp *.Bmp *.BMP)"
    static const QString DefaultLedPort;      // "1470", what an empty port box becomes

    // Called after the link settings changed, with the record as it was before; reopens the
    // link of TxMode if its settings differ.
    using LinkReopener = std::function<void(const BoardConfig& before)>;

    BoardSettings(BoardConfig& config, CommCore& comm, QObject* parent = nullptr);

    // Known once the workspace exists and the window is up. dialogs may be null: messages are
    // then dropped and file dialogs behave as cancelled.
    void setFolders(const QString& infoFolder, const QString& fontFolder);
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    void setLinkReopener(LinkReopener reopener) { m_reopenLink = std::move(reopener); }
    // The font sheet of the display-field preview, which a saved slot's image replaces.
    void setFontSheet(QImage* sheet) { m_fontSheet = sheet; }

    QString configPath() const;
    QString fontFolder() const { return m_fontFolder; }
    const BoardConfig& config() const { return m_config; }

    // ShowSettings: the forms as BoardConfig fills them.
    LinkForm linkForm() const;
    BrightForm brightForm() const;
    CounterForm counterForm(int counter) const; // 1..3
    SensorForm sensorForm() const;
    FontSlotForm fontSlotForm(int slot) const; // 1..5
    // The slot's image from the Font folder; a null image when it has none or it cannot be
    // read (the page then shows black).
    QImage fontImage(int slot) const;

    // btnSetupSaveClick. An empty port box in TCP client mode is first set to "1470" (in link).
    bool SetupSave(LinkForm& link, const BrightForm& bright);
    // btnMujaeSaveClick; button: 131..133.
    bool MujaeSave(int button, const CounterForm& form);
    // btnSensorSave1Click; button: 301.
    bool SensorSave(int button, const SensorForm& form);
    // btnSensorCheckClick; button: 371. Returns whether a check runs afterwards.
    bool SensorCheckClick(int button);
    bool isSensorCheckOn() const;
    // btnFindFile1Click; button: 341..345. True when a file was chosen.
    bool FindFile(int button);
    // btnPathSave1Click; button: 321..325.
    bool PathSave(int button, const QString& widthText, int gap);

signals:
    // The sensor check started or stopped; only its button does either.
    void sensorCheckChanged(bool on, int sensor);
    // A font slot's values changed in BoardConfig (a file was chosen).
    void fontSlotChanged(int slot);
    // A font slot was saved: whatever draws digits with it loads it again.
    void fontSlotSaved(int slot);

private:
    bool readLink(BoardConfig& next, LinkForm& link) const;
    bool readBright(BoardConfig& next, const BrightForm& bright) const;
    bool save();
    void tell(const QString& text) const;
    void fail(const QString& text) const;
    QString fontPath(const QString& image) const;

    BoardConfig& m_config;
    CommCore& m_comm;
    Dialogs* m_dialogs = nullptr;
    LinkReopener m_reopenLink;
    QImage* m_fontSheet = nullptr;
    QString m_infoFolder;
    QString m_fontFolder;
};
