#pragma once

#include "sqlitedb.h"

#include <QString>

#include <mutex>

// The simulator's state: one SQLite file in the data folder behind one lock, so that
// requests on the server's threads never see each other's half-done changes.
class PlatformStore {
public:
    // Opens (creating and seeding when new, outdated or reset) the database in dataDir.
    bool open(const QString& dataDir, bool reset, QString* error);
    // Drops everything and seeds the demo data again.
    bool reseed();

    template <typename F> auto locked(F&& f)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return f(db);
    }

    QString setting(const QString& key);
    void setSetting(const QString& key, const QString& value);
    QString dataDir() const { return folder; }

private:
    bool createSchema();

    std::recursive_mutex mutex;
    SqliteDb db;
    QString folder;
    QString path;
};
