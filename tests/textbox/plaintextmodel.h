// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// A plain text box as Qt's QPlainTextEdit behaves under the keys the tests
// send (characters, Backspace, Delete, Return, Left and Right with or
// without Shift, Cut, Copy, Paste, Undo, Redo): its text, caret, anchor and
// clipboard, and its undo history grouped as Qt's document groups it. A line
// break is one unit, '\n'.
//
// Qt merges a single insertion or deletion into the one before it when they
// touch, in the document and in the buffer the document appends inserted
// text to; an edit of a selection, a paste or a Return is a group of its own
// that only typing right after it joins. The model keeps that buffer's
// positions for each unit to decide as Qt does.
//
// Where a box holds a line in pieces, it cannot see that buffer: a single
// deletion across a join between two pieces, or one that leaves a piece
// short enough for the box to join it to the next, merges into the run
// before it wherever they touch in the text, and so does every deletion of
// the run after it. The caller says when a deletion meets a join so.
class PlainTextModel
{
public:
    explicit PlainTextModel(const QString &text)
        : m_text(text)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            m_buffer.append(m_bufferEnd++);
    }

    const QString &text() const { return m_text; }
    qsizetype position() const { return m_position; }
    qsizetype anchor() const { return m_anchor; }
    const QString &clipboard() const { return m_clipboard; }
    void setClipboard(const QString &text) { m_clipboard = text; }

    void type(QChar c)
    {
        if (hasSelection()) {
            group([&] {
                removeSelection();
                insert(QString(c));
            });
        } else {
            single([&] { insert(QString(c)); });
        }
    }

    void backspace(bool acrossJoin = false)
    {
        if (hasSelection())
            group([&] { removeSelection(); });
        else if (m_position > 0)
            single([&] { remove(m_position - 1, 1, acrossJoin); });
    }

    void del(bool acrossJoin = false)
    {
        if (hasSelection())
            group([&] { removeSelection(); });
        else if (m_position < m_text.size())
            single([&] { remove(m_position, 1, acrossJoin); });
    }

    void enter()
    {
        group([&] {
            removeSelection();
            insert(QStringLiteral("\n"));
        });
    }

    void move(bool forward, bool select)
    {
        if (!select && hasSelection())
            m_position = forward ? std::max(m_position, m_anchor) : std::min(m_position, m_anchor);
        else
            m_position = std::clamp<qsizetype>(m_position + (forward ? 1 : -1), 0, m_text.size());
        if (!select)
            m_anchor = m_position;
    }

    void copy()
    {
        if (hasSelection())
            m_clipboard = m_text.mid(selectionStart(), selectionEnd() - selectionStart());
    }

    void cut()
    {
        if (!hasSelection())
            return;
        copy();
        group([&] { removeSelection(); });
    }

    // Segment by segment, each break a block of its own, as a paste goes.
    void paste()
    {
        if (m_clipboard.isEmpty())
            return;
        group([&] {
            removeSelection();
            const QStringList segments = m_clipboard.split(u'\n');
            for (qsizetype i = 0; i < segments.size(); ++i) {
                if (i > 0)
                    insert(QStringLiteral("\n"));
                insert(segments.at(i));
            }
        });
    }

    void undo() { undoRedo(true); }
    void redo() { undoRedo(false); }

private:
    enum class Kind { Inserted, Removed };

    struct Command
    {
        Kind kind;
        bool block = false; // a break, never merged
        bool part = false; // of an edit group
        bool end = false; // the last of its group
        qsizetype pos = 0;
        QString units;
        QList<qint64> buffer;
        bool acrossJoin = false; // a deletion merged into it did

        qsizetype length() const { return units.size(); }
    };

    bool hasSelection() const { return m_position != m_anchor; }
    qsizetype selectionStart() const { return std::min(m_position, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_position, m_anchor); }

    template <typename Edit>
    void single(Edit edit)
    {
        edit();
        m_modified = m_modifiedState != m_undoState;
    }

    template <typename Edit>
    void group(Edit edit)
    {
        ++m_editGroup;
        edit();
        --m_editGroup;
        if (m_undoState > 0 && m_stack[m_undoState - 1].part)
            m_stack[m_undoState - 1].end = true;
        m_modified = m_modifiedState != m_undoState;
    }

    // Text runs and breaks each go in as a command of their own.
    void insert(const QString &units)
    {
        if (units.isEmpty())
            return;
        Command command{Kind::Inserted,
                        units == QStringLiteral("\n"),
                        m_editGroup > 0,
                        false,
                        m_position,
                        units,
                        {}};
        for (qsizetype i = 0; i < units.size(); ++i)
            command.buffer.append(m_bufferEnd++);
        place(command);
        m_position = m_anchor = m_position + units.size();
        append(command);
    }

    void removeSelection()
    {
        if (!hasSelection())
            return;
        const qsizetype start = selectionStart();
        remove(start, selectionEnd() - start);
    }

    // One command a run of units from one stretch of the buffer, and one a
    // break, as the document removes its fragments; all at `pos`.
    void remove(qsizetype pos, qsizetype length, bool acrossJoin = false)
    {
        m_position = m_anchor = pos;
        while (length > 0) {
            qsizetype run = 1;
            if (m_text.at(pos) != u'\n') {
                while (run < length && m_text.at(pos + run) != u'\n'
                       && m_buffer.at(pos + run) == m_buffer.at(pos + run - 1) + 1)
                    ++run;
            }
            Command command{
                Kind::Removed, m_text.at(pos) == u'\n', m_editGroup > 0,        false,
                pos,           m_text.mid(pos, run),    m_buffer.mid(pos, run), acrossJoin};
            m_text.remove(pos, run);
            m_buffer.remove(pos, run);
            length -= run;
            append(command);
        }
    }

    void place(const Command &command)
    {
        m_text.insert(command.pos, command.units);
        for (qsizetype i = 0; i < command.buffer.size(); ++i)
            m_buffer.insert(command.pos + i, command.buffer.at(i));
    }

    bool tryMerge(Command &last, const Command &next) const
    {
        const bool anyBuffer = next.acrossJoin || last.acrossJoin;
        if (last.kind != next.kind || last.block || next.block)
            return false;
        if (next.kind == Kind::Inserted && last.pos + last.length() == next.pos
            && last.buffer.constLast() + 1 == next.buffer.constFirst()) {
            last.units += next.units;
            last.buffer += next.buffer;
            return true;
        }
        if (next.kind == Kind::Removed && last.pos == next.pos
            && (anyBuffer || last.buffer.constLast() + 1 == next.buffer.constFirst())) {
            last.units += next.units; // Delete
            last.buffer += next.buffer;
            last.acrossJoin = last.acrossJoin || next.acrossJoin;
            return true;
        }
        if (next.kind == Kind::Removed && next.pos + next.length() == last.pos
            && (anyBuffer || next.buffer.constLast() + 1 == last.buffer.constFirst())) {
            last.units.prepend(next.units); // Backspace
            last.buffer = next.buffer + last.buffer;
            last.pos = next.pos;
            last.acrossJoin = last.acrossJoin || next.acrossJoin;
            return true;
        }
        return false;
    }

    void append(const Command &command)
    {
        if (m_undoState < m_stack.size())
            m_stack.resize(m_undoState);
        if (!m_stack.isEmpty() && m_modified) {
            Command &last = m_stack[m_undoState - 1];
            const bool mayMerge = (last.part && command.part && !last.end)
                || (!command.part && !last.part)
                || (command.kind == Kind::Inserted && last.kind == Kind::Inserted && last.part
                    && !command.part);
            if (mayMerge && tryMerge(last, command))
                return;
        }
        if (m_modifiedState > m_undoState)
            m_modifiedState = -1;
        m_stack.append(command);
        ++m_undoState;
    }

    void undoRedo(bool undo)
    {
        if ((undo && m_undoState == 0) || (!undo && m_undoState == m_stack.size()))
            return;
        qsizetype editPos = -1;
        qsizetype editLength = -1;
        for (;;) {
            if (undo)
                --m_undoState;
            Command &command = m_stack[m_undoState];
            if (command.kind == Kind::Inserted) {
                m_text.remove(command.pos, command.length());
                m_buffer.remove(command.pos, command.length());
                command.kind = Kind::Removed;
                editPos = command.pos;
                editLength = 0;
            } else {
                place(command);
                command.kind = Kind::Inserted;
                if (editPos != command.pos)
                    editLength = 0;
                editPos = command.pos;
                editLength += command.length();
            }
            if (!undo)
                ++m_undoState;
            const bool inGroup = m_undoState > 0 && m_undoState < m_stack.size()
                && m_stack[m_undoState].part && m_stack[m_undoState - 1].part
                && !m_stack[m_undoState - 1].end;
            if (!inGroup)
                break;
        }
        m_position = m_anchor = editPos + editLength;
        m_modified = m_modifiedState != m_undoState;
    }

    QString m_text;
    QList<qint64> m_buffer; // where each unit lies in the document's buffer
    qint64 m_bufferEnd = 0;
    qsizetype m_position = 0;
    qsizetype m_anchor = 0;
    QString m_clipboard;

    QList<Command> m_stack;
    qsizetype m_undoState = 0;
    qsizetype m_modifiedState = 0;
    bool m_modified = false;
    int m_editGroup = 0;
};
