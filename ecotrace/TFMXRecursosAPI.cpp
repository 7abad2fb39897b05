/*
 * Turns the name of an integration operation into the service path stored for it in the database.
 * The lookup statement is built once, in the constructor, so a later setNOMEAPI() does not alter
 * it. Each public operation passes a fixed resource name to RetornaRecurso(), which runs the
 * statement on the session chosen by sessao() and keeps the row's id until the next lookup.
 */
#include "TFMXRecursosAPI.h"

#include "NamedDatabase.h"
#include "base/Error.h"
#include "db/Query.h"

namespace ecotrace {

namespace {

// The API name comes from the calling code; it is written into the statement as
// a string literal, its quotes doubled, and the id as a number. The resource name
// is bound.
QString buscaRecursoSql(const QString &nomeApi, qint32 idApi)
{
    QString literal = nomeApi;
    // Doubled before the outer quotes are added, or those would be doubled too: D'Or becomes
    // 'D''Or'.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
    const QString id = QString::number(idApi);
    const QString colunas = QStringLiteral(
        "SELECT R.ID_INTEGRACAO_RECURSO, A.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE "
        "FROM ZAMPO_MAT.INTEGRACAO_RECURSO R "
        "INNER JOIN ZAMPO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API ");
    // With id 7 the first half of the UNION tests 7 = 0 and is empty, so only API 7 can match;
    // with id 0 that test holds and the name selects the API.
    return colunas + QStringLiteral("WHERE UPPER(A.NOME) = UPPER(") + literal + QStringLiteral(") AND ") +
           id + QStringLiteral(" = 0 AND R.NOME_RECURSO = :NOME_RECURSO ") + QStringLiteral("UNION ") +
           colunas + QStringLiteral("WHERE A.ID_INTEGRACAO_API = ") + id +
           QStringLiteral(" AND R.NOME_RECURSO = :NOME_RECURSO");
}

} // namespace

TFMXRecursosAPI::TFMXRecursosAPI(db::Connection &ASQLConnection, const QString &ANomeAPI, qint32 AIDAPI)
    : FSQLConnection(&ASQLConnection), FBuscaRecursoSQL(buscaRecursoSql(ANomeAPI, AIDAPI)), FIsDBX(true),
      FNOMEAPI(ANomeAPI)
{
}

TFMXRecursosAPI::TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, qint32 AIDAPI)
    : FBuscaRecursoSQL(buscaRecursoSql(ANomeAPI, AIDAPI)), FDBNAME(ADBNAME), FNOMEAPI(ANomeAPI)
{
}

TFMXRecursosAPI::~TFMXRecursosAPI() = default;

db::Connection &TFMXRecursosAPI::sessao()
{
    if (FIsDBX && FSQLConnection)
        return *FSQLConnection;
    // Once open the session is reused, so setDBNAME() has an effect only before the first lookup.
    if (!FBuscaRecurso)
        FBuscaRecurso = openNamedDatabase(FDBNAME);
    return *FBuscaRecurso;
}

QString TFMXRecursosAPI::RetornaRecurso(const QString &nomeRecurso)
{
    QString caminho;
    // Cleared first, so that a lookup without a row leaves 0 and not an earlier id.
    FULTIMOIDINTEGRACAO = 0;
    db::Query q(sessao(), FBuscaRecursoSQL);
    q.bind(QStringLiteral("NOME_RECURSO"), db::Value(nomeRecurso));
    db::ResultSet rs = q.open();
    if (!rs.isEmpty()) {
        FULTIMOIDINTEGRACAO = rs.field(QStringLiteral("ID_INTEGRACAO_RECURSO")).toInt();
        caminho = rs.field(QStringLiteral("STORED_PROCEDURE")).toText().trimmed();
    }
    // Reached with no row or with a blank path; in the second case the row's id is already stored.
    if (caminho.isEmpty())
        throw db::Error(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(nomeRecurso));
    return caminho;
}

QString TFMXRecursosAPI::EnviaCorrelacionamentoAbate()
{
    return RetornaRecurso(QStringLiteral("EnviaCorrelacionamentoAbate"));
}

QString TFMXRecursosAPI::EnviaClassificacaoAbate()
{
    return RetornaRecurso(QStringLiteral("EnviaClassificacaoAbate"));
}

QString TFMXRecursosAPI::SolicitaCodigoBarras()
{
    return RetornaRecurso(QStringLiteral("SolicitaCodigoBarras"));
}

QString TFMXRecursosAPI::AtualizaPesoResgate()
{
    return RetornaRecurso(QStringLiteral("AtualizaPesoResgate"));
}

QString TFMXRecursosAPI::AtualizaPeso()
{
    return RetornaRecurso(QStringLiteral("AtualizaPeso"));
}

QString TFMXRecursosAPI::EscalaAbate()
{
    return RetornaRecurso(QStringLiteral("EscalaAbate"));
}

QString TFMXRecursosAPI::CancelaPeso()
{
    return RetornaRecurso(QStringLiteral("CancelaPeso"));
}

QString TFMXRecursosAPI::CancelaPesoMorto()
{
    return RetornaRecurso(QStringLiteral("CancelaPesoMorto"));
}

QString TFMXRecursosAPI::ConsultaSequencialIA()
{
    // The resource name has no IA suffix, unlike the method.
    return RetornaRecurso(QStringLiteral("ConsultaSequencial"));
}

} // namespace ecotrace
