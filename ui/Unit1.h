// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class KindBox;
class NumberBox;
class SaveDialog;
class HiddenText;
class PageTextBox;

// The program's one window: the input controls on the left, the head, body
// and tail of the page on the right, and the three commands. The window
// and its members keep the names the program has always had:
//
// | Member         | Role                                                     |
// |----------------|----------------------------------------------------------|
// | TForm1         | the window                                               |
// | Panel1         | the right panel: the page                                |
// | HTML1          | the page's head                                          |
// | HTML2          | the page's body, where elements and paragraphs go        |
// | HTML3          | the page's tail                                          |
// | Panel2         | the left panel: what is added to the body                |
// | Текст1         | the text of a heading or quotation                       |
// | ТИП1           | its kind: a quotation or a heading of level 1 to 6       |
// | Button1        | adds that element to the body                            |
// | АБЗАЦ          | the text of a paragraph                                  |
// | АБЗАЦКНОПКА    | adds that paragraph to the body                          |
// | chb, chi       | the paragraph bold, italic                               |
// | РазмерШрифта   | the paragraph's font size in pixels                      |
// | Button2        | saves the page under a name the user chooses             |
// | HTML           | the page put together for a save, never shown            |
// | SaveDialog1    | the dialog the name is chosen in                         |
class TForm1 : public QWidget
{
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;
    Q_DISABLE_COPY_MOVE(TForm1)

    // Add a heading or quotation made from Текст1 to the body.
    void Button1Click();
    // Add a paragraph made from АБЗАЦ, chb, chi and РазмерШрифта to the body.
    void АБЗАЦКНОПКАClick();
    // Save head, body and tail as one page under a name the user chooses.
    void Button2Click();
    // Open a saved page: its head, body and tail go into the three boxes,
    // and the save dialog offers its name. A page that cannot be opened is
    // shown in the error box, and the window stays as it was.
    void OpenPage(const QString &fileName);

    QFrame *Panel1 = nullptr;
    PageTextBox *HTML1 = nullptr;
    PageTextBox *HTML2 = nullptr;
    PageTextBox *HTML3 = nullptr;
    QFrame *Panel2 = nullptr;
    QLineEdit *Текст1 = nullptr;
    KindBox *ТИП1 = nullptr;
    QPushButton *Button1 = nullptr;
    PageTextBox *АБЗАЦ = nullptr;
    QPushButton *АБЗАЦКНОПКА = nullptr;
    QCheckBox *chb = nullptr;
    QCheckBox *chi = nullptr;
    NumberBox *РазмерШрифта = nullptr;
    QPushButton *Button2 = nullptr;
    HiddenText *HTML = nullptr;
    std::unique_ptr<SaveDialog> SaveDialog1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Command = void (TForm1::*)();

    void createPanel1();
    void createPanel2();
    void createFormControls();
    void fillInitialTexts();
    void connectCommand(QPushButton *button, Command command);
    // The one place where an error escaping a command is caught and shown.
    void run(const std::function<void()> &command);

    bool m_iconGiven = false;
    QTimer m_iconTimer;
};
