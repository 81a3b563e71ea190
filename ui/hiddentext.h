// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

// A multi-line text that is never shown: the window's save buffer. As no one
// ever sees it, it keeps its text as a plain string, with no document and no
// layout, so holding a page of any size costs no copy of it.
class HiddenText : public QWidget
{
public:
    explicit HiddenText(QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    void clear() { m_text.clear(); }

    // Stays hidden, whatever asks it to show.
    void setVisible(bool) override;

private:
    QString m_text;
};
