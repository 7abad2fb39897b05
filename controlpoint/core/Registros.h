#pragma once
// The control point's state: the parameters of the company and workstation
// (Parametros.h), the special identification codes of the lot, the registration being built and the
// operation state. Plain records with public fields, owned by the screen; every
// rule of the control point reads and writes them, none keeps a copy.

#include "Parametros.h"

#include "db/Value.h"

#include <QString>
#include <optional>
#include <vector>

namespace controlpoint {

using db::Value;

struct TSexo
{
    Value value; // "M" or "F"
};

struct TIdade
{
    Value idFaixa;     // row of ZAMPO_PEC.IDADE
    Value codigoFaixa; // the code the operator types in the age field
    Value meses;
    Value faixaInicial;
    Value faixaFinal;
};

struct TRaca
{
    Value idRaca;
    Value descricao;
};

struct TTipificacao
{
    Value idTipificacao;
    Value descricao;
};

struct TQualidade
{
    Value idQualidade;
    Value descricao;
};

struct TEspecieGado
{
    Value idEspecieGado;
    Value descricao;
};

// The destination of the lot's cattle, after any downgrade.
struct TDestino
{
    Value siglaDestinoAbate;
    Value exigenciaCronologia;
    Value mesMinimoCronologia;
    Value mesMaximoCronologia;
    Value motivoDesclassCronologia;
    QString siglaDestinoRebaixada;
};

// The animal identification document found for the ear tag.
struct TDia
{
    Value idDIA;
    TSexo sexo;
    TIdade idade;
    TRaca Raca;
};

// Transit-guide head counts of the lot.
struct TGta
{
    qint32 qtdMacho = 0;
    qint32 qtdFemea = 0;
    Value faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m, faixa5_f;
    double qtdDIAGTA = 0;
};

// One disqualification rule.
struct TAnomaliaItem
{
    QString siglaMotivo;
    bool validar = false;         // the rule applies to the lot's destination
    bool desclassificado = false; // the animal is disqualified by it
    QString resultadoClassificacao;
};

using TListaPreAbate = std::vector<TAnomaliaItem>;

struct TAnomalia
{
    QString formaClassificacao; // "DIA" or "GTA"
    TListaPreAbate preAbate;
    TAnomaliaItem DIA;
    TAnomaliaItem sexo;
    TAnomaliaItem idade;
    TAnomaliaItem raca;
    TAnomaliaItem cronologia;
    bool validarPreAbate = false;
    bool desclassificadoPreAbate = false;
    bool desclassificadoCanaleta = false;
    TAnomaliaItem sexoRecebimento;
};

// The substitute ear-tag numbers of an animal without a usable ear tag.
struct TSiglaRastreabilidade
{
    QString NR = QStringLiteral("NR");
    QString SB_EX = QStringLiteral("SB-EX");
    QString SB = QStringLiteral("SB");
};

struct TRegistroAbate
{
    Value idRegistroAbate;
    Value idOrdemCompraGado;
    Value idLoteAbate;
    TDestino destino;
    Value numeroLoteAbate;
    Value quantidadeCbLote;
    Value quantidadeCbAbatidaLote;
    Value sequenciaLote;
    Value sequenciaAbate;
    Value numeroCracha;
    Value numeroBrinco;
    Value resultadoClassificacao;
    TSexo sexo;
    TIdade idade;
    TRaca raca;
    TEspecieGado especie;
    TDia DIA;
    TGta Gta;
    TAnomalia anomalias;
    Value idLinhaAbate;
    Value id_recebimento_gado;
    Value qtdeMachoRecebimento;
    Value qtdeFemeaRecebimento;
    Value tagRFID;
    TTipificacao Tipificacao;
    TQualidade Qualidade;
};

// The step codes of atalhoAcionado.
namespace atalho {
constexpr int InicioLote = 0;
constexpr int ProximoAnimal = 1;
constexpr int CampoAplicado = -1;
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120,
              F10 = 121, F11 = 122, F12 = 123;
} // namespace atalho

struct TOperacao
{
    qint32 atalhoAcionado = 0;
    bool selecionouLoteAbate = false;
    qint32 brincoManual = 0;
    bool leuBrinco = false;
    bool leuCracha = false;
    bool erroLeituraRFID = false;
    // The ear-tag number the accepted badge was read for: a badge never passes
    // to another animal.
    QString brincoDoCracha;
    // The lot number shown when the last EcoTrace correlation started.
    qint32 LoteCorrelacionamentoEcoTrace = 0;
};

// An ear-tag number equal to one of the lot's special codes marks an untraced animal.
inline bool ehSiglaEspecial(const TSiglaRastreabilidade &s, const QString &numero)
{
    return numero == s.SB || numero == s.NR || numero == s.SB_EX;
}

// The special code an ear-tag text read under F2 stands for by its first
// characters: "SB " (S, B, a blank) for SB, the SB_EX code, the NR code; none
// when it starts with none of them.
inline std::optional<QString> siglaPeloInicio(const TSiglaRastreabilidade &s, const QString &texto)
{
    if (texto.left(3) == QLatin1String("SB "))
        return s.SB;
    if (texto.left(5) == s.SB_EX)
        return s.SB_EX;
    if (texto.left(2) == s.NR)
        return s.NR;
    return std::nullopt;
}

} // namespace controlpoint
