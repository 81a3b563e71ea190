// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal dialogs a command opens, in the order they appear. Each
// answer gets the dialog and must close it. A dialog that comes when no
// answer is left is closed, so that a test fails instead of hanging. Polls
// the event loop the dialog itself runs, so no fixed sleep is needed.
class ModalAnswerer
{
public:
    using Answer = std::function<void(QWidget *)>;

    ModalAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerNewDialog(); });
        m_timer.start(10);
    }

    ModalAnswerer &then(Answer answer)
    {
        m_answers.enqueue(std::move(answer));
        return *this;
    }

    bool allAnswered() const { return m_answers.isEmpty(); }

private:
    void answerNewDialog()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answered)
            return;
        if (m_answers.isEmpty()) {
            modal->close();
            return;
        }
        m_answered = modal;
        // Queued, so that the timer is free again when the answer opens a
        // dialog of its own (a click that asks a question): a running
        // timer's handler is not entered again.
        QMetaObject::invokeMethod(
            &m_timer,
            [answer = m_answers.dequeue(), dialog = QPointer<QWidget>(modal)] {
                if (dialog)
                    answer(dialog);
            },
            Qt::QueuedConnection);
    }

    QTimer m_timer;
    QQueue<Answer> m_answers;
    QPointer<QWidget> m_answered;
};
