// SPDX-License-Identifier: GPL-3.0-or-later
#include "framestyle.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QPalette>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MinimumContrast = 3.0;

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

// The border as the control's state wants it.
QColor borderFor(const QStyleOption *option)
{
    if (option->state & QStyle::State_HasFocus)
        return FocusFrameColour(option->palette);
    return FrameColour(option->palette);
}

} // namespace

FrameStyle *ProgramFrameStyle()
{
    static QPointer<FrameStyle> style;
    if (!style) {
        style = new FrameStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a), second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

namespace {

// What a border must stand apart from: the boxes, the window, the buttons
// and the lighter face a style paints on them.
bool standsApart(const QColor &colour, const QPalette &palette)
{
    const QColor backgrounds[] = {palette.color(QPalette::Base), palette.color(QPalette::Window),
                                  palette.color(QPalette::Button),
                                  palette.color(QPalette::Button).lighter(140)};
    return std::all_of(std::begin(backgrounds), std::end(backgrounds),
                       [&](const QColor &background) {
                           return ContrastRatio(colour, background) >= MinimumContrast;
                       });
}

// What a border is moved towards to stand apart: the window's text colour,
// or, where even that does not stand apart (a theme that gives a control
// greyed text, as GTK's dark Adwaita does a button's), white or black,
// whichever stands farther from the window.
QColor farthest(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    if (standsApart(text, palette))
        return text;
    const QColor window = palette.color(QPalette::Window);
    const QColor white(Qt::white), black(Qt::black);
    return ContrastRatio(white, window) >= ContrastRatio(black, window) ? white : black;
}

// `colour` where it stands apart, or else moved towards the farthest
// colour only as far as it takes.
QColor apart(const QColor &colour, const QPalette &palette)
{
    const QColor text = farthest(palette);
    for (int percent = 0; percent < 100; percent += 5) {
        const auto mix = [&](float from, float to) {
            return from + (to - from) * float(percent) / 100.f;
        };
        const QColor mixed =
            QColor::fromRgbF(mix(colour.redF(), text.redF()), mix(colour.greenF(), text.greenF()),
                             mix(colour.blueF(), text.blueF()));
        if (standsApart(mixed, palette))
            return mixed;
    }
    return text;
}

} // namespace

QColor FrameColour(const QPalette &palette)
{
    for (const QPalette::ColorRole role :
         {QPalette::Dark, QPalette::Shadow, QPalette::Mid, QPalette::Midlight, QPalette::Light}) {
        if (standsApart(palette.color(role), palette))
            return palette.color(role);
    }
    // None does (a dark palette's frame colours are all close to its
    // boxes): the window colour, moved towards the text.
    return apart(palette.color(QPalette::Window), palette);
}

QColor FocusFrameColour(const QPalette &palette)
{
    return apart(palette.color(QPalette::Highlight), palette);
}

void DrawFrame(QPainter *painter, const QRect &rect, const QColor &topLeft,
               const QColor &bottomRight)
{
    // One logical pixel, filled rather than stroked: a stroke at a
    // fractional scale can fall between device pixels.
    painter->save();
    const QRectF box(rect);
    painter->fillRect(QRectF(box.left(), box.top(), box.width(), 1), topLeft);
    painter->fillRect(QRectF(box.left(), box.top(), 1, box.height()), topLeft);
    painter->fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), bottomRight);
    painter->fillRect(QRectF(box.right() - 1, box.top(), 1, box.height()), bottomRight);
    painter->restore();
}

void DrawFrame(QPainter *painter, const QRect &rect, const QColor &colour)
{
    DrawFrame(painter, rect, colour, colour);
}

void FrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The field inside a combo box or a spin box has no frame of its own.
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element == PE_PanelLineEdit && frame && frame->lineWidth > 0)
        DrawFrame(painter, option->rect, borderFor(option));
}

void FrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButtonBevel)
        DrawFrame(painter, option->rect, borderFor(option));
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                    QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ComboBox || control == CC_SpinBox)
        DrawFrame(painter, option->rect, borderFor(option));
}
