/*
 * Builds a training station: a temporary folder with a scratch copy of the plant's database, and a
 * connection moved onto it. switchConnection() makes the copy through copyOf(), reopens the
 * connection there and has prepare() point the copy's integrations at the built-in service; if any
 * step after the copy fails, it points the connection back. attach() then adds a TrainingSession
 * to each screen, and that session uses the station's label file and service.
 */
#include "TrainingStation.h"

#include "ScratchCopy.h"
#include "TrainingSession.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Connection.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QUrl>

namespace training {

namespace {

const QString kUsuarioTreino = QStringLiteral("treinamento@estacao.local");
const QString kSenhaTreino = QStringLiteral("treinamento");

} // namespace

bool requestedByHost()
{
    // Unset, empty, "0", "no", "nao" and "off" mean no, whatever their case or surrounding spaces;
    // other text means yes.
    const QByteArray value = qgetenv("ZAMPO_TRAINING").trimmed().toLower();
    return !value.isEmpty() && value != "0" && value != "no" && value != "nao" && value != "off";
}

bool markedInDatabase(db::Connection &c)
{
    try {
        db::Query q(c, QStringLiteral("SELECT ESTACAO_TREINAMENTO FROM ZAMPO_PCP.PARAMETRO_BALANCA "
                                      " WHERE ESTACAO = :ESTACAO AND CODIGO_EMPRESA = :EMPRESA"));
        q.bind(QStringLiteral("ESTACAO"), db::Value(db::NomeEstacao(db::VarianteNomeEstacao::A)));
        q.bind(QStringLiteral("EMPRESA"), db::Value(static_cast<qint64>(db::EmpresaAtual(c).toDouble())));
        const db::ResultSet r = q.open();
        // A workstation without a parameter row for this company counts as not marked, the same as
        // a database error.
        return !r.isEmpty() && r.field(0).toDouble() == 1;
    } catch (const db::Error &) {
        return false;
    }
}

std::unique_ptr<Station> Station::switchConnection(db::Connection &c)
{
    // Company, database, user and password are read before the connection is closed: the copy
    // needs them, and so does the way back. A failure in copyOf() leaves the connection untouched.
    const double empresa = db::EmpresaAtual(c).toDouble();
    const QString database = c.databaseText();
    const QString user = c.userName();
    const QString password = c.password();
    std::unique_ptr<Station> station = copyOf(database, user, password);
    c.close();
    try {
        c.setDatabase(station->database());
        c.setUserName(QString());
        c.setPassword(QString());
        c.open();
        db::setEmpresa(c, empresa);
        station->prepare(c);
    } catch (const std::exception &) {
        // Back on the plant's database; the failure on the copy is the one to report.
        c.close();
        c.setDatabase(database);
        c.setUserName(user);
        c.setPassword(password);
        try {
            c.open();
            db::setEmpresa(c, empresa);
        } catch (const std::exception &) {
        }
        // The inner handler has ended by now, so this raises the error from the copy, not one from
        // reopening the plant's database.
        throw;
    }
    return station;
}

std::unique_ptr<Station> Station::copyOf(const QString &serverText, const QString &user,
                                         const QString &password)
{
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<Station> station(new Station());
    if (!station->m_dir.isValid())
        throw db::Error(QStringLiteral("Treinamento: pasta temporária indisponível: ") +
                        station->m_dir.errorString());
    station->m_database =
        makeScratchCopy(serverText, user, password, station->m_dir.filePath(QStringLiteral("banco")));
    return station;
}

// Members go in reverse order of declaration: the built-in service ends first, and the temporary
// folder, with the copy and the label file, is removed last.
Station::~Station() = default;

QString Station::labelFile() const
{
    return m_dir.filePath(QStringLiteral("etiquetas.prn"));
}

void Station::prepare(db::Connection &copy)
{
    const QString url = m_ecotrace.url();
    db::Transaction transaction(copy);
    // There is no WHERE clause on purpose: every API row of the copy loses the plant's address and
    // credentials.
    db::Query apis(copy, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET URL = :URL, USUARIO = :USUARIO, "
                                        "SENHA = :SENHA"));
    // Without the service every call fails at once, as with an unreachable one.
    apis.bind(QStringLiteral("URL"), db::Value(url.isEmpty() ? QStringLiteral("http://127.0.0.1:9") : url));
    apis.bind(QStringLiteral("USUARIO"), db::Value(kUsuarioTreino));
    apis.bind(QStringLiteral("SENHA"), db::Value(kSenhaTreino));
    apis.exec();
    // A service path written as a whole address would bypass the API's URL.
    const db::ResultSet recursos =
        db::Query(copy,
                  QStringLiteral("SELECT ID_INTEGRACAO_RECURSO, STORED_PROCEDURE FROM "
                                 "ZAMPO_MAT.INTEGRACAO_RECURSO WHERE UPPER(STORED_PROCEDURE) LIKE 'HTTP%'"))
            .open();
    for (int i = 0; i < recursos.rowCount(); ++i) {
        // Only path and query are kept; scheme and host are dropped, so what remains is something
        // like "/v1/lote?id=5". An address without a path becomes "/".
        const QUrl endereco(recursos.at(i, 1).toText().trimmed());
        QString caminho = endereco.path(QUrl::FullyEncoded);
        if (endereco.hasQuery())
            caminho += QLatin1Char('?') + endereco.query(QUrl::FullyEncoded);
        db::Query update(copy,
                         QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = :CAMINHO "
                                        " WHERE ID_INTEGRACAO_RECURSO = :ID"));
        update.bind(QStringLiteral("CAMINHO"), db::Value(caminho.isEmpty() ? QStringLiteral("/") : caminho));
        update.bind(QStringLiteral("ID"), recursos.at(i, 0));
        update.exec();
    }
    transaction.commit();
}

TrainingSession *Station::attach(controlpoint::TF_PontoControleRastreabilidade1 &tela)
{
    // The screen owns the session, which keeps a reference to this station, so the station has to
    // outlive each screen it is attached to.
    return new TrainingSession(tela, *this);
}

} // namespace training
