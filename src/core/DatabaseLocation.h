#pragma once

#include <QString>
#include <QSysInfo>

namespace helvant {

// Where the salon's database is: a file of the embedded engine (the default) or a database on a
// PostgreSQL server. The password is used to connect and never appears in a text.
struct DatabaseLocation {
    enum class Engine { File, Server };

    Engine engine = Engine::File;
    QString path; // the file
    QString host; // a server's name or address, or the folder of its local socket
    int port = 5432;
    QString name;
    QString user;
    QString password;
    // The name this reception computer goes by among the stations working on one database
    // (installation setting station/name); empty for the host name.
    QString station;

    static DatabaseLocation file(const QString& path) {
        DatabaseLocation l;
        l.path = path;
        return l;
    }
    static DatabaseLocation server(const QString& host, int port, const QString& name, const QString& user,
                                   const QString& password) {
        return DatabaseLocation{Engine::Server, QString(), host, port, name, user, password, QString()};
    }
    bool isServer() const { return engine == Engine::Server; }
    // The station's name as it is recorded: the one set, else the computer's host name.
    QString stationName() const {
        const QString set = station.trimmed();
        return set.isEmpty() ? QSysInfo::machineHostName() : set;
    }
    // How messages name it: the file's path, or the database and its server (never the password).
    QString description() const {
        if (!isServer())
            return path;
        return QStringLiteral("%1 (%2:%3)")
            .arg(name, host.isEmpty() ? QStringLiteral("localhost") : host)
            .arg(port);
    }
};

} // namespace helvant
