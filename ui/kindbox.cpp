// SPDX-License-Identifier: GPL-3.0-or-later
#include "kindbox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The kind box as Qt presents an editable combo box, but named by its
// accessible name: on Linux Qt names such a box by its current text, and a
// screen reader then announces "Цитата, combo box" with no word of what it
// is for.
class KindBoxInterface : public QAccessibleWidget
{
public:
    explicit KindBoxInterface(KindBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->lineEdit()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = true;
        return state;
    }

    // The list, then the field.
    int childCount() const override { return 2; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child->object() == box()->view())
            return 0;
        return child->object() == box()->lineEdit() ? 1 : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return box()->lineEdit()->rect().contains(x, y) ? child(1) : nullptr;
    }

    // The field takes no focus of its own; it is where typing goes.
    QAccessibleInterface *focusChild() const override { return child(1); }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    KindBox *box() const { return static_cast<KindBox *>(widget()); }
};

} // namespace

QAccessibleInterface *KindBoxAccessible(KindBox *box)
{
    return new KindBoxInterface(box);
}

KindBox::KindBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typing adds no entry: a kind is one of the list's.
    setInsertPolicy(QComboBox::NoInsert);
    // Windows completes nothing as it is typed, and selects no entry when
    // the typing ends: a kind is chosen from the list only.
    setCompleter(nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { forgetChoice(); });
    view()->setTextElideMode(Qt::ElideNone);
    // Qt leaves the field scrolled to the end of a chosen entry, so that the
    // longer ones read "…ленький заголовок". As on Windows, the entry is
    // selected whole, from its start, also when the one chosen already is
    // chosen again.
    const auto showChoiceFromStart = [this](int index) {
        if (index < 0)
            return;
        const int length = int(lineEdit()->text().size());
        lineEdit()->setSelection(length, -length);
    };
    connect(this, &QComboBox::currentIndexChanged, this, showChoiceFromStart);
    connect(this, &QComboBox::activated, this, showChoiceFromStart);
    // Each entry keeps its kind as its data: the list's order is no kind's
    // value.
    for (const page::ElementKindEntry &entry : page::ElementKinds)
        addItem(entry.caption.toString(), int(entry.kind));
}

page::ElementKind KindBox::kind() const
{
    return currentIndex() < 0 ? page::ElementKind::NoKind
                              : page::ElementKind(currentData().toInt());
}

// The typed text stays, and so does the caret, but no entry counts as
// chosen.
void KindBox::forgetChoice()
{
    if (currentIndex() < 0 || view()->isVisible())
        return;
    QLineEdit *field = lineEdit();
    const QString typed = field->text();
    const int caret = field->cursorPosition();
    setCurrentIndex(-1);
    field->setText(typed);
    field->setCursorPosition(caret);
}

void KindBox::showPopup()
{
    if (currentIndex() < 0 && !currentText().isEmpty()) {
        // The first entry that starts with the typed text, in any case.
        if (const int typed = findText(currentText(), Qt::MatchStartsWith); typed >= 0)
            setCurrentIndex(typed);
    }
    // Wide enough for every entry whole, however narrow the box.
    QAbstractItemView *list = view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
    QComboBox::showPopup();
}

void KindBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Down) {
        showPopup();
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_F4) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void KindBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // As a Windows edit: no selection shown without the focus. (The list
    // opening takes the focus for a moment: that keeps it.)
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        lineEdit()->deselect();
}
