#pragma once
// The SQL of identifying the animal: the six-digit short form of a DIA number,
// the DIA of the lot for an ear tag, the pen registration, the age band, the
// already-read checks (by DIA, ear-tag number, badge and RFID tag) and the
// pre-slaughter disqualification motives.
//
// The short form is looked up through expression indexes on the exact
// SUBSTR(NUMERO_DIA, 10, 6) and SUBSTR(NUMERO_DIA, 8, 6): the statements repeat
// those expressions word for word so that the indexes serve them.
// Each function creates, binds, runs and releases its own statements; the
// consulta* functions give the statements of one ear-tag read bound and ready,
// to run together (see db::Batch).

#include "Registros.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <QStringList>

namespace controlpoint {

// Q_14Digitos: the unregistered DIAs of any company and date whose number, of 14
// characters, holds the six digits at 8 to 13 or, of 16, at 10 to 15: the one of
// the latest slaughter date (NUMERO_DIA, DATA_ABATE) with QTDE_DATA, the number of
// such DIAs of that date. No row when none matches.
db::ResultSet brinco14Digitos(db::Connection &c, const QString &sisbov);

// Q_SISBOV: the unregistered DIAs of the company's purchase orders for the date
// whose characters 10 to 15 are the six digits (NUMERO_DIA, QUANTIDADE = their count).
db::ResultSet sisbovDoDia(db::Connection &c, const QString &sisbov, const QDate &dataAbate, double empresa);

// Q_SISBOVLote: the same among the unregistered DIAs of the lot's pens (NUMERO_DIA).
db::ResultSet sisbovDoLote(db::Connection &c, const QString &sisbov, const db::Value &idLoteAbate);

// Q_VerificaDia: the DIAs of the lot whose number is the text, or whose characters
// 10 to 15 are it: ID_DIA, SEXO, IDADE_MESES (from the birth date to the server's
// date when the DIA has none), ID_RACA, DESCRICAO_RACA, the age band of the
// months (ID_IDADE, CODIGO_IDADE; the band of the lowest start when bands
// overlap) and JA_REGISTRADO, 1 when the DIA has a registration on the slaughter
// date in any lot. The link to the lot follows CADASTRAR_GTA_LOTE_ABATE of the
// company of the lot's purchase order.
db::Query consultaDia(db::Connection &c, const QString &dia, const db::Value &idLoteAbate, const QDate &dataAbate);
db::ResultSet verificaDia(db::Connection &c, const QString &dia, const db::Value &idLoteAbate,
                          const QDate &dataAbate);

// Q_VerificaDiaCurral: the lot's pen registrations of that DIA that have an age
// band: SEXO, ID_IDADE, CODIGO_IDADE, IDADE_MESES, ID_RACA, DESCRICAO_RACA.
db::Query consultaDiaCurral(db::Connection &c, const QString &dia, const db::Value &idLoteAbate);
db::ResultSet verificaDiaCurral(db::Connection &c, const QString &dia, const db::Value &idLoteAbate);

// Q_Idade: the age band of an age code (ID_IDADE, CODIGO_IDADE, MESES_INICIO, MESES_FIM).
db::ResultSet idadePorCodigo(db::Connection &c, const db::Value &codigoIdade);

// Q_RegistroAbate: a registration of the number in the lot on the date, not
// counting the special codes in force for the lot (`siglas`: its destination's
// codes, or the defaults NR, SB, SB-EX when it has none), which stand for
// animals without a usable ear tag and may be read any number of times.
db::Query consultaBrincoRegistrado(db::Connection &c, const QString &numeroBrinco, const QDate &dataAbate,
                                   const db::Value &idLoteAbate, const TSiglaRastreabilidade &siglas);
bool brincoJaRegistrado(db::Connection &c, const QString &numeroBrinco, const QDate &dataAbate,
                        const db::Value &idLoteAbate, const TSiglaRastreabilidade &siglas);
// Q_VerificaCracha: a registration with that badge on the date.
bool crachaJaLido(db::Connection &c, const QString &cracha, const QDate &dataAbate);
// Q_VerificaIdentificadorRFIDLote: a registration of the lot with that RFID tag.
bool rfidJaLidoNoLote(db::Connection &c, const db::Value &idLoteAbate, const db::Value &tagRfid);

// Q_Desclassificacao: the motives that disqualify the animal for the lot's
// destination before slaughter, from the history of its GTA (when the GTA is
// disqualified and its reception lies in the lot's pens) and of its DIA (when the
// DIA is disqualified).
struct MotivosPreAbate
{
    struct Motivo
    {
        QString motivo;
        QString descricao;
        QString resultadoClassificacao;
    };
    std::vector<Motivo> distintos; // the distinct rows, in order
    int qtdeLinhas = 0;            // the rows before duplicates were removed
    QString motivosAb;             // every motive, joined by commas, at most 40 characters
    QString descricao;             // every description, joined by commas, at most 100 characters
};
db::Query consultaDesclassificacao(db::Connection &c, const db::Value &idLoteAbate, const db::Value &idDia,
                                   const db::Value &siglaDestino);
MotivosPreAbate motivosPreAbate(const db::ResultSet &linhas);
MotivosPreAbate desclassificacaoPreAbate(db::Connection &c, const db::Value &idLoteAbate, const db::Value &idDia,
                                         const db::Value &siglaDestino);

} // namespace controlpoint
