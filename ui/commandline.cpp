#include "commandline.h"

#include <QCommandLineParser>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> HandleCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    const QString program = arguments.isEmpty() ? u"htmlpage"_s : QFileInfo(arguments.constFirst()).completeBaseName();
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight letters of short ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        u"Puts a static HTML page together by hand, in one window: headings, quotations and paragraphs are "
        "added to the page's body, and the page is saved as UTF-8 under a chosen name plus \".html\"."_s);
    // Not addHelpOption(): it also offers --help-all, for Qt's own options,
    // which this program does not take.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Displays this help."_s);
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();

    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = u"Unexpected argument '%1'."_s.arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        print(err, u"%1: %2\nTry '%1 --help' for more information.\n"_s.arg(program, error));
        return 2;
    }
    if (parser.isSet(help)) {
        // No application object exists yet to name the program.
        print(out, parser.helpText().replace(u"<executable_name>"_s, program));
        return 0;
    }
    if (parser.isSet(version)) {
        print(out, u"%1 %2\n"_s.arg(program, QStringLiteral(HTMLPAGE_VERSION)));
        return 0;
    }
    return std::nullopt;
}
