#pragma once
// The SQL of the classification checks: the destination's disqualifying motives,
// the lot's transit-guide and registered head counts by sex, gender classes valid
// for an age band, the gender-class, stamp, typification and quality lists, the
// slaughter line of a breed and three small predicates.
// Each function creates, binds, runs and releases its own statements.

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Value.h"

#include <optional>

namespace controlpoint {

// The key of ZAMPO.CLAUSULA_IN under which the gender classes valid for the
// animal's age band are kept (the graphic packages use keys 1 and 99).
inline constexpr qint32 kListaGenerosDaIdade = 10;

// Q_MotivoDesclassifica: DESCLASSIFICA of the destination (by its code) for an
// active motive; nothing when the destination does not rule on the motive.
std::optional<db::Value> motivoDesclassifica(db::Connection &c, const db::Value &siglaDestino,
                                             const QString &siglaMotivo);
// The same as a statement to run with others, and what its rows say.
db::Query consultaMotivoDesclassifica(db::Connection &c, const db::Value &siglaDestino, const QString &siglaMotivo);
std::optional<db::Value> regraDoMotivo(const db::ResultSet &linhas);

// Q_FaixaAnimaisAbatidos: the lot's registrations of any date, by sex.
struct AbatidosPorSexo
{
    qint64 machos = 0;
    qint64 femeas = 0;
};
AbatidosPorSexo faixaAnimaisAbatidos(db::Connection &c, const db::Value &idLoteAbate);

// Q_Gta: the declared heads of the distinct GTAs of the receptions in the lot's
// pens: FAIXA1_M .. FAIXA5_F, QTD_MACHO, QTD_FEMEA, QUANTIDADE_DIA (one row).
db::ResultSet quantidadesGta(db::Connection &c, const db::Value &idLoteAbate);

// Q_ValidaIdadeGenero: the genders valid for the age band (0: any band) that have
// a species matching `idEspecieGado` (0: any), and the genders valid at every age.
db::ResultSet generosDaIdade(db::Connection &c, const db::Value &idEspecieGado, const db::Value &idIdade);
// The statement that adds those genders to key 10 of ZAMPO.CLAUSULA_IN, to run
// (the caller empties the key first).
db::Query insereGenerosDaIdade(db::Connection &c, const db::Value &idEspecieGado, const db::Value &idIdade);

// Q_Genero: the active species (ID_ESPECIE_GADO, DESCRICAO) whose gender is in key
// 10 of ZAMPO.CLAUSULA_IN and whose sex is `sexo` ("X": any), limited to those the
// lot's purchase order negotiated unless the company slaughters any gender.
db::ResultSet generosDoLote(db::Connection &c, const QString &sexo, const db::Value &idLoteAbate);
db::Query consultaGenerosDoLote(db::Connection &c, const QString &sexo, const db::Value &idLoteAbate);

// Q_LinhaAbate: the breed's slaughter line, or the default lines.
db::ResultSet linhaAbate(db::Connection &c, const db::Value &idRaca);
db::Query consultaLinhaAbate(db::Connection &c, const db::Value &idRaca);

// Q_Carimbo: the reception stamps of the lot's receptions (CARIMBO_RECEPCAO,
// ID_LOTE_ABATE, the smallest ID_RECEBIMENTO_GADO).
db::ResultSet carimbos(db::Connection &c, const db::Value &idLoteAbate);

db::ResultSet tipificacoes(db::Connection &c); // ID_TIPIFICACAO_CARCACA, DESCRICAO of the active ones
db::ResultSet qualidades(db::Connection &c);   // ID_QUALIDADE_CARCACA, DESCRICAO

bool existeIdade(db::Connection &c, const QString &codigoIdade);
bool existeClassificacaoPesagem(db::Connection &c, qint64 empresa, qint64 idEspecieGado);
// SEXO of the species; nothing when there is no such species.
std::optional<db::Value> sexoDaEspecie(db::Connection &c, qint64 idEspecieGado);

} // namespace controlpoint
