// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QProxyStyle>

class QPalette;

// How far apart two colours stand, as WCAG measures it: from 1 (the same)
// to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// The colour of a control's border: of the palette's own frame colours, the
// first that stands 3:1 apart from the boxes, the buttons and the window,
// light palette or dark; where none does, the window colour moved towards
// the text colour until it does.
QColor FrameColour(const QPalette &palette);
// The border of the control with the focus: the highlight colour, moved
// towards the text colour where it stands less than 3:1 apart.
QColor FocusFrameColour(const QPalette &palette);

// The window's style over the application's: every line edit, combo box,
// spin box and push button keeps a border of FrameColour (the highlight
// colour while it has the focus, FocusFrameColour). Styles darken the window colour for
// their borders, which on a dark palette is the boxes' own colour.
class FrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};

// The one FrameStyle of the program, which lives as long as the application
// (the windows that use it go first).
FrameStyle *ProgramFrameStyle();

// Draws a border one logical pixel wide just inside `rect`: its top and left
// sides in one colour, its bottom and right sides in another (a bevel), or
// all in one.
void DrawFrame(QPainter *painter, const QRect &rect, const QColor &topLeft,
               const QColor &bottomRight);
void DrawFrame(QPainter *painter, const QRect &rect, const QColor &colour);
