/*
 * Turns the program's arguments into one action, a restore file or an error text, and supplies the
 * help text. parse walks the arguments once. --help wins at once. The other actions may each be
 * repeated, but only one of them may be named. Qt's own window options are passed over together
 * with their values. Anything else is an error. The Window action with an empty error means the
 * window opens.
 */
#include "app/CommandLine.h"

#include <array>

namespace helvant {

namespace {

struct QtOption {
    const char* name;
    bool takesValue;
};

// The options Qt itself reads for a window (a session manager restarts the program with -session).
constexpr std::array kQtOptions{
    QtOption{"platform", true},      QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true}, QtOption{"plugin", true},
    QtOption{"style", true},         QtOption{"stylesheet", true},
    QtOption{"session", true},       QtOption{"display", true},
    QtOption{"geometry", true},      QtOption{"qwindowgeometry", true},
    QtOption{"qwindowtitle", true},  QtOption{"qwindowicon", true},
    QtOption{"reverse", false},
};

const QtOption* qtOption(const QString& arg) {
    // Qt takes -name and --name, and -name=value for the options with a value.
    QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0)
        name.truncate(equals);
    for (const QtOption& o : kQtOptions)
        if (name == QLatin1String(o.name))
            return equals >= 0 && !o.takesValue ? nullptr : &o;
    return nullptr;
}

} // namespace

QString CommandLine::usage() {
    return QStringLiteral(
        "Использование: helvant [ПАРАМЕТР]\n"
        "Без параметров открывает окно программы.\n\n"
        "  --backup-now      сделать резервную копию базы данных и удалить устаревшие копии\n"
        "  --restore ФАЙЛ    заменить базу данных резервной копией ФАЙЛ (программа должна быть закрыта)\n"
        "  --check-db        проверить базу данных: целостность (PRAGMA integrity_check),\n"
        "                    таблицы и поля, которые нужны программе\n"
        "  --version         версия программы\n"
        "  --help            эта справка\n\n"
        "Эти действия работают без окна и без дисплея. Папка данных: $HELVANT_HOME, иначе папка\n"
        "программы, если в неё можно писать, иначе ~/.local/share/Helvant.\n"
        "С окном принимаются и параметры Qt (-platform, -style, -session и другие).\n"
        "Код завершения: 0 — выполнено, 1 — действие не удалось, 2 — неверные параметры.\n");
}

CommandLine CommandLine::parse(const QStringList& args) {
    CommandLine cl;
    // Records the text and returns a copy of cl as it stands, so each error ends the parse.
    auto fail = [&cl](const QString& text) {
        cl.error = text;
        return cl;
    };
    auto act = [&](Action action) {
        // Window means no action has been chosen yet. The same action twice ("--check-db
        // --check-db") passes; a different second one ("--version --check-db") is refused.
        if (cl.action != Action::Window && cl.action != action)
            return false;
        cl.action = action;
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool known = true;
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            // Help is given whatever else is asked.
            cl.action = Action::Help;
            cl.error.clear();
            return cl;
        } else if (a == QStringLiteral("--version")) {
            known = act(Action::Version);
        } else if (a == QStringLiteral("--backup-now")) {
            known = act(Action::BackupNow);
        } else if (a == QStringLiteral("--check-db")) {
            known = act(Action::CheckDb);
        } else if (a == QStringLiteral("--restore")) {
            // The file must be a non-empty next argument. It is consumed so that it isn't read as
            // an option.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return fail(QStringLiteral("После --restore нужен файл резервной копии."));
            // A second --restore is refused even though act allows the same action twice, because
            // restoreFile is already set.
            if (!act(Action::Restore) || !cl.restoreFile.isEmpty())
                return fail(QStringLiteral("Можно указать только одно действие; справка: helvant --help."));
            cl.restoreFile = args[++i];
        } else if (const QtOption* o = a.startsWith(QLatin1Char('-')) ? qtOption(a) : nullptr) {
            // A Qt option with a separate value skips that value: "-style fusion" moves i past
            // "fusion". If the list ends first, this is an error.
            if (o->takesValue && !a.contains(QLatin1Char('=')) && ++i >= args.size())
                return fail(QStringLiteral("После %1 нужно значение.").arg(a));
        } else {
            // Any argument not starting with "-", and any option that is neither the program's nor
            // Qt's, is refused.
            return fail(QStringLiteral("Неизвестный параметр \"%1\"; справка: helvant --help.").arg(a));
        }
        if (!known)
            return fail(QStringLiteral("Можно указать только одно действие; справка: helvant --help."));
    }
    return cl;
}

} // namespace helvant
