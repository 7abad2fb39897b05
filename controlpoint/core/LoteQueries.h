#pragma once
// The SQL of the slaughter lot: the lot loaders (from the day's slaughter
// schedule, or by lot id), the lot's special identification codes, the next
// slaughter sequence and the registrations already generated on the date.
//
// Each function creates, binds, runs and releases its own statements on the
// connection it is given; nothing is kept between calls. The screen decides what
// to do with the rows (copying them into RegistroAbate, showing them).
// User-interface thread only, like the connection.

#include "Parametros.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <optional>

namespace controlpoint {

// The columns of a lot row that the lot loaders copy into RegistroAbate.
struct DadosLote
{
    db::Value ID_ORDEM_COMPRA_GADO;
    db::Value ID_LOTE_ABATE;
    db::Value NUMERO_LOTE;
    db::Value SEQUENCIA_LOTE; // the lot's position in the day's slaughter schedule
    db::Value QUANTIDADE_CABECAS;
    db::Value QUANTIDADE_CABECAS_ABATIDAS;
    db::Value SIGLA_DESTINO_REBAIXADA; // the destination after any downgrade
    db::Value EXIGENCIA_CRONOLOGIA;
    db::Value MES_MININO_CRONOLOGIA;
    db::Value MES_MAXIMO_CRONOLOGIA;
    db::Value MOTIVO_DESCLASS_CRONOLOGIA;
    db::Value QTDE_MACHO;
    db::Value QTDE_FEMEA;
};

// The current row of any lot query (the lot search dialog's too). A column the
// query does not have reads as null; empty sex counts read as 0.
DadosLote lerDadosLote(const db::ResultSet &r);

// Q_LoteAbateAutomaticoEscala: the lot of the date's schedule whose sequence block
// holds the next slaughter sequence of the date. `empresaSequencia` is the company
// when the numbering is per company, 0 when all companies share one numbering.
// Nothing when no lot's block holds it (the schedule is used up).
std::optional<DadosLote> loteAutomaticoEscala(db::Connection &c, double empresa, const QDate &dataAbate,
                                              double empresaSequencia);

// Q_LoteAbate: the lot by its id; its registered count covers every date.
std::optional<DadosLote> loteAbate(db::Connection &c, const db::Value &idLoteAbate);

// Q_SiglaRastreabilidade: the special identification codes (SIGLA,
// IDENTIFICACAO_SIGLA) of the lot's destination; no rows when it defines none.
db::ResultSet siglasRastreabilidade(db::Connection &c, const db::Value &idLoteAbate);

// The slaughter sequence proposed for the next animal. Numbering per lot block
// (Q_SeqLote) when the plant numbers per lot block and per company: the lot's
// highest sequence plus 1, or the first of its block; 0 when the lot is not among
// the company's lots of the date; null when no lot is given. Otherwise day
// numbering (Q_SeqGlobal): the date's highest sequence plus 1, per company or
// shared by all companies.
db::Value proximaSequenciaAbate(db::Connection &c, bool porBloco, NumeracaoSequencia numeracao, double empresa,
                                const QDate &dataAbate, const db::Value &idLoteAbate);

// Q_SequenciaGerada: the company's registrations of the date that have an age
// band, newest first: SEQUENCIA_ABATE, NUMERO_LOTE (the lot's schedule position),
// NUMERO_BRINCO, SIGLA, ID_REGISTRO_ABATE, ID_LOTE_ABATE, IDADE_MESES,
// IDADE_DESCRICAO, SEXO.
db::ResultSet sequenciasGeradas(db::Connection &c, double empresa, const QDate &dataAbate);

} // namespace controlpoint
