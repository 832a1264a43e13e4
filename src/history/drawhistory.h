// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"
#include "host.h"
#include "wentout.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

// A failure of the history file. Unreadable files (not SQLite, damaged, of a newer schema) are left
// as they are; the user may set them aside. Unavailable ones could not be opened or written; busy ones
// are locked by another program for longer than an action waits.
class HistoryError : public TavloError
{
public:
    enum class Kind
    {
        Unavailable,
        Unreadable,
        Busy
    };
    HistoryError(Kind kind, const QString& description);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// One kept draw as the list of past draws shows it.
struct DrawSummary
{
    qint64 id = 0;
    QDateTime taken;
    int count = 0;
    WentOutWays wentOut;
    QStringList firstGroup; // the names in group 1, blank places left out
};

// One kept draw with its groups.
struct StoredDraw
{
    qint64 id = 0;
    QDateTime taken;
    int count = 0;
    WentOutWays wentOut;
    GroupTable groups;
    // Where the draw came from, when it came straight from a shuffle: the participant list as it stood
    // before, the shuffle's seed and the reordering's (none when there was none). With these the draw
    // can be made again.
    QStringList drawnFrom;
    std::optional<quint64> shuffleSeed;
    std::optional<quint64> reorderSeed;

    // The participants in the draw's order, blank places left out.
    QStringList participants() const;
};

// The participant list as it stood when the main window last closed.
struct ExitList
{
    QDateTime taken;
    QStringList names;
};

// The draws of the last runs, in an SQLite file: one transaction a draw, the newest 1,000 kept. The
// file is opened on first use; every failure is raised as HistoryError.
class DrawHistory
{
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int Keep = 1000;
    // 2: seeds and the list drawn from, kept with each draw; the index of who took part in which draw.
    static constexpr int SchemaVersion = 2;
    // How long a statement waits for another program's lock: short, since every action of the
    // windows may touch the history.
    static constexpr int BusyTimeoutMs = 200;

    // $XDG_DATA_HOME/tavlo/history.sqlite.
    static QString defaultPath();
    static QDateTime systemTime();

    explicit DrawHistory(QString path, Clock clock = &DrawHistory::systemTime);
    ~DrawHistory();
    DrawHistory(const DrawHistory&) = delete;
    DrawHistory& operator=(const DrawHistory&) = delete;

    const QString& path() const { return m_path; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Keeps the draw unless the newest kept one shows the same groups; returns the id it is kept under.
    // origin's groups and count are ignored; its seeds and list are kept with the draw.
    qint64 record(const GroupTable& groups, int count, const StoredDraw& origin = {});
    // Adds a way the draw went out.
    void markWentOut(qint64 id, WentOut how);
    // Every kept draw, newest first.
    QList<DrawSummary> summaries();
    std::optional<StoredDraw> load(qint64 id);
    std::optional<StoredDraw> newest();
    // The newest draws, at most limit, newest first, that went out and in which at least one of the
    // names took part; when there is none, the newest draw if one of the names took part in it. Found
    // through the index of who took part in which draw that went out, never by reading the kept draws.
    QList<StoredDraw> season(const QStringList& names, int limit);
    void remove(qint64 id);
    // Keeps names as the list at exit in place of the one kept before; an empty list keeps none, so
    // that the newest draw is what comes back next.
    void keepExitList(const QStringList& names);
    // The list kept at exit, or nothing when none is kept.
    std::optional<ExitList> exitList();
    // Closes the file and renames it (with its journal files) to a free name beside it, which it
    // returns; the next use starts an empty history.
    QString setAside();

private:
    void open();
    void close();
    void createSchema();
    void migrateFrom1();
    void indexPeople(qint64 draw, const QStringList& names);
    // The newest draws that went out (at most limit) in which any of the names took part.
    QList<qint64> drawsSharing(const QStringList& names, int limit);
    // The same by reading every draw that went out, for a file without the index.
    QList<qint64> scanSharing(const QStringList& names, int limit);
    bool hasExitTable();
    void addExitTable();
    [[noreturn]] void fail(const class QSqlError& error);
    // Runs each statement in turn; the first that fails is raised.
    template <std::size_t N> void runStatements(class QSqlQuery& q, const char* const (&statements)[N]);
    std::optional<StoredDraw> loadWhere(const QString& condition, qint64 id);

    QString m_path;
    Clock m_clock;
    QString m_connection;
    bool m_open = false;
    bool m_stale = false;            // a failure left the connection in doubt
    bool m_legacy = false;           // a read-only file of the first version: read as it is, searched by a scan
    QHash<QString, qint64> m_people; // the index's ids of people, once read
    bool m_peopleRead = false;
};
