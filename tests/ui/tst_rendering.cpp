// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it is drawn, at the scale and with the palette and desktop
// theme this run was started with (set by the test's registration:
// QT_SCALE_FACTOR, HTMLPAGE_TEST_PALETTE=dark, a GTK theme under Xvfb):
// every box and button keeps a border that stands 3:1 apart from the box
// and from the window, where the panels overlap the later one hides the
// earlier, no caption is cut, and every control uses the window's font,
// whatever font the desktop sets.

#include "Unit1.h"

#include "drive.h"
#include "framestyle.h"
#include "hiddentext.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Edge { Top, Bottom, Left, Right };

// How far apart two colours stand, as WCAG 2 measures it (1 to 21).
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor colour) {
        const auto linear = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Of the band one logical pixel either side of the line `along` (logical,
// window coordinates), crossed at `at`, the pixel that stands farthest
// apart from both `inside` and `outside`: the border, if there is one.
QColor borderAcross(const QImage &image, Edge edge, qreal along, qreal at, QColor inside,
                    QColor outside)
{
    const qreal scale = image.devicePixelRatio();
    const bool horizontal = edge == Edge::Top || edge == Edge::Bottom;
    QColor border = inside;
    for (int d = qFloor((along - 1.5) * scale); d <= qCeil((along + 1.5) * scale); ++d) {
        const QPoint device =
            horizontal ? QPoint(qRound(at * scale), d) : QPoint(d, qRound(at * scale));
        if (!image.rect().contains(device))
            continue;
        const QColor pixel = image.pixelColor(device);
        if (std::min(contrast(pixel, inside), contrast(pixel, outside))
            > std::min(contrast(border, inside), contrast(border, outside)))
            border = pixel;
    }
    return border;
}

QColor colourAt(const QImage &image, QPointF logical)
{
    return image.pixelColor((logical * image.devicePixelRatio()).toPoint());
}

int grayAt(const QImage &image, QPointF logical)
{
    return qGray(colourAt(image, logical).rgb());
}

// A dark palette as GTK's Adwaita dark theme gives one.
QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53));
    const QColor text(238, 238, 236);
    palette.setColor(QPalette::Base, QColor(36, 36, 36));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Highlight, QColor(21, 83, 158));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

class TestRendering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void border_staysVisible_data();
    void border_staysVisible();
    void focusedBox_borderedInTheFocusColour();
    void frameColours_standApart_data();
    void frameColours_standApart();
    void overlappingPanels_laterHidesEarlier();
    void caption_isNotCut_data();
    void caption_isNotCut();
    void controls_useTheWindowsFont_data();
    void controls_useTheWindowsFont();

private:
    std::unique_ptr<TForm1> m_form;
};

void TestRendering::initTestCase()
{
    const bool darkTheme = qEnvironmentVariable("GTK_THEME").endsWith(u":dark"_s);
    if (qEnvironmentVariable("HTMLPAGE_TEST_PALETTE") == u"dark")
        QApplication::setPalette(darkPalette());
    // The run checks what it is named for.
    if (darkTheme || qEnvironmentVariable("HTMLPAGE_TEST_PALETTE") == u"dark")
        QVERIFY2(qGray(QApplication::palette().color(QPalette::Window).rgb()) < 100,
                 "the palette is not dark");
}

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

    const QStringList boxes{u"HTML1"_s,       u"HTML2"_s,  u"HTML3"_s,        u"Текст1"_s,
                            u"ТИП1"_s,        u"АБЗАЦ"_s,  u"РазмерШрифта"_s, u"Button1"_s,
                            u"АБЗАЦКНОПКА"_s, u"Button2"_s};
    const QList<std::pair<Edge, QString>> edges{{Edge::Top, u"top"_s},
                                                {Edge::Bottom, u"bottom"_s},
                                                {Edge::Left, u"left"_s},
                                                {Edge::Right, u"right"_s}};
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
    qreal along = 0, at = 0;
    QPointF inside;
    switch (edge) {
    case Edge::Top:
        along = alongTop, at = atX, inside = {atX, box.top() + 3};
        break;
    case Edge::Bottom:
        along = alongBottom, at = atX, inside = {atX, box.bottom() - 3};
        break;
    case Edge::Left:
        along = alongLeft, at = atY, inside = {box.left() + 3, atY};
        break;
    case Edge::Right:
        along = alongRight, at = atY, inside = {box.right() - 3, atY};
        break;
    }
    const QColor within = colourAt(image, inside);
    const QColor window = m_form->palette().color(QPalette::Window);
    const QColor border = borderAcross(image, edge, along, at, within, window);

    QVERIFY2(
        contrast(border, within) >= 3 && contrast(border, window) >= 3,
        qPrintable(u"border %1 against the box %2 (%3:1) and the window %4 (%5:1) at scale %6"_s
                       .arg(border.name(), within.name())
                       .arg(contrast(border, within), 0, 'f', 2)
                       .arg(window.name())
                       .arg(contrast(border, window), 0, 'f', 2)
                       .arg(image.devicePixelRatio())));
}

void TestRendering::frameColours_standApart_data()
{
    QTest::addColumn<QColor>("text");

    // A dark palette of one grey for every background and frame role, as
    // GTK's Adwaita gives it (Debian 13).
    QTest::newRow("white text") << QColor(Qt::white);
    // The text GTK gives a button there: too close to a button's face to
    // move a border towards.
    QTest::newRow("greyed text") << QColor(0x91, 0x91, 0x90);
}

// Every border colour stands apart from what lies about it, 3:1, whatever
// the text colour of the palette.
void TestRendering::frameColours_standApart()
{
    QFETCH(QColor, text);
    const QColor grey(0x32, 0x32, 0x32);
    QPalette palette(grey);
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Midlight,
          QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        palette.setColor(role, grey);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    const QColor button = palette.color(QPalette::Button);
    const QColor backgrounds[] = {grey, button.lighter(140)};

    for (const QColor &border : {FrameColour(palette), FocusFrameColour(palette)}) {
        const QColor painted(border.rgb()); // as the screen has it
        for (const QColor &background : backgrounds)
            QVERIFY2(contrast(painted, background) >= 3,
                     qPrintable(u"%1 against %2: %3:1"_s.arg(painted.name(), background.name())
                                    .arg(contrast(painted, background), 0, 'f', 2)));
    }
}

// The box with the focus shows it: its border is the focus colour, not the
// one the others have.
void TestRendering::focusedBox_borderedInTheFocusColour()
{
    m_form->activateWindow();
    m_form->HTML2->setFocus();
    QTRY_VERIFY(m_form->HTML2->hasFocus());
    const QRectF box(m_form->HTML2->mapTo(m_form.get(), QPoint(0, 0)), m_form->HTML2->size());
    const QImage image = m_form->grab().toImage();
    // The last column of its right side (Panel2 lies over its left one, and
    // the panel's own bevel follows the right).
    const qreal scale = image.devicePixelRatio();
    const QColor border = image.pixelColor(QPoint(qFloor((box.right() - 0.5) * scale),
                                                  qFloor((box.top() + box.height() / 3) * scale)));

    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
            + std::abs(a.blue() - b.blue());
    };
    const QColor focus = FocusFrameColour(m_form->HTML2->palette());
    const QColor plain = FrameColour(m_form->HTML2->palette());
    QVERIFY2(distance(border, focus) < distance(border, plain),
             qPrintable(u"border %1, focus colour %2, others' %3"_s.arg(border.name(), focus.name(),
                                                                        plain.name())));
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
    const QRect contents = button->style()->subElementRect(
        checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    const QRect text = button->fontMetrics().boundingRect(button->text());

    QVERIFY2(contents.width() >= text.width()
                 && contents.height() >= button->fontMetrics().height(),
             qPrintable(u"%1 × %2 of text in %3 × %4"_s.arg(text.width())
                            .arg(button->fontMetrics().height())
                            .arg(contents.width())
                            .arg(contents.height())));
}

void TestRendering::controls_useTheWindowsFont_data()
{
    QTest::addColumn<int>("desktopPoints"); // the desktop's font, as a theme sets it; 0: as it is

    QTest::newRow("the desktop's own font") << 0;
    QTest::newRow("a large desktop font") << 16;
}

void TestRendering::controls_useTheWindowsFont()
{
    QFETCH(int, desktopPoints);
    const QFont before = QApplication::font();
    if (desktopPoints)
        QApplication::setFont(QFont(u"DejaVu Serif"_s, desktopPoints));
    const std::unique_ptr<TForm1> form = shownWindow();
    QApplication::setFont(before);
    QVERIFY(form);

    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"_s)
            || control == static_cast<QWidget *>(form->HTML))
            continue;
        // A text box draws with its document's font.
        const auto *textBox = qobject_cast<QPlainTextEdit *>(control);
        const QFont font = textBox ? textBox->document()->defaultFont() : control->font();
        QVERIFY2(font.family() == u"Segoe UI"_s && font.pixelSize() == 12,
                 qPrintable(control->objectName() + u": "_s + font.toString()));
        QCOMPARE(QFontInfo(font).pixelSize(), 12);
    }
}

QTEST_MAIN(TestRendering)
#include "tst_rendering.moc"
