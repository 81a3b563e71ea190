// SPDX-License-Identifier: GPL-3.0-or-later
#include "sidebyside.h"

#include "breaks.h"
#include "likeprogramsbox.h"
#include "textbox.h"
#include "textboxaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace fuzz {

namespace {

// Where the boxes are knowingly left to differ from Qt's, one line each:
// - Shift+Enter: the program makes a line break (a page has one kind); Qt's
//   box a U+2028. Qt's box is sent Enter instead.
// - Copy: Qt's box puts every no-break space on the clipboard as a space
//   (QTextDocumentFragment::toPlainText); its copy here keeps the text.
// - A screen reader's edit: the program makes it as it makes a paste, one
//   step, and leaves the caret after it; Qt's box removes the text and
//   inserts the new as two, and leaves the caret where they pushed it.
//   Qt's box is given it as a paste.
// - An edit of nothing by a screen reader: Qt's box makes an undo step
//   that changes nothing, the program none. None is made.
// - Typing in overwrite mode: Qt's box does not give the characters typed
//   over back on undo (its step loses them); the program does. Once
//   something is typed so, nothing is undone or redone.
// - An insertion at the very start of the text, undone: Qt's box leaves
//   the caret after the first line (at the start of the second, or at the
//   end where there is none), the program at the start.
//   Qt's caret is put back there.
// - Undo steps that change no text: Qt's box keeps some (a break typed
//   before an empty line leaves two steps, one of which only moves the
//   caret); the program none. Undone, they are passed over in Qt's box.
// - Where the view goes: Qt's box scrolls a long paragraph by the rows of
//   its one block, the program by those of its pieces, and the two may show
//   other rows (after a change of width, Qt's keeps the number of the row
//   at the top, the program the piece there). Checked: the caret is in
//   view in both or in neither; before a click, the program's view is
//   scrolled to show at its top what Qt's shows. Qt's box sometimes counts
//   too few rows for a text of emoji, which are taller than a row of the
//   font, and its view then cannot go down as far as its caret: the caret
//   is not compared there. Where a piece's first row is at the top, the
//   program's view may sit a pixel from Qt's (Qt's box places a row of its
//   one block from the bottom of the row above): a point a pixel from the
//   edge of a row of Qt's box is clicked at the row's middle.
// - A run of Backspaces or Deletes: Qt's box takes it back in more than
//   one step where what it removed lay apart in its own store of the text
//   (a character typed, then that and one before it deleted), the program
//   in one. Qt's box is taken back on while each step puts text back, as
//   far as the program's.
// - A run of one script longer than 4,096 characters: Qt's box cuts it
//   into parts of that length to shape it, and the row that holds a cut may
//   wrap a character earlier; the program's pieces hold no such cut. The
//   rows of such a line are compared as far as its first cut.
// - An undo or a redo in Qt's box may stop between the steps one action
//   made (a Delete that took a character with its combining mark gives the
//   mark back alone): Qt's box is taken on to that action's end, one undo
//   for one thing done, as a user expects, and its caret put where the
//   program's is.
// - Drags that move text, and the context menu, are not driven here: the
//   offscreen platform drags nothing, and a menu runs a loop of its own.

const QString Prose = u"Съешь же ещё этих мягких французских булок, да выпей чаю. "_s;

QString repeatedTo(const QString &unit, qsizetype length)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

// Reads an input a byte at a time; past its end, zeros.
class Bytes
{
public:
    explicit Bytes(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    bool atEnd() const { return m_at >= m_bytes.size(); }
    int next() { return atEnd() ? 0 : quint8(m_bytes.at(m_at++)); }
    int pick(int count) { return next() % count; }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// A run of a line, or a break, of the kinds pages and pastes hold.
QString segment(int kind, qsizetype length)
{
    switch (kind) {
    case 0:
        return repeatedTo(Prose, length);
    case 1:
        return QString(length, u'ж'); // no chance to wrap
    case 2:
        return u"\r\n"_s;
    case 3:
        return u"\n"_s;
    case 4:
        return u"\r"_s;
    case 5:
        return u"\u2028"_s;
    case 6:
        return repeatedTo(u"😀"_s, length / 8 * 2);
    case 7:
        return repeatedTo(u"слово\u00A0"_s, length);
    case 8:
        return repeatedTo(u"e\u0301"_s, length / 8 * 2);
    case 9:
        return u"\u2029"_s;
    default:
        return u"<p>"_s;
    }
}

QString textFrom(Bytes &bytes, int segments)
{
    QString text;
    for (int i = 0; i < segments && text.size() < 40000; ++i) {
        const int kind = bytes.pick(11);
        text += segment(kind, qsizetype(bytes.next()) * 40);
    }
    return text;
}

// Every break, of whatever form, as one LF: the text as Qt's box holds it.
QString oneUnitBreaks(QStringView text)
{
    QString units;
    units.reserve(text.size());
    for (qsizetype from = 0;;) {
        const textbox::BreakInText found = textbox::FindBreak(text, from);
        units += text.sliced(from, found.position - from);
        if (found.length == 0)
            return units;
        units += u'\n';
        from = found.position + found.length;
    }
}

QStringList formsOf(QStringView text)
{
    QStringList forms;
    for (qsizetype from = 0;;) {
        const textbox::BreakInText found = textbox::FindBreak(text, from);
        if (found.length == 0)
            return forms;
        forms << text.sliced(found.position, found.length).toString();
        from = found.position + found.length;
    }
}

// An offset in the program's text as one in Qt's box's: each break one.
qsizetype unitOffset(QStringView text, qsizetype offset)
{
    qsizetype units = offset;
    for (qsizetype from = 0;;) {
        const textbox::BreakInText found = textbox::FindBreak(text, from);
        if (found.length == 0 || found.position >= offset)
            return units;
        units -= found.length - 1;
        from = found.position + found.length;
    }
}

qsizetype programOffset(QStringView text, qsizetype units)
{
    qsizetype offset = 0;
    for (qsizetype from = 0;;) {
        const textbox::BreakInText found = textbox::FindBreak(text, from);
        if (found.length == 0 || found.position - from >= units)
            return offset + units;
        units -= found.position - from + 1;
        offset = found.position + found.length;
        from = offset;
        if (units <= 0)
            return offset;
    }
}

// Qt's box, as the reference: its copy keeps no-break spaces (see above).
class ReferenceBox : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    QMimeData *createMimeDataFromSelection() const override
    {
        QString text = textCursor().selectedText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        auto *data = new QMimeData;
        data->setText(text);
        return data;
    }
};

// A copy of what a clipboard holds; an empty text where it holds nothing
// (Qt's own box crashes on a paste from a clipboard without data).
QMimeData *copyOf(const QMimeData *data)
{
    auto *copy = new QMimeData;
    if (data) {
        for (const QString &format : data->formats())
            copy->setData(format, data->data(format));
    }
    if (copy->formats().isEmpty())
        copy->setText(QString());
    return copy;
}

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

const Qt::Key MovingKeys[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,
                              Qt::Key_Home,      Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                              Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter};

const QKeySequence::StandardKey StandardKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
    QKeySequence::InsertLineSeparator,
    QKeySequence::MoveToNextWord,
    QKeySequence::SelectPreviousWord,
};

const QString Typed[] = {u"a"_s, u"ж"_s, u" "_s, u"😀"_s, u"\u00A0"_s, u"."_s, u"\u0301"_s};

QString pastedText(int which)
{
    switch (which) {
    case 0:
        return u"один\r\nдва"_s;
    case 1:
        return u"x\ny\rz\r\n"_s;
    case 2:
        return repeatedTo(Prose, 3000);
    case 3:
        return QString(2500, u'ы');
    case 4:
        return u"\u00A0a b\u2028c"_s;
    default:
        return u"\n"_s;
    }
}

class SideBySide
{
public:
    SideBySide(const QString &text, int width, QString *log)
        : m_log(log)
    {
        m_program->setText(text);
        m_qts->setPlainText(text);
        LikeProgramsBox(*m_qts, *m_program);
        m_qts->setTabChangesFocus(true);
        m_program->setGeometry(0, 0, width, 300);
        m_qts->setGeometry(0, 300, width, 300);
        m_window.resize(1000, 600);
        m_window.show();
        m_forms = formsOf(text);
        // What an input before this one left there.
        QGuiApplication::clipboard()->clear();
        connect();
        remember();
    }

    QString failure() const { return m_failure; }

    // One action decoded from `bytes`; false once the boxes have parted.
    bool act(Bytes &bytes)
    {
        const int op = bytes.pick(16);
        switch (op) {
        case 0:
        case 1:
        case 2: {
            static const Qt::KeyboardModifiers Modifiers[] = {
                Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                Qt::ControlModifier | Qt::ShiftModifier};
            const Qt::Key key = MovingKeys[bytes.pick(std::size(MovingKeys))];
            const Qt::KeyboardModifiers modifiers = Modifiers[bytes.pick(4)];
            const bool breaks = key == Qt::Key_Return || key == Qt::Key_Enter;
            QString text;
            if (breaks && !(modifiers & Qt::ControlModifier))
                text = u"\r"_s;
            else if (key == Qt::Key_Backspace)
                text = u"\b"_s;
            else if (key == Qt::Key_Delete)
                text = u"\x7f"_s;
            press({key, modifiers, text},
                  u"key %1 %2"_s.arg(int(key), 0, 16).arg(int(modifiers), 0, 16),
                  breaks ? QStringList{BoxBreak} : QStringList());
            break;
        }
        case 3:
        case 4: {
            const QString &typed = Typed[bytes.pick(std::size(Typed))];
            press({Qt::Key_unknown, Qt::NoModifier, typed}, u"type %1"_s.arg(typed));
            break;
        }
        case 5:
        case 6: {
            const QKeySequence::StandardKey standard =
                StandardKeys[bytes.pick(std::size(StandardKeys))];
            const QList<QKeySequence> bindings = QKeySequence::keyBindings(standard);
            if (bindings.isEmpty())
                break;
            const QKeyCombination combination = bindings.first()[0];
            const bool lineSeparator = standard == QKeySequence::InsertLineSeparator;
            press({combination.key(), combination.keyboardModifiers(),
                   lineSeparator ? u"\r"_s : QString()},
                  u"standard key %1"_s.arg(int(standard)),
                  lineSeparator ? QStringList{BoxBreak} : QStringList(),
                  standard == QKeySequence::Paste);
            break;
        }
        case 7:
        case 8:
            click(bytes);
            break;
        case 9: {
            const QString text = pastedText(bytes.pick(6));
            auto *data = new QMimeData;
            data->setText(text);
            QGuiApplication::clipboard()->setMimeData(data);
            m_programClipboard.reset(copyOf(data));
            m_qtsClipboard.reset(copyOf(data));
            m_clipForms.clear();
            const QKeyCombination paste = QKeySequence::keyBindings(QKeySequence::Paste).first()[0];
            press({paste.key(), paste.keyboardModifiers(), QString()},
                  u"paste from elsewhere %1"_s.arg(QDebug::toString(text.left(20))), {}, true);
            break;
        }
        case 10:
            screenReader(bytes);
            break;
        case 11: {
            const int width = 120 + bytes.next() * 3;
            log(u"width %1"_s.arg(width));
            for (QPlainTextEdit *box :
                 {(QPlainTextEdit *)m_program.get(), (QPlainTextEdit *)m_qts.get()}) {
                box->resize(width, box->height());
                // Qt's box keeps the number of the row at the top, which then
                // shows other text; the program keeps the piece there. Both
                // go back to the caret from the top.
                box->verticalScrollBar()->setValue(0);
                box->ensureCursorVisible();
            }
            break;
        }
        case 12: {
            const QString text = textFrom(bytes, 1 + bytes.pick(3));
            log(u"append %1 characters"_s.arg(text.size()));
            m_program->appendText(text);
            const qsizetype end = m_qts->document()->characterCount() - 1;
            withBreaksPutIn(end, end, formsOf(text), [&] {
                QTextCursor cursor = m_qts->textCursor();
                cursor.movePosition(QTextCursor::End);
                cursor.insertFragment(QTextDocumentFragment::fromPlainText(text));
                m_qts->setTextCursor(cursor);
            });
            break;
        }
        case 13: {
            // Long enough to go in a part at a time; edited while it does.
            const QString text = repeatedTo(Prose + u"\r\n"_s, 300000 + bytes.next());
            log(u"set %1 characters"_s.arg(text.size()));
            m_program->setText(text);
            m_qts->setPlainText(text);
            m_forms = formsOf(text);
            m_snapshots.clear();
            break;
        }
        case 14:
            log(u"events"_s);
            QCoreApplication::processEvents();
            break;
        default: {
            const bool overwrite = bytes.next() & 1;
            log(u"overwrite %1"_s.arg(overwrite));
            m_program->setOverwriteMode(overwrite);
            m_qts->setOverwriteMode(overwrite);
            break;
        }
        }
        keepFormsApart();
        remember();
        return compare();
    }

    // What the user meets at the end: each step back the same, down to the
    // first, and the rows as Down walks them.
    bool compareToTheEnd()
    {
        if (m_typedOver)
            return compareRows();
        if (m_program->isFilling())
            m_program->text();
        const QKeyCombination undo = QKeySequence::keyBindings(QKeySequence::Undo).first()[0];
        for (int step = 0; step < 400; ++step) {
            const QString qtsBefore = qtsShows();
            const QString programBefore = m_program->text();
            press({undo.key(), undo.keyboardModifiers(), QString()}, u"undo to the start"_s);
            // Qt's own steps that change no text: see the top of this file.
            while (qtsShows() == qtsBefore && m_program->text() != programBefore
                   && m_qts->document()->isUndoAvailable()) {
                QTest::keyClick(m_qts.get(), undo.key(), undo.keyboardModifiers());
                m_steppedBack = true;
            }
            remember();
            if (qtsShows() == qtsBefore && m_program->text() == programBefore) {
                if (!m_qts->document()->isUndoAvailable())
                    break;
                continue;
            }
            if (!compare())
                return false;
        }
        return compareRows();
    }

private:
    static inline const QString BoxBreak = u"\r\n"_s;

    // The program's rule for a CR break right before an LF one, an empty
    // line between them, which would be read back as one CR LF: the LF one
    // becomes CR LF.
    void keepFormsApart()
    {
        const QTextDocument *document = m_qts->document();
        for (qsizetype i = 0; i + 1 < m_forms.size(); ++i) {
            if (m_forms.at(i) == u"\r"_s && m_forms.at(i + 1) == u"\n"_s
                && document->findBlockByNumber(int(i + 1)).length() == 1)
                m_forms[i + 1] = u"\r\n"_s;
        }
    }

    // Qt's box's text with the forms its breaks have at the step it is at:
    // a step that only gives a break another form changes it.
    QString qtsShows() const
    {
        const int step = m_qts->document()->availableUndoSteps();
        return m_qts->document()->toRawText() + m_snapshots.value(step, m_forms).join(u'|');
    }

    void log(const QString &line)
    {
        if (m_log)
            *m_log += line + u'\n';
        m_last = line;
    }

    // Breaks Qt's box is told of as they go in, in document positions.
    void connect()
    {
        m_mirror = m_qts->document()->toRawText();
        QObject::connect(m_qts->document(), &QTextDocument::contentsChange, m_qts.get(),
                         [this](int position, int removed, int added) {
                             followChange(position, removed, added);
                         });
    }

    // The forms of the breaks Qt's box holds, kept as it changes: those it
    // removes go, those it adds take the forms the action gave them.
    void followChange(int position, int removed, int added)
    {
        QString now = m_qts->document()->toRawText();
        if (m_formsSetByAction) {
            m_mirror = now;
            return;
        }
        // The document's count ends with the last block's separator.
        const qsizetype size = now.size();
        removed = int(std::min<qsizetype>(removed, m_mirror.size() - position));
        added = int(std::min<qsizetype>(added, size - position));
        QStringView gone = QStringView(m_mirror).sliced(position, std::max(removed, 0));
        QStringView come = QStringView(now).sliced(position, std::max(added, 0));
        // What is the same on both sides is no change (Qt reports a change of
        // a block's format as its whole text changed).
        const auto same = [](QChar before, QChar after) { return before == after; };
        while (!gone.isEmpty() && !come.isEmpty() && same(gone.front(), come.front())) {
            gone = gone.sliced(1);
            come = come.sliced(1);
            ++position;
        }
        while (!gone.isEmpty() && !come.isEmpty() && same(gone.back(), come.back())) {
            gone.chop(1);
            come.chop(1);
        }
        const qsizetype index =
            QStringView(m_mirror).left(position).count(QChar::ParagraphSeparator);
        m_forms.remove(index, gone.count(QChar::ParagraphSeparator));
        for (qsizetype i = 0, count = come.count(QChar::ParagraphSeparator); i < count; ++i)
            m_forms.insert(index + i, BoxBreak);
        m_mirror = now;
    }

    // An action that puts breaks in: the forms of those between `from` and
    // `to` (positions in Qt's box before it) give way to `forms`. Set so,
    // not followed from Qt's report, which cannot tell a break replaced by
    // another from one kept.
    void replaceForms(const QString &before, qsizetype from, qsizetype to, const QStringList &forms)
    {
        const qsizetype first = QStringView(before).left(from).count(QChar::ParagraphSeparator);
        const qsizetype gone =
            QStringView(before).sliced(from, to - from).count(QChar::ParagraphSeparator);
        m_forms = m_forms.mid(0, first) + forms + m_forms.mid(first + gone);
    }

    // Does `action` to Qt's box as one that puts the breaks `forms` in
    // between `from` and `to`, where it edits the text (a break put in for
    // one it replaced leaves the text as it was).
    template <typename Action>
    void withBreaksPutIn(qsizetype from, qsizetype to, const QStringList &forms,
                         const Action &action)
    {
        const QString before = m_qts->document()->toRawText();
        const int revision = m_qts->document()->revision();
        m_formsSetByAction = true;
        action();
        m_formsSetByAction = false;
        if (m_qts->document()->revision() != revision)
            replaceForms(before, from, to, forms);
    }

    // An insertion at the very start, undone: Qt's box leaves its caret
    // after the first line; the program, as a user expects, at the start.
    void putBackCaretAtTheStart()
    {
        const QTextCursor program = m_program->textCursor();
        QTextCursor qts = m_qts->textCursor();
        const QTextBlock second = m_qts->document()->firstBlock().next();
        const int afterFirstLine =
            second.isValid() ? second.position() : m_qts->document()->characterCount() - 1;
        if (program.position() == 0 && !program.hasSelection() && !qts.hasSelection()
            && qts.position() == afterFirstLine) {
            qts.setPosition(0);
            m_qts->setTextCursor(qts);
        }
    }

    // Qt's caret, after Qt's box was taken on to an action's end, is where
    // the last of its steps left it, inside what the action changed: it goes
    // where the program's is (see the top of this file).
    void putCaretWhereTheProgramsIs()
    {
        const QString text = m_program->text();
        const QTextCursor program = m_program->textCursor();
        QTextCursor qts = m_qts->textCursor();
        qts.setPosition(int(unitOffset(text, m_program->offsetOf(program.anchor()))));
        qts.setPosition(int(unitOffset(text, m_program->offsetOf(program.position()))),
                        QTextCursor::KeepAnchor);
        m_qts->setTextCursor(qts);
    }

    // See the top of this file. Whether Qt's box was taken back further;
    // `step` follows it.
    bool takeBackDeletionRun(int &step)
    {
        const qsizetype programLength = m_program->textLength();
        if (step >= m_steps || programLength <= m_programLengthBefore)
            return false;
        const qsizetype programUnits = oneUnitBreaks(m_program->text()).size();
        // Its text's length, the last block's end not counted.
        const auto qtsUnits = [&] { return m_qts->document()->characterCount() - 1; };
        const QKeyCombination undo = QKeySequence::keyBindings(QKeySequence::Undo).first()[0];
        bool takenBack = false;
        while (qtsUnits() < programUnits && m_qts->document()->isUndoAvailable()) {
            const qsizetype before = qtsUnits();
            QTest::keyClick(m_qts.get(), undo.key(), undo.keyboardModifiers());
            step = m_qts->document()->availableUndoSteps();
            takenBack = true;
            if (qtsUnits() <= before)
                break;
        }
        return takenBack;
    }

    void remember()
    {
        // After an undo or a redo, the forms the text had at that step.
        int step = m_qts->document()->availableUndoSteps();
        if (m_steppedBack) {
            // Qt's box stopped between one action's steps: see the top of
            // this file.
            const QKeySequence::StandardKey on =
                step < m_steps ? QKeySequence::Undo : QKeySequence::Redo;
            const QKeyCombination key = QKeySequence::keyBindings(on).first()[0];
            bool takenOn = false;
            for (int more = 0; !m_snapshots.contains(step) && step != m_steps && more < 100;
                 ++more) {
                const int before = step;
                QTest::keyClick(m_qts.get(), key.key(), key.keyboardModifiers());
                step = m_qts->document()->availableUndoSteps();
                takenOn = true;
                if (step == before)
                    break;
            }
            takenOn = takeBackDeletionRun(step) || takenOn;
            if (takenOn)
                putCaretWhereTheProgramsIs();
            if (m_snapshots.contains(step))
                m_forms = m_snapshots.value(step);
            m_steppedBack = false;
            putBackCaretAtTheStart();
        } else {
            m_snapshots.removeIf([step](auto entry) { return entry.key() > step; });
        }
        m_snapshots.insert(step, m_forms);
        m_steps = step;
    }

    template <typename Action>
    void onBoth(const Action &action)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setMimeData(copyOf(m_programClipboard.get()));
        m_program->setFocus();
        action(m_program.get());
        m_programClipboard.reset(copyOf(clipboard->mimeData()));
        clipboard->setMimeData(copyOf(m_qtsClipboard.get()));
        m_qts->setFocus();
        action(m_qts.get());
        m_qtsClipboard.reset(copyOf(clipboard->mimeData()));
    }

    // `breaks`: those the key puts in; `paste`: whether it pastes.
    void press(const Key &key, const QString &what, const QStringList &breaks = {},
               bool paste = false)
    {
        log(what);
        m_typedOver = m_typedOver || (m_qts->overwriteMode() && !key.text.isEmpty());
        const QTextCursor before = m_qts->textCursor();
        const bool undo = key.key != Qt::Key_unknown
            && (QKeySequence(QKeyCombination(key.modifiers, key.key)).matches(QKeySequence::Undo)
                    == QKeySequence::ExactMatch
                || QKeySequence(QKeyCombination(key.modifiers, key.key)).matches(QKeySequence::Redo)
                    == QKeySequence::ExactMatch);
        // Typed over in overwrite mode: see the top of this file.
        if (undo && m_typedOver) {
            log(u"(not done: typed over in overwrite mode before)"_s);
            return;
        }
        m_steppedBack = undo;
        m_programLengthBefore = m_program->textLength();
        const QStringList selectedForms = formsInSelection(before);
        // What a paste of the box's own clipboard puts in: the forms copied;
        // of another program's, the box's own form for each break.
        QStringList putIn = breaks;
        if (paste) {
            putIn = m_clipForms.isEmpty()
                ? QStringList(formsOf(m_qtsClipboard ? m_qtsClipboard->text() : QString()).size(),
                              BoxBreak)
                : m_clipForms;
        }
        const auto send = [&](QPlainTextEdit *box) {
            Qt::KeyboardModifiers modifiers = key.modifiers;
            // Shift+Enter: see the top of this file.
            if (box == m_qts.get() && !breaks.isEmpty() && key.text == u"\r"_s)
                modifiers &= ~Qt::ShiftModifier;
            QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.text);
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.text);
            QApplication::sendEvent(box, &release);
        };
        onBoth([&](QPlainTextEdit *box) {
            if (box != m_qts.get() || (breaks.isEmpty() && !paste))
                send(box);
            else
                withBreaksPutIn(before.selectionStart(), before.selectionEnd(), putIn,
                                [&] { send(box); });
        });
        const QKeySequence pressed(QKeyCombination(key.modifiers, key.key));
        if (before.hasSelection()
            && (pressed.matches(QKeySequence::Copy) == QKeySequence::ExactMatch
                || pressed.matches(QKeySequence::Cut) == QKeySequence::ExactMatch))
            m_clipForms = selectedForms;
    }

    QStringList formsInSelection(const QTextCursor &cursor) const
    {
        const QString text = m_qts->document()->toRawText();
        const qsizetype first =
            QStringView(text).left(cursor.selectionStart()).count(QChar::ParagraphSeparator);
        const qsizetype count =
            QStringView(text)
                .sliced(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart())
                .count(QChar::ParagraphSeparator);
        return m_forms.mid(first, count);
    }

    // The text at the top of the view in Qt's box, from the top of the program's:
    // where the two scroll a long paragraph apart (see the top of this file),
    // a click then still lands on the same text. False, the view as it was,
    // where no scroll does it.
    bool alignViews()
    {
        const QPoint topLeft = awayFromRowEdges(QPoint(1, 1));
        const QString text = m_program->text();
        const qsizetype wanted = m_qts->cursorForPosition(topLeft).position();
        const auto top = [&] {
            return unitOffset(text, m_program->offsetOf(m_program->positionAt(topLeft)));
        };
        QScrollBar *scroll = m_program->verticalScrollBar();
        const int before = scroll->value();
        for (int value = scroll->minimum(); top() != wanted; ++value) {
            if (value > scroll->maximum()) {
                scroll->setValue(before);
                return false;
            }
            scroll->setValue(value);
        }
        return true;
    }

    // See the top of this file.
    QPoint awayFromRowEdges(QPoint point) const
    {
        const QRect row = m_qts->cursorRect(m_qts->cursorForPosition(point));
        const int middle = row.center().y();
        const bool atEdge =
            std::abs(point.y() - row.top()) <= 1 || std::abs(point.y() - row.bottom()) <= 1;
        if (atEdge && middle >= 1 && middle < m_qts->viewport()->height())
            point.setY(middle);
        return point;
    }

    void click(Bytes &bytes)
    {
        const int kind = bytes.pick(4);
        // Below the view's top edge: the row there may start a fraction of a
        // pixel below it, and which row the edge is in is no user's matter.
        const auto point = [&] {
            const int x = bytes.next() * m_program->viewport()->width() / 256;
            return QPoint(x, std::max(1, bytes.next() * m_program->viewport()->height() / 256));
        };
        QPoint at = point();
        QPoint to = point();
        static const char *const Kinds[] = {"click", "shift-click", "double click",
                                            "press, move and release"};
        log(u"%1 at %2,%3 to %4,%5"_s.arg(QLatin1StringView(Kinds[kind]))
                .arg(at.x())
                .arg(at.y())
                .arg(to.x())
                .arg(to.y()));
        if (!alignViews()) {
            log(u"(not clicked: the views show other text)"_s);
            return;
        }
        at = awayFromRowEdges(at);
        to = awayFromRowEdges(to);
        onBoth([&](QPlainTextEdit *box) {
            QWidget *viewport = box->viewport();
            const auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons held,
                                  Qt::KeyboardModifiers modifiers = {}) {
                const Qt::MouseButton button =
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
                QMouseEvent event(type, point, viewport->mapToGlobal(point), button, held,
                                  modifiers);
                QApplication::sendEvent(viewport, &event);
            };
            // A press inside the selection would start dragging it.
            if (kind == 3) {
                QTextCursor cursor = box->textCursor();
                cursor.clearSelection();
                box->setTextCursor(cursor);
            }
            const Qt::KeyboardModifiers modifiers = kind == 1 ? Qt::ShiftModifier : Qt::NoModifier;
            send(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
            if (kind == 3)
                send(QEvent::MouseMove, to, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, kind == 3 ? to : at, {}, modifiers);
            if (kind == 2) {
                send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
                send(QEvent::MouseButtonRelease, at, {});
            }
        });
    }

    void screenReader(Bytes &bytes)
    {
        const int kind = bytes.pick(3);
        const QString units = m_qts->document()->toRawText();
        const qsizetype length = units.size();
        qsizetype start = bytes.next() * (length + 1) / 256;
        qsizetype end = std::min<qsizetype>(start + bytes.next() * bytes.next() / 16, length);
        const QString text = kind == 1 ? QString() : pastedText(bytes.pick(6));
        if (kind == 0)
            end = start;
        // An edit of nothing: see the top of this file.
        if (start == end && text.isEmpty())
            return;
        log(u"screen reader replaces %1 to %2 with %3"_s.arg(start).arg(end).arg(
            QDebug::toString(text.left(20))));
        const QString programText = m_program->text();
        QAccessibleEditableTextInterface *editable =
            QAccessible::queryAccessibleInterface(m_program.get())->editableTextInterface();
        editable->replaceText(int(programOffset(programText, start)),
                              int(programOffset(programText, end)), text);
        withBreaksPutIn(start, end, formsOf(text), [&] {
            QTextCursor cursor = m_qts->textCursor();
            cursor.setPosition(int(start));
            cursor.setPosition(int(end), QTextCursor::KeepAnchor);
            // As a paste: see the top of this file. (An empty fragment removes
            // nothing.)
            if (text.isEmpty())
                cursor.removeSelectedText();
            else
                cursor.insertFragment(QTextDocumentFragment::fromPlainText(text));
            m_qts->setTextCursor(cursor);
        });
    }

    bool fail(const QString &what)
    {
        m_failure = u"after \"%1\": %2"_s.arg(m_last, what);
        return false;
    }

    static QString shown(const QString &text)
    {
        return QDebug::toString(text.size() > 200 ? text.left(100) + u"…"_s + text.right(100)
                                                  : text);
    }

    static QString firstDifference(const QString &a, const QString &b)
    {
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
            ++at;
        return u"at %1 of %2 against %3: %4 against %5"_s.arg(at).arg(a.size()).arg(b.size()).arg(
            QDebug::toString(a.mid(std::max<qsizetype>(at - 10, 0), 30)),
            QDebug::toString(b.mid(std::max<qsizetype>(at - 10, 0), 30)));
    }

    bool compare()
    {
        if (m_program->isFilling())
            return true; // compared once all is in
        const QString text = m_program->text();
        QString qtsText = m_qts->document()->toRawText();
        qtsText.replace(QChar::ParagraphSeparator, u'\n');
        if (oneUnitBreaks(text) != qtsText)
            return fail(u"text "_s + firstDifference(oneUnitBreaks(text), qtsText));
        if (formsOf(text) != m_forms)
            return fail(u"breaks %1 against %2"_s.arg(QDebug::toString(formsOf(text).mid(0, 20)),
                                                      QDebug::toString(m_forms.mid(0, 20))));
        const QTextCursor program = m_program->textCursor();
        const QTextCursor qts = m_qts->textCursor();
        const qsizetype position = unitOffset(text, m_program->offsetOf(program.position()));
        const qsizetype anchor = unitOffset(text, m_program->offsetOf(program.anchor()));
        if (position != qts.position() || anchor != qts.anchor())
            return fail(u"caret %1 (anchor %2) against %3 (anchor %4)"_s.arg(position)
                            .arg(anchor)
                            .arg(qts.position())
                            .arg(qts.anchor()));
        // The caret in view in both, or in neither.
        const auto caretShown = [](QPlainTextEdit *box) {
            return box->viewport()->rect().intersects(box->cursorRect());
        };
        // Qt's box unable to scroll down to its caret: see the top of this file.
        const bool qtsStuck = m_qts->cursorRect().top() > m_qts->viewport()->rect().bottom()
            && m_qts->verticalScrollBar()->value() == m_qts->verticalScrollBar()->maximum();
        if (!qtsStuck && caretShown(m_program.get()) != caretShown(m_qts.get()))
            return fail(u"the caret is shown in %1 box only: %2 against %3, in %4"_s.arg(
                caretShown(m_program.get()) ? u"the program's"_s : u"Qt's"_s,
                QDebug::toString(m_program->cursorRect()), QDebug::toString(m_qts->cursorRect()),
                QDebug::toString(m_program->viewport()->rect())));
        const QString programClip =
            m_programClipboard ? oneUnitBreaks(m_programClipboard->text()) : QString();
        const QString qtsClip = m_qtsClipboard ? oneUnitBreaks(m_qtsClipboard->text()) : QString();
        if (programClip != qtsClip)
            return fail(u"clipboard "_s + shown(programClip) + u" against "_s + shown(qtsClip));
        return true;
    }

    static QList<qsizetype> rowStarts(QPlainTextEdit *box, const std::function<qsizetype()> &caret)
    {
        QList<qsizetype> starts;
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 400; ++i) {
            const qsizetype at = caret();
            if (!starts.isEmpty() && starts.last() == at)
                break;
            starts << at;
            QTest::keyClick(box, Qt::Key_Down);
        }
        return starts;
    }

    // Where Qt's box first cuts `line` for its shaping, as it cuts a run of
    // one script (see the top of this file); else -1.
    static qsizetype firstItemCut(const QTextBlock &line)
    {
        constexpr qsizetype ItemLength = 4096;
        const QString text = line.text();
        qsizetype start = 0;
        QChar::Script script = QChar::Script_Common;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate();
            const char32_t c =
                pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
            const QChar::Script of = QChar::script(c);
            if (c == u'\t' || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter) {
                start = i + 1;
                script = QChar::Script_Common;
            } else if (of != QChar::Script_Common && of != QChar::Script_Inherited && c != u'.') {
                if (script != QChar::Script_Common && of != script)
                    start = i;
                script = of;
            }
            if (i - start >= ItemLength)
                return line.position() + i;
            i += pair ? 1 : 0;
        }
        return -1;
    }

    // `rows` but those that start past where Qt's box first cuts their line.
    QList<qsizetype> withoutRowsPastItemCuts(const QList<qsizetype> &rows) const
    {
        QList<qsizetype> kept;
        QTextBlock line;
        qsizetype cut = -1;
        for (const qsizetype row : rows) {
            // Each line's cut found once, for its first row.
            if (!line.isValid() || !line.contains(int(row))) {
                line = m_qts->document()->findBlock(int(row));
                cut = firstItemCut(line);
            }
            if (cut < 0 || row <= cut)
                kept << row;
        }
        return kept;
    }

    bool compareRows()
    {
        const QString text = m_program->text();
        const QList<qsizetype> program = rowStarts(m_program.get(), [&] {
            return unitOffset(text, m_program->offsetOf(m_program->textCursor().position()));
        });
        const QList<qsizetype> qts =
            rowStarts(m_qts.get(), [&] { return qsizetype(m_qts->textCursor().position()); });
        if (program == qts || withoutRowsPastItemCuts(program) == withoutRowsPastItemCuts(qts))
            return true;
        // From a few rows before the first that parts them.
        const auto parted = std::mismatch(program.begin(), program.end(), qts.begin(), qts.end());
        const qsizetype from = std::max<qsizetype>(parted.first - program.begin() - 4, 0);
        return fail(u"rows from row %1 start at "_s.arg(from)
                    + QDebug::toString(program.mid(from, 12)) + u" against "_s
                    + QDebug::toString(qts.mid(from, 12)));
    }

    QString *m_log;
    QString m_last = u"the start"_s;
    QString m_failure;
    QWidget m_window;
    std::unique_ptr<textbox::TextBox> m_program = std::make_unique<textbox::TextBox>(&m_window);
    std::unique_ptr<ReferenceBox> m_qts = std::make_unique<ReferenceBox>(&m_window);
    std::unique_ptr<QMimeData> m_programClipboard;
    std::unique_ptr<QMimeData> m_qtsClipboard;
    // The model of Qt's box's breaks.
    QString m_mirror;
    QStringList m_forms;
    bool m_formsSetByAction = false;
    QStringList m_clipForms;
    QMap<int, QStringList> m_snapshots;
    bool m_steppedBack = false;
    qsizetype m_programLengthBefore = 0; // before the undo or redo under way
    int m_steps = 0; // Qt's box's undo steps after the last action
    bool m_typedOver = false;
};

QString run(const QByteArray &input, QString *log)
{
    Bytes bytes(input);
    const QString text = textFrom(bytes, 1 + bytes.pick(8));
    const int width = 120 + bytes.next() * 3;
    if (log)
        *log += u"%1 characters, %2 px\n"_s.arg(text.size()).arg(width);
    // Before the first box: Qt keeps the interface it first made for one.
    textbox::InstallAccessibility();
    // A click after a double click at its place is a triple click however
    // long the actions between took, in both boxes alike: what they do
    // does not hang on how fast they run (under the sanitizers, say).
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(24 * 3600 * 1000);

    SideBySide boxes(text, width, log);
    for (int actions = 0; !bytes.atEnd() && actions < 200; ++actions) {
        if (!boxes.act(bytes))
            return boxes.failure();
    }
    return boxes.compareToTheEnd() ? QString() : boxes.failure();
}

} // namespace

QString RunSideBySide(const QByteArray &input)
{
    return run(input, nullptr);
}

QString DescribeInput(const QByteArray &input)
{
    QString log;
    run(input, &log);
    return log;
}

} // namespace fuzz
