#pragma once
// The control point's parameters, read once when the screen is shown: the
// company's parameter row, the workstation's reader kind and the plant's
// configuration. Each code is kept as what it means, so that no rule compares a
// parameter with a literal code. Keys and free texts (the company, the
// workstation, the printer port, the label layout) stay as the database gives
// them.

#include "db/Connection.h"
#include "db/Value.h"

#include <QString>

namespace controlpoint {

// A yes/no column: 1 is yes, 0 is no; an empty column (or any other value) is
// neither, which a few panels tell apart from "no".
enum class Indicador
{
    Nao,
    Sim,
    Vazio
};

// Where the badge or label of the carcass is handled (PONTO_LEITURA_CRACHA_RASTREAB).
enum class PontoCracha
{
    Outro,
    Aqui /* 1 */,
    PontoControle2 /* 2 */
};

// How the carcass is identified (METODO_IDENTIFICA_ANIMAL_ABATE).
enum class MetodoIdentificacao
{
    Nenhum,
    Cracha /* "C" */,
    Etiqueta /* "E" */
};

// How the sex, age and breed rules decide (MODO_DESCLASSIFICACAO_RASTREAB): 2
// compares with the DIA; any other value inverts the flag at each evaluation.
enum class ModoDesclassificacao
{
    Inverte,
    ComparaDia /* 2 */
};

// The workstation's reader kind (TIPO_LEITOR): "L" activates the ear-tag field
// at once after a lot is picked and after each confirmation.
enum class TipoLeitor
{
    Outro,
    BrincoLogoAposLote /* "L" */
};

// How slaughter sequences are numbered (TIPO_SEQUENCIA_ABATE): "E" per company,
// anything else one numbering shared by all companies.
enum class NumeracaoSequencia
{
    Unica,
    PorEmpresa /* "E" */
};

// The country of the company (codigo_pais_empresa): in Paraguay ("5860", the
// central bank's country code) the registration carries its sequence as its
// ear-tag number.
enum class PaisEmpresa
{
    Outro,
    Paraguai /* "5860" */
};

// How the raw columns read: the same conversions the loading below uses.
Indicador indicador(const db::Value &v);
// BUSCAR_SEQ_RASTREABILIDADE: a number other than 0 (an empty or non-numeric
// value reads as 0).
bool sequenciaPorBloco(const db::Value &buscarSeqRastreabilidade);
NumeracaoSequencia numeracaoSequencia(const db::Value &tipoSequenciaAbate);

struct TParametros
{
    db::Value defaultCompany;
    db::Value estacao;
    db::Value idLayoutEtqIdentificaAbate;
    db::Value portaImpressora;
    PontoCracha pontoLeituraCracha = PontoCracha::Outro;
    MetodoIdentificacao metodoIdentificaAnimalAbate = MetodoIdentificacao::Nenhum;
    ModoDesclassificacao modoDesclassificacaoRastreab = ModoDesclassificacao::Inverte;
    QString motivoDesclassificacaoCanaleta;
    bool utilizaSeqLoteAutomatica = false;      // the lot follows the slaughter schedule
    bool buscaSequenciaRastreabilidade = false; // with per-company numbering: per lot block
    bool permiteAlterarSeq = false;
    bool limpa_brinco_primeiro_ponto = false;
    TipoLeitor tipo_leitor = TipoLeitor::Outro;
    NumeracaoSequencia tipo_sequencia_abate = NumeracaoSequencia::Unica;
    bool obriga_raca_primeiro_ponto = false;
    Indicador informa_genero_primeiro_ponto = Indicador::Vazio;
    double tolerancia_mes = 0;
    bool utiliza_tolerancia_descl_idade = false;
    Indicador layout_etiqueta_ativo = Indicador::Vazio;
    bool exibi_quadro_sequencia_gerada = false;
    Indicador informar_veiculo_ponto1 = Indicador::Vazio;
    bool ponto_desclass_cronologia = false; // the chronology rule runs at this point ("CAL")
    bool novo_layout = false;
    bool NaoAlteraClassifPontoAnt = false;
    PaisEmpresa paisEmpresa = PaisEmpresa::Outro;

    bool crachaAqui() const { return pontoLeituraCracha == PontoCracha::Aqui; }
    bool porCracha() const { return metodoIdentificaAnimalAbate == MetodoIdentificacao::Cracha; }
    bool porEtiqueta() const { return metodoIdentificaAnimalAbate == MetodoIdentificacao::Etiqueta; }
    bool comparaComDia() const { return modoDesclassificacaoRastreab == ModoDesclassificacao::ComparaDia; }
    bool informaGenero() const { return informa_genero_primeiro_ponto == Indicador::Sim; }
    bool informaCarimbo() const { return informar_veiculo_ponto1 == Indicador::Sim; }
    bool numeraPorEmpresa() const { return tipo_sequencia_abate == NumeracaoSequencia::PorEmpresa; }
    bool brincoLogoAposLote() const { return tipo_leitor == TipoLeitor::BrincoLogoAposLote; }
};

// Loads the parameters of the company and workstation into `p`: the company,
// the workstation and the plant's configuration always; the company's row and
// the reader kind when they are there (a query that fails leaves what it would
// have set as it was). Some fields are emptied first; the gender, stamp,
// breed and sequence-panel flags and the reader kind keep what an earlier
// showing loaded when their row is missing. True when the company's row was read.
bool carregaParametros(db::Connection &c, TParametros &p);

} // namespace controlpoint
