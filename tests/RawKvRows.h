/*
 * Opens the database file on a read-only SQLite connection of its own and copies the rows into a
 * hash by key. A failed open or prepare gives an empty hash, just as an empty table does.
 */
#pragma once

// Reads the kv table straight from the file, bypassing the store, so tests see what was really
// committed.

#include <QHash>
#include <QString>

#include <sqlite3.h>

struct RawKvRow {
    QString type;
    QString value;
};

inline QHash<QString, RawKvRow> readRawKvRows(const QString &path)
{
    QHash<QString, RawKvRow> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        // A failed open can still leave a handle, which has to be closed as well.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr)
        == SQLITE_OK) {
        auto text = [stmt](int column) {
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                sqlite3_column_bytes(stmt, column));
        };
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows.insert(text(0), { text(1), text(2) });
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one;
    // finalizing null does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}
