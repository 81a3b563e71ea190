// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "page.h"

#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the command line says, in one language. %1 is the program's name.
struct Texts
{
    // english() and russian() fill these fields by position, so a new field needs its text at the
    // same place in both.
    QString usage;
    // Has %2 but no %1: arg() fills the lowest marker left, so the single call that passes the
    // size limit fills %2.
    QString help;
    QString unknownOption; // %2: the option
    QString unexpectedArgument; // %2: the argument
    QString emptyArgument;
    QString notLocal; // %2: the URI
    QString tryHelp;
    QString cannotWrite; // %2: the system's reason
    QString licence; // after the version line
};

Texts english()
{
    return {u"Usage: %1 [FILE]\n"_s,
            u"Puts a static HTML page together by hand, in one window: headings,\n"
            "quotations and paragraphs are added to the page's body, and the page is\n"
            "saved as UTF-8 under a chosen name plus \".html\".\n"
            "\n"
            "  FILE           a page to open: UTF-8, with or without a byte order mark,\n"
            "                 at most %2 MB\n"
            "  -h, --help     show this help and exit\n"
            "  -v, --version  show the version and exit\n"_s,
            u"%1: unknown option '%2'\n"_s,
            u"%1: unexpected argument '%2': one page is opened at a time\n"_s,
            u"%1: an empty argument names no page\n"_s,
            u"%1: '%2' is not a file on this computer\n"_s,
            u"Try '%1 --help' for more information.\n"_s,
            u"%1: cannot write the output: %2\n"_s,
            u"Copyright (C) 2026 The HTML Page developers\n"
            "License GPL-3.0-or-later: GNU GPL version 3 or later\n"
            "<https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n"_s};
}

Texts russian()
{
    return {u"Использование: %1 [ФАЙЛ]\n"_s,
            u"Собирает статическую HTML-страницу вручную, в одном окне: заголовки,\n"
            "цитаты и абзацы добавляются в тело страницы, а страница сохраняется\n"
            "в UTF-8 под выбранным именем с расширением «.html».\n"
            "\n"
            "  ФАЙЛ           страница, которую открыть: UTF-8, с меткой порядка байтов\n"
            "                 или без неё, не больше %2 МБ\n"
            "  -h, --help     показать эту справку и выйти\n"
            "  -v, --version  показать версию и выйти\n"_s,
            u"%1: неизвестный параметр «%2»\n"_s,
            u"%1: лишний аргумент «%2»: страница открывается только одна\n"_s,
            u"%1: пустой аргумент не называет страницу\n"_s,
            u"%1: «%2» — не файл на этом компьютере\n"_s,
            u"Подробнее: «%1 --help».\n"_s,
            u"%1: не удалось вывести текст: %2\n"_s,
            u"© 2026 Разработчики «HTML-страницы»\n"
            "Лицензия GPL-3.0-or-later: GNU GPL версии 3 или более поздней\n"
            "<https://gnu.org/licenses/gpl.html>.\n"
            "Это свободная программа: её можно изменять и распространять.\n"
            "Никаких гарантий в той мере, в какой это допускает закон.\n"_s};
}

// fputs may only fill the buffer; the flush brings out a failure such as a full disk here, while
// the caller can still read errno and report it.
bool print(std::FILE *stream, const QString &text)
{
    return std::fputs(text.toLocal8Bit().constData(), stream) >= 0 && std::fflush(stream) == 0
        && !std::ferror(stream);
}

} // namespace

// The result's first field is 0 after help or version, 1 when that output could not be written and
// 2 for refused arguments. With nullopt there, the second field holds the page to open, an empty
// string when none was named.
CommandLine HandleCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    // constFirst() needs a list that is not empty, hence the fallback name. The directory and the
    // last suffix are dropped: "/opt/htmlpage.exe" gives "htmlpage".
    const QString program =
        arguments.isEmpty() ? u"htmlpage"_s : QFileInfo(arguments.constFirst()).completeBaseName();
    const Texts texts = QLocale::system().language() == QLocale::Russian ? russian() : english();
    // Takes a message whose markers are already filled. The callers pass program and argument in
    // one arg() call, which replaces both in one pass, so a "%1" typed within an argument stays as
    // it is.
    const auto refuse = [&](const QString &message) {
        print(err, message + texts.usage.arg(program) + texts.tryHelp.arg(program));
        return CommandLine{2, {}};
    };

    // Options are only noted in the loop and acted on after it, so a wrong argument after --help
    // is still refused.
    bool help = false, version = false, optionsEnded = false;
    QStringList files;
    for (const QString &argument : arguments.mid(1)) {
        // Comes before the "--" handling, so an empty argument is refused even after it.
        if (argument.isEmpty())
            return refuse(texts.emptyArgument.arg(program));
        // After "--" an argument beginning with "file:" is a plain file name, as is one beginning
        // with a dash. A lone "-" is a file name anywhere.
        if (!optionsEnded && argument.startsWith(u"file:", Qt::CaseInsensitive)) {
            const std::optional<QString> file = LocalFileOf(argument);
            if (!file)
                return refuse(texts.notLocal.arg(program, argument));
            files << *file;
        } else if (optionsEnded || !argument.startsWith(u'-') || argument == u"-")
            files << argument;
        else if (argument == u"--")
            optionsEnded = true;
        else if (argument == u"-h" || argument == u"--help")
            help = true;
        else if (argument == u"-v" || argument == u"--version")
            version = true;
        else
            return refuse(texts.unknownOption.arg(program, argument));
    }
    // Help and version take no file: "--help a.html" has 1 > 0 and is refused. Otherwise one may
    // be given, and "a.html b.html" is refused naming b.html. The list holds at least one entry
    // whenever constLast() is reached.
    if (files.size() > ((help || version) ? 0 : 1))
        return refuse(texts.unexpectedArgument.arg(program, files.constLast()));

    // Help wins when both options are given. The shift by 20 turns the limit from bytes into units
    // of 1,048,576 bytes.
    QString output;
    if (help)
        output = texts.usage.arg(program) + texts.help.arg(page::MaxPageBytes >> 20);
    else if (version)
        output = u"%1 %2\n"_s.arg(program, QStringLiteral(HTMLPAGE_VERSION)) + texts.licence;
    else
        return {std::nullopt, files.value(0)};
    if (print(out, output))
        return {0, {}};
    // Copied before the message is built and printed, since those calls can change errno
    // themselves.
    const int error = errno;
    print(err, texts.cannotWrite.arg(program, QString::fromLocal8Bit(std::strerror(error))));
    return {1, {}};
}
