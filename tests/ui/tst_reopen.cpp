// Coming back to a page: a page the program saved, opened again and saved
// unchanged under the name the dialog offers, is the same to the byte; a
// file that cannot be opened is said so in the error box, and the window
// stays as it starts.

#include "Unit1.h"

#include "drive.h"
#include "files.h"
#include "initialtexts.h"
#include "systemreason.h"
#include "typing.h"
#include "unopenable.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes a page through the window, as a user would.
using Making = std::function<void(TForm1 &)>;

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void chooseKind(TForm1 &form, int index)
{
    QTest::keyClick(form.ТИП1, Qt::Key_Down);
    QAbstractItemView *list = form.ТИП1->view();
    QTRY_VERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
    QTRY_VERIFY(!list->isVisible());
}

void addElement(TForm1 &form, int kind, const QString &text)
{
    chooseKind(form, kind);
    form.Текст1->clear();
    typeText(form.Текст1, text);
    click(form.Button1);
}

void addParagraph(TForm1 &form, const QString &text, bool bold, bool italic, const QString &size)
{
    form.АБЗАЦ->setText(QString());
    typeText(form.АБЗАЦ, text);
    form.chb->setChecked(bold);
    form.chi->setChecked(italic);
    form.РазмерШрифта->selectAll();
    typeText(form.РазмерШрифта, size);
    click(form.АБЗАЦКНОПКА);
}

void paste(QWidget *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

Q_DECLARE_METATYPE(Making)

class TestReopen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void savedPage_reopenedAndSaved_isTheSameToTheByte_data();
    void savedPage_reopenedAndSaved_isTheSameToTheByte();
    void unopenablePage_saysWhyAndLeavesTheWindowAsItStarts_data();
    void unopenablePage_saysWhyAndLeavesTheWindowAsItStarts();

private:
    QTemporaryDir m_dir;
};

void TestReopen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestReopen::savedPage_reopenedAndSaved_isTheSameToTheByte_data()
{
    QTest::addColumn<Making>("making");

    QTest::newRow("as it starts, empty body") << Making([](TForm1 &) {});
    QTest::newRow("the typical road") << Making([](TForm1 &form) {
        addElement(form, 2, u"Привет"_s);
        addParagraph(form, u"Текст"_s, true, false, u"14"_s);
    });
    QTest::newRow("every kind of element") << Making([](TForm1 &form) {
        for (int kind = 0; kind <= 6; ++kind)
            addElement(form, kind, u"Вид %1"_s.arg(kind));
    });
    QTest::newRow("paragraphs with every emphasis and size") << Making([](TForm1 &form) {
        addParagraph(form, u"plain"_s, false, false, u"0"_s);
        addParagraph(form, u"bold"_s, true, false, u"-3"_s);
        addParagraph(form, u"italic"_s, false, true, u"2147483647"_s);
        addParagraph(form, u"both"_s, true, true, u"-2147483647"_s);
        addElement(form, 0, u"after"_s);
    });
    QTest::newRow("an edited head and tail") << Making([](TForm1 &form) {
        form.HTML1->setText(QString(InitialHead).replace(u"Пустая страница"_s, u"Моя страница"_s));
        typeText(form.HTML3, u"<!-- конец -->"_s);
        addElement(form, 1, u"Заголовок"_s);
    });
    QTest::newRow("Cyrillic and emoji") << Making([](TForm1 &form) {
        addElement(form, 3, u"Ёлка 🎄 и 𝄞"_s);
        addParagraph(form, u"Съешь ещё этих мягких булок 😀"_s, false, true, u"16"_s);
    });
    QTest::newRow("lone CR and LF pasted") << Making([](TForm1 &form) {
        paste(form.HTML2, u"a\rb\nc"_s);
        form.АБЗАЦ->setFocus();
        paste(form.АБЗАЦ, u"x\ny\rz"_s);
        click(form.АБЗАЦКНОПКА);
    });
}

void TestReopen::savedPage_reopenedAndSaved_isTheSameToTheByte()
{
    QFETCH(Making, making);
    const QString chosen = m_dir.filePath(u"page"_s);
    const QString path = chosen + u".html"_s;
    QFile::remove(path);
    QString head;
    {
        const std::unique_ptr<TForm1> first = shownWindow();
        QVERIFY(first);
        making(*first);
        const SaveSeen saved = saveThroughWindow(*first, chosen);
        QVERIFY(saved.dialog.shown);
        QVERIFY2(!saved.error.shown, qPrintable(saved.error.text));
        head = first->HTML1->text();
    }
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));

    const std::unique_ptr<TForm1> second = shownWindow();
    QVERIFY(second);
    second->OpenPage(path);
    FileDialogSeen offered;
    ModalAnswerer answers;
    answers.then(acceptOffered(&offered));
    click(second->Button2);

    QVERIFY(answers.allAnswered());
    QCOMPARE(second->HTML1->text(), head);
    QCOMPARE(offered.offeredName, u"page"_s);
    QCOMPARE(offered.offeredFolder, m_dir.path());
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(entriesOf(m_dir.path()), QStringList{u"page.html"_s});
}

void TestReopen::unopenablePage_saysWhyAndLeavesTheWindowAsItStarts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error"); // the system's; 0 for the reason below
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << u"missing.html"_s << SystemError::MissingFile << QString();
    QTest::newRow("folder") << u"folder"_s << SystemError::OpenedAFolder << QString();
    QTest::newRow("not UTF-8") << u"latin1.html"_s << 0
                               << u"Only UTF-8 pages, with or without a byte order mark, are opened"_s;
    QTest::newRow("larger than 64 MB") << u"huge.html"_s << 0
                                       << u"The page is larger than 64 MB, the most this program opens"_s;
}

void TestReopen::unopenablePage_saysWhyAndLeavesTheWindowAsItStarts()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(makeUnopenablePages(dir.path()));
    const std::unique_ptr<TForm1> form = shownWindow();
    QVERIFY(form);
    const QStringList texts = textsOf(*form);

    ErrorBoxSeen box;
    ModalAnswerer answers;
    answers.then(readErrorBox(&box));
    form->OpenPage(dir.filePath(name));

    QVERIFY(box.shown);
    QCOMPARE(box.text, u"Cannot open file \"%1\". %2."_s.arg(QDir::toNativeSeparators(dir.filePath(name)),
                                                             error ? systemReason(error) : reason));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(textsOf(*form), texts);
    QCOMPARE(form->HTML1->text(), InitialHead);
    QCOMPARE(form->HTML3->text(), InitialTail);
    // The next save offers no name of the file that could not be opened.
    FileDialogSeen offered;
    ModalAnswerer cancel;
    cancel.then(cancelDialog(&offered));
    click(form->Button2);
    QCOMPARE(offered.offeredName, QString());
}

QTEST_MAIN(TestReopen)
#include "tst_reopen.moc"
