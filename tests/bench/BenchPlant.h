#pragma once
// The plants the benchmark programs measure on. A plant with a large history
// (millions of DIAs or registrations) takes a minute or more to generate, so
// each is built once and kept between runs, and every run works on a copy of it:
//
// - embedded database (the default): the plant is kept in the folder
//   /tmp/zampo-bench-plant-<key>, and each run copies its files;
// - PostgreSQL server, when ZAMPO_BENCH_PG holds the connection text of a login
//   that may create databases: the plant is kept in the database
//   zampo_bench_<key> (built from the embedded plant with the schema tool and
//   copyFolderToServer, then analysed), and each run works on a database
//   created from it as a template and dropped at the end. With
//   ZAMPO_BENCH_DELAY_US set as well, the copy is reached through a proxy on
//   127.0.0.1 that delays every packet by that many microseconds and counts
//   the round trips (DelayProxy.h): a network between workstation and server.
//
// The key follows the options, the generator's version below and every schema
// script the library carries, so that a changed schema or plant is built anew;
// a kept plant that fails the schema check is built anew as well. One
// benchmark program at a time builds a given plant. Main thread.

#include "db/Connection.h"
#include "db/demo/DemoPlant.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace bench {

// Before the application starts: the offscreen platform unless one is chosen,
// and the workstation the plants are built for (ESTACAO-TESTE, whatever the
// session's ClientName says).
void setUpProcess();

// Raised when the plant generator changes what it writes, so that kept plants go.
constexpr int kVersaoPlanta = 2;

// Whether ZAMPO_BENCH_PG selects the server; "postgres" or "sqlite" for the reports.
bool onServer();
QString backendName();

// The delaying proxy every connection to the copy goes through, or none (no
// ZAMPO_BENCH_DELAY_US, or the embedded database).
class DelayProxy;
DelayProxy *delayProxy();
// Round trips to the server so far, counted by the proxy; -1 without one.
qint64 roundTrips();
// After a benchmark's loop: its round trips per iteration since `before` (what
// roundTrips() said before the loop) as the counter "round_trips"; nothing
// without a proxy.
void reportRoundTrips(benchmark::State &state, qint64 before);
// Runs `action` listing on standard error every statement `connection` sends,
// as sent, with the round trips counted so far (ZAMPO_BENCH_STATEMENTS).
void listStatements(db::Connection &connection, const std::function<void()> &action);

// The plant every benchmark starts from: the demo plant of 15/12/2026 for the
// workstation ESTACAO-TESTE, without history (callers add diasExtras or registrosExtras).
demo::Options plantOptions();

// A working copy of the kept plant built with `options` (built first when missing).
class BenchPlant
{
public:
    explicit BenchPlant(const demo::Options &options);
    ~BenchPlant();
    BenchPlant(const BenchPlant &) = delete;
    BenchPlant &operator=(const BenchPlant &) = delete;

    // The "SERVER NAME" of the copy: a folder, or the server text naming its database.
    QString database() const { return m_database; }

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase; // on the server: the copy's database name
    QString m_database;
};

// Every commit of `connection` waits for the disk as the connection was opened
// (`asOpened`), or for nothing (embedded: PRAGMA synchronous = OFF on every
// schema; server: synchronous_commit = off for the session).
void setDiskSyncs(db::Connection &connection, bool asOpened);

} // namespace bench
