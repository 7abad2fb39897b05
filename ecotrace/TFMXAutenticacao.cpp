/*
 * Reads the company's tax number and the API's credentials from the database and cuts host and
 * port from the base URL. Both constructors call carrega first, because the URL it loads is what
 * the hostPorta functions split; they differ in who owns the session and in how that split treats
 * unusual URLs. The setters change the stored values only and do not read the tables again.
 */
#include "TFMXAutenticacao.h"

#include "NamedDatabase.h"
#include "base/Error.h"
#include "db/Query.h"

namespace ecotrace {

namespace {

// What follows the first "//" of a URL; a URL without it loses its first character.
QString aposBarras(const QString &url)
{
    const qsizetype barras = url.indexOf(QStringLiteral("//"));
    return url.mid(barras < 0 ? 1 : barras + 2);
}

} // namespace

TFMXAutenticacao::HostPorta TFMXAutenticacao::hostPortaConexao(const QString &url)
{
    const QString resto = aposBarras(url);
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos < 0)
        return {resto, {}};
    return {resto.left(doisPontos), resto.mid(doisPontos + 1, 10)};
}

// Unlike hostPortaConexao, refuses a blank URL, and without a colon leaves the host empty and puts
// up to ten characters of the rest in the port.
TFMXAutenticacao::HostPorta TFMXAutenticacao::hostPortaBancoNomeado(const QString &url)
{
    if (url.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    const QString resto = aposBarras(url);
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos < 0)
        return {{}, resto.left(10)};
    return {resto.left(doisPontos), resto.mid(doisPontos + 1, 10)};
}

// Keeps a pointer to the caller's connection, which must outlive any use of SQLCONNECTION().
TFMXAutenticacao::TFMXAutenticacao(db::Connection &ASQLConnection, qint32 ACodigoEmpresa,
                                   const QString &ANomeAPI, qint32 AIDAPI)
{
    carrega(ASQLConnection, ACodigoEmpresa, ANomeAPI, AIDAPI);
    const HostPorta hp = hostPortaConexao(FBASEURL);
    FHOST = hp.host;
    FPORTA = hp.porta;
    FSQLConnection = &ASQLConnection;
    FIsDBX = true;
}

TFMXAutenticacao::TFMXAutenticacao(const QString &ADBNAME, qint32 ACodigoEmpresa, const QString &ANomeAPI,
                                   qint32 AIDAPI)
{
    {
        // The inner block closes the session before the URL is examined, so no session is left
        // open when a blank URL raises an error.
        const std::unique_ptr<db::Connection> sessao = openNamedDatabase(ADBNAME);
        carrega(*sessao, ACodigoEmpresa, ANomeAPI, AIDAPI);
    }
    const HostPorta hp = hostPortaBancoNomeado(FBASEURL);
    FHOST = hp.host;
    FPORTA = hp.porta;
    FDBNAME = ADBNAME;
    FIsDBX = false;
}

void TFMXAutenticacao::carrega(db::Connection &c, qint32 codigoEmpresa, const QString &nomeApi, qint32 idApi)
{
    {
        db::Query q(
            c, QStringLiteral("SELECT CGC FROM ZAMPO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.bind(QStringLiteral("CODIGO_EMPRESA"), db::Value(codigoEmpresa));
        const db::ResultSet rs = q.open();
        QString cnpj = rs.field(QStringLiteral("CGC")).toText();
        // "00.000.000/0001-00" becomes "00000000000100".
        cnpj.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        FCNPJ = cnpj;
    }
    // The id switches between the branches. With id 0 the first one is active and searches by
    // name; with id 5 the test 5 = 0 turns it off and only the row with id 5 can match. Just the
    // stored name is upper-cased, so nomeApi must already be in capitals.
    db::Query q(c, QStringLiteral("SELECT USUARIO, SENHA, URL FROM ZAMPO_MAT.INTEGRACAO_API "
                                  "WHERE UPPER(NOME) = :NOME AND :ID_INTEGRACAO_API = 0 "
                                  "UNION "
                                  "SELECT USUARIO, SENHA, URL FROM ZAMPO_MAT.INTEGRACAO_API "
                                  "WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
    q.bind(QStringLiteral("NOME"), db::Value(nomeApi));
    q.bind(QStringLiteral("ID_INTEGRACAO_API"), db::Value(idApi));
    const db::ResultSet rs = q.open();
    FEMAIL = rs.field(QStringLiteral("USUARIO")).toText();
    FSENHA = rs.field(QStringLiteral("SENHA")).toText();
    FBASEURL = rs.field(QStringLiteral("URL")).toText();
}

// Name and connection exclude each other, so setting one clears the other. An equal value returns
// early and leaves the binding as it is.
void TFMXAutenticacao::setDBNAME(const QString &value)
{
    if (value == FDBNAME)
        return;
    FDBNAME = value;
    FSQLConnection = nullptr;
    FIsDBX = false;
}

// A null connection leaves the object with neither binding, and IsDBX() is then false.
void TFMXAutenticacao::setSQLCONNECTION(db::Connection *value)
{
    if (value == FSQLConnection)
        return;
    FSQLConnection = value;
    FDBNAME.clear();
    FIsDBX = value != nullptr;
}

} // namespace ecotrace
