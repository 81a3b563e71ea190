// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the text box's fuzzer starts from or has found a fault with,
// done again to the program's box and Qt's side by side: a row each.
#include "sidebyside.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestFuzzFound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inputs_asQtsBox_data();
    void inputs_asQtsBox();
};

void TestFuzzFound::inputs_asQtsBox_data()
{
    QTest::addColumn<QString>("path");
    // Or, to read a finding back, the folder FUZZ_INPUTS names.
    const QDir corpus(qEnvironmentVariable("FUZZ_INPUTS", QStringLiteral(HTMLPAGE_FUZZ_CORPUS)));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    if (names.isEmpty())
        QSKIP("no inputs in the corpus");
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestFuzzFound::inputs_asQtsBox()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    const QString failure = fuzz::RunSideBySide(input);
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    QVERIFY2(failure.isEmpty(), qPrintable(fuzz::DescribeInput(input)));
}

QTEST_MAIN(TestFuzzFound)
#include "tst_fuzzfound.moc"
