#pragma once
// A training station: the control point on a scratch copy of the plant's
// database (ScratchCopy.h), so that nothing a trainee does reaches the plant's
// database, its label printer or the EcoTrace service:
//  - the copy is made when the station starts and removed when it ends;
//  - the copy's integrations point at the built-in EcoTrace
//    (FakeEcoTraceService.h), with made-up credentials;
//  - every screen opened on the station gets the banner, the virtual readers
//    panel, the label window instead of the printer and, at its end, the
//    summary (TrainingSession.h).
// A station is asked for by the host (zampo-host --training sets
// ZAMPO_TRAINING=1, and so may the desktop that loads the plug-in); once a
// process is a training station it stays one until the library is released.
// User-interface thread only.

#include "FakeEcoTraceService.h"

#include <QTemporaryDir>
#include <memory>

namespace db {
class Connection;
}
namespace controlpoint {
class TF_PontoControleRastreabilidade1;
}

namespace training {

class TrainingSession;

// The host asked for a training station.
bool requestedByHost();
// The plant marked this workstation as a training station for the connection's
// company (ESTACAO_TREINAMENTO = 1 in its parameters). False when it cannot tell.
bool markedInDatabase(db::Connection &c);

class Station
{
public:
    // Copies the database the connection text names; nothing but reading it.
    static std::unique_ptr<Station> copyOf(const QString &serverText, const QString &user,
                                           const QString &password);
    // Moves an open connection from the plant's database to a copy of it, with
    // the same company. On failure the connection is back on the plant's
    // database, and the error is raised.
    static std::unique_ptr<Station> switchConnection(db::Connection &c);
    ~Station();
    Station(const Station &) = delete;
    Station &operator=(const Station &) = delete;

    // The copy's "SERVER NAME".
    QString database() const { return m_database; }
    // Once the connection is open on the copy: the integrations go to the built-in service.
    void prepare(db::Connection &copy);
    // Adds the training tools to a screen just created (before it is shown).
    TrainingSession *attach(controlpoint::TF_PontoControleRastreabilidade1 &tela);

    FakeEcoTraceService &ecotrace() { return m_ecotrace; }
    // Where the labels "printed" on the station go.
    QString labelFile() const;

private:
    Station() = default;
    QTemporaryDir m_dir;
    QString m_database;
    FakeEcoTraceService m_ecotrace;
};

} // namespace training
