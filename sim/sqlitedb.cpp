/*
 * Runs SQL over one SQLite connection and gives the results back as Qt values. run() and query()
 * both go through prepare(), which compiles the text and binds the arguments to a Statement that
 * lives as long as the call; first() builds on query(). open() has to succeed before the others:
 * with no connection, prepare() and script() return false. A failed statement leaves its message
 * in the shared error string and in the log; a later success does not clear it, so look at
 * lastError() only after a failure.
 */
#include "sqlitedb.h"

#include <QVector>

#include "platformlog.h"

#include <sqlite3.h>

// Owns one prepared statement, so each return path of run() and query() releases it.
// sqlite3_finalize() accepts null, which covers a prepare() that produced no handle.
struct SqliteDb::Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

SqliteDb::~SqliteDb()
{
    close();
}

bool SqliteDb::open(const QString& path, QString* errorOut)
{
    // sqlite3_open_v2 overwrites db, so an earlier connection has to be released first.
    close();
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite normally hands out a handle even when opening fails: the message is read from it, and
    // only then may close() release it. A null db means the handle itself could not be allocated.
    if (rc != SQLITE_OK) {
        if (errorOut)
            *errorOut = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        close();
        return false;
    }
    // A statement that meets another connection's lock retries for up to 2000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db, 2000);
    // Foreign key enforcement belongs to the connection, not to the database file, so it is
    // switched on at each open.
    script(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
    return true;
}

void SqliteDb::close()
{
    if (db)
        sqlite3_close_v2(db);
    // The null pointer makes a repeated close() do nothing and turns isOpen() false.
    db = nullptr;
}

bool SqliteDb::script(const QString& sql)
{
    if (!db)
        return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(message ? message : "sqlite error");
        PlatformLog::line(QStringLiteral("database error: ") + error);
    }
    // SQLite allocated the message, so its own allocator frees it; null is fine here.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool SqliteDb::prepare(const QString& sql, const QVariantList& args, Statement& st)
{
    if (!db)
        return false;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &st.handle, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        PlatformLog::line(QStringLiteral("database error: ") + error);
        return false;
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& v = args.at(i);
        // SQLite counts parameters from 1, so args[0] goes to parameter 1.
        const int index = i + 1;
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(st.handle, index);
            continue;
        }
        switch (v.userType()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: sqlite3_bind_int64(st.handle, index, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(st.handle, index, v.toDouble()); break;
        default: {
            // Types not listed above are bound as text. SQLITE_TRANSIENT makes SQLite copy the
            // bytes, which is needed because this array is gone before the statement is stepped.
            const QByteArray bytes = v.toString().toUtf8();
            sqlite3_bind_text(st.handle, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        }
        }
    }
    return true;
}

int SqliteDb::run(const QString& sql, const QVariantList& args)
{
    Statement st;
    if (!prepare(sql, args, st))
        return -1;
    const int rc = sqlite3_step(st.handle);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        PlatformLog::line(QStringLiteral("database error: ") + error);
        return -1;
    }
    return sqlite3_changes(db);
}

std::vector<SqliteDb::Row> SqliteDb::query(const QString& sql, const QVariantList& args)
{
    std::vector<Row> rows;
    Statement st;
    if (!prepare(sql, args, st))
        return rows;
    // Named once per statement, not once per cell: long lists are many rows.
    QVector<QString> names;
    for (int c = 0, n = sqlite3_column_count(st.handle); c < n; ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(st.handle, c)));
    for (;;) {
        const int rc = sqlite3_step(st.handle);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            PlatformLog::line(QStringLiteral("database error: ") + error);
            break;
        }
        Row row;
        row.reserve(names.size());
        for (int c = 0; c < names.size(); ++c) {
            const QString& name = names.at(c);
            switch (sqlite3_column_type(st.handle, c)) {
            case SQLITE_INTEGER: row.insert(name, qlonglong(sqlite3_column_int64(st.handle, c))); break;
            case SQLITE_FLOAT: row.insert(name, sqlite3_column_double(st.handle, c)); break;
            case SQLITE_NULL: row.insert(name, QVariant()); break;
            default:
                row.insert(name,
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle, c)),
                                             sqlite3_column_bytes(st.handle, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

SqliteDb::Row SqliteDb::first(const QString& sql, const QVariantList& args)
{
    // The whole result is read before its first row is taken. An empty Row can mean no match or an
    // error.
    std::vector<Row> rows = query(sql, args);
    return rows.empty() ? Row() : rows.front();
}
