// kestrum-tool: the program's engines from the command line, for batch work and scripts. It never
// asks a question: what it can't do ends with a message on stderr and a non-zero status.
#include "tool/ToolCommand.h"

#include "common/Paths.h"
#include "common/ProcessSignals.h"
#include "store/engine/EngineError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <memory>

namespace ks::tool {

namespace {

// One shared stream for help text, flushed by main before the process exits.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

// One shared stream, used by main to report failures.
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Works on a copy sorted by name, because the registry's order follows static initialization
// order, which can differ between builds.
QList<ToolCommand> sortedCommands() {
    QList<ToolCommand> list = ToolRegistry::commands();
    std::sort(list.begin(), list.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
    return list;
}

// For example, name "kind" with valueName "KIND" gives "--kind KIND", and a switch gives just
// "--kind".
QString optionText(const ToolOption& o) {
    return QStringLiteral("--") + o.name +
           (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName);
}

// A command whose options are all optional shows each one in brackets, for example "kestrum-tool
// [--dir DIR] restore".
QString synopsis(const ToolCommand& c) {
    QStringList parts{QStringLiteral("kestrum-tool [--dir DIR]"), c.name};
    for (const ToolOption& o : c.options)
        parts << (o.required ? optionText(o) : QLatin1Char('[') + optionText(o) + QLatin1Char(']'));
    return parts.join(QLatin1Char(' '));
}

void printCommandHelp(QTextStream& s, const ToolCommand& c) {
    s << synopsis(c) << "\n  " << c.summary << "\n";
    for (const ToolOption& o : c.options)
        s << "    " << optionText(o).leftJustified(24) << ' ' << o.help << "\n";
    for (const QString& line : c.notes)
        s << "  " << line << "\n";
}

void printHelp(QTextStream& s) {
    s << "Usage: kestrum-tool [--dir DIR] COMMAND [options]\n"
         "       kestrum-tool [COMMAND] --help\n\n"
         "Works on the address book of the program directory without asking questions.\n\n"
         "Options for every command:\n"
         "    --dir DIR                the program directory (default: $KESTRUM_HOME, else the\n"
         "                             program's own directory, else the per-user data directory)\n"
         "    --help                   this text\n\n"
         "Commands:\n";
    for (const ToolCommand& c : sortedCommands()) {
        s << "\n";
        printCommandHelp(s, c);
    }
    s << "\nExit status: 0 done, 1 failed (the message is on stderr), 2 wrong usage.\n";
}

// It always throws, so callers can treat each usage() call as the end of their path.
[[noreturn]] void usage(const QString& message) {
    throw ToolError(ExitStatus::Usage, message + QStringLiteral("\nTry 'kestrum-tool --help'."));
}

// "--name value", "--name=value" or "--switch"; anything else is a usage error.
ToolArgs parseOptions(const ToolCommand& c, const QStringList& args) {
    ToolArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--")))
            usage(QStringLiteral("%1: unexpected argument '%2'.").arg(c.name, arg));
        QString name = arg.mid(2);
        QString value;
        // The split is at the first '=', so "--name=a=b" gives the name "name" and the value
        // "a=b".
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        const auto it = std::find_if(c.options.begin(), c.options.end(),
                                     [&](const ToolOption& o) { return o.name == name; });
        if (it == c.options.end())
            usage(QStringLiteral("%1: unknown option '--%2'.").arg(c.name, name));
        // A switch is an option with no valueName. Giving it twice records it twice in switches.
        if (it->valueName.isEmpty()) {
            if (inlineValue)
                usage(QStringLiteral("%1: option '--%2' takes no value.").arg(c.name, name));
            parsed.switches << name;
            continue;
        }
        // The next argument is taken as it stands, even when it starts with "--". For example,
        // "--kind --x" sets kind to "--x".
        if (!inlineValue) {
            if (i + 1 >= args.size())
                usage(
                    QStringLiteral("%1: option '--%2' needs a value (%3).").arg(c.name, name, it->valueName));
            value = args.at(++i);
        }
        // When an option is repeated, the last value replaces the earlier ones.
        parsed.values[name] = value;
    }
    return parsed;
}

ExitStatus run(const QStringList& args) {
    QString dir;
    int i = 0;
    // Only global options may come before the command. The first argument that doesn't start with
    // '-' is taken as the command name.
    for (; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            printHelp(out());
            return ExitStatus::Ok;
        }
        if (arg == QLatin1String("--dir")) {
            if (i + 1 >= args.size())
                usage(QStringLiteral("option '--dir' needs a value (DIR)."));
            dir = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--dir="))) {
            dir = arg.mid(6);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            usage(QStringLiteral("unknown option '%1'.").arg(arg));
        } else {
            break;
        }
    }
    if (i >= args.size())
        usage(QStringLiteral("no command given."));
    const ToolCommand* command = ToolRegistry::find(args.at(i));
    if (!command)
        usage(QStringLiteral("unknown command '%1'.").arg(args.at(i)));
    const QStringList rest = args.mid(i + 1);
    // A --help or -h anywhere after the command, even where an option value was meant, shows that
    // command's help and nothing runs.
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        printCommandHelp(out(), *command);
        return ExitStatus::Ok;
    }
    // Options are parsed before the directory is checked, so usage errors win over a missing
    // folder.
    ToolArgs parsed = parseOptions(*command, rest);

    // The directory must be there: a mistyped --dir must not become a fresh, empty address book.
    if (!dir.isEmpty()) {
        if (!QFileInfo(dir).isDir())
            throw ToolError(
                ExitStatus::Failed,
                QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(dir)));
        // The path is made absolute before it is stored as the program directory.
        setProgramDirectory(QDir(dir).absolutePath());
    }
    // Without --dir, the command gets whatever programDirectory() returns.
    parsed.directory = programDirectory();
    // Commands report failure only by throwing, so returning normally means Ok.
    command->run(parsed);
    return ExitStatus::Ok;
}

} // namespace

// The offscreen platform's notes about the session (no runtime directory and the like) are no
// concern of a command-line user; everything else still reaches stderr.
QtMessageHandler defaultHandler = nullptr;
// Drops only warnings that start with "QStandardPaths:". Every other message goes to the handler
// that was installed before.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}

} // namespace ks::tool

int main(int argc, char** argv) {
    using namespace ks::tool;
    // Printing lays out text and so needs the font database of a GUI application; without a display
    // it runs on the offscreen platform.
    const bool printing =
        std::any_of(argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, "print") == 0; });
    // A platform already chosen in the environment is kept.
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (printing)
        defaultHandler = qInstallMessageHandler(quietPlatformNotes);
    // Only printing pays for a GUI application. Every other command gets a plain QCoreApplication.
    std::unique_ptr<QCoreApplication> app = printing ? std::make_unique<QGuiApplication>(argc, argv)
                                                     : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrum-tool"));
    ks::ignoreFileSizeSignal();
    ExitStatus status = ExitStatus::Ok;
    try {
        // mid(1) drops the program name.
        status = run(QCoreApplication::arguments().mid(1));
    } catch (const ToolError& e) {
        err() << "kestrum-tool: " << e.message() << "\n";
        status = e.status();
    } catch (const ks::EngineError& e) {
        err() << "kestrum-tool: " << e.message() << "\n";
        status = ExitStatus::Failed;
    } catch (const std::exception& e) {
        // Any other standard exception is reported by its what() text and gives status 1.
        err() << "kestrum-tool: " << QString::fromUtf8(e.what()) << "\n";
        status = ExitStatus::Failed;
    }
    out().flush();
    err().flush();
    // The status maps to the exit codes 0, 1 and 2.
    return static_cast<int>(status);
}
