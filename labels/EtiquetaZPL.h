#pragma once
// The label layout engine for layouts of the template kind (NOVO_LAYOUT = 1 in
// ZAMPO_VEN.LAYOUT_EXP): picks the template of the resolution configured for the
// workstation's label printer (ZAMPO_PCP.PARAMETRO_BALANCA), runs the layout's SQL
// with the caller's parameters, fills the template's placeholders from each row
// and sends one filled label per row to the printer port.
//
// Placeholders: "<<COLUMN>>" takes the column's text (null: empty);
// "<<UNICODE COLUMN>>" takes the column read as UTF-16LE hexadecimal digits.
// A placeholder is looked for with the column's name exactly as the statement
// reports it and then replaced in any case; values go in without escaping.
//
// Every statement runs on the connection given, created and released per call.
// User-interface thread only.

#include "TParametrosEtiqueta.h"

#include "base/Error.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QString>
#include <functional>

namespace labels {

// Where each filled label goes: EnviaImpressora unless a caller (a test, a
// preview) says otherwise.
using SaidaEtiqueta = std::function<void(const QString &texto, const QString &porta)>;

struct OpcoesEtiqueta
{
    QString estacao;      // the workstation; empty: NomeEstacao (variant A)
    SaidaEtiqueta saida;  // empty: EnviaImpressora
    bool marcaUso = true; // false for a preview, which does not count as a use of the layout
};

// The resolution code of the workstation's label printer ("1" 203 dpi, "2" 300,
// "3" 600); "1" when the workstation has no row.
QString codigoResolucaoEtiqueta(db::Connection &conexao, const QString &estacao);

// Expands layout `idLayout` with `parametros` and sends one label per row of its
// SQL to `porta`. True when every row was sent. The layout checks raise db::Error:
//   "Layout Etiqueta (<id>) não localizado. Por favor verifique."
//   "O campo Comando SQL do Layout Etiqueta (<id>) está vazio. Por favor verifique."
//   "O campo Código ZPL <203|300|600> dpi do Layout Etiqueta (<id>) está vazio. Por favor verifique."
//   "Parâmetro (<nome>) informado no SQL do Layout de Etiqueta (<id>) não previsto na Rotina de Impressão"
// Once the layout has been found and checked, the layout's usage stamp runs
// however the rest ends. Database and port errors pass unchanged; labels of
// earlier rows stay sent. When every label went out and only the stamp failed,
// UsoLayoutNaoMarcado says so.
bool ImprimeEtiquetaZPL(db::Connection &conexao, const TParametrosEtiquetaList &parametros,
                        const QString &porta, double idLayout, const OpcoesEtiqueta &opcoes = {});

// The same for a statement the caller prepared from the layout's SQL (`sqlComando`)
// and assigned values to: every parameter of that statement, in its order, gets
// an entry with the value and type assigned in `atribuidos` (matched by name in
// upper case) or a null value when none was assigned.
bool ImprimeEtiquetaLayout(db::Connection &conexao, const QString &sqlComando,
                           const TParametrosEtiquetaList &atribuidos, const QString &porta, double idLayout,
                           const OpcoesEtiqueta &opcoes = {});

// Every label of a request went out, but the layout's usage stamp could not be
// written (another workstation holding the database, for one): the labels are
// printed, and the message says that and why the stamp failed.
class UsoLayoutNaoMarcado : public db::Error
{
public:
    using db::Error::Error;
};

// The usage stamp of a layout whose labels went out: raises UsoLayoutNaoMarcado
// when it cannot be written.
void MarcaUsoAposImpressao(db::Connection &conexao, double idLayout);

// One label: the template with row `linha` of `dados` put into its placeholders.
QString PreencheModeloEtiqueta(const QString &modelo, const db::ResultSet &dados, int linha);

// A layout id as the messages write it: 12 gives "12".
QString textoIdLayout(double idLayout);

} // namespace labels
