#pragma once
// Graphic packages: the GRF graphics (the printer's ~DG download form) that label
// layouts print from the printer's memory, grouped into packages
// (ZAMPO_PCP.PACOTE_GRF, ZAMPO_PCP.ARQUIVOS_GRF), the packages each layout needs
// (ZAMPO_VEN.LAYOUT_EXP_GRF) and the history of every graphic file sent to a
// printer (ZAMPO_PCP.ARQUIVOS_GRF_IMPRESSAO).
//
// The statements read their layouts and packages from the scratch value lists
// of ZAMPO.CLAUSULA_IN: list 99 the layouts whose packages are proposed, list 1
// the packages chosen for sending. Each call creates, runs and releases its own
// statement on the connection it is given. User-interface thread only.

#include "db/Connection.h"
#include "db/Query.h"

#include <QString>

namespace labels {

// The value lists of ZAMPO.CLAUSULA_IN the graphic packages use.
inline constexpr qint32 kListaPacotesEnvio = 1;
inline constexpr qint32 kListaLayoutsGrf = 99;

// Every package, with the in-memory tick SELECIONADO (0) first, by ID_PACOTE_GRF.
db::ResultSet pacotesGrf(db::Connection &c);
// ID_PACOTE_GRF of the packages the layouts of list 99 need, by ID_PACOTE_GRF.
db::ResultSet pacotesNecessariosGrf(db::Connection &c);
// ID_LAYOUT_EXP and DESCRICAO of the layouts of list 99, by ID_LAYOUT_EXP.
db::ResultSet layoutsGrf(db::Connection &c);
// Every column of the graphic files of the packages of list 1, plus the
// package's DESCRICAO as DESCRICAO_PACOTE.
db::ResultSet arquivosGrfSelecionados(db::Connection &c);
// The packages one layout needs, joined to their package rows.
db::ResultSet pacotesGrfDoLayout(db::Connection &c, double idLayoutExp);

// Why graphic files are not sent while a transaction is open on the connection.
QString mensagemGravacaoEmAndamentoGrf();

// The scratch file a graphic goes to for the port "PRN": "etiqueta.txt" in the
// current folder, deleted as soon as it is closed.
QString arquivoEtiquetaPrn();

// Sends one graphic file's text followed by CR LF, in the 8-bit code page, to
// `porta`: "PRN" writes the scratch file and deletes it, whatever happened;
// "TSPRN" is a job on the default printer; any other name a device or file. A
// failure raises db::Error "Problemas ao abrir conexão com a porta <porta> da
// impressora !".
void EnviaArquivoGrf(const QString &arquivo, const QString &porta);

// One row of the send history, as the send gives it.
struct TArquivoGrfImpressao
{
    db::Value idArquivosGrf;
    db::Value descricaoPacote;
    QString nomeArquivo;     // trimmed by the caller
    QString estacaoTrabalho; // the workstation name
    QString portaImpressao;
};

// Inserts the history row (its own sequence number, the server's date, the
// session's user) and commits it in a transaction of its own. Refuses with
// db::Error when a transaction is already open on the connection: that
// transaction's work is not this row's to commit.
void GravaArquivoGrfImpressao(db::Connection &c, const TArquivoGrfImpressao &linha);

} // namespace labels
