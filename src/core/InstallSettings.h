#pragma once

#include "core/DatabaseLocation.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace helvant {

// The few values that belong to the installation rather than to the salon: where the data
// lives, the dealer's page and the board's port. Kept in helvant.ini in the data directory,
// readable by the owner only because it may hold the database password.
class InstallSettings {
public:
    // $HELVANT_HOME when set; else the executable's directory when writable; else the
    // standard application data directory.
    static QString defaultDataDirectory();

    // Opens (and on first use creates) helvant.ini in dataDirectory.
    explicit InstallSettings(const QString& dataDirectory);
    // Makes the data directory when it is missing, its owner's alone; the standard application
    // data folder is made so even when it exists.
    static void prepareDataDirectory(const QString& dataDirectory);
    ~InstallSettings();

    // The database of a data directory as the programs beside the window find it, creating
    // nothing: the one helvant.ini names, else base1.db there. Throws DataError for a bad driver.
    static DatabaseLocation existingDatabase(const QString& dataDirectory);

    QString dataDirectory() const { return m_dataDirectory; }
    QString iniPath() const;

    // The database file; a relative path is taken inside the data directory.
    QString databasePath() const;
    void setDatabasePath(const QString& path);
    // Where the database is: the file (database/driver QSQLITE, the default), or a PostgreSQL
    // server (QPSQL) named by database/host, port, name, user and password.
    DatabaseLocation databaseLocation() const;
    // The driver as set; an unknown one is refused by databaseLocation() with a message naming it.
    QString databaseDriver() const;
    void setDatabaseServer(const QString& host, int port, const QString& name, const QString& user);
    // For a server database; never shown or logged.
    QString databasePassword() const;
    void setDatabasePassword(const QString& password);
    QString dealerUrl() const;
    void setDealerUrl(const QString& url);
    // The name of this reception computer among the stations on one database (station/name):
    // sent to a database server with the connection and recorded with each sale and login.
    // The computer's host name when unset.
    QString stationName() const;
    void setStationName(const QString& name);
    // The port board discovery tries first; empty when unset.
    QString boardPort() const;
    void setBoardPort(const QString& port);
    bool reportsOpenAfterSave() const;
    void setReportsOpenAfterSave(bool open);
    // Where reports are written: the folder "Отчеты" in the data directory.
    QString reportsDirectory() const { return reportsDirectoryOf(m_dataDirectory); }
    static QString reportsDirectoryOf(const QString& dataDirectory);

    // Where the automatic backups go: the folder "Резервные копии" in the data directory, or
    // backup/folder (a relative path is taken inside the data directory).
    QString backupDirectory() const;
    void setBackupDirectory(const QString& path);
    // Hours between backups while the program runs; at least 1.
    int backupIntervalHours() const;
    // How many backups rotation keeps: the last N, the last of each of N days, of each of N months.
    int backupKeepLast() const;
    int backupKeepDays() const;
    int backupKeepMonths() const;

private:
    DatabaseLocation placeOfDatabase() const;
    // A file that holds the server's password is its owner's alone, however it was made.
    void keepPasswordPrivate();

    QString m_dataDirectory;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace helvant
