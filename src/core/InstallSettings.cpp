/*
 * Keeps one installation's settings in helvant.ini inside a data directory: where the database
 * lives, the dealer link, the board port, the station name, and report and backup options. The
 * constructor prepares the directory, creates the file owner-only when new and fills it with
 * defaults. Every getter falls back to a default for a missing or unusable value, and every setter
 * writes through QSettings and syncs at once. The database password lives in the same file, so the
 * file is restricted before a password is written.
 */
#include "core/InstallSettings.h"

#include "core/DataError.h"
#include "core/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace helvant {

namespace {

const QString kDatabasePath = QStringLiteral("database/path");
const QString kDatabasePassword = QStringLiteral("database/password");
const QString kDatabaseDriver = QStringLiteral("database/driver");
const QString kDatabaseHost = QStringLiteral("database/host");
const QString kDatabasePort = QStringLiteral("database/port");
const QString kDatabaseName = QStringLiteral("database/name");
const QString kDatabaseUser = QStringLiteral("database/user");
const QString kFileDriver = QStringLiteral("QSQLITE");
const QString kServerDriver = QStringLiteral("QPSQL");
constexpr int kDefaultServerPort = 5432;
const QString kDealerUrl = QStringLiteral("dealer/url");
const QString kBoardPort = QStringLiteral("board/port");
const QString kStationName = QStringLiteral("station/name");
const QString kReportsOpen = QStringLiteral("reports/open_after_save");
const QString kBackupFolder = QStringLiteral("backup/folder");
const QString kBackupInterval = QStringLiteral("backup/interval_hours");
const QString kBackupKeepLast = QStringLiteral("backup/keep_last");
const QString kBackupKeepDays = QStringLiteral("backup/keep_days");
const QString kBackupKeepMonths = QStringLiteral("backup/keep_months");
constexpr int kDefaultInterval = 4;
constexpr int kDefaultKeepLast = 10;
constexpr int kDefaultKeepDays = 14;
constexpr int kDefaultKeepMonths = 12;

} // namespace

QString InstallSettings::defaultDataDirectory() {
    // HELVANT_HOME, when set and not empty, wins over every other choice.
    const QString home = qEnvironmentVariable("HELVANT_HOME");
    if (!home.isEmpty())
        return home;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(exeDir);
    // An installed program (in /usr/bin) keeps its data with the user, even when run by root.
    const bool installed = exeDir.startsWith(QStringLiteral("/usr/"));
    // A program outside /usr/ keeps its data next to the executable when that folder exists and is
    // writable; otherwise the per-user application data folder is used.
    if (!installed && !exeDir.isEmpty() && info.isDir() && info.isWritable())
        return exeDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

InstallSettings::InstallSettings(const QString& dataDirectory) : m_dataDirectory(dataDirectory) {
    prepareDataDirectory(m_dataDirectory);
    const QString path = iniPath();
    // Made owner-only before anything is written to it; later writes keep the file's mode.
    const bool created = PrivateFiles::createFile(path);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // An existing file keeps its values; it is only made owner-only when it already holds a
    // password.
    if (!created)
        keepPasswordPrivate();
    if (created) {
        // Defaults for a new file: a SQLite database "base1.db" in the data directory, no
        // password, reports opened after saving, and backups every 4 hours keeping the last 10, 14
        // days and 12 months.
        m_settings->setValue(kDatabaseDriver, kFileDriver);
        m_settings->setValue(kDatabasePath, QStringLiteral("base1.db"));
        m_settings->setValue(kDatabasePassword, QString());
        m_settings->setValue(kDealerUrl, QString());
        m_settings->setValue(kBoardPort, QString());
        m_settings->setValue(kReportsOpen, true);
        m_settings->setValue(kBackupFolder, QString());
        m_settings->setValue(kBackupInterval, kDefaultInterval);
        m_settings->setValue(kBackupKeepLast, kDefaultKeepLast);
        m_settings->setValue(kBackupKeepDays, kDefaultKeepDays);
        m_settings->setValue(kBackupKeepMonths, kDefaultKeepMonths);
        m_settings->sync();
    }
}

void InstallSettings::prepareDataDirectory(const QString& dataDirectory) {
    PrivateFiles::makeFolder(dataDirectory);
    // The standard application data folder is the program's alone, also when an older version
    // made it readable by everyone. The program's own folder or one the user named keeps its mode.
    if (QDir(dataDirectory) == QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)))
        PrivateFiles::restrict(dataDirectory);
}

void InstallSettings::keepPasswordPrivate() {
    // Only a file holding a password is restricted; a file without one keeps its mode.
    if (!databasePassword().isEmpty())
        PrivateFiles::restrict(iniPath());
}

InstallSettings::~InstallSettings() = default;

DatabaseLocation InstallSettings::existingDatabase(const QString& dataDirectory) {
    const QDir home(dataDirectory);
    // With no helvant.ini yet, the default database file is returned without creating the settings
    // file; with one, the full location is read from it, station name included.
    if (QFileInfo::exists(home.filePath(QStringLiteral("helvant.ini"))))
        return InstallSettings(dataDirectory).databaseLocation();
    return DatabaseLocation::file(home.filePath(QStringLiteral("base1.db")));
}

QString InstallSettings::iniPath() const {
    return QDir(m_dataDirectory).filePath(QStringLiteral("helvant.ini"));
}

QString InstallSettings::databasePath() const {
    const QString p = m_settings->value(kDatabasePath, QStringLiteral("base1.db")).toString();
    // A relative path is resolved against the data directory; an empty one falls back to base1.db,
    // as a missing key does.
    return QDir(m_dataDirectory).absoluteFilePath(p.isEmpty() ? QStringLiteral("base1.db") : p);
}

void InstallSettings::setDatabasePath(const QString& path) {
    m_settings->setValue(kDatabasePath, path);
    m_settings->sync();
}

QString InstallSettings::databaseDriver() const {
    const QString d = m_settings->value(kDatabaseDriver).toString().trimmed();
    return d.isEmpty() ? kFileDriver : d;
}

DatabaseLocation InstallSettings::databaseLocation() const {
    DatabaseLocation location = placeOfDatabase();
    location.station = m_settings->value(kStationName).toString();
    return location;
}

QString InstallSettings::stationName() const {
    DatabaseLocation location;
    location.station = m_settings->value(kStationName).toString();
    // The raw value goes through DatabaseLocation::stationName, the same rule applied to the name
    // that databaseLocation() carries.
    return location.stationName();
}

void InstallSettings::setStationName(const QString& name) {
    m_settings->setValue(kStationName, name);
    m_settings->sync();
}

DatabaseLocation InstallSettings::placeOfDatabase() const {
    const QString driver = databaseDriver();
    // Driver names match without regard to case; any driver other than QSQLITE and QPSQL throws
    // DataError naming the settings file.
    if (driver.compare(kFileDriver, Qt::CaseInsensitive) == 0)
        return DatabaseLocation::file(databasePath());
    if (driver.compare(kServerDriver, Qt::CaseInsensitive) != 0)
        throw DataError(
            QStringLiteral("Неизвестный драйвер базы данных «%1» в %2: допустимы QSQLITE и QPSQL.")
                .arg(driver, QDir::toNativeSeparators(iniPath())));
    bool ok = false;
    int port = m_settings->value(kDatabasePort, kDefaultServerPort).toInt(&ok);
    // An unreadable port or one outside 1–65535 falls back to 5432.
    if (!ok || port <= 0 || port > 65535)
        port = kDefaultServerPort;
    // The database name defaults to "helvant"; host and user default to empty texts.
    return DatabaseLocation::server(m_settings->value(kDatabaseHost).toString(), port,
                                    m_settings->value(kDatabaseName, QStringLiteral("helvant")).toString(),
                                    m_settings->value(kDatabaseUser).toString(), databasePassword());
}

void InstallSettings::setDatabaseServer(const QString& host, int port, const QString& name,
                                        const QString& user) {
    // Switches the installation to the server driver; the stored password is left untouched and is
    // set separately through setDatabasePassword.
    m_settings->setValue(kDatabaseDriver, kServerDriver);
    m_settings->setValue(kDatabaseHost, host);
    m_settings->setValue(kDatabasePort, port);
    m_settings->setValue(kDatabaseName, name);
    m_settings->setValue(kDatabaseUser, user);
    m_settings->sync();
}

QString InstallSettings::databasePassword() const {
    return m_settings->value(kDatabasePassword).toString();
}

void InstallSettings::setDatabasePassword(const QString& password) {
    // An empty password leaves the file's mode unchanged.
    if (!password.isEmpty())
        PrivateFiles::restrict(iniPath()); // before the password is in it
    m_settings->setValue(kDatabasePassword, password);
    m_settings->sync();
}

QString InstallSettings::dealerUrl() const {
    return m_settings->value(kDealerUrl).toString();
}

void InstallSettings::setDealerUrl(const QString& url) {
    m_settings->setValue(kDealerUrl, url);
    m_settings->sync();
}

QString InstallSettings::boardPort() const {
    return m_settings->value(kBoardPort).toString();
}

void InstallSettings::setBoardPort(const QString& port) {
    m_settings->setValue(kBoardPort, port);
    m_settings->sync();
}

bool InstallSettings::reportsOpenAfterSave() const {
    return m_settings->value(kReportsOpen, true).toBool();
}

void InstallSettings::setReportsOpenAfterSave(bool open) {
    m_settings->setValue(kReportsOpen, open);
    m_settings->sync();
}

QString InstallSettings::reportsDirectoryOf(const QString& dataDirectory) {
    // Needs no settings file: the folder is always "Отчеты" inside the given directory.
    return QDir(dataDirectory).filePath(QStringLiteral("Отчеты"));
}

QString InstallSettings::backupDirectory() const {
    const QString p = m_settings->value(kBackupFolder).toString();
    // An empty setting means the folder "Резервные копии" inside the data directory; a relative
    // one is resolved against the data directory.
    return QDir(m_dataDirectory).absoluteFilePath(p.isEmpty() ? QStringLiteral("Резервные копии") : p);
}

void InstallSettings::setBackupDirectory(const QString& path) {
    m_settings->setValue(kBackupFolder, path);
    m_settings->sync();
}

namespace {

// A missing, unreadable or negative count falls back to the default rather than to zero, so a
// typo in the file never turns rotation into "keep nothing".
int countSetting(const QSettings& s, const QString& key, int fallback) {
    bool ok = false;
    const int v = s.value(key, fallback).toInt(&ok);
    return ok && v >= 0 ? v : fallback;
}

} // namespace

int InstallSettings::backupIntervalHours() const {
    // Zero hours is raised to one, while the keep counts below may be zero.
    return std::max(1, countSetting(*m_settings, kBackupInterval, kDefaultInterval));
}

int InstallSettings::backupKeepLast() const {
    return countSetting(*m_settings, kBackupKeepLast, kDefaultKeepLast);
}

int InstallSettings::backupKeepDays() const {
    return countSetting(*m_settings, kBackupKeepDays, kDefaultKeepDays);
}

int InstallSettings::backupKeepMonths() const {
    return countSetting(*m_settings, kBackupKeepMonths, kDefaultKeepMonths);
}

} // namespace helvant
