#include "ui/bandedscrollstyle.h"
#include "ui/cachedgroupbox.h"
#include "ui/imageview.h"
#include "ui/linesizedelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyleOptionSlider>
#include <QTest>

// Widgets that paint less than Qt's own must still look exactly like them.
class TestPaintWidgets : public QObject
{
    Q_OBJECT
private slots:
    void cachedGroupBoxLooksLikeAGroupBox();
    void imageViewIsOpaqueOnlyWhereItPaintsEverything();
    void logListLooksLikeAPlainList();
    void bandedScrollBarLooksLikeAScrollBar();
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

    // A style whose boxes are not one colour inside (a patch off the centre's row and column):
    // the copy keeps all of it.
    class StripedBoxStyle : public QProxyStyle
    {
    public:
        void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                QPainter* painter, const QWidget* widget) const override
        {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            if (control == CC_GroupBox)
                painter->fillRect(option->rect.adjusted(20, 30, -240, -70), Qt::darkCyan);
        }
    };
    StripedBoxStyle striped;
    for (QGroupBox* box : {static_cast<QGroupBox*>(&plain), static_cast<QGroupBox*>(&cached)})
        box->setStyle(&striped);
    QVERIFY(looksAlike(grabOf(cached), grabOf(plain)));
    QCOMPARE(grabOf(cached).pixel(40, 40), QColor(Qt::darkCyan).rgb());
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

void TestPaintWidgets::logListLooksLikeAPlainList()
{
    QWidget window;
    window.resize(700, 400);
    QStringListModel model(
        {QStringLiteral("[12:00:01] 표출 번호 : 3 (1-3)"), QStringLiteral("[12:00:00] Listen"),
         QStringLiteral(
             "[11:59:59] 전광판 응답 없음!! 전광판 응답 없음!! 전광판 응답 없음!! 전광판 "
             "응답 없음!! 전광판 응답 없음!!"), // wider than the list: elided
         QStringLiteral("[11:59:58] gy pq Ág 한글 ① ©"), QStringLiteral("[11:59:57]")});
    QLineEdit elsewhere(&window); // holds the focus until a list is clicked
    QListView plain(&window);
    QListView remembered(&window);
    remembered.setItemDelegate(new LineSizeDelegate(&remembered));
    for (QListView* list : {&plain, &remembered}) {
        list->setModel(&model);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    plain.setGeometry(20, 20, 300, 130);
    remembered.setGeometry(360, 20, 300, 130);
    elsewhere.setGeometry(20, 200, 100, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    elsewhere.setFocus();
    const auto lines = [](QListView& list) {
        return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(lines(remembered), lines(plain));

    // A line chosen with the mouse: selected, current, and with the focus in the list.
    QList<QImage> focused;
    for (QListView* list : {&plain, &remembered}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(model.index(1)).center());
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->hasFocus());
        focused.append(lines(*list));
    }
    elsewhere.setFocus();
    QCOMPARE(focused.at(1), focused.at(0));
    QCOMPARE(lines(remembered), lines(plain)); // selected without the focus

    // A new line at the top moves every line down, drawn from the remembered layouts.
    model.insertRows(0, 1);
    model.setData(model.index(0), QStringLiteral("[12:00:02] 표출 번호 : 4 (1-4)"));
    QCOMPARE(lines(remembered), lines(plain));
    for (QListView* list : {&plain, &remembered})
        list->setEnabled(false);
    QCOMPARE(lines(remembered), lines(plain));
}

void TestPaintWidgets::bandedScrollBarLooksLikeAScrollBar()
{
    QWidget window;
    window.resize(200, 340);
    BandedScrollStyle style(&window);
    QScrollBar plain(Qt::Vertical, &window);
    QScrollBar banded(Qt::Vertical, &window);
    banded.setStyle(&style);
    // Not a whole number of bands; away from the pointer, which would light one of them up.
    plain.setGeometry(80, 10, 17, 301);
    banded.setGeometry(120, 10, 17, 301);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto drawn = [](QScrollBar& bar) {
        return bar.window()->grab(bar.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // A handle across a band's edge, at either end, long and short, and a bar with no room.
    const QList<std::array<int, 3>> states = {{20, 20, 7},   {20, 20, 0}, {20, 20, 20},
                                              {200, 1, 100}, {3, 2, 2},   {0, 0, 0}};
    for (const auto& [maximum, page, value] : states) {
        for (QScrollBar* bar : {&plain, &banded}) {
            bar->setRange(0, maximum);
            bar->setPageStep(page);
            bar->setValue(value);
        }
        QCOMPARE(drawn(banded), drawn(plain));
    }
    // The handle held down with the mouse is drawn sunken in both.
    for (QScrollBar* bar : {&plain, &banded}) {
        bar->setRange(0, 20);
        bar->setValue(10);
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarSlider, bar);
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        QVERIFY(bar->isSliderDown());
    }
    QCOMPARE(drawn(banded), drawn(plain));
    for (QScrollBar* bar : {&plain, &banded})
        QTest::mouseRelease(bar, Qt::LeftButton);
}

QTEST_MAIN(TestPaintWidgets)
#include "tst_paintwidgets.moc"
