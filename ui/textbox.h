#pragma once

#include <QPlainTextEdit>

// A multi-line box that follows the program's text model: its text reads and
// writes with CR LF line breaks, and lines are appended exactly as AddLine
// appends them, without reading or rewriting what the box already holds.
class TextBox : public QPlainTextEdit
{
public:
    explicit TextBox(QWidget *parent = nullptr);

    // The whole text, every line break as CR LF.
    QString text() const;
    // Replaces the whole text; CR LF, lone CR and lone LF all break lines.
    void setText(const QString &text);

    // Appends `line` as AddLine does, as one undoable step, and leaves the
    // caret after it.
    void addLine(const QString &line);
    // Appends `text` at the very end, as one undoable step, and leaves the
    // caret after it.
    void appendText(const QString &text);

    // Whether the text is empty or ends with a line break; looks at the last
    // character only.
    bool atLineStart() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static constexpr int BorderWidth = 1;
};
