/*
 * Opens, checks, seeds and recreates the simulator's SQLite file, and keeps simple settings in it.
 * Opening reuses an existing file only when its stored schema number matches the one here;
 * otherwise the file is deleted, the tables are created and the demo data is seeded. Reseeding
 * takes the same route with the reset flag set. Database work runs under one recursive mutex,
 * which lets reseeding hold the lock while it calls open. open must have succeeded before settings
 * are read or written.
 */
#include "platformstore.h"

#include "platformlog.h"
#include "platformseed.h"

#include <QDir>
#include <QFile>

namespace {
// Raised whenever the tables change; an older file is then replaced by a fresh seed.
const QString schemaVersion = QStringLiteral("3");

// Run once on an empty file: no statement has IF NOT EXISTS, so an existing table makes the script
// fail. The UNIQUE meeting_id allows at most one activity per meeting. Deleting a meeting reaches
// its guests, its activity and that activity's attendees through the cascades, which SQLite
// follows only while foreign keys are enabled on the connection.
const char* schemaSql = R"SQL(
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE companies (
  code TEXT PRIMARY KEY, name TEXT NOT NULL, ipo_flag TEXT NOT NULL,
  tenant_info TEXT NOT NULL UNIQUE, capacity INTEGER NOT NULL);
CREATE TABLE users (
  id TEXT PRIMARY KEY, company_code TEXT NOT NULL REFERENCES companies(code),
  account TEXT NOT NULL, password_hash TEXT NOT NULL, person_name TEXT NOT NULL,
  meeting_name TEXT NOT NULL, phone TEXT NOT NULL DEFAULT '', country_code TEXT NOT NULL DEFAULT '+86',
  wx_open_id TEXT, wx_uid TEXT, wx_union_id TEXT,
  UNIQUE (company_code, account));
CREATE TABLE tokens (
  digest TEXT PRIMARY KEY, kind TEXT NOT NULL, subject TEXT NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE sms_codes (
  phone_key TEXT PRIMARY KEY, code TEXT NOT NULL, expires_at INTEGER NOT NULL, sent_at INTEGER NOT NULL);
CREATE TABLE qr_logins (
  uuid TEXT PRIMARY KEY, short_code TEXT NOT NULL UNIQUE, status TEXT NOT NULL,
  user_id TEXT, expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE meetings (
  id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE, subject TEXT NOT NULL,
  start_time INTEGER NOT NULL, end_time INTEGER NOT NULL, meeting_type INTEGER NOT NULL,
  is_quick INTEGER NOT NULL DEFAULT 0, host_user_id TEXT NOT NULL, company_code TEXT NOT NULL,
  password TEXT, settings TEXT NOT NULL, live_config TEXT NOT NULL, enable_live INTEGER NOT NULL DEFAULT 1,
  allow_guest INTEGER NOT NULL DEFAULT 1, guest_needs_phone INTEGER NOT NULL DEFAULT 0,
  seed_day INTEGER, seed_minute INTEGER, seed_length INTEGER, created_at INTEGER NOT NULL);
CREATE TABLE meeting_guests (
  meeting_id TEXT NOT NULL REFERENCES meetings(id) ON DELETE CASCADE, position INTEGER NOT NULL,
  guest_name TEXT NOT NULL, phone TEXT NOT NULL, country_code TEXT NOT NULL, user_id TEXT NOT NULL);
CREATE TABLE activities (
  id TEXT PRIMARY KEY, meeting_id TEXT NOT NULL UNIQUE REFERENCES meetings(id) ON DELETE CASCADE,
  name TEXT NOT NULL, needs_registration INTEGER NOT NULL, needs_commitment INTEGER NOT NULL,
  expired INTEGER NOT NULL DEFAULT 0);
CREATE TABLE attendees (
  activity_id TEXT NOT NULL REFERENCES activities(id) ON DELETE CASCADE,
  phone TEXT NOT NULL, country_code TEXT NOT NULL, name TEXT NOT NULL,
  registration_code TEXT NOT NULL, commitment_code TEXT NOT NULL,
  registered INTEGER NOT NULL DEFAULT 0, signed INTEGER NOT NULL DEFAULT 0,
  registration_page TEXT NOT NULL UNIQUE, commitment_page TEXT NOT NULL UNIQUE,
  signature_id TEXT NOT NULL,
  PRIMARY KEY (activity_id, country_code, phone));
)SQL";
} // namespace

bool PlatformStore::open(const QString& dataDir, bool reset, QString* error)
{
    folder = dataDir;
    if (!QDir().mkpath(dataDir)) {
        *error = QStringLiteral("cannot create the data folder ") + dataDir;
        return false;
    }
    QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path = QDir(dataDir).filePath(QStringLiteral("platform.sqlite3"));
    std::lock_guard<std::recursive_mutex> lock(mutex);
    bool fresh = reset || !QFile::exists(path);
    if (!fresh) {
        if (!db.open(path, error))
            return false;
        // The file must be open to learn its schema number; a stored "2", for example, differs
        // from "3" and sends it down the fresh path.
        const SqliteDb::Row r = db.first(QStringLiteral("SELECT value FROM settings WHERE key='schema'"));
        if (r.value(QStringLiteral("value")).toString() != schemaVersion) {
            PlatformLog::line(QStringLiteral("data file is from another version; seeding a new one"));
            fresh = true;
        }
    }
    if (fresh) {
        // The connection is closed before its files go. The -wal and -shm companions must go too,
        // since SQLite could otherwise apply an old log to the new database.
        db.close();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        if (!db.open(path, error))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!createSchema()) {
            *error = QStringLiteral("cannot create the tables: ") + db.lastError();
            return false;
        }
        PlatformSeed::seed(db);
        PlatformLog::line(QStringLiteral("seeded demo data into ") + path);
    }
    // Runs on every successful open, for a reused file as well as a newly seeded one.
    PlatformSeed::moveDemoMeetingsToToday(db);
    return true;
}

bool PlatformStore::reseed()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    QString error;
    // open assigns to folder, so it gets a copy and not a reference to the member it overwrites.
    QString dir = folder;
    db.close();
    return open(dir, true, &error);
}

bool PlatformStore::createSchema()
{
    if (!db.script(QString::fromUtf8(schemaSql)))
        return false;
    // Stores the number that the next open compares; anything but one inserted row counts as
    // failure.
    return db.run(QStringLiteral("INSERT INTO settings(key, value) VALUES ('schema', ?)"), {schemaVersion}) ==
           1;
}

// An absent key reads as an empty string, just like a stored empty value.
QString PlatformStore::setting(const QString& key)
{
    return locked([&](SqliteDb& d) {
        return d.first(QStringLiteral("SELECT value FROM settings WHERE key=?"), {key})
            .value(QStringLiteral("value"))
            .toString();
    });
}

// The primary key on settings turns a second write of the same key into an update. Like setting,
// this may be called inside a locked callback, because the mutex is recursive.
void PlatformStore::setSetting(const QString& key, const QString& value)
{
    locked([&](SqliteDb& d) {
        d.run(QStringLiteral("INSERT INTO settings(key, value) VALUES (?, ?) "
                             "ON CONFLICT(key) DO UPDATE SET value=excluded.value"),
              {key, value});
    });
}
