// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "drawhistory.h"

#include "drawcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace {

// SQLite's primary result codes that mean the file itself cannot be read as a history.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;
const QByteArray SqliteHeader("SQLite format 3\0", 16);

// One row a participant of the list at exit, in the list's order; every row carries the time it was kept.
const QString ExitTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS exit_participants(place INTEGER PRIMARY KEY, taken INTEGER NOT NULL, "
                   "name TEXT NOT NULL)");

QString connectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tavlo-history-%1").arg(next++);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

HistoryError unavailable(const QString& path, const QString& detail = {})
{
    QString text =
        QStringLiteral("組合せの履歴 %1 を読み書きできません。フォルダーの書き込み権限と空き容量を確かめてください。")
            .arg(shown(path));
    if (!detail.isEmpty())
        text += QStringLiteral("（%1）").arg(detail);
    return HistoryError(HistoryError::Kind::Unavailable, text);
}

HistoryError damaged(const QString& path)
{
    return HistoryError(HistoryError::Kind::Unreadable,
                        QStringLiteral("組合せの履歴 %1 が壊れていて読めません。").arg(shown(path)));
}

HistoryError notSqlite(const QString& path)
{
    return HistoryError(
        HistoryError::Kind::Unreadable,
        QStringLiteral("%1 は組合せの履歴ではありません（SQLite のファイルではありません）。").arg(shown(path)));
}

HistoryError newer(const QString& path)
{
    return HistoryError(
        HistoryError::Kind::Unreadable,
        QStringLiteral("組合せの履歴 %1 は新しい版の Tavlo で作られたため読めません。").arg(shown(path)));
}

StoredDraw drawFrom(const QSqlQuery& q, const QString& path)
{
    StoredDraw draw;
    draw.id = q.value(0).toLongLong();
    draw.taken = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong());
    draw.count = q.value(2).toInt();
    draw.printed = q.value(3).toBool();
    std::optional<GroupTable> groups = DecodeGroups(q.value(4).toByteArray());
    if (!groups)
        throw damaged(path);
    draw.groups = std::move(*groups);
    // Nobody takes part under an empty name, so the count is the number of filled places.
    if (draw.count != int(draw.participants().size()))
        throw damaged(path);
    return draw;
}

// Rolls back unless committed, so that a failure in the middle leaves no half-written draw.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db)) { m_active = m_db.transaction(); }
    ~Transaction()
    {
        if (m_active)
            m_db.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool started() const { return m_active; }
    bool commit()
    {
        m_active = false;
        return m_db.commit();
    }

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace

HistoryError::HistoryError(Kind kind, const QString& description) : TavloError(description), m_kind(kind) {}

QStringList StoredDraw::participants() const
{
    QStringList names;
    for (const GroupRow& row : groups) {
        for (const QString& place : row.places) {
            if (!place.isEmpty())
                names.append(place);
        }
    }
    return names;
}

QString DrawHistory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavlo/history.sqlite");
}

QDateTime DrawHistory::systemTime()
{
    return QDateTime::currentDateTime();
}

DrawHistory::DrawHistory(QString path, Clock clock)
    : m_path(std::move(path)), m_clock(std::move(clock)), m_connection(connectionName())
{
}

DrawHistory::~DrawHistory()
{
    close();
}

void DrawHistory::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_stale = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void DrawHistory::fail(const QSqlError& error)
{
    // Closed at the next use, when no query of the failed operation refers to the connection any more.
    m_stale = true;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric && code == SqliteCorrupt)
        throw damaged(m_path);
    if (numeric && code == SqliteNotADatabase)
        throw notSqlite(m_path);
    throw unavailable(m_path, error.databaseText());
}

void DrawHistory::open()
{
    if (m_open && m_stale)
        close();
    if (m_open)
        return;
    const QFileInfo info(m_path);
    if (info.exists()) {
        if (!info.isFile())
            throw unavailable(m_path);
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw unavailable(m_path, file.errorString());
        // Looked at before SQLite opens it, so that a foreign file is never touched.
        const QByteArray header = file.read(SqliteHeader.size());
        if (!header.isEmpty() && header != SqliteHeader)
            throw notSqlite(m_path);
    } else if (!QDir().mkpath(info.absolutePath())) {
        throw unavailable(m_path);
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        m_open = true;
        if (!db.open())
            fail(db.lastError());
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        fail(q.lastError());
    const int version = q.value(0).toInt();
    q.finish();
    if (version > SchemaVersion) {
        q = QSqlQuery();
        db = QSqlDatabase();
        close();
        throw newer(m_path);
    }
    // A read-only file keeps its journal mode and can still be read.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.finish();
    if (version < SchemaVersion)
        createSchema();
    else
        addExitTable();
}

bool DrawHistory::hasExitTable()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'exit_participants'")))
        fail(q.lastError());
    return q.next();
}

void DrawHistory::addExitTable()
{
    // The table came after the schema's first version without changing it, so that earlier releases
    // still read this file. A file that cannot take it now (read-only, busy) still serves its draws.
    if (hasExitTable())
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(ExitTable);
}

void DrawHistory::createSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction work(db);
    if (!work.started())
        fail(db.lastError());
    QSqlQuery q(db);
    // The groups sit in a table of their own, so that listing the draws reads none of them.
    const char* const statements[] = {
        ("CREATE TABLE IF NOT EXISTS draws(id INTEGER PRIMARY KEY, taken INTEGER NOT NULL, "
         "participants INTEGER NOT NULL, printed INTEGER NOT NULL DEFAULT 0, first_group BLOB NOT NULL)"),
        "CREATE TABLE IF NOT EXISTS draw_groups(draw INTEGER PRIMARY KEY, groups BLOB NOT NULL)",
        "PRAGMA user_version = 1",
    };
    for (const char* statement : statements) {
        if (!q.exec(QString::fromLatin1(statement)))
            fail(q.lastError());
    }
    if (!q.exec(ExitTable))
        fail(q.lastError());
    if (!work.commit())
        fail(db.lastError());
}

qint64 DrawHistory::record(const GroupTable& groups, int count)
{
    open();
    const QByteArray blob = EncodeGroups(groups);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction work(db);
    if (!work.started())
        fail(db.lastError());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT d.id, d.participants, g.groups FROM draws d JOIN draw_groups g ON g.draw = d.id "
                               "ORDER BY d.id DESC LIMIT 1")))
        fail(q.lastError());
    if (q.next() && q.value(1).toInt() == count && q.value(2).toByteArray() == blob)
        return q.value(0).toLongLong();
    q.finish();

    const QByteArray first = EncodeGroups(groups.mid(0, 1));
    q.prepare(QStringLiteral("INSERT INTO draws(taken, participants, printed, first_group) VALUES(?, ?, 0, ?)"));
    q.addBindValue(m_clock().toMSecsSinceEpoch());
    q.addBindValue(count);
    q.addBindValue(first);
    if (!q.exec())
        fail(q.lastError());
    const qint64 id = q.lastInsertId().toLongLong();
    q.prepare(QStringLiteral("INSERT INTO draw_groups(draw, groups) VALUES(?, ?)"));
    q.addBindValue(id);
    q.addBindValue(blob);
    if (!q.exec())
        fail(q.lastError());
    const QString beyond = QStringLiteral("(SELECT id FROM draws ORDER BY id DESC LIMIT -1 OFFSET %1)").arg(Keep);
    if (!q.exec(QStringLiteral("DELETE FROM draw_groups WHERE draw IN ") + beyond) ||
        !q.exec(QStringLiteral("DELETE FROM draws WHERE id IN ") + beyond))
        fail(q.lastError());
    if (!work.commit())
        fail(db.lastError());
    return id;
}

void DrawHistory::markPrinted(qint64 id)
{
    open();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE draws SET printed = 1 WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        fail(q.lastError());
}

QList<DrawSummary> DrawHistory::summaries()
{
    open();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, taken, participants, printed, first_group FROM draws ORDER BY id DESC")))
        fail(q.lastError());
    QList<DrawSummary> list;
    while (q.next()) {
        DrawSummary summary;
        summary.id = q.value(0).toLongLong();
        summary.taken = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong());
        summary.count = q.value(2).toInt();
        summary.printed = q.value(3).toBool();
        const bool whole = VisitPlaces(q.value(4).toByteArray(), [&](QStringView name) {
            summary.firstGroup.append(name.toString());
            return true;
        });
        if (!whole)
            throw damaged(m_path);
        list.append(std::move(summary));
    }
    if (q.lastError().isValid())
        fail(q.lastError());
    return list;
}

std::optional<StoredDraw> DrawHistory::loadWhere(const QString& condition, qint64 id)
{
    open();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT d.id, d.taken, d.participants, d.printed, g.groups FROM draws d "
                             "JOIN draw_groups g ON g.draw = d.id ") +
              condition + QStringLiteral(" ORDER BY d.id DESC LIMIT 1"));
    if (!condition.isEmpty())
        q.addBindValue(id);
    if (!q.exec())
        fail(q.lastError());
    if (!q.next()) {
        if (q.lastError().isValid())
            fail(q.lastError());
        return std::nullopt;
    }
    return drawFrom(q, m_path);
}

std::optional<StoredDraw> DrawHistory::load(qint64 id)
{
    return loadWhere(QStringLiteral("WHERE d.id = ?"), id);
}

std::optional<StoredDraw> DrawHistory::newest()
{
    return loadWhere({}, 0);
}

std::optional<StoredDraw> DrawHistory::newestSharing(const QStringList& names)
{
    open();
    QSet<QStringView> today;
    today.reserve(names.size());
    for (const QString& name : names)
        today.insert(name);
    std::optional<qint64> found;
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT draw, groups FROM draw_groups ORDER BY draw DESC")))
            fail(q.lastError());
        while (!found && q.next()) {
            bool shares = false;
            const bool whole = VisitPlaces(q.value(1).toByteArray(), [&](QStringView name) {
                shares = today.contains(name);
                return !shares;
            });
            if (!whole)
                throw damaged(m_path);
            if (shares)
                found = q.value(0).toLongLong();
        }
        if (q.lastError().isValid())
            fail(q.lastError());
    }
    if (!found)
        return std::nullopt;
    return load(*found);
}

void DrawHistory::remove(qint64 id)
{
    open();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction work(db);
    if (!work.started())
        fail(db.lastError());
    QSqlQuery q(db);
    for (const QString& statement :
         {QStringLiteral("DELETE FROM draw_groups WHERE draw = ?"), QStringLiteral("DELETE FROM draws WHERE id = ?")}) {
        q.prepare(statement);
        q.addBindValue(id);
        if (!q.exec())
            fail(q.lastError());
    }
    if (!work.commit())
        fail(db.lastError());
}

void DrawHistory::keepExitList(const QStringList& names)
{
    open();
    // Nothing kept and nothing to keep: the file is not written at all.
    if (names.isEmpty() && !exitList())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction work(db);
    if (!work.started())
        fail(db.lastError());
    QSqlQuery q(db);
    // Also here, for a file that could not take the table when it was opened.
    if (!q.exec(ExitTable) || !q.exec(QStringLiteral("DELETE FROM exit_participants")))
        fail(q.lastError());
    if (!names.isEmpty()) {
        const qint64 taken = m_clock().toMSecsSinceEpoch();
        q.prepare(QStringLiteral("INSERT INTO exit_participants(place, taken, name) VALUES(?, ?, ?)"));
        for (qsizetype place = 0; place < names.size(); ++place) {
            q.bindValue(0, qint64(place));
            q.bindValue(1, taken);
            q.bindValue(2, names.at(place));
            if (!q.exec())
                fail(q.lastError());
        }
    }
    if (!work.commit())
        fail(db.lastError());
}

std::optional<ExitList> DrawHistory::exitList()
{
    open();
    if (!hasExitTable())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT taken, name FROM exit_participants ORDER BY place")))
        fail(q.lastError());
    ExitList list;
    while (q.next()) {
        if (list.names.isEmpty())
            list.taken = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong());
        list.names.append(q.value(1).toString());
    }
    if (q.lastError().isValid())
        fail(q.lastError());
    if (list.names.isEmpty())
        return std::nullopt;
    return list;
}

QString DrawHistory::setAside()
{
    close();
    QString target = m_path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".bad%1").arg(n);
    if (!QFile::rename(m_path, target))
        throw unavailable(m_path);
    // A journal left beside a new file would be played into it.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, target + suffix);
    }
    return target;
}
