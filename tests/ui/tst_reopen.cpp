// SPDX-License-Identifier: GPL-3.0-or-later
// Coming back to a page: a page the program saved, opened again and saved
// unchanged under the name the dialog offers, is the same to the byte; a
// file that cannot be opened is said so in the error box, and the window
// stays as it starts.

#include "Unit1.h"
#include "page.h"

#include "drive.h"
#include "files.h"
#include "initialtexts.h"
#include "expectedmessages.h"
#include "systemreason.h"
#include "typing.h"
#include "unopenable.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDirIterator>
#include <QStringDecoder>
#include <QClipboard>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes a page through the window, as a user would.
using Making = std::function<void(TForm1 &)>;

// Goes through the mouse, at the middle of the button, so that a test exercises the window's own
// handling of a click and not a method called behind its back.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses the kind before anything is typed, then empties the text box, so that a row calling this
// several times gets exactly `text` in each element and nothing left over from the one before.
void addElement(TForm1 &form, int kind, const QString &text)
{
    chooseKind(form, kind);
    form.Текст1->clear();
    typeText(form.Текст1, text);
    click(form.Button1);
}

// Every input is set on each call, the two boxes included, because the window may still hold what
// the previous paragraph used. The size is selected first so that typing replaces it: with 14 in
// the field, typing 16 must give 16 and not 1416.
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

// Goes by the clipboard because a paste brings raw CR and LF characters into the box as they are,
// while typing Return would only give the box's own idea of a break. Whatever the clipboard held
// is lost.
void paste(QWidget *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Clicks the save button and confirms the name the dialog offers with
// Return; false where no dialog came. `offered` gets what it offered.
bool saveBackWithReturn(TForm1 &form, FileDialogSeen *offered = nullptr)
{
    FileDialogSeen seen;
    ModalAnswerer answers;
    // The answer has to be queued before the click, since the click brings up the dialog and
    // `seen` is read as soon as it returns.
    answers.then(acceptOffered(&seen));
    click(form.Button2);
    if (offered)
        *offered = seen;
    // Both halves count: the dialog must have come, and no queued answer may be left over.
    return seen.shown && answers.allAnswered();
}

// Reads and writes a file by its name's bytes (Qt's own file names would
// turn a byte that is not UTF-8 into U+FFFD, and name another file).
QByteArray readFileBytes(const QByteArray &path)
{
#ifdef Q_OS_WIN
    return readBytes(QString::fromUtf8(path));
#else
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    // Reads up to 4096 bytes at a time until the end of the file or an error. A file that cannot
    // be opened skips the loop and gives an empty array, the same as an empty file, so a caller
    // that must tell them apart has to compare names too.
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    if (fd >= 0)
        ::close(fd);
    return bytes;
#endif
}

// True only when the whole array went out in one write and the file closed without an error; a
// file already there is emptied first. The folder must exist, as none is made here.
bool writeFileBytes(const QByteArray &path, const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return writeBytes(QString::fromUtf8(path), bytes);
#else
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    // The close comes first in the condition so that it also runs after a short write. After a
    // failed open it is given -1, which fails in turn, and the result is false either way.
    return ::close(fd) == 0 && written;
#endif
}

// Makes what a row names in `folder`: "name/" a folder, "name -> target" a
// symbolic link, anything else a file that holds its own name. Names are
// bytes, as the system keeps them.
bool make(const QByteArray &folder, const QByteArray &entry)
{
    // Cut at the first space, which gives the link's own name: "a/link -> ../b/c" becomes
    // "a/link". Plain files do not use this path but the whole entry, further down, so their names
    // may hold spaces.
    const QByteArray path = folder + '/' + entry.split(' ').constFirst();
    if (entry.endsWith('/'))
        return QDir().mkdir(page::FileNameFromBytes(path));
#ifndef Q_OS_WIN
    // The four bytes of " -> " are skipped to reach the target, which is stored as written. The
    // system resolves it from the folder the link is in: "../b/c" in a/link leads to b/c beside a.
    if (const qsizetype arrow = entry.indexOf(" -> "); arrow >= 0)
        return ::symlink(entry.mid(arrow + 4).constData(), path.constData()) == 0;
#endif
    return writeFileBytes(folder + '/' + entry, entry);
}

// Every file below `folder` by its name's bytes, with its bytes: names
// that are not UTF-8 kept apart from their lookalikes.
QMap<QByteArray, QByteArray> filesBelow(const QByteArray &folder, const QByteArray &prefix = {})
{
    QMap<QByteArray, QByteArray> files;
#ifdef Q_OS_WIN
    QDirIterator it(QString::fromUtf8(folder), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key is the path from the top folder with forward slashes, such as "site/index.HTM",
        // in the same form as the rows write it, so that results can be compared with the rows
        // directly.
        files.insert(prefix + QDir(QString::fromUtf8(folder)).relativeFilePath(path).toUtf8(),
                     readFileBytes(path.toUtf8()));
    }
#else
    // A folder that cannot be opened leaves `dir` null: the loop is skipped and the map stays
    // empty.
    DIR *dir = ::opendir(folder.constData());
    for (const dirent *entry = dir ? ::readdir(dir) : nullptr; entry; entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Both are folders too: without this the walk would go into "." again and again, and by
        // ".." out of the folder under test.
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        // lstat looks at the link itself, not at what it leads to. A symbolic link is thus neither
        // a folder nor a file here and is left out, which keeps the files behind it from being
        // listed twice and a link to a parent from making the walk endless.
        struct stat status;
        if (::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            files.insert(filesBelow(path, prefix + name + '/'));
        else if (S_ISREG(status.st_mode))
            files.insert(prefix + name, readFileBytes(path));
    }
    if (dir)
        ::closedir(dir);
#endif
    return files;
}

// Pages of the machine's own documentation, written by other programs: a
// handful spread over all there are, each valid UTF-8 (the only pages the
// program opens) and not too large for a quick test.
QStringList documentationPages()
{
    QStringList all;
    QDirIterator found(u"/usr/share/doc"_s, {u"*.html"_s, u"*.htm"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        // Stateless makes a character cut off at the end of the file an error; otherwise the
        // decoder would hold it back, waiting for more input. The error can be asked for only
        // after the decoding, which happens when the result is turned into a QString.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // A file of 1 MiB or more is not read at all; its empty array decodes to an empty text,
        // and the check below drops it as it drops an empty file.
        const QByteArray bytes =
            found.fileInfo().size() < (1 << 20) ? readBytes(path) : QByteArray();
        const QString text = utf8(bytes);
        if (!text.isEmpty() && !utf8.hasError())
            all << path;
    }
    // The iterator promises no order, so without sorting the choice would hang on how the disk
    // lists its folders.
    all.sort();
    constexpr int Wanted = 6;
    QStringList chosen;
    // Even steps through the sorted list: of 20 pages it takes numbers 0, 3, 6, 10, 13 and 16.
    // With fewer than six pages some come twice, such as 0, 0, 1, 1, 2, 2 of three, hence the
    // removal of duplicates.
    for (int i = 0; i < Wanted && !all.isEmpty(); ++i)
        chosen << all.at(i * all.size() / Wanted);
    chosen.removeDuplicates();
    return chosen;
}

} // namespace

// Lets a function that makes a page stand as a column of test data. The macro has to be used at
// global scope, so it comes after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Making)

class TestReopen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls a slot ending in _data first, then the slot of the same name once for each row
    // it made; the two must keep matching names, and matching column names and types.
    void savedPage_reopenedAndSaved_isTheSameToTheByte_data();
    void savedPage_reopenedAndSaved_isTheSameToTheByte();
    void unopenablePage_saysWhyAndLeavesTheWindowAsItStarts_data();
    void unopenablePage_saysWhyAndLeavesTheWindowAsItStarts();
    void foreignPage_openedAndSaved_isTheSameToTheByte_data();
    void foreignPage_openedAndSaved_isTheSameToTheByte();
    void newBreaks_takeThePagesForm_data();
    void newBreaks_takeThePagesForm();
    void openedName_savedBack_changesThatFileAlone_data();
    void openedName_savedBack_changesThatFileAlone();
    void openedPage_thenOtherNames_takeTheEnding();

private:
    // Shared by the rows of the first test, which therefore removes its page before each run; the
    // other tests make a folder of their own.
    QTemporaryDir m_dir;
};

void TestReopen::initTestCase()
{
    // Moves Qt's standard locations to ones for tests, so that a run leaves the user's own
    // settings alone.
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
        // The largest 32-bit signed integer; the next row takes its negative. Both must come back
        // from the file as they went in.
        addParagraph(form, u"italic"_s, false, true, u"2147483647"_s);
        addParagraph(form, u"both"_s, true, true, u"-2147483647"_s);
        addElement(form, 0, u"after"_s);
    });
    QTest::newRow("an edited head and tail") << Making([](TForm1 &form) {
        form.HTML1->setText(QString(InitialHead).replace(u"Пустая страница"_s, u"Моя страница"_s));
        typeText(form.HTML3, u"<!-- конец -->"_s);
        addElement(form, 1, u"Заголовок"_s);
    });
    // The emoji and the clef lie beyond U+FFFF: each is two units in a QString but four bytes in
    // UTF-8, so code that cuts or counts by single units would show here.
    QTest::newRow("Cyrillic and emoji") << Making([](TForm1 &form) {
        addElement(form, 3, u"Ёлка 🎄 и 𝄞"_s);
        addParagraph(form, u"Съешь ещё этих мягких булок 😀"_s, false, true, u"16"_s);
    });
    QTest::newRow("lone CR and LF pasted") << Making([](TForm1 &form) {
        // A lone CR, then a lone LF, and the other way round in the paragraph below, so that
        // neither form can be taken for half of a CR LF pair.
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
    // The folder outlives a row, and a page left by the row before would make the save meet an
    // existing file.
    QFile::remove(path);
    QString head;
    {
        const std::unique_ptr<TForm1> first = shownWindow();
        QVERIFY(first);
        making(*first);
        const SaveSeen saved = saveThroughWindow(*first, chosen);
        QVERIFY(saved.dialog.shown);
        QVERIFY2(!saved.error.shown, qPrintable(saved.error.text));
        // Copied out because the first window is gone at the end of this block. The second window
        // then has the file alone to go by, and its head is compared with this copy.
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
    // The name is offered with its ending, and accepting it must not add another: the last check
    // in this test would then find page.html.html as well.
    QCOMPARE(offered.offeredName, u"page.html"_s);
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
    QTest::newRow("not UTF-8") << u"latin1.html"_s << 0 << message::reason::NotUtf8;
    QTest::newRow("larger than the largest page")
        << u"huge.html"_s << 0 << message::reason::TooLarge;
    QTest::newRow("more lines than it opens")
        << u"lines.html"_s << 0 << message::reason::TooManyLines;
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
    // Taken before the attempt, so that the comparison afterwards covers the texts of the whole
    // window; head and tail are also checked against their known starting values.
    const QStringList texts = textsOf(*form);

    ErrorBoxSeen box;
    {
        // Gone before the next dialog: an answerer left with nothing to say
        // closes any dialog that comes.
        ModalAnswerer answers;
        answers.then(readErrorBox(&box));
        form->OpenPage(dir.filePath(name));
    }

    QVERIFY(box.shown);
    QCOMPARE(box.text,
             message::inErrorBox(
                 message::cannotOpen(dir.filePath(name), error ? systemReason(error) : reason)));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(textsOf(*form), texts);
    QCOMPARE(form->HTML1->text(), InitialHead);
    QCOMPARE(form->HTML3->text(), InitialTail);
    // The next save offers no name of the file that could not be opened.
    FileDialogSeen offered;
    // A second answerer, made after the first has gone out of scope. It cancels, so that only the
    // offered name is looked at and nothing is saved.
    ModalAnswerer cancel;
    cancel.then(cancelDialog(&offered));
    click(form->Button2);
    QVERIFY(offered.shown);
    QCOMPARE(offered.offeredName, QString());
}

void TestReopen::foreignPage_openedAndSaved_isTheSameToTheByte_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray lines[] = {
        "<!DOCTYPE html>", "<html lang=\"en\">", "<head><title>A page</title></head>",
        "<body>",          "<p>Text</p>",        "</body>",
        "</html>"};
    // Ends each line with the next break of the list and starts over when the list runs out. With
    // five breaks and seven lines, the sixth line gets the first break again and the seventh the
    // second.
    const auto joined = [&](const QList<QByteArray> &breaks) {
        QByteArray page;
        qsizetype i = 0;
        for (const QByteArray &line : lines)
            page += line + breaks.at(i++ % breaks.size());
        return page;
    };
    QTest::newRow("LF breaks") << joined({"\n"});
    QTest::newRow("CR breaks") << joined({"\r"});
    QTest::newRow("CR LF breaks") << joined({"\r\n"});
    QTest::newRow("mixed breaks") << joined({"\r\n", "\n", "\r", "\n\r", "\r\r\n"});
    // Every line gets a break, the last one too, so chopping one byte removes just the final LF.
    QTest::newRow("no final break") << joined({"\n"}).chopped(1);
    QTest::newRow("blank lines only in the body") << QByteArray("<body>\n\n\r\n\r\n\r</body>\n");
    QTest::newRow("byte order mark of its own") << "\xEF\xBB\xBF" + joined({"\n"});
    // A script's strings may hold U+2028 and U+2029 (JavaScript allows
    // them since ES2019); the document takes them, and U+FDD0 and U+FDD1,
    // for breaks of its own.
    QTest::newRow("U+2028 and U+2029 in a script")
        << QByteArray("<body>\n<script>const s = \"a\xE2\x80\xA8"
                      "b\xE2\x80\xA9"
                      "c\";</script>\n</body>\n");
    QTest::newRow("U+FDD0 and U+FDD1") << QByteArray("<body>\n\xEF\xB7\x90\xEF\xB7\x91\n</body>");
    // The literal is split before the "b" because a hex escape takes in every hex digit that
    // follows: unsplit, \xA0b would be read as one number. The script row above is split before
    // its "b" and "c" for the same reason.
    QTest::newRow("no-break spaces") << QByteArray("<body>\na\xC2\xA0"
                                                   "b\n</body>\n");
    // Minified: one line of 300 KB, held in hundreds of pieces.
    QTest::newRow("a minified page of one line")
        << QByteArray("<!DOCTYPE html><html><head><script>var s=\"" + QByteArray(150000, 'q')
                      + "\";</script></head>"
                        "<body><p>"
                      + QByteArray("\xD0\xB6").repeated(75000) + "</p></body></html>");

    const QStringList pages = documentationPages();
    // Counted after duplicates are gone, so at least three different pages are needed; a machine
    // without them fails here instead of passing with less tested.
    QVERIFY2(pages.size() >= 3, "the machine has too few HTML pages in /usr/share/doc");
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << readBytes(page);
}

void TestReopen::foreignPage_openedAndSaved_isTheSameToTheByte()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    QVERIFY(writeBytes(path, bytes));
    const std::unique_ptr<TForm1> form = shownWindow();
    QVERIFY(form);

    form->OpenPage(path);
    QVERIFY(saveBackWithReturn(*form));

    const QByteArray byteOrderMark("\xEF\xBB\xBF");
    // The one difference allowed is a byte order mark put in front where the page had none; a page
    // that has one must not get a second.
    QCOMPARE(readBytes(path), bytes.startsWith(byteOrderMark) ? bytes : byteOrderMark + bytes);
    QCOMPARE(entriesOf(dir.path()), QStringList{u"page.html"_s});
}

void TestReopen::newBreaks_takeThePagesForm_data()
{
    QTest::addColumn<QByteArray>("page"); // none: a new page
    QTest::addColumn<QString>("lineBreak");

    QTest::newRow("a new page") << QByteArray() << u"\r\n"_s;
    QTest::newRow("LF page") << QByteArray("<html>\n<body>\n</body>\n</html>\n") << u"\n"_s;
    QTest::newRow("CR page") << QByteArray("<html>\r<body>\r</body>\r</html>\r") << u"\r"_s;
    QTest::newRow("CR LF page") << QByteArray("<html>\r\n<body>\r\n</body>\r\n</html>")
                                << u"\r\n"_s;
    // One CR LF against three LF: the commonest break decides, not the first one met.
    QTest::newRow("mostly LF") << QByteArray("<html>\r\n<body>\n\n</body>\n</html>") << u"\n"_s;
    // With no break to go by, the page is treated like a new one and gets CR LF.
    QTest::newRow("one line, no break") << QByteArray("<html><body></body></html>") << u"\r\n"_s;
}

void TestReopen::newBreaks_takeThePagesForm()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, lineBreak);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    const std::unique_ptr<TForm1> form = shownWindow();
    QVERIFY(form);
    // Null, not merely empty, marks the row for a new page; that row opens nothing and later saves
    // under a typed name, which gains the ending and so lands on the same `path`.
    if (!page.isNull()) {
        QVERIFY(writeBytes(path, page));
        form->OpenPage(path);
    }
    // Read after opening and before any typing, so that the check below can ask for the old body
    // unchanged with the additions behind it.
    const QString body = form->HTML2->text();

    // Enter and Shift+Enter typed into the body, both commands (the
    // paragraph with an Enter of its own).
    form->HTML2->moveCursor(QTextCursor::End);
    typeText(form->HTML2, u"x"_s);
    QTest::keyClick(form->HTML2, Qt::Key_Return);
    QTest::keyClick(form->HTML2, Qt::Key_Return, Qt::ShiftModifier);
    addElement(*form, 1, u"h"_s);
    form->АБЗАЦ->setText(QString());
    typeText(form->АБЗАЦ, u"a"_s);
    QTest::keyClick(form->АБЗАЦ, Qt::Key_Return);
    typeText(form->АБЗАЦ, u"b"_s);
    click(form->АБЗАЦКНОПКА);
    if (page.isNull())
        QVERIFY(saveThroughWindow(*form, dir.filePath(u"page"_s)).dialog.shown);
    else
        QVERIFY(saveBackWithReturn(*form));

    // Return and Shift+Return must each give one break of the page's form, as must the end of the
    // heading and the Return inside the paragraph. The size is 0px because this test types none.
    const QString added = u"x"_s + lineBreak + lineBreak + u"<h1>h</h1>"_s + lineBreak
        + u"<p><span style=\"font-size:0px;\">a"_s + lineBreak + u"b</span> </p>"_s;
    QCOMPARE(form->HTML2->text(), body + added);
    QCOMPARE(readBytes(path),
             withByteOrderMark(form->HTML1->text() + body + added + form->HTML3->text()));
}

void TestReopen::openedName_savedBack_changesThatFileAlone_data()
{
    QTest::addColumn<QByteArray>("opened"); // as given, from the working folder
    QTest::addColumn<QByteArrayList>("beside");
    QTest::addColumn<QByteArray>("changed");

    QTest::newRow("page.htm beside page.htm.html")
        << QByteArray("page.htm") << QByteArrayList{"page.htm.html"} << QByteArray("page.htm");
    QTest::newRow("no ending, beside index.html")
        << QByteArray("index") << QByteArrayList{"index.html"} << QByteArray("index");
    // The order matters: entries are made from left to right and no missing parent is made, so
    // "blog/" has to come before the page inside it.
    QTest::newRow("blog.html beside a folder blog")
        << QByteArray("blog.html") << QByteArrayList{"blog/", "blog/blog.html"}
        << QByteArray("blog.html");
    QTest::newRow("~.html") << QByteArray("~.html") << QByteArrayList{} << QByteArray("~.html");
    QTest::newRow(".html") << QByteArray(".html") << QByteArrayList{} << QByteArray(".html");
    QTest::newRow("a folder's page, by its path")
        << QByteArray("site/index.HTM")
        << QByteArrayList{"site/", "site/index.HTM.html", "index.HTM"}
        << QByteArray("site/index.HTM");
#ifdef Q_OS_WIN // names that differ in case alone are one name
    QTest::newRow("PAGE.HTML") << QByteArray("PAGE.HTML") << QByteArrayList{}
                               << QByteArray("PAGE.HTML");
#else
    QTest::newRow("PAGE.HTML beside PAGE.html")
        << QByteArray("PAGE.HTML") << QByteArrayList{"PAGE.html"} << QByteArray("PAGE.HTML");
    // The byte E9 on its own is not UTF-8. A name passed through a QString the usual way would
    // come out with U+FFFD in its place, which is the name of the file beside it, and the wrong
    // file would be written.
    QTest::newRow("a name not UTF-8, beside its lookalike")
        << QByteArray("caf\xE9.html") << QByteArrayList{"caf\xEF\xBF\xBD.html"}
        << QByteArray("caf\xE9.html");
    QTest::newRow("quotes, brackets and spaces")
        << QByteArray("my \"page\" (1).html") << QByteArrayList{}
        << QByteArray("my \"page\" (1).html");
    // Where the system goes: a/link/.. is b, where the link leads, not a.
    QTest::newRow("a/link/../index.html, the link to b/c")
        << QByteArray("a/link/../index.html")
        << QByteArrayList{"a/", "b/", "b/c/", "a/link -> ../b/c", "a/index.html"}
        << QByteArray("b/index.html");
#endif
}

void TestReopen::openedName_savedBack_changesThatFileAlone()
{
    QFETCH(QByteArray, opened);
    QFETCH(QByteArrayList, beside);
    QFETCH(QByteArray, changed);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // QTemporaryDir goes by names Qt can read back: one that is not UTF-8
    // would stay behind, and its folder with it.
    const auto removed = qScopeGuard([&] {
        std::error_code ignored;
        std::filesystem::remove_all(folder.toStdString(), ignored);
    });
    for (const QByteArray &entry : beside)
        QVERIFY2(make(folder, entry), entry.constData());
    const QByteArray page = "<body>\n<p>was</p>\n</body>\n";
    QVERIFY(writeFileBytes(folder + '/' + changed, page));
    const QMap<QByteArray, QByteArray> before = filesBelow(folder);
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const std::unique_ptr<TForm1> form = shownWindow();
    QVERIFY(form);

    form->OpenPage(page::FileNameFromBytes(opened));
    QCOMPARE(form->HTML2->text(), u"<p>was</p>\n"_s);
    click(form->Button1);
    FileDialogSeen offered;
    const bool saved = saveBackWithReturn(*form, &offered);
    QDir::setCurrent(working);

    QVERIFY(saved);
    // In the folder the file is in, links followed, by its own name.
    const QFileInfo file(QDir(dir.path()).canonicalPath() + u'/'
                         + page::FileNameFromBytes(changed));
    QCOMPARE(offered.offeredFolder, file.absolutePath());
    QCOMPARE(offered.offeredName, file.fileName());
    QMap<QByteArray, QByteArray> expected = before;
    expected.insert(changed,
                    "\xEF\xBB\xBF<body>\n<p>was</p>\n<blockquote></blockquote>\n</body>\n");
    QCOMPARE(filesBelow(folder), expected);
}

// Once another name is chosen, in another folder or this one, it is a name
// the page is named after again: it gets ".html", and the opened page
// stays as it was.
void TestReopen::openedPage_thenOtherNames_takeTheEnding()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY(make(folder, "sub/"));
    const QByteArray page = "<body>\n<p>was</p>\n</body>\n";
    QVERIFY(writeFileBytes(folder + "/page.html", page));
    const std::unique_ptr<TForm1> form = shownWindow();
    QVERIFY(form);
    form->OpenPage(dir.filePath(u"page.html"_s));
    // Nothing is edited in this test, so each copy is the opened page with a byte order mark in
    // front. The opened file itself must stay without one.
    const QByteArray saved = "\xEF\xBB\xBF" + page;

    // The same name, in another folder.
    const SaveSeen inSub = saveThroughWindow(*form, dir.filePath(u"sub/page.html"_s));
    QVERIFY(inSub.dialog.shown);
    QVERIFY2(!inSub.error.shown, qPrintable(inSub.error.text));
    // The typed "page.html" becomes "page.html.html" here: the ending is left alone only when
    // saving back to the opened file, not for the same name in another folder.
    QMap<QByteArray, QByteArray> expected{{"page.html", page}, {"sub/page.html.html", saved}};
    QCOMPARE(filesBelow(folder), expected);
    // Then a new name in the opened page's folder.
    const SaveSeen other = saveThroughWindow(*form, dir.filePath(u"other"_s));
    QVERIFY(other.dialog.shown);
    QVERIFY2(!other.error.shown, qPrintable(other.error.text));
    // Added to the same map, so that this comparison also shows that the second save left both
    // earlier files as they were.
    expected.insert("other.html", saved);
    QCOMPARE(filesBelow(folder), expected);
}

QTEST_MAIN(TestReopen)
#include "tst_reopen.moc"
