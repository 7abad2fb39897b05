#include "SuiteUnits.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db::sqlite {

namespace {

// One statement of a unit on the calling connection. Errors are reported through
// the unit's context once; after that ok() is false and the unit just returns.
class UnitStatement
{
public:
    UnitStatement(sqlite3_context *ctx, const char *sql) : m_ctx(ctx), m_db(sqlite3_context_db_handle(ctx))
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~UnitStatement() { sqlite3_finalize(m_stmt); }
    UnitStatement(const UnitStatement &) = delete;
    UnitStatement &operator=(const UnitStatement &) = delete;

    bool ok() const { return m_ok; }
    sqlite3_stmt *stmt() const { return m_stmt; }

    void bind(int index, sqlite3_value *value)
    {
        if (m_ok && sqlite3_bind_value(m_stmt, index, value) != SQLITE_OK)
            fail();
    }
    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        if (m_ok &&
            sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
    }
    void bindNull(int index)
    {
        if (m_ok)
            sqlite3_bind_null(m_stmt, index);
    }

    // Next row: true while there is one; false at the end or after an error.
    bool next()
    {
        if (!m_ok)
            return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)));
    }

private:
    // The statement's own result code goes with its text, so that the caller
    // tells a lock another connection held past the wait from other failures.
    void fail()
    {
        if (m_ok) {
            sqlite3_result_error(m_ctx, sqlite3_errmsg(m_db), -1);
            sqlite3_result_error_code(m_ctx, sqlite3_extended_errcode(m_db));
        }
        m_ok = false;
    }

    sqlite3_context *m_ctx;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_ok = true;
};

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// An id argument that names a row: not null and greater than zero.
bool isId(sqlite3_value *v)
{
    return !isNull(v) && sqlite3_value_double(v) > 0;
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

// The first column of every row of a one-argument query, joined by `separator`;
// NULL when there is no row. Empty texts are skipped.
void joinedTexts(sqlite3_context *ctx, const char *sql, sqlite3_value *argument, const QString &separator)
{
    UnitStatement q(ctx, sql);
    q.bind(1, argument);
    QStringList parts;
    while (q.next()) {
        const QString part = q.text(0).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    if (q.ok())
        resultText(ctx, parts.join(separator));
}

// The first column of the first row of a one-argument query, or NULL.
void firstValue(sqlite3_context *ctx, const char *sql, sqlite3_value *argument)
{
    UnitStatement q(ctx, sql);
    q.bind(1, argument);
    if (q.next())
        sqlite3_result_value(ctx, sqlite3_column_value(q.stmt(), 0));
    else if (q.ok())
        sqlite3_result_null(ctx);
}

// zampo_ven.pkg_layout_exp.setar_data_utilizacao(id_layout_exp): the layout was
// used now. An unknown layout changes nothing.
void setarDataUtilizacao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    UnitStatement q(ctx,
                    "UPDATE ZAMPO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = ZAMPO_NOW() WHERE ID_LAYOUT_EXP = ?");
    q.bind(1, argv[0]);
    q.next();
    if (q.ok())
        sqlite3_result_null(ctx);
}

// zampo_mat.pkg_integracao_log.inserir_log_ecotrace(id_integracao_recurso, datahora,
// identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno):
// one row of ZAMPO_MAT.INTEGRACAO_LOG. `datahora` comes as the client wrote it
// ("dd/mm/yyyy  hh:mm:ss"); it is kept as text and, when it reads as a date, as a date.
void inserirLogEcotrace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString dataHoraTexto =
        isNull(argv[1]) ? QString()
                        : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    const QDateTime dataHora =
        QDateTime::fromString(dataHoraTexto.simplified(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));

    UnitStatement q(
        ctx, "INSERT INTO ZAMPO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_HORA, "
             "DATA_HORA_TEXTO, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
             "MENSAGEM_RETORNO, DATA_REGISTRO) "
             "VALUES (ZAMPO_NEXTVAL('ZAMPO_MAT.SQ_INTEGRACAO_LOG'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ZAMPO_NOW())");
    q.bind(1, argv[0]);
    if (dataHora.isValid())
        q.bind(2, dataHora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    else
        q.bindNull(2);
    q.bind(3, argv[1]);
    for (int i = 2; i < 8; ++i)
        q.bind(i + 2, argv[i]);
    q.next();
    if (q.ok())
        sqlite3_result_null(ctx);
}

// ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(id_dia, id_gta,
// id_lote_abate): the destination that applies after a downgrade, looked up from
// the most particular to the most general: the document's, the guide's, the lot's.
// 0 (or null) skips a level. NULL when nothing was downgraded: the caller then
// keeps the lot's own destination.
void retornaProximaProcedencia(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static const char *const queries[] = {
        "SELECT ID_DESTINO_ABATE_REBAIXADO FROM ZAMPO_PEC.DIA WHERE ID_DIA = ?",
        "SELECT ID_DESTINO_ABATE_REBAIXADO FROM ZAMPO_PEC.GTA WHERE ID_GTA = ?",
        "SELECT ID_DESTINO_ABATE_REBAIXADO FROM ZAMPO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = ?",
    };
    for (int level = 0; level < 3; ++level) {
        if (!isId(argv[level]))
            continue;
        UnitStatement q(ctx, queries[level]);
        q.bind(1, argv[level]);
        if (q.next() && !q.isNull(0)) {
            sqlite3_result_value(ctx, sqlite3_column_value(q.stmt(), 0));
            return;
        }
        if (!q.ok())
            return;
    }
    sqlite3_result_null(ctx);
}

// ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS(id_lote_abate): the lot's pens, "07, 08".
void currais(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    joinedTexts(ctx,
                "SELECT DISTINCT C.NUMERO FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
                "JOIN ZAMPO_PEC.CURRAL C ON C.ID_CURRAL = LC.ID_CURRAL "
                "WHERE LC.ID_LOTE_ABATE = ? ORDER BY C.NUMERO",
                argv[0], QStringLiteral(", "));
}

// ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(id_lote_abate): the lot's own owner.
void nomePecuaristaLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    firstValue(ctx,
               "SELECT E.NOME FROM ZAMPO_PEC.LOTE_ABATE L "
               "JOIN ZAMPO_VEN.ENTIDADE E ON E.ID_ENTIDADE = L.ID_ENTIDADE_PECUARISTA "
               "WHERE L.ID_LOTE_ABATE = ?",
               argv[0]);
}

// ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(id_ordem_compra_gado): the order's owner.
void nomePecuarista(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    firstValue(ctx,
               "SELECT E.NOME FROM ZAMPO_PEC.ORDEM_COMPRA_GADO O "
               "JOIN ZAMPO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO "
               "WHERE O.ID_ORDEM_COMPRA_GADO = ?",
               argv[0]);
}

// The two farm units give the origin of the cattle as the lot search shows it
// (under "Cidade"): the farm's town and state, "AQUIDAUANA/MS".

// ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(id_lote_abate): origin of the lot's own farm.
void propriedadeRuralLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    firstValue(ctx,
               "SELECT P.CIDADE || COALESCE('/' || P.ESTADO, '') FROM ZAMPO_PEC.LOTE_ABATE L "
               "JOIN ZAMPO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = L.ID_PROPRIEDADE_RURAL "
               "WHERE L.ID_LOTE_ABATE = ?",
               argv[0]);
}

// ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(id_ordem_compra_gado): origin of the order's farm.
void propriedadeRural(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    firstValue(ctx,
               "SELECT P.CIDADE || COALESCE('/' || P.ESTADO, '') FROM ZAMPO_PEC.ORDEM_COMPRA_GADO O "
               "JOIN ZAMPO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
               "WHERE O.ID_ORDEM_COMPRA_GADO = ?",
               argv[0]);
}

// ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(id_ordem_compra_gado, id_especie_gado,
// id_lote_abate): the gender classes of a lot as one text. With a class, that
// class's name; with a lot, the classes of the order's reception items placed in
// the lot's pens (of any order when the order is null); otherwise the classes
// negotiated in the order. Several classes are joined with " / ".
void especieGado(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString separator = QStringLiteral(" / ");
    if (isId(argv[1])) {
        joinedTexts(ctx, "SELECT DESCRICAO FROM ZAMPO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = ?", argv[1],
                    separator);
        return;
    }
    if (isId(argv[2])) {
        UnitStatement q(ctx,
                        "SELECT DISTINCT E.DESCRICAO FROM ZAMPO_PEC.LOTE_ABATE_CURRAL LC "
                        "JOIN ZAMPO_PEC.ITEM_RECEBIMENTO_GADO I "
                        "  ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
                        "JOIN ZAMPO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO "
                        "JOIN ZAMPO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
                        "WHERE LC.ID_LOTE_ABATE = ?1 "
                        "  AND (?2 IS NULL OR R.ID_ORDEM_COMPRA_GADO = ?2) "
                        "ORDER BY E.DESCRICAO");
        q.bind(1, argv[2]);
        if (isId(argv[0]))
            q.bind(2, argv[0]);
        else
            q.bindNull(2);
        QStringList parts;
        while (q.next())
            parts << q.text(0).trimmed();
        if (q.ok())
            resultText(ctx, parts.join(separator));
        return;
    }
    joinedTexts(ctx,
                "SELECT DISTINCT E.DESCRICAO FROM ZAMPO_PEC.ITEM_ORDEM_COMPRA_GADO I "
                "JOIN ZAMPO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
                "WHERE I.ID_ORDEM_COMPRA_GADO = ? ORDER BY E.DESCRICAO",
                argv[0], separator);
}

// zampo_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR(id_ordem_compra_gado):
// the producer invoice numbers of the order, in issue order, "1520, 1521".
void concatenaNotaProdutor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    joinedTexts(ctx,
                "SELECT NUMERO_NOTA_FISCAL_PRODUTOR FROM ZAMPO_PEC.NOTA_FISCAL_PRODUTOR "
                "WHERE ID_ORDEM_COMPRA_GADO = ? ORDER BY DATA_EMISSAO, ID_NOTA_FISCAL_PRODUTOR",
                argv[0], QStringLiteral(", "));
}

} // namespace

const std::vector<UnitBody> &suiteUnits()
{
    static const std::vector<UnitBody> units{
        {"ZAMPO_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO", setarDataUtilizacao},
        {"ZAMPO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE", inserirLogEcotrace},
        {"ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA", retornaProximaProcedencia},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS", currais},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", nomePecuaristaLote},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", propriedadeRuralLote},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", nomePecuarista},
        {"ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL", propriedadeRural},
        {"ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO", especieGado},
        {"ZAMPO_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR", concatenaNotaProdutor},
    };
    return units;
}

} // namespace db::sqlite
