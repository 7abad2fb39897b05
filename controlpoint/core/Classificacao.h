#pragma once
// The classification rules: which rules the lot's destination enforces, the
// transit-guide head counts, the sex, age, chronology and breed rules, and the
// gender classes valid for the animal's age band. Each works on the
// registration being built, the parameters and a connection: the screen copies
// what the operator entered into the registration first, and paints the fields
// from the anomalies (camposAnomalia) afterwards.

#include "Parametros.h"
#include "Registros.h"

#include "db/Connection.h"
#include "db/Batch.h"
#include "db/Query.h"

namespace controlpoint {

// A rule that applies to the lot's destination and disqualifies the animal.
inline bool conta(const TAnomaliaItem &item)
{
    return item.validar && item.desclassificado;
}

// The motive codes of the rules this point checks against the DIA and the receipt.
void defineMotivosAnomalia(TAnomalia &a);

// Which rules the lot's destination enforces, and whether the lot classifies by
// DIA or by transit guide.
void validaDestinoMotivos(db::Connection &c, TRegistroAbate &r);
void carregaQuantidadesGta(db::Connection &c, TRegistroAbate &r);
// Whether one more animal of the registration's sex exceeds the guide's count
// ("SEXO" is the only rule counted).
bool excedeQuantidadeGta(db::Connection &c, const TRegistroAbate &r, const QString &regra);

// The sex rules for the sex now in the registration.
void verificaSexo(db::Connection &c, const TParametros &p, TRegistroAbate &r);
// The age band of the code now in r.idade.codigoFaixa (none for an empty or
// unknown code), and the gender classes valid for it.
void carregaFaixaIdade(db::Connection &c, TRegistroAbate &r);
// The age and chronology rules, once the band is loaded.
void verificaIdade(const TParametros &p, TRegistroAbate &r);
// The breed rule for the breed now in the registration.
void verificaRaca(const TParametros &p, TRegistroAbate &r);

// Adds to `lote` the statements that make the list the gender query reads the
// gender classes valid for the age band: emptied, then filled (left empty
// without a band).
void recarregaGenerosIdade(db::Batch &lote, const db::Value &idFaixa);
// The gender classes the operator may pick for `sexo` (empty: any) in the lot:
// ID_ESPECIE_GADO and DESCRICAO. A class picked before that is no longer among
// them is forgotten.
db::ResultSet generosPermitidos(db::Connection &c, TRegistroAbate &r, const QString &sexo);
// The same in two steps: the query of the lot's classes for `sexo`, to run with
// others, and what its rows leave for the operator.
db::Query consultaGenerosPermitidos(db::Connection &c, const TRegistroAbate &r, const QString &sexo);
db::ResultSet generosPermitidos(TRegistroAbate &r, db::ResultSet linhas);
// Whether the gender class's own sex, when it has one, is `sexo`.
bool sexoGeneroConfere(db::Connection &c, qint64 idEspecieGado, const QString &sexo);
// The slaughter line of the registration's breed, when it has one.
void carregaLinhaAbate(db::Connection &c, TRegistroAbate &r);
// The same from the rows of consultaLinhaAbate for the breed.
void aplicaLinhaAbate(TRegistroAbate &r, const db::ResultSet &linhas);

// The fields that show a disqualification in red.
struct CamposAnomalia
{
    bool brinco = false;
    bool sexo = false;
    bool idade = false;
    bool raca = false;
    bool desclassificacao = false;
};
CamposAnomalia camposAnomalia(const TAnomalia &a);

} // namespace controlpoint
