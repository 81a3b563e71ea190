// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog as the user meets it: the name typed is the name saved
// (quotes and all), the next dialog offers exactly the name confirmed last,
// and nothing of it is kept between runs.

#include "Unit1.h"

#include "drive.h"
#include "files.h"
#include "initialtexts.h"
#include "expectedmessages.h"
#include "systemreason.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class TestSaveDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    // First: Qt's dialog also remembers its folder within the run.
    void settings_noneReadNoneWritten();
    void typedName_isSavedAsTyped_data();
    void typedName_isSavedAsTyped();
    void nextDialog_offersTheNameConfirmedLast_data();
    void nextDialog_offersTheNameConfirmedLast();

private:
    QString pathIn(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
};

void TestSaveDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Names typed without a folder land in the dialog's first folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestSaveDialog::cleanupTestCase()
{
    // Out of the folder, so that it can be removed (Windows keeps the
    // current folder).
    QDir::setCurrent(QDir::tempPath());
}

void TestSaveDialog::init()
{
    QVERIFY(QDir(m_dir.path()).mkdir(u"site"_s));
    m_form = shownWindow();
    QVERIFY(m_form);
}

void TestSaveDialog::cleanup()
{
    m_form.reset();
    // The folder itself stays: Windows cannot remove the current folder.
    for (const QString &entry : entriesOf(m_dir.path())) {
        const QString path = pathIn(entry);
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
    }
}

void TestSaveDialog::typedName_isSavedAsTyped_data()
{
    QTest::addColumn<QStringList>("existing"); // files there before, relative to the test's folder
    QTest::addColumn<QString>("typed"); // %1 is the test's folder
    QTest::addColumn<QString>("saved"); // relative to the test's folder, as the message shows it
    QTest::addColumn<int>("error"); // where the system refuses the name itself

    // Windows allows no " < > in a name: there the literal name is refused
    // by the system, and its message names it whole.
    const int forbidden = SystemError::QuoteOrAngleBracketInAName;
    QTest::newRow("full path, name in quotes with spaces")
        << QStringList() << u"%1/site/Сайт \"Ромашка\""_s << u"site/Сайт \"Ромашка\".html"_s
        << forbidden;
    QTest::newRow("quote inside a bare name")
        << QStringList() << u"a\"b"_s << u"a\"b.html"_s << forbidden;
    QTest::newRow("whole name in quotes")
        << QStringList() << u"\"index\""_s << u"\"index\".html"_s << forbidden;
    QTest::newRow("two quoted parts")
        << QStringList() << u"site/\"a\" \"b\""_s << u"site/\"a\" \"b\".html"_s << forbidden;
    QTest::newRow("apostrophe, brackets and ampersand")
        << QStringList() << u"%1/site/it's <b>&amp;"_s << u"site/it's <b>&amp;.html"_s << forbidden;
    QTest::newRow("apostrophe and ampersand")
        << QStringList() << u"%1/site/it's R&D"_s << u"site/it's R&D.html"_s << 0;
    QTest::newRow("already ends in .html")
        << QStringList() << u"site/index.html"_s << u"site/index.html.html"_s << 0;
    // No question, and the earlier page replaced: not even where the name
    // typed is a file too (Qt's dialog would ask about that one).
    QTest::newRow("over an existing page") << QStringList{u"site/index.html"_s, u"site/index"_s}
                                           << u"%1/site/index"_s << u"site/index.html"_s << 0;
    // Qt's dialog would do nothing at all; the system says why.
    const QString tooLong = QString(300, u'n');
    QTest::newRow("name longer than the file system takes")
        << QStringList() << u"%1/site/"_s + tooLong << u"site/"_s + tooLong + u".html"_s
        << SystemError::NameTooLong;
    // The system would read the name up to the NUL only: "notes", which
    // exists. The message shows the NUL as the symbol for it. (On Windows
    // Qt's own dialog looks that name up itself and puts it in the field
    // before the user confirms: there, no file of that name is there.)
#ifdef Q_OS_WIN
    const QStringList notes;
#else
    const QStringList notes{u"site/notes"_s};
#endif
    QTest::newRow("NUL in the name") << notes << u"%1/site/notes"_s + QChar(0) + u"x"_s
                                     << u"site/notes\u2400x.html"_s << SystemError::InvalidName;
}

void TestSaveDialog::typedName_isSavedAsTyped()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(int, error);
    typed.replace(u"%1"_s, m_dir.path());
    const QByteArray earlier = "the earlier file";
    for (const QString &file : existing)
        QVERIFY(writeBytes(pathIn(file), earlier));

    const SaveSeen seen = saveThroughWindow(*m_form, typed);

    QVERIFY(seen.dialog.shown);
    const QString folder = QFileInfo(pathIn(saved)).absolutePath();
    QStringList others = folder == m_dir.path() ? QStringList{u"site"_s} : QStringList();
    for (const QString &file : existing) {
        others << QFileInfo(file).fileName();
        if (file != saved)
            QCOMPARE(readBytes(pathIn(file)), earlier);
    }
    others.sort();
    if (error) {
        QCOMPARE(seen.error.text, message::inErrorBox(message::cannotCreate(pathIn(saved), error)));
        QCOMPARE(entriesOf(folder), others);
        return;
    }
    QVERIFY2(!seen.error.shown, qPrintable(seen.error.text));
    others << QFileInfo(saved).fileName();
    others.removeDuplicates();
    others.sort();
    QCOMPARE(entriesOf(folder), others);
    QCOMPARE(readBytes(pathIn(saved)), withByteOrderMark(InitialHead + InitialTail));
}

void TestSaveDialog::nextDialog_offersTheNameConfirmedLast_data()
{
    QTest::addColumn<QString>("typed"); // %1 is the test's folder
    QTest::addColumn<QString>("offeredName"); // empty: the full path, as the system writes it
    QTest::addColumn<QString>("offeredFolder"); // empty: any
    QTest::addColumn<int>("error"); // of both saves; 0 when they succeed

    QTest::newRow("in an existing folder") << u"%1/site/index"_s << u"index"_s << u"%1/site"_s << 0;
    QTest::newRow("name with a quote") << u"%1/site/a\"b"_s << u"a\"b"_s << u"%1/site"_s
                                       << SystemError::QuoteOrAngleBracketInAName;
    QTest::newRow("folder that does not exist")
        << u"%1/missing-dir/sub/x"_s << QString() << QString() << SystemError::MissingFolder;
}

void TestSaveDialog::nextDialog_offersTheNameConfirmedLast()
{
    QFETCH(QString, typed);
    QFETCH(QString, offeredName);
    QFETCH(QString, offeredFolder);
    QFETCH(int, error);
    typed.replace(u"%1"_s, m_dir.path());
    offeredFolder.replace(u"%1"_s, m_dir.path());
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(typed).absoluteFilePath());
    const QString shown = error
        ? message::inErrorBox(message::cannotCreate(fullPath + u".html"_s, error))
        : QString();

    const SaveSeen first = saveThroughWindow(*m_form, typed);
    FileDialogSeen offered;
    ErrorBoxSeen second;
    ModalAnswerer answers;
    answers.then(acceptOffered(&offered)).then(readErrorBox(&second));
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);

    QCOMPARE(offered.offeredName, offeredName.isEmpty() ? fullPath : offeredName);
    if (!offeredFolder.isEmpty())
        QCOMPARE(offered.offeredFolder, offeredFolder);
    QVERIFY(first.dialog.shown);
    QCOMPARE(first.error.text, shown);
    QCOMPARE(second.text, shown);
    if (!error)
        QCOMPARE(entriesOf(QFileInfo(typed).absolutePath()),
                 QStringList{QFileInfo(typed).fileName() + u".html"_s});
}

void TestSaveDialog::settings_noneReadNoneWritten()
{
    // What Qt's dialog would read back: another folder as the last one seen.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(QDir().mkpath(config));
    const QString settingsFile = config + u"/QtProject.conf"_s;
    QVERIFY(QDir(m_dir.path()).mkdir(u"elsewhere"_s));
    const QByteArray stored =
        "[FileDialog]\nlastVisited=file://" + QFile::encodeName(pathIn(u"elsewhere"_s)) + "\n";
    QVERIFY(writeBytes(settingsFile, stored));
    const QStringList before = entriesOf(config);

    FileDialogSeen offered;
    {
        ModalAnswerer answers;
        answers.then(cancelDialog(&offered));
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
        QVERIFY(answers.allAnswered());
    }
    const SaveSeen saved = saveThroughWindow(*m_form, pathIn(u"index"_s));
    QVERIFY(saved.dialog.shown);
    QCOMPARE(saved.error.shown, false);
    m_form.reset(); // the dialog is gone for good, and so is everything it held

    QCOMPARE(offered.offeredFolder, m_dir.path());
    QCOMPARE(readBytes(settingsFile), stored);
    QCOMPARE(entriesOf(config), before);
    QVERIFY(QFile::remove(settingsFile));
}

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
