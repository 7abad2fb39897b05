// Past slaughter days of the demo plant, for benchmarks: enough lots of 50 head
// (20 lots a day, the days before the slaughter date) to hold the extra
// identification documents and the extra registrations asked for. Every slot of
// a lot holds one animal: its document while documents remain to be written, its
// registration while registrations remain. Rows are written by statements
// prepared once; nothing here goes through a text per row that it can avoid.

#include "DemoParts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace demo {

namespace {

constexpr int kCabecasPorLote = 50;
constexpr int kLotesPorDia = 20;
constexpr qint64 kPrimeiroId = 100001;        // orders, lots, receptions, items, guides
constexpr qint64 kPrimeiroDia = 10000001;     // documents
constexpr qint64 kPrimeiroRegistro = 1000001; // registrations
constexpr int kMesesMinimo = 18;
constexpr int kMesesFaixa = 40; // months from kMesesMinimo

// The past documents' serials. A plant buys from many farms and certifiers, so
// the serials are spread over the whole nine-digit range (a step prime to ten
// visits each serial once) and every six-digit short form turns up a few times
// among millions of documents. Short forms below 100000 are left to the
// slaughter date's own documents, so that theirs stay unique.
class Serials
{
public:
    qint64 next()
    {
        for (;;) {
            const qint64 serial = (m_count++ * kPasso + kInicio) % 1000000000;
            if (serial % 1000000 >= 100000)
                return serial;
        }
    }

private:
    static constexpr qint64 kPasso = 387420489; // 3^18
    static constexpr qint64 kInicio = 500000000;
    qint64 m_count = 0;
};

// The SISBOV check digit of `n` digits (weights 2 to 9 from the right), written after them.
void appendCheckDigit(char *digits, int n)
{
    int sum = 0;
    int weight = 2;
    for (int i = n - 1; i >= 0; --i) {
        sum += (digits[i] - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int check = 11 - sum % 11;
    digits[n] = static_cast<char>('0' + (check >= 10 ? 0 : check));
    digits[n + 1] = '\0';
}

// The document number of a serial, into `out` (17 bytes): "0" and the 15-digit
// ear tag 105 52 <serial> <check>, or in the older 14-character form 52 60
// <serial> <check>. Either way the six digits before the check digit are the
// serial's last six (characters 10 to 15, or 8 to 13).
void numeroDia(qint64 serial, bool antigo, char *out)
{
    if (antigo) {
        std::snprintf(out, 17, "5260%09lld", static_cast<long long>(serial));
        appendCheckDigit(out, 13);
    } else {
        std::snprintf(out, 17, "010552%09lld", static_cast<long long>(serial));
        appendCheckDigit(out + 1, 14);
    }
}

struct Day
{
    std::string abate, compra, chegada, guia;
    std::array<std::string, kMesesFaixa> nascimento;
};

Day dayOf(const QDate &date)
{
    Day d{dateText(date),
          dateText(date.addDays(-6)),
          dateTimeText(date.addDays(-1), 16, 30),
          dateText(date.addDays(-3)),
          {}};
    for (int m = 0; m < kMesesFaixa; ++m)
        d.nascimento[m] = dateText(date.addMonths(-(kMesesMinimo + m)).addDays(-10));
    return d;
}

// The statements of the past days, prepared once.
struct Statements
{
    explicit Statements(Writer &w)
        : ordem(w, "INSERT INTO ZAMPO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                   "DATA_COMPRA, DATA_ABATE, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR, "
                   "ID_PROPRIEDADE_RURAL, QUANTIDADE_CABECAS, NUMERO_ORDEM_PRODUCAO, SITUACAO) VALUES (?1, "
                   "1, ?2, ?3, ?4, NULL, ?5, ?6, NULL, 'F')"),
          itemOrdem(w, "INSERT INTO ZAMPO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, "
                       "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE, PRECO_ARROBA) VALUES (?1, ?1, ?2, "
                       "?3, 298.5)"),
          recebimento(w, "INSERT INTO ZAMPO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                         "CODIGO_EMPRESA, DATA_RECEBIMENTO, EQUIPAMENTO_CODIGO, MOTORISTA, "
                         "QUANTIDADE_CABECAS) VALUES (?1, ?1, 1, ?2, ?3, NULL, ?4)"),
          itemRecebimento(w, "INSERT INTO ZAMPO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, "
                             "ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (?1, ?1, ?2, ?3)"),
          lote(w, "INSERT INTO ZAMPO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                  "NUMERO_LOTE, DATA, SEQUENCIA, ID_DESTINO_ABATE, ID_DESTINO_ABATE_REBAIXADO, RASTREADO, "
                  "SITUACAO) VALUES (?1, ?1, 1, ?2, ?3, ?4, ?5, NULL, 1, 'F')"),
          loteCurral(w, "INSERT INTO ZAMPO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                        "ID_CURRAL, ID_ITEM_RECEBIMENTO_GADO, QUANTIDADE) VALUES (?1, ?1, ?2, ?1, ?3)"),
          gta(w, "INSERT INTO ZAMPO_PEC.GTA (ID_GTA, NUMERO_GTA, SERIE, UF, DATA_EMISSAO, "
                 "ID_RECEBIMENTO_GADO, ID_PROPRIEDADE_RURAL, DESCLASSIFICADO, FAIXA1_M, FAIXA1_F, "
                 "FAIXA2_M, FAIXA2_F, FAIXA3_M, FAIXA3_F, FAIXA4_M, FAIXA4_F, FAIXA5_M, "
                 "FAIXA5_F) VALUES (?1, ?2, 'E', 'GO', ?3, ?1, ?4, 0, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                 "?13, ?14)"),
          dia(w, "INSERT INTO ZAMPO_PEC.DIA (ID_DIA, NUMERO_DIA, ID_GTA, SEXO, IDADE_MESES, "
                 "DATA_NASCIMENTO, ID_RACA, DATA_IDENTIFICACAO, DESCLASSIFICADO) VALUES (?1, ?2, ?3, ?4, "
                 "?5, ?6, ?7, ?6, 0)"),
          registro(w, "INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                      "CRACHA, NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE, "
                      "IDADE_MESES, ID_RACA, RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, "
                      "ID_RECEBIMENTO_GADO, TAG_RFID, ID_TIPIFICACAO, ID_QUALIDADE, "
                      "PROCEDENCIA_CALHA) VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0, "
                      "?13, ?14, ?6, NULL, ?15, 3, NULL)")
    {
    }

    Insert ordem;
    Insert itemOrdem;
    Insert recebimento;
    Insert itemRecebimento;
    Insert lote;
    Insert loteCurral;
    Insert gta;
    Insert dia;
    Insert registro;
};

// One past lot: the p-th from the oldest, with what its rows share.
struct HistoryLot
{
    explicit HistoryLot(qint64 index)
        : p(index), id(kPrimeiroId + index), sequenciaLote(static_cast<int>(index % kLotesPorDia) + 1),
          femeas(index % 2 == 1), especie(femeas ? kVacaGorda : kBoiGordo), sexo(femeas ? "F" : "M"),
          fazenda(2001 + static_cast<int>(index % 6)), antigo(index % 7 == 6)
    {
    }

    qint64 p;
    qint64 id;
    int sequenciaLote;
    bool femeas;
    int especie;
    const char *sexo;
    int fazenda;
    // One lot in seven comes with documents of the older 14-character form
    // (seven, so that the few documents sharing a short form, 18000 lots
    // apart, come in both forms).
    bool antigo;
};

// The lot's order, reception, lot and pen rows, and its transit guide with the
// heads of each age band.
void writeLot(Statements &st, const Day &day, const HistoryLot &lot)
{
    const qint64 p = lot.p;
    const qint64 id = lot.id;
    st.ordem(id, day.compra, day.abate, 1001 + p % 6, lot.fazenda, kCabecasPorLote);
    st.itemOrdem(id, lot.especie, kCabecasPorLote);
    st.recebimento(id, day.chegada, 1 + p % 7, kCabecasPorLote);
    st.itemRecebimento(id, lot.especie, kCabecasPorLote);
    st.lote(id, 200 + lot.sequenciaLote, day.abate, lot.sequenciaLote, p % 3 == 0 ? kDestinoMI : kDestinoUE);
    st.loteCurral(id, 1 + p % 30, kCabecasPorLote);

    std::array<qint64, 5> faixas{};
    for (int k = 0; k < kCabecasPorLote; ++k)
        ++faixas[codigoIdade(kMesesMinimo + static_cast<int>((p * kCabecasPorLote + k) * 7 % kMesesFaixa)) -
                 1];
    const qint64 m = lot.femeas ? 0 : 1;
    st.gta(id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), day.guia, lot.fazenda, faixas[0] * m,
           faixas[0] * (1 - m), faixas[1] * m, faixas[1] * (1 - m), faixas[2] * m, faixas[2] * (1 - m),
           faixas[3] * m, faixas[3] * (1 - m), faixas[4] * m, faixas[4] * (1 - m));
}

// The lot's animals: a document for each slot while documents remain, a
// registration while registrations remain.
void writeAnimals(Statements &st, const Day &day, const HistoryLot &lot, qint64 dias, qint64 registros,
                  Serials &serials)
{
    char numero[17];
    char cracha[8];
    for (int k = 0; k < kCabecasPorLote; ++k) {
        const qint64 s = lot.p * kCabecasPorLote + k;
        if (s >= dias && s >= registros)
            break;
        const int faixaMeses = static_cast<int>(s * 7 % kMesesFaixa);
        const int meses = kMesesMinimo + faixaMeses;
        const int raca = kRacaBase + 1 + static_cast<int>(s % 10);
        std::optional<qint64> idDia;
        if (s < dias) {
            idDia = kPrimeiroDia + s;
            numeroDia(serials.next(), lot.antigo, numero);
            st.dia(*idDia, numero, lot.id, lot.sexo, meses, day.nascimento[faixaMeses], raca);
        }
        if (s < registros) {
            const int sequencia = (lot.sequenciaLote - 1) * kCabecasPorLote + k + 1;
            std::snprintf(cracha, sizeof cracha, "%04d", 500 + sequencia % 9000);
            st.registro(kPrimeiroRegistro + s, day.abate, cracha, idDia ? numero : "NR", idDia, lot.id,
                        sequencia, lot.sexo, kIdadeBase + codigoIdade(meses), meses, raca,
                        s % 97 == 0 ? "NE" : "EX", linhaAbate(raca), lot.especie, lot.femeas ? 3 : 1);
        }
    }
}

} // namespace

void writeHistory(Writer &w, const Options &options)
{
    const qint64 dias = std::max<qint64>(0, options.diasExtras);
    const qint64 registros = std::max<qint64>(0, options.registrosExtras);
    const qint64 lotes = (std::max(dias, registros) + kCabecasPorLote - 1) / kCabecasPorLote;
    if (lotes == 0)
        return;
    const qint64 diasAbate = (lotes + kLotesPorDia - 1) / kLotesPorDia;

    Statements st(w);
    Day day;
    Serials serials;
    qint64 currentOffset = -1;
    for (qint64 p = 0; p < lotes; ++p) {
        // Oldest day first, so that identifiers grow with time.
        const qint64 offset = diasAbate - p / kLotesPorDia;
        if (offset != currentOffset) {
            day = dayOf(options.dataAbate.addDays(-offset));
            currentOffset = offset;
        }
        const HistoryLot lot(p);
        writeLot(st, day, lot);
        writeAnimals(st, day, lot, dias, registros, serials);
    }
}

} // namespace demo
