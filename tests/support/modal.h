#pragma once

#include <QApplication>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal dialogs a command opens, in the order they appear. Each
// answer gets the dialog and must close it. Polls the event loop the dialog
// itself runs, so no fixed sleep is needed.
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
        if (!modal || modal == m_answered || m_answers.isEmpty())
            return;
        m_answered = modal;
        m_answers.dequeue()(modal);
    }

    QTimer m_timer;
    QQueue<Answer> m_answers;
    QPointer<QWidget> m_answered;
};
