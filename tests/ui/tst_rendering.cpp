// The window as it is drawn, at the scale this run was started with
// (QT_SCALE_FACTOR, set by the test's registration): every box and button
// keeps a visible border, where the panels overlap the later one hides the
// earlier, and no caption is cut.

#include "Unit1.h"

#include "drive.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Edge { Top, Bottom, Left, Right };

// The darkest pixel of the band one logical pixel either side of the line
// `along` (logical, window coordinates), crossed at `at`.
int darkestAcross(const QImage &image, Edge edge, qreal along, qreal at)
{
    const qreal scale = image.devicePixelRatio();
    const bool horizontal = edge == Edge::Top || edge == Edge::Bottom;
    int darkest = 255;
    for (int d = qFloor((along - 1.5) * scale); d <= qCeil((along + 1.5) * scale); ++d) {
        const QPoint device = horizontal ? QPoint(qRound(at * scale), d) : QPoint(d, qRound(at * scale));
        if (image.rect().contains(device))
            darkest = qMin(darkest, qGray(image.pixel(device)));
    }
    return darkest;
}

int grayAt(const QImage &image, QPointF logical)
{
    return qGray(image.pixel((logical * image.devicePixelRatio()).toPoint()));
}

} // namespace

class TestRendering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void border_staysVisible_data();
    void border_staysVisible();
    void overlappingPanels_laterHidesEarlier();
    void caption_isNotCut_data();
    void caption_isNotCut();

private:
    std::unique_ptr<TForm1> m_form;
};

void TestRendering::init()
{
    m_form = shownWindow();
    QVERIFY(m_form);
}

void TestRendering::cleanup()
{
    m_form.reset();
}

void TestRendering::border_staysVisible_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Edge>("edge");

    const QStringList boxes{u"HTML1"_s, u"HTML2"_s, u"HTML3"_s, u"Текст1"_s, u"ТИП1"_s, u"АБЗАЦ"_s,
                            u"РазмерШрифта"_s, u"Button1"_s, u"АБЗАЦКНОПКА"_s, u"Button2"_s};
    const QList<std::pair<Edge, QString>> edges{
        {Edge::Top, u"top"_s}, {Edge::Bottom, u"bottom"_s}, {Edge::Left, u"left"_s}, {Edge::Right, u"right"_s}};
    for (const QString &box : boxes) {
        for (const auto &[edge, name] : edges) {
            // HTML2 lies over the last two rows of HTML1: their border is HTML2's top.
            if (box == u"HTML1"_s && edge == Edge::Bottom)
                continue;
            QTest::addRow("%s %s", qPrintable(box), qPrintable(name)) << box << edge;
        }
    }
}

void TestRendering::border_staysVisible()
{
    QFETCH(QString, control);
    QFETCH(Edge, edge);
    const auto *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QRectF box(widget->mapTo(m_form.get(), QPoint(0, 0)), widget->size());
    const QImage image = m_form->grab().toImage();

    // Crossed a third of the way along, clear of any centred caption.
    const qreal alongTop = box.top() + 0.5, alongBottom = box.bottom() - 0.5;
    const qreal alongLeft = box.left() + 0.5, alongRight = box.right() - 0.5;
    const qreal atX = box.left() + box.width() / 3, atY = box.top() + box.height() / 3;
    int border = 0;
    QPointF inside;
    switch (edge) {
    case Edge::Top:
        border = darkestAcross(image, edge, alongTop, atX), inside = {atX, box.top() + 3};
        break;
    case Edge::Bottom:
        border = darkestAcross(image, edge, alongBottom, atX), inside = {atX, box.bottom() - 3};
        break;
    case Edge::Left:
        border = darkestAcross(image, edge, alongLeft, atY), inside = {box.left() + 3, atY};
        break;
    case Edge::Right:
        border = darkestAcross(image, edge, alongRight, atY), inside = {box.right() - 3, atY};
        break;
    }

    QVERIFY2(grayAt(image, inside) - border >= 30,
             qPrintable(u"border %1 against inside %2 at scale %3"_s.arg(border).arg(grayAt(image, inside))
                            .arg(image.devicePixelRatio())));
}

void TestRendering::overlappingPanels_laterHidesEarlier()
{
    m_form->resize(500, 441);
    QTRY_COMPARE(m_form->width(), 500);
    // Panel1 now starts at 187, under Panel2 up to 313: this spot of Panel2
    // holds no control and lies over HTML2's white.
    const QPoint spot(290, 300);
    const QImage image = m_form->grab().toImage();

    QCOMPARE(m_form->childAt(spot), m_form->Panel2);
    QCOMPARE(grayAt(image, spot), grayAt(image, QPointF(150, 300)));
    QVERIFY(grayAt(image, spot) < 250);
}

void TestRendering::caption_isNotCut_data()
{
    QTest::addColumn<QString>("control");

    for (const char *name : {"Button1", "АБЗАЦКНОПКА", "Button2", "chb", "chi"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestRendering::caption_isNotCut()
{
    QFETCH(QString, control);
    auto *button = m_form->findChild<QAbstractButton *>(control);
    QVERIFY(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool checkBox = qobject_cast<QCheckBox *>(button);
    const QRect contents =
        button->style()->subElementRect(checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                        &option, button);
    const QRect text = button->fontMetrics().boundingRect(button->text());

    QVERIFY2(contents.width() >= text.width() && contents.height() >= button->fontMetrics().height(),
             qPrintable(u"%1 × %2 of text in %3 × %4"_s.arg(text.width()).arg(button->fontMetrics().height())
                            .arg(contents.width()).arg(contents.height())));
}

QTEST_MAIN(TestRendering)
#include "tst_rendering.moc"
