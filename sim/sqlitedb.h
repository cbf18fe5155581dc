#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

struct sqlite3;

// A thin wrapper of one SQLite connection. Every value reaches SQL as a bound
// parameter, never inside the statement text. Not thread-safe by itself: the store
// serialises all use of it.
class SqliteDb {
public:
    using Row = QHash<QString, QVariant>;

    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    bool open(const QString& path, QString* error);
    void close();
    bool isOpen() const { return db != nullptr; }

    // Runs a script of statements without parameters (schema).
    bool script(const QString& sql);
    // Runs one statement; returns the number of changed rows, or -1 on error.
    int run(const QString& sql, const QVariantList& args = {});
    std::vector<Row> query(const QString& sql, const QVariantList& args = {});
    Row first(const QString& sql, const QVariantList& args = {});
    QString lastError() const { return error; }

private:
    struct Statement;
    bool prepare(const QString& sql, const QVariantList& args, Statement& st);

    sqlite3* db = nullptr;
    QString error;
};
