#include "ui/cachedgroupbox.h"
#include "ui/imageview.h"

#include <QLabel>
#include <QTest>

// Widgets that paint less than Qt's own must still look exactly like them.
class TestPaintWidgets : public QObject
{
    Q_OBJECT
private slots:
    void cachedGroupBoxLooksLikeAGroupBox();
    void imageViewIsOpaqueOnlyWhereItPaintsEverything();
};

namespace {
// The box as the window shows it: a grab of the box alone would draw it over transparency.
QImage grabOf(QWidget& box)
{
    return box.window()->grab(box.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the frame's translucent edge is blended, the style's own drawing and the copy may round
// one shade apart (one column of the right edge here); never more.
bool looksAlike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                std::abs(qBlue(p) - qBlue(q)) > 1)
                return false;
        }
    return true;
}
} // namespace

void TestPaintWidgets::cachedGroupBoxLooksLikeAGroupBox()
{
    QWidget window;
    window.resize(700, 200);
    QGroupBox plain(QStringLiteral("전광판 표출 현황"), &window);
    CachedGroupBox cached(QStringLiteral("전광판 표출 현황"), &window);
    for (QGroupBox* box : {static_cast<QGroupBox*>(&plain), static_cast<QGroupBox*>(&cached)}) {
        box->resize(320, 160);
        auto* label = new QLabel(QStringLiteral("표출 번호 : 1"), box);
        label->setGeometry(7, 86, 256, 22);
    }
    cached.move(340, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(looksAlike(grabOf(cached), grabOf(plain)));

    // Whatever the frame depends on is drawn anew, not taken from the copy.
    for (QGroupBox* box : {static_cast<QGroupBox*>(&plain), static_cast<QGroupBox*>(&cached)})
        box->findChild<QLabel*>()->setText(QStringLiteral("표출 번호 : 27"));
    QVERIFY(looksAlike(grabOf(cached), grabOf(plain)));
    plain.setTitle(QStringLiteral("전송 이미지"));
    cached.setTitle(QStringLiteral("전송 이미지"));
    QVERIFY(looksAlike(grabOf(cached), grabOf(plain)));
    plain.resize(300, 120);
    cached.resize(300, 120);
    QVERIFY(looksAlike(grabOf(cached), grabOf(plain)));
    plain.setEnabled(false);
    cached.setEnabled(false);
    QVERIFY(looksAlike(grabOf(cached), grabOf(plain)));
}

void TestPaintWidgets::imageViewIsOpaqueOnlyWhereItPaintsEverything()
{
    ImageView view;
    view.resize(256, 48);
    view.show(); // a hidden widget hears of its new size only when shown
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.testAttribute(Qt::WA_OpaquePaintEvent)); // nothing to show yet
    view.setBlank(QSize(256, 48));
    QVERIFY(view.testAttribute(Qt::WA_OpaquePaintEvent));
    view.resize(300, 48); // the picture no longer covers it
    QVERIFY(!view.testAttribute(Qt::WA_OpaquePaintEvent));
    view.resize(256, 48);
    QVERIFY(view.testAttribute(Qt::WA_OpaquePaintEvent));
    QImage translucent(256, 48, QImage::Format_ARGB32);
    translucent.fill(Qt::transparent);
    view.setImage(translucent);
    QVERIFY(!view.testAttribute(Qt::WA_OpaquePaintEvent));
}

QTEST_MAIN(TestPaintWidgets)
#include "tst_paintwidgets.moc"
