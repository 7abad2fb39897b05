/*
 * Reads graphic packages and their files through fixed statements, sends a file's text to a
 * printer port and records the send. Two of the queries take layout ids from list 99 of
 * ZAMPO.CLAUSULA_IN and one takes package ids from list 1, so those rows must be in place before
 * the call. Sending touches no database and recording touches no printer: the caller records after
 * EnviaArquivoGrf returns, since a failed send throws.
 */
#include "PacotesGrf.h"

#include "PortaImpressora.h"

#include "base/Error.h"
#include "db/Dialect.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace labels {

namespace {

// The constant 0 gives PacotesGrfModel::setRows a SELECIONADO column to find by name, so each
// package starts unticked.
const QString sqlPacotesGrf =
    QStringLiteral("SELECT 0 SELECIONADO, P.* FROM ZAMPO_PCP.PACOTE_GRF P ORDER BY P.ID_PACOTE_GRF");

// Without DISTINCT, a package shared by layouts repeats: if layouts 5 and 7 both need package 3,
// the result holds 3 twice.
const QString sqlPacotesNecessarios =
    QStringLiteral("SELECT G.ID_PACOTE_GRF FROM ZAMPO_VEN.LAYOUT_EXP_GRF G "
                   " WHERE G.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM ZAMPO.CLAUSULA_IN C WHERE C.CHAVE = 99) "
                   " ORDER BY G.ID_PACOTE_GRF");

const QString sqlLayouts =
    QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO FROM ZAMPO_VEN.LAYOUT_EXP L "
                   " WHERE L.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM ZAMPO.CLAUSULA_IN C WHERE C.CHAVE = 99) "
                   " ORDER BY L.ID_LAYOUT_EXP");

// The IN test keeps an id repeated in list 1 from repeating its files. No order is requested, so
// callers cannot count on one.
const QString sqlArquivos =
    QStringLiteral("SELECT A.*, P.DESCRICAO AS DESCRICAO_PACOTE FROM ZAMPO_PCP.ARQUIVOS_GRF A "
                   "  JOIN ZAMPO_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = A.ID_PACOTE_GRF "
                   " WHERE A.ID_PACOTE_GRF IN (SELECT C.NUMERO FROM ZAMPO.CLAUSULA_IN C WHERE C.CHAVE = 1)");

const QString sqlPacotesDoLayout =
    QStringLiteral("SELECT P.* FROM ZAMPO_VEN.LAYOUT_EXP_GRF G "
                   "  JOIN ZAMPO_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = G.ID_PACOTE_GRF "
                   " WHERE G.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "
                   " ORDER BY P.ID_PACOTE_GRF");

// The history row takes its date from the server; the user is the session's own.
const QString sqlHistorico = QStringLiteral(
    "INSERT INTO zampo_pcp.arquivos_grf_impressao "
    "  (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, data_impressao, "
    "   usuario_impressao, estacao_trabalho, porta_impressao) "
    "SELECT zampo_pcp.sq_arquivos_grf_impressao.nextval, :id_arquivos_grf, :descricao_pacote, "
    "       :nome_arquivo, SYSDATE, :usuario_impressao, :estacao_trabalho, :porta_impressao "
    "  FROM DUAL");

db::ResultSet abre(db::Connection &c, const QString &sql)
{
    db::Query q(c, sql);
    // The Query ends here, so callers work with the ResultSet alone.
    return q.open();
}

} // namespace

db::ResultSet pacotesGrf(db::Connection &c)
{
    return abre(c, sqlPacotesGrf);
}

db::ResultSet pacotesNecessariosGrf(db::Connection &c)
{
    return abre(c, sqlPacotesNecessarios);
}

db::ResultSet layoutsGrf(db::Connection &c)
{
    return abre(c, sqlLayouts);
}

db::ResultSet arquivosGrfSelecionados(db::Connection &c)
{
    return abre(c, sqlArquivos);
}

db::ResultSet pacotesGrfDoLayout(db::Connection &c, double idLayoutExp)
{
    db::Query q(c, sqlPacotesDoLayout);
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), db::Value(idLayoutExp));
    return q.open();
}

QString mensagemGravacaoEmAndamentoGrf()
{
    return QStringLiteral("Há uma gravação em andamento nesta conexão. "
                          "Os arquivos GRF não foram enviados; tente novamente.");
}

QString arquivoEtiquetaPrn()
{
    return QDir::current().filePath(QStringLiteral("etiqueta.txt"));
}

void EnviaArquivoGrf(const QString &arquivo, const QString &porta)
{
    // CR LF is added before encoding, so both branches send identical bytes.
    const QByteArray dados = textoCodePage8Bits(arquivo + QStringLiteral("\r\n"));
    // The comparison is case-sensitive: "prn" skips the scratch file and goes straight to the
    // device.
    if (porta != QLatin1String("PRN")) {
        EnviaDadosImpressora(dados, porta, QStringLiteral("Arquivo GRF"));
        return;
    }
    // "PRN" goes through the scratch file "etiqueta.txt" in the current folder,
    // which is deleted once closed, and then to the standard printer device
    // itself: a send recorded as done must have reached the printer.
    const QString caminho = arquivoEtiquetaPrn();
    // Armed before the write so that a half-written file is removed too. It runs when the function
    // exits, by return or by exception, and therefore after the device send below.
    const auto apaga = qScopeGuard([&caminho] { QFile::remove(caminho); });
    try {
        EnviaDadosImpressora(dados, caminho, QStringLiteral("Arquivo GRF"));
    } catch (const db::Error &) {
        // The caught error names the scratch path; this one names the port the operator chose.
        throw db::Error(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                        QStringLiteral(" da impressora !"));
    }
    EnviaDadosImpressora(dados, porta, QStringLiteral("Arquivo GRF"));
}

void GravaArquivoGrfImpressao(db::Connection &c, const TArquivoGrfImpressao &linha)
{
    // Opened before the insert is prepared, so a transaction already open on the connection stops
    // the call before anything is written.
    db::Transaction t(c);
    db::Query q(c, sqlHistorico);
    q.bind(QStringLiteral("id_arquivos_grf"), linha.idArquivosGrf);
    q.bind(QStringLiteral("descricao_pacote"), linha.descricaoPacote);
    q.bind(QStringLiteral("nome_arquivo"), db::Value(linha.nomeArquivo));
    // USER of the session: the login actually in use, wherever it was given.
    q.bind(QStringLiteral("usuario_impressao"), db::Value(c.dialect().sessionUser(c)));
    q.bind(QStringLiteral("estacao_trabalho"), db::Value(linha.estacaoTrabalho));
    q.bind(QStringLiteral("porta_impressao"), db::Value(linha.portaImpressao));
    q.exec();
    // Reached only if exec did not throw, so a failed insert is not committed.
    t.commit();
}

} // namespace labels
