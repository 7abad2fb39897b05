/*
 * Fills a test database with the configuration a client run reads, and reads back the log which
 * that run leaves. The insert helpers each write rows over the connection they are given, and
 * preparaIntegracao groups them in one transaction that has to be committed before a client sends
 * anything. linhaCorrelacionamento then supplies the row to send, and kCorpoCorrelacionamento is
 * the JSON body expected from that row. Ids are chosen by the caller instead of the database, so
 * tests can compare them with constants.
 */
#pragma once
// Rows the EcoTrace tests need: a company, integration APIs with their
// resources, and the integration log read back.

#include "db/Connection.h"
#include "db/Query.h"

#include <QList>
#include <QString>

namespace ecotracetest {

inline void insereEmpresa(db::Connection &c, int codigo, const QString &cgc)
{
    db::Query q(c, QStringLiteral("INSERT INTO ZAMPO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
                                  "VALUES (:CODIGO, 'EMPRESA TESTE', :CGC)"));
    q.bind(QStringLiteral("CODIGO"), db::Value(codigo));
    q.bind(QStringLiteral("CGC"), db::Value(cgc));
    q.exec();
}

inline void insereApi(db::Connection &c, int id, const QString &nome, const QString &url,
                      const QString &usuario = QStringLiteral("integracao@frigorifico.example.com"),
                      const QString &senha = QStringLiteral("s3nha-Secreta!"))
{
    db::Query q(c, QStringLiteral(
                       "INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
                       "VALUES (:ID, :NOME, :USUARIO, :SENHA, :URL)"));
    q.bind(QStringLiteral("ID"), db::Value(id));
    q.bind(QStringLiteral("NOME"), db::Value(nome));
    q.bind(QStringLiteral("USUARIO"), db::Value(usuario));
    q.bind(QStringLiteral("SENHA"), db::Value(senha));
    // Qt tells a null QString from an empty one: a null `url` is stored as SQL NULL, while an
    // empty text is bound as a text. insereRecurso treats `caminho` the same way.
    q.bind(QStringLiteral("URL"), url.isNull() ? db::Value() : db::Value(url));
    q.exec();
}

inline void insereRecurso(db::Connection &c, int id, int idApi, const QString &nome, const QString &caminho)
{
    db::Query q(c, QStringLiteral("INSERT INTO ZAMPO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                                  "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                                  "VALUES (:ID, :API, :NOME, :CAMINHO)"));
    q.bind(QStringLiteral("ID"), db::Value(id));
    q.bind(QStringLiteral("API"), db::Value(idApi));
    q.bind(QStringLiteral("NOME"), db::Value(nome));
    q.bind(QStringLiteral("CAMINHO"), caminho.isNull() ? db::Value() : db::Value(caminho));
    q.exec();
}

// The order is part of the contract, because insereRecursosEcoTrace numbers the resources by
// position. Starting at 11, EnviaCorrelacionamentoAbate gets 11 and ConsultaSequencial gets 19;
// moving a name changes the ids that tests compare in the log.
inline const QStringList &nomesRecursos()
{
    static const QStringList nomes{QStringLiteral("EnviaCorrelacionamentoAbate"),
                                   QStringLiteral("EnviaClassificacaoAbate"),
                                   QStringLiteral("SolicitaCodigoBarras"),
                                   QStringLiteral("AtualizaPesoResgate"),
                                   QStringLiteral("AtualizaPeso"),
                                   QStringLiteral("EscalaAbate"),
                                   QStringLiteral("CancelaPeso"),
                                   QStringLiteral("CancelaPesoMorto"),
                                   QStringLiteral("ConsultaSequencial")};
    return nomes;
}

// The nine resources of an API, ids from `primeiroId`, each at "/Ecotrace/<name>".
inline void insereRecursosEcoTrace(db::Connection &c, int idApi, int primeiroId)
{
    int id = primeiroId;
    for (const QString &nome : nomesRecursos())
        insereRecurso(c, id++, idApi, nome, QStringLiteral("/Ecotrace/") + nome);
}

const QString kSenha = QStringLiteral("s3nha-Secreta!");
// Must stay in step with the row inserted by linhaCorrelacionamento and with the member order of
// the mapping list, since tests compare the text byte for byte.
const QString kCorpoCorrelacionamento =
    QStringLiteral(R"({"v_dt_abate":"2026-12-15","v_forn_cpf_cnpj":"12345678000195","v_forn_ie":"283419972",)"
                   R"("v_forn_nfes":"1001, 1002","v_nr_lote_abate":"1234-5","v_nr_sequencial":110,)"
                   R"("v_nr_sequencial_final":130,"v_nr_escala_abate":5})");

// Company 1 and the API "ECOTRACE" (id 1) at `url` with its nine resources (ids 11 to 19).
inline void preparaIntegracao(db::Connection &c, const QString &url, const QString &senha = kSenha)
{
    db::Transaction t(c);
    // The registration number is stored with its punctuation, while the authentication body is
    // expected to carry the digits alone, 12345678000195.
    insereEmpresa(c, 1, QStringLiteral("12.345.678/0001-95"));
    insereApi(c, 1, QStringLiteral("ECOTRACE"), url, QStringLiteral("integracao@frigorifico.example.com"),
              senha);
    insereRecursosEcoTrace(c, 1, 11);
    t.commit();
}

// The correlation row of the tenth animal of lot 1234-5 (sequence 110 of 101 to 130).
inline db::ResultSet linhaCorrelacionamento(db::Connection &c)
{
    // Creating the table only if it is missing and then emptying it lets a test call this more
    // than once on one database and still get exactly one row.
    db::Query(c, QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS ZAMPO.T_CORREL (data_abate DATE, "
                     "st_forn_cpf_cnpj VARCHAR2(18), st_forn_ie VARCHAR2(20), forn_nfs VARCHAR2(200), "
                     "nr_lote_abate VARCHAR2(30), nr_sequencial NUMBER(8), nr_sequencial_final NUMBER(8), "
                     "id_escala_abate NUMBER(8), id_registro_abate NUMBER(15))"))
        .exec();
    db::Query(c, QStringLiteral("DELETE FROM ZAMPO.T_CORREL")).exec();
    // The values are matched to the columns by position, so the nine of them follow the order of
    // the CREATE TABLE above. The last one, 99, is id_registro_abate.
    db::Query(c, QStringLiteral("INSERT INTO ZAMPO.T_CORREL VALUES ('2026-12-15 00:00:00', '12345678000195', "
                                "'283419972', '1001, 1002', '1234-5', 110, 130, 5, 99)"))
        .exec();
    return db::Query(c, QStringLiteral("SELECT * FROM ZAMPO.T_CORREL")).open();
}

// The fields stand in the order of the SELECT in linhasLog, which fills them by position. A new
// field needs its column at the same place in both.
struct LinhaLog
{
    qint64 idRecurso = 0;
    QString dataHoraTexto;
    QString identificador;
    qint64 chave = 0;
    QString situacao;
    QString jsonEnvio;
    QString jsonRetorno;
    QString mensagemRetorno;
};

inline QList<LinhaLog> linhasLog(db::Connection &c)
{
    // Sorting by the log's own id makes index 0 the first attempt and index 2 the third, which the
    // tests rely on.
    db::Query q(
        c, QStringLiteral("SELECT ID_INTEGRACAO_RECURSO, DATA_HORA_TEXTO, IDENTIFICADOR, CHAVE, SITUACAO, "
                          "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO FROM ZAMPO_MAT.INTEGRACAO_LOG "
                          "ORDER BY ID_INTEGRACAO_LOG"));
    const db::ResultSet rs = q.open();
    QList<LinhaLog> linhas;
    for (int i = 0; i < rs.rowCount(); ++i)
        linhas << LinhaLog{rs.at(i, 0).toInt64(), rs.at(i, 1).toText(), rs.at(i, 2).toText(),
                           rs.at(i, 3).toInt64(), rs.at(i, 4).toText(), rs.at(i, 5).toText(),
                           rs.at(i, 6).toText(),  rs.at(i, 7).toText()};
    return linhas;
}

} // namespace ecotracetest
