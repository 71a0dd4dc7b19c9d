#include "ui/controltag.h"
#include "ui/imageview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// The settings page finds a slot's controls by kind and number; kinds that are subclasses of
// one another in Qt (a check box is a button, a date picker a spin box) must not be confused.
class TestControlTag : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { delete m_root; }
    void findsByKindAndNumber_data();
    void findsByKindAndNumber();

private:
    template <typename W> W* add(QWidget* parent, const char* name, int number)
    {
        auto* widget = new W(parent);
        widget->setObjectName(QString::fromLatin1(name));
        setControlTag(widget, number);
        return widget;
    }
    QWidget* m_root = nullptr;
};

void TestControlTag::init()
{
    m_root = new QWidget;
    add<QCheckBox>(m_root, "chkUse1", 1);
    auto* group = new QGroupBox(m_root); // slots sit in groups and pages
    add<QSpinBox>(group, "speHour1", 11);
    add<QComboBox>(group, "cboLevel1", 31);
    add<QLineEdit>(group, "edtTarget1", 101);
    add<QDateEdit>(group, "dtpStart1", 121);
    add<QPushButton>(group, "btnApply1", 131);
    add<QRadioButton>(group, "rbtNone", 201);
    add<ImageView>(group, "imgFont1", 331);
    add<QSpinBox>(group, "speGap1", 1);       // same number, other kind
    add<QCheckBox>(group, "chkUse1Later", 1); // made later: the first one wins
    new QSpinBox(group);                      // untagged, with an untagged line edit inside
}

void TestControlTag::findsByKindAndNumber_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected"); // object name; empty = none

    QTest::newRow("check box") << ControlKind::CheckBox << 1 << "chkUse1";
    QTest::newRow("spin edit, same number") << ControlKind::SpinEdit << 1 << "speGap1";
    QTest::newRow("nested spin edit") << ControlKind::SpinEdit << 11 << "speHour1";
    QTest::newRow("combo box") << ControlKind::ComboBox << 31 << "cboLevel1";
    QTest::newRow("edit") << ControlKind::Edit << 101 << "edtTarget1";
    QTest::newRow("date picker") << ControlKind::DatePicker << 121 << "dtpStart1";
    QTest::newRow("button") << ControlKind::Button << 131 << "btnApply1";
    QTest::newRow("radio button") << ControlKind::RadioButton << 201 << "rbtNone";
    QTest::newRow("image") << ControlKind::Image << 331 << "imgFont1";
    QTest::newRow("check box is not a button") << ControlKind::Button << 1 << "";
    QTest::newRow("radio button is not a button") << ControlKind::Button << 201 << "";
    QTest::newRow("date picker is not a spin edit") << ControlKind::SpinEdit << 121 << "";
    QTest::newRow("unknown number") << ControlKind::Button << 132 << "";
    QTest::newRow("0 is no number") << ControlKind::Edit << 0 << "";
}

void TestControlTag::findsByKindAndNumber()
{
    QFETCH(ControlKind, kind);
    QFETCH(int, number);
    QFETCH(QString, expected);
    QWidget* found = FindControlByTag(m_root, kind, number);
    QCOMPARE(found ? found->objectName() : QString(), expected);
}

QTEST_MAIN(TestControlTag)
#include "tst_controltag.moc"
