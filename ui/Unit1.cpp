// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "accessibility.h"
#include "appicon.h"
#include "buttons.h"
#include "errorbox.h"
#include "hiddentext.h"
#include "kindbox.h"
#include "numberbox.h"
#include "framestyle.h"
#include "onelineedit.h"
#include "page.h"
#include "panel.h"
#include "savedialog.h"
#include "pagetextbox.h"
#include "roomforpage.h"

#include <QFrame>
#include <QIcon>
#include <QScopeGuard>
#include <QWindow>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int PanelWidth = 313;

// Names a control, places it in its parent (logical pixels), gives it the
// window's font and style, and the name a screen reader announces.
template <typename Control>
Control *place(Control *control, const QString &name, QRect geometry, const QString &accessibleName)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    control->setAccessibleName(accessibleName);
    // The window's, whatever a desktop theme sets for a kind of control.
    const QWidget *window = control->window();
    control->setFont(window->font());
    control->setStyle(window->style());
    return control;
}

// A control with a caption is named by the caption first, so that voice
// control ("click Жирни") and a sighted helper find it; its purpose follows.
template <typename Control>
Control *placeCaptioned(Control *control, const QString &name, QRect geometry,
                        const QString &purpose)
{
    return place(control, name, geometry, control->text() + u": "_s + purpose);
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , SaveDialog1(std::make_unique<SaveDialog>(this))
{
    InstallAccessibility();
    setWindowTitle(u"Form1"_s);
    // Every control inherits the window's font; the layout is in logical
    // pixels, so the font is too (12 px is 9 pt at 96 DPI).
    QFont font(u"Segoe UI"_s);
    font.setPixelSize(12);
    setFont(font);
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);
    setStyle(ProgramFrameStyle());

    // Creation order is the tab order: the right panel, the left panel, then
    // the save button.
    createPanel1();
    createPanel2();
    createFormControls();
    fillInitialTexts();
    resize(624, 441);
}

TForm1::~TForm1() = default;

void TForm1::createPanel1()
{
    Panel1 = place(new Panel(this), u"Panel1"_s, QRect(), u"Страница"_s);
    HTML1 = place(new PageTextBox(Panel1), u"HTML1"_s, {1, 0, 312, 145}, u"Начало страницы"_s);
    HTML2 = place(new PageTextBox(Panel1), u"HTML2"_s, {0, 143, 312, 249}, u"Тело страницы"_s);
    HTML3 = place(new PageTextBox(Panel1), u"HTML3"_s, {0, 392, 312, 49}, u"Конец страницы"_s);
}

void TForm1::createPanel2()
{
    Panel2 = place(new Panel(this), u"Panel2"_s, QRect(), u"Добавление"_s);
    Текст1 = place(new OneLineEdit(Panel2), u"Текст1"_s, {0, 8, 121, 23}, u"Текст элемента"_s);
    ТИП1 = place(new KindBox(Panel2), u"ТИП1"_s, {127, 8, 145, 23}, u"Вид элемента"_s);
    ТИП1->setCurrentIndex(-1);
    ТИП1->setEditText(u"Цитата"_s);
    Button1 = placeCaptioned(new PushButton(u"Добавить"_s, Panel2), u"Button1"_s, {0, 37, 75, 25},
                             u"добавить элемент"_s);
    АБЗАЦ = place(new PageTextBox(Panel2), u"АБЗАЦ"_s, {0, 80, 313, 81}, u"Текст абзаца"_s);
    АБЗАЦКНОПКА = placeCaptioned(new PushButton(u"Добавить"_s, Panel2), u"АБЗАЦКНОПКА"_s,
                                 {0, 167, 75, 25}, u"добавить абзац"_s);
    chb = placeCaptioned(new CheckBox(u"Жирни"_s, Panel2), u"chb"_s, {81, 171, 97, 17},
                         u"жирный абзац"_s);
    chi = placeCaptioned(new CheckBox(u"Курсив"_s, Panel2), u"chi"_s, {151, 171, 97, 17},
                         u"абзац курсивом"_s);
    РазмерШрифта = place(new NumberBox(Panel2), u"РазмерШрифта"_s, {0, 198, 42, 23},
                         u"Размер шрифта абзаца в пикселях"_s);
    connectCommand(Button1, &TForm1::Button1Click);
    connectCommand(АБЗАЦКНОПКА, &TForm1::АБЗАЦКНОПКАClick);
}

void TForm1::createFormControls()
{
    // Created after Panel2, so it lies in front of the panel's lower part.
    Button2 = placeCaptioned(new PushButton(u"СОХРАНИТЬ САЙТ"_s, this), u"Button2"_s,
                             {0, 408, 313, 25}, u"сохранить страницу"_s);
    connectCommand(Button2, &TForm1::Button2Click);
    HTML = place(new HiddenText(this), u"HTML"_s, {81, 232, 185, 89}, u"Буфер сохранения"_s);
}

void TForm1::fillInitialTexts()
{
    HTML1->setText(page::TextFromLines(page::HeadTemplate));
    HTML3->setText(page::TextFromLines(page::TailTemplate));
    HTML->setText(page::TextFromLines({u"HTML"_s}));
    РазмерШрифта->setValue(0);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_iconGiven && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The icon only once the window is drawn, which its first exposure
    // does, and the events that came with it are handled: decoding its
    // images (and finding Qt's image readers) would take a tenth of the
    // start-up before the first frame, for a picture the window itself does
    // not show. (A timer of no interval fires after the events waiting.)
    if (event->type() == QEvent::Expose && watched == windowHandle() && !m_iconGiven) {
        m_iconGiven = true;
        watched->removeEventFilter(this);
        m_iconTimer.callOnTimeout(this, [this] { setWindowIcon(ApplicationIcon()); });
        m_iconTimer.setSingleShot(true);
        m_iconTimer.start(0);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    // The panels are docked: Panel1 to the right edge, Panel2 to the left,
    // both spanning the whole height. Everything else keeps its place.
    Panel1->setGeometry(width() - PanelWidth, 0, PanelWidth, height());
    Panel2->setGeometry(0, 0, PanelWidth, height());
    QWidget::resizeEvent(event);
}

void TForm1::connectCommand(QPushButton *button, Command command)
{
    connect(button, &QPushButton::clicked, this,
            [this, command] { run([this, command] { (this->*command)(); }); });
}

void TForm1::run(const std::function<void()> &command)
{
    // Qt does not let an exception travel through its event loop: it stops
    // here, and the window carries on as it was.
    try {
        command();
    } catch (const page::Error &error) {
        ShowErrorBox(this, error.message());
    } catch (const std::exception &failure) {
        // The standard library's own words are English and name nothing.
        qWarning("htmlpage: %s", failure.what());
        ShowErrorBox(this, page::StandardFailure(failure).message());
    }
}

void TForm1::Button1Click()
{
    HTML2->addLine(page::ElementMarkup(ТИП1->kind(), Текст1->text()));
}

void TForm1::АБЗАЦКНОПКАClick()
{
    // The tags go into the paragraph box itself, so the user sees them and
    // a later addition wraps the wrapped text again.
    if (chb->isChecked() || chi->isChecked())
        АБЗАЦ->setText(page::EmphasizeParagraph(АБЗАЦ->text(), chb->isChecked(), chi->isChecked()));
    // The paragraph's markup goes after the body without reading the body.
    HTML2->appendText(page::ParagraphAddition(АБЗАЦ->text(), РазмерШрифта->value()));
}

void TForm1::OpenPage(const QString &fileName)
{
    run([this, &fileName] {
        const QString path = page::AbsolutePageName(fileName);
        const QString named = path.isEmpty() ? fileName : path;
        // Memory may run out in the boxes too, with a page of tens of
        // megabytes: the message names the page all the same.
        page::ActOnFile(page::FileAction::Open, named, [&] {
            const QString text = page::ReadPage(named);
            EnsureRoomForPage(text);
            // New breaks in any box that feeds the page take the page's form.
            const QStringView lineBreak = page::PrevailingLineBreak(text);
            for (PageTextBox *box : {HTML1, HTML2, HTML3, АБЗАЦ})
                box->setNewLineBreak(lineBreak);
            const page::PageTexts page = page::SplitPage(text);
            HTML1->setText(page.head);
            HTML2->setText(page.body);
            HTML3->setText(page.tail);
        });
        SaveDialog1->offerFile(path);
    });
}

void TForm1::Button2Click()
{
    HTML->clear();
    if (!SaveDialog1->execute())
        return;
    const QString chosen = SaveDialog1->fileName();
    const QString name = SaveDialog1->namesFileItself() ? chosen : page::PageFileName(chosen);
    // Written, not kept: a page of tens of megabytes would stay in memory
    // until the next save, written or not.
    const auto release = qScopeGuard([this] { HTML->clear(); });
    page::ActOnFile(page::FileAction::Save, name, [&] {
        // Put together once the name is chosen: for a page of tens of
        // megabytes the dialog would otherwise come seconds late.
        HTML->setText(page::AssemblePage(HTML1->text(), HTML2->text(), HTML3->text()));
        page::WritePage(name, HTML->text());
    });
}
