// The demo plant's slaughter date: six lots of the main plant in schedule order
// and one of the second plant, each with its purchase order, receptions (trucks
// with their stamps), pens, transit guides and identification documents, some
// animals already registered and the special cases the control point must meet.
// Identifiers are fixed; the animals' ages and breeds come from a generator seeded
// with the date, so a date always gives the same plant.

#include "DemoNumbers.h"
#include "DemoParts.h"

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace demo {

namespace {

using OptInt = std::optional<qint64>;

// One entry of a truck's load. quantidade animals of one especie are generated for it, and they
// share the pen in curral, so a class split over two pens needs two entries.
struct Item
{
    int especie;
    int quantidade;
    int curral;
};

// The heads in guias must add up to the quantities in itens: guides are dealt out animal by
// animal, and a head left over would get no guide index. Lot 3's truck carries 15 + 2 + 8 = 25
// heads under guides of 20 and 5.
struct Truck
{
    int veiculo;
    std::vector<Item> itens;
    std::vector<int> guias; // heads per transit guide, in the truck's animal order
};

// The plans fill these fields by position, so a field added or moved here has to be added or moved
// in each plan too.
struct LotPlan
{
    int empresa;
    int sequencia;
    // The number stored in the lot row. Ids and animal serials do not use it: they come from the
    // plan's position in the list, so lot 98, second in the list, has the row id 40002.
    int numero;
    int destino;
    OptInt rebaixado;
    // Goes to the lot row and nothing else. Whether the animals get documents is set apart from it
    // in markSpecialCases, so both must change together.
    int rastreado;
    OptInt proprietario;
    OptInt acessor;
    int fazenda;
    OptInt pecuaristaLote;
    // When set, the transit guides name this farm instead of fazenda, while the purchase order and
    // the issuer of its invoices stay with fazenda.
    OptInt fazendaLote;
    int uf;
    std::vector<Truck> caminhoes;
    // Number of producer invoices for the order. The heads are split for one or two of them.
    int notas;
};

// Schedule order 1..6 with lot numbers out of order, as plants number lots when
// they are bought and schedule them later.
const std::vector<LotPlan> &lotPlans()
{
    // Built once, on the first call, and handed out by reference. The order of the entries
    // matters: it fixes the ids, the serials and the sequence of random draws, and
    // markSpecialCases finds its lots by index. A lot added at the end leaves the earlier ones as
    // they are; one put in between shifts everything after it.
    static const std::vector<LotPlan> plans{
        {kEmpresa,
         1,
         101,
         kDestinoUE,
         {},
         1,
         1001,
         1101,
         2001,
         {},
         {},
         50,
         {{1, {{kBoiGordo, 12, 1}, {kVacaGorda, 8, 2}}, {20}}},
         1},
        {kEmpresa,
         2,
         98,
         kDestinoUE,
         {},
         1,
         1002,
         {},
         2002,
         {},
         {},
         50,
         {{2, {{kNovilhoPrecoce, 10, 3}, {kNovilhaPrecoce, 6, 3}}, {16}}, {3, {{kBoiGordo, 14, 4}}, {14}}},
         2},
        {kEmpresa,
         3,
         105,
         kDestinoChina,
         {},
         1,
         1003,
         1101,
         2003,
         1006,
         2006,
         50,
         {{4, {{kBoiGordo, 15, 5}, {kTouro, 2, 5}, {kBoiCastrado, 8, 6}}, {20, 5}}},
         2},
        {kEmpresa,
         4,
         102,
         kDestinoUE,
         kDestinoMI,
         1,
         {},
         1102,
         2004,
         {},
         {},
         50,
         {{5, {{kVacaGorda, 15, 7}}, {15}}},
         1},
        {kEmpresa,
         5,
         110,
         kDestinoMI,
         {},
         0,
         1005,
         {},
         2005,
         {},
         {},
         50,
         {{6, {{kBoiGordo, 25, 8}, {kVacaGorda, 15, 9}}, {40}}},
         1},
        {kEmpresa,
         6,
         111,
         kDestinoUE,
         {},
         1,
         1006,
         1101,
         2006,
         {},
         {},
         50,
         {{7, {{kNovilhoPrecoce, 10, 10}}, {10}}, {2, {{kNovilhaPrecoce, 10, 11}}, {10}}},
         1},
        {kFilial,
         1,
         7,
         kDestinoMI,
         {},
         1,
         1004,
         {},
         2007,
         {},
         {},
         51,
         {{8, {{kBoiGordo, 10, 101}}, {10}}},
         1},
    };
    return plans;
}

// Chooses the number format in numeroDocumento. With Nenhum no DIA row is written, and the pen and
// slaughter records then carry an empty document id.
enum class Documento
{
    Sisbov16,
    Antigo14,
    Nenhum
};

// What the pen crew noted for an animal, kept apart from the animal's own values so that the two
// can disagree.
struct Pen
{
    QString sexo;
    int meses;
    int raca;
};

// The slaughter record of an animal already past the control point. The defaults describe an
// ordinary head, so the special cases change just what differs.
struct Registration
{
    int sequencia = 0;
    QString resultado = QStringLiteral("EX");
    int manual = 0;
    QString brinco;                                     // empty: the document's number
    std::vector<std::pair<QString, QString>> historico; // motive, control point
};

Registration registrado(int sequencia)
{
    Registration r;
    r.sequencia = sequencia;
    return r;
}

// An animal as generated, before any row exists. sexo, meses and raca are its real traits; the
// fields starting with documento change what its paper says without touching them.
struct Animal
{
    int especie;
    QString sexo;
    int curral;
    // Predicted before the reception row is written, so it has to agree with the id DayWriter
    // later gives to the same truck.
    qint64 recebimento;
    int guia; // index within the lot's guides
    int meses;
    int raca;
    Documento documento = Documento::Sisbov16;
    qint64 serial;
    QString sexoDocumento;          // differs from sexo when the document is wrong
    bool documentoSemMeses = false; // months left to the birth date
    bool documentoSemNascimento = false;
    // A negative value means that the animal's guide is disqualified: writeGuide looks for values
    // below zero, writeAnimal for values above zero, so such an animal keeps a clean document of
    // its own.
    int desclassificadoPor = 0; // pre-slaughter motive on the document (id), 0: none
    std::optional<Pen> curralRegistro;
    std::optional<Registration> registro;
};

// Next free id per table, raised as rows are written. One set serves the whole day, so the numbers
// run on from lot to lot. Orders and lots have no counter, as their ids are computed from the
// lot's position.
struct Ids
{
    qint64 itemOrdem = 31001;
    qint64 nota = 32001;
    qint64 recebimento = 50001;
    qint64 itemRecebimento = 51001;
    qint64 loteCurral = 52001;
    qint64 gta = 60001;
    qint64 dia = 1000001;
    qint64 historicoGta = 1;
    qint64 historicoDia = 1;
    qint64 registroCurral = 1;
    qint64 registro = 1;
    qint64 historico = 1;
};

// Source of the ages and breeds. The result depends on the number and order of the draws:
// animalsOf takes the age and then the breed of each animal, so one more draw anywhere changes
// every animal after it.
class Generator
{
public:
    explicit Generator(const QDate &date) : m_rng(static_cast<std::mt19937::result_type>(date.toJulianDay()))
    {
    }
    // Both ends are included and hi must not be below lo. For 24 and 46 the remainder of a
    // division by 23 gives 0 to 22, hence 24 to 46. The plain remainder is used because the
    // standard fixes the output of mt19937 but not that of its distributions, which may differ
    // between libraries.
    int between(int lo, int hi)
    {
        return lo + static_cast<int>(m_rng() % static_cast<unsigned>(hi - lo + 1));
    }
    int meses(int especie)
    {
        switch (especie) {
        case kBoiGordo:
            return between(24, 46);
        case kBoiCastrado:
            return between(20, 34);
        case kVacaGorda:
            return between(30, 90);
        case kTouro:
            return between(38, 70);
        default:
            return between(14, 28);
        }
    }
    int raca()
    {
        // Weights by repetition: code 1 fills six of the ten places and each other code one, so
        // about 60 % of the animals get code 1. The 10 in the next line must follow the length of
        // this table.
        static const int codigos[] = {1, 1, 1, 1, 1, 1, 2, 3, 5, 8};
        return kRacaBase + codigos[m_rng() % 10];
    }

private:
    std::mt19937 m_rng;
};

QString sexoDe(int especie)
{
    // Classes other than these two count as male, so a new female class has to be added here.
    // Prices, guides and carcass types depend on the result.
    return especie == kVacaGorda || especie == kNovilhaPrecoce ? QStringLiteral("F") : QStringLiteral("M");
}

// The lot's animals in truck and item order, with their documents.
std::vector<Animal> animalsOf(const LotPlan &lot, int lotNumber, Generator &g, qint64 firstRecebimento)
{
    std::vector<Animal> animals;
    // Guides are numbered through the whole lot, not per truck. In lot 2 the first truck's guide
    // is 0 and the second truck's is 1, the same order in which DayWriter::write collects their
    // ids.
    int guiaBase = 0;
    for (size_t t = 0; t < lot.caminhoes.size(); ++t) {
        const Truck &truck = lot.caminhoes[t];
        const size_t firstOfTruck = animals.size();
        for (const Item &item : truck.itens) {
            for (int q = 0; q < item.quantidade; ++q) {
                Animal a;
                a.especie = item.especie;
                a.sexo = sexoDe(item.especie);
                a.sexoDocumento = a.sexo;
                a.curral = item.curral;
                // Trucks take consecutive reception ids, so the truck's position is added to the
                // first id of the lot.
                a.recebimento = firstRecebimento + static_cast<qint64>(t);
                a.meses = g.meses(item.especie);
                a.raca = g.raca();
                // Position in the plan times 1000 plus the head's place in the lot: the first
                // animal of lot 2 gets 200002001. Serials of different lots stay apart as long as
                // a lot has fewer than 1000 heads.
                a.serial = 200000000LL + lotNumber * 1000 + static_cast<qint64>(animals.size()) + 1;
                animals.push_back(a);
            }
        }
        // The second pass deals the truck's animals to its guides in order, going on where the
        // last guide stopped. A guide can therefore span several items: in lot 3 the first one
        // covers 15 + 2 heads and 3 of the next 8, and the second takes the last 5.
        size_t i = firstOfTruck;
        for (size_t guia = 0; guia < truck.guias.size(); ++guia)
            for (int n = 0; n < truck.guias[guia] && i < animals.size(); ++n)
                animals[i++].guia = guiaBase + static_cast<int>(guia);
        guiaBase += static_cast<int>(truck.guias.size());
    }
    return animals;
}

// Motive ids written to the anomaly history rows. The one for guides is also stored negated on
// animals, so it must not be zero.
constexpr int kMotivoGtaIrregular = 8;
constexpr int kMotivoQuarentena = 9;
constexpr int kMotivoVacina = 10;

// The special cases, placed on fixed animals (lot index, animal index).
void markSpecialCases(std::vector<std::vector<Animal>> &lots)
{
    // Lot 1 (schedule 1): complete, every head registered (sequences 1 to 20).
    std::vector<Animal> &l1 = lots[0];
    // The sequence is the index plus one, so the animal at index 4 is number 5 on the line.
    for (size_t i = 0; i < l1.size(); ++i)
        l1[i].registro = registrado(static_cast<int>(i) + 1);
    // The document says female, the animal is a bull: registered "NE" for sex.
    l1[4].sexoDocumento = QStringLiteral("F");
    l1[4].registro->resultado = QStringLiteral("NE");
    l1[4].registro->historico = {{QStringLiteral("S#D.I.A."), QStringLiteral("CAL")}};
    // Quarantine not kept: disqualified before slaughter, registered "NE" from the pens.
    l1[8].desclassificadoPor = kMotivoQuarentena;
    l1[8].registro->resultado = QStringLiteral("NE");
    l1[8].registro->historico = {{QStringLiteral("QUARENTENA"), QStringLiteral("CUR")}};
    l1[15].registro->manual = 1;

    // Lot 2 (schedule 2): nine documents registered, then one animal without ear tag.
    std::vector<Animal> &l2 = lots[1];
    // Goes on from the 20 heads of lot 1: sequences 21 to 29 here and 30 for the animal without
    // ear tag, which is the last of the lot. Changing lot 1's head count means changing these
    // numbers.
    for (int i = 0; i < 9; ++i)
        l2[i].registro = registrado(21 + i);
    l2[29].documento = Documento::Nenhum;
    l2[29].registro = registrado(30);
    l2[29].registro->resultado = QStringLiteral("NR");
    l2[29].registro->brinco = QStringLiteral("SB");
    l2[29].registro->historico = {{QStringLiteral("SB"), QStringLiteral("CAL")}};
    l2[10].desclassificadoPor = kMotivoQuarentena; // disqualifies for the EU
    l2[11].desclassificadoPor = kMotivoVacina;     // does not disqualify for the EU
    // Ages and breeds must be fixed before the pen records are copied below, otherwise the crew
    // would have noted the old random values and more than the intended fields would differ.
    l2[13].meses = 22;
    l2[14].raca = kRacaNelore;
    l2[15].documentoSemMeses = true;
    l2[16].documentoSemMeses = true;
    l2[16].documentoSemNascimento = true;
    // The pen crew saw every unregistered animal; three differ from their documents.
    for (int i = 9; i < 29; ++i)
        l2[i].curralRegistro = Pen{l2[i].sexo, l2[i].meses, l2[i].raca};
    // Takes the opposite of the animal's own sex, so the mismatch holds whatever class stands at
    // this index. It is a heifer now, and the pen record says male.
    l2[12].curralRegistro->sexo =
        l2[12].sexo == QLatin1String("F") ? QStringLiteral("M") : QStringLiteral("F");
    // The document keeps 22 months while the crew noted 27. Both are fixed here, so the difference
    // does not depend on the date.
    l2[13].curralRegistro->meses = 27;
    l2[14].curralRegistro->raca = kRacaAngus;

    // Lot 3 (schedule 3, China): the chronology at 30 months, a disqualified guide,
    // and the second animal whose six short digits match one of lot 2.
    std::vector<Animal> &l3 = lots[2];
    // One animal on each side of 30 months, set by hand because a random age could put both on the
    // same side.
    l3[0].meses = 40;
    l3[1].meses = 28;
    // Lot 2's animal has serial 200002021, so this one becomes 310002021: the last six digits,
    // 002021, agree and the full numbers differ. This reads lot 2, so the lots must all be
    // generated before the cases are placed.
    l3[2].serial = 310000000LL + l2[20].serial % 1000000;
    // Index 20 is where the truck's second guide begins. If the split of 20 and 5 changes, this
    // start must change with it, or the first guide is disqualified as well.
    for (size_t i = 20; i < l3.size(); ++i)
        l3[i].desclassificadoPor = -kMotivoGtaIrregular; // through their guide

    // Lot 4 (schedule 4): documents in the older 14-character form, and three
    // animals that lost their ear tags.
    std::vector<Animal> &l4 = lots[3];
    // Of the 15 heads, 0 to 7 get the older form, 8 to 11 the current one and 12 to 14 none.
    for (size_t i = 0; i < l4.size(); ++i)
        l4[i].documento = i < 8 ? Documento::Antigo14 : i < 12 ? Documento::Sisbov16 : Documento::Nenhum;

    // Lot 5 (schedule 5, home market): not traced, no documents at all.
    for (Animal &a : lots[4])
        a.documento = Documento::Nenhum;

    // The second plant's lot: two animals registered under its own numbering.
    lots[6][0].registro = registrado(1);
    lots[6][1].registro = registrado(2);
}

QString numeroDocumento(const Animal &a, int uf)
{
    // The older form is two digits of uf, eleven digits and a check digit over those thirteen. The
    // first animal of lot 4, serial 200004001, gives the body 5070000004001.
    if (a.documento == Documento::Antigo14) {
        const QString body = QStringLiteral("%1%2")
                                 .arg(uf, 2, 10, QLatin1Char('0'))
                                 .arg(70000000000LL + a.serial % 1000000, 11, 10, QLatin1Char('0'));
        return body + QString::number(sisbovCheckDigit(body));
    }
    return QLatin1Char('0') + sisbovNumber(uf, a.serial);
}

// Writes the rows of the day, one lot per call of write. A single instance must serve all lots,
// because its counters give out the ids and a second one would start again at the same numbers. In
// each statement the placeholders are filled by position, so a change to a column list also means
// a change to the call that fills it.
class DayWriter
{
public:
    DayWriter(Writer &w, const QDate &date)
        : m_date(date), m_dateText(dateText(date)),
          m_ordem(
              w,
              "INSERT INTO ZAMPO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_COMPRA, "
              "DATA_ABATE, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR, ID_PROPRIEDADE_RURAL, "
              "QUANTIDADE_CABECAS, "
              "NUMERO_ORDEM_PRODUCAO, SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'A')"),
          m_itemOrdem(w, "INSERT INTO ZAMPO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, "
                         "ID_ORDEM_COMPRA_GADO, "
                         "ID_ESPECIE_GADO, QUANTIDADE, PRECO_ARROBA) VALUES (?, ?, ?, ?, ?)"),
          m_nota(w,
                 "INSERT INTO ZAMPO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                 "NUMERO_NOTA_FISCAL_PRODUTOR, SERIE, CHAVE_ACESSO, DATA_EMISSAO, QUANTIDADE, VALOR) "
                 "VALUES (?, ?, ?, '1', ?, ?, ?, ?)"),
          m_lote(w, "INSERT INTO ZAMPO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                    "NUMERO_LOTE, "
                    "DATA, SEQUENCIA, ID_DESTINO_ABATE, ID_DESTINO_ABATE_REBAIXADO, RASTREADO, "
                    "ID_ENTIDADE_PECUARISTA, "
                    "ID_PROPRIEDADE_RURAL, SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A')"),
          m_recebimento(
              w, "INSERT INTO ZAMPO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                 "CODIGO_EMPRESA, DATA_RECEBIMENTO, EQUIPAMENTO_CODIGO, MOTORISTA, QUANTIDADE_CABECAS) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_itemRecebimento(w, "INSERT INTO ZAMPO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, "
                               "ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, QUANTIDADE) VALUES (?, ?, ?, ?)"),
          m_loteCurral(
              w, "INSERT INTO ZAMPO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL, "
                 "ID_ITEM_RECEBIMENTO_GADO, QUANTIDADE) VALUES (?, ?, ?, ?, ?)"),
          m_gta(
              w,
              "INSERT INTO ZAMPO_PEC.GTA (ID_GTA, NUMERO_GTA, SERIE, UF, DATA_EMISSAO, ID_RECEBIMENTO_GADO, "
              "ID_LOTE_ABATE, ID_PROPRIEDADE_RURAL, DESCLASSIFICADO, FAIXA1_M, FAIXA1_F, FAIXA2_M, FAIXA2_F, "
              "FAIXA3_M, FAIXA3_F, FAIXA4_M, FAIXA4_F, FAIXA5_M, FAIXA5_F) "
              "VALUES (?, ?, 'E', ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          m_historicoGta(
              w, "INSERT INTO ZAMPO_PEC.HISTORICO_ANOMALIA_GTA (ID_HISTORICO_ANOMALIA_GTA, ID_GTA, "
                 "ID_MOTIVO_DESCLASSIFICACAO, RESULTADO_CLASSIFICACAO, PONTO_CONTROLE, DATA_OCORRENCIA, "
                 "OBSERVACAO) VALUES (?, ?, ?, 'NE', 'CUR', ?, ?)"),
          m_dia(w, "INSERT INTO ZAMPO_PEC.DIA (ID_DIA, NUMERO_DIA, ID_GTA, SEXO, IDADE_MESES, "
                   "DATA_NASCIMENTO, ID_RACA, "
                   "DATA_IDENTIFICACAO, DESCLASSIFICADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          m_historicoDia(
              w, "INSERT INTO ZAMPO_PEC.HISTORICO_ANOMALIA_DIA (ID_HISTORICO_ANOMALIA_DIA, ID_DIA, "
                 "ID_MOTIVO_DESCLASSIFICACAO, RESULTADO_CLASSIFICACAO, PONTO_CONTROLE, DATA_OCORRENCIA, "
                 "OBSERVACAO) VALUES (?, ?, ?, ?, 'CUR', ?, ?)"),
          m_registroCurral(
              w, "INSERT INTO ZAMPO_PEC.REGISTRO_CURRAL (ID_REGISTRO_CURRAL, ID_LOTE_ABATE, ID_CURRAL, "
                 "ID_DIA, NUMERO_BRINCO, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, DATA_REGISTRO) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          m_registro(
              w,
              "INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, "
              "NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, "
              "RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, "
              "ID_TIPIFICACAO, ID_QUALIDADE, PROCEDENCIA_CALHA) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, NULL)"),
          m_historico(
              w, "INSERT INTO ZAMPO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                 "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE) VALUES (?, ?, ?, ?, ?)")
    {
    }

    // Rows go in parents first: order, lot, receptions with their items and pens, guides, and last
    // the animals, which need the guide ids. lotNumber is the plan's position counted from 1 and
    // must be the one given to animalsOf; animals must be in the order that function made.
    void write(const LotPlan &plan, int lotNumber, std::vector<Animal> &animals)
    {
        const qint64 idLote = 40000 + lotNumber;
        const qint64 idOrdem = 30000 + lotNumber;
        writeOrder(plan, idOrdem, static_cast<int>(animals.size()));
        m_lote(idLote, idOrdem, plan.empresa, plan.numero, m_dateText, plan.sequencia, plan.destino,
               plan.rebaixado, plan.rastreado, plan.pecuaristaLote, plan.fazendaLote);

        std::vector<qint64> guias;
        size_t firstOfTruck = 0;
        for (size_t t = 0; t < plan.caminhoes.size(); ++t) {
            const Truck &truck = plan.caminhoes[t];
            int cabecas = 0;
            for (const Item &item : truck.itens)
                cabecas += item.quantidade;
            // Must yield the id that animalsOf predicted for this truck. That holds while lots are
            // written in plan order and both counts start at 50001 and rise by one per truck.
            const qint64 idRecebimento = m_ids.recebimento++;
            m_recebimento(idRecebimento, idOrdem, plan.empresa,
                          dateTimeText(m_date.addDays(-1), 15 + static_cast<int>(t), 40), truck.veiculo,
                          t % 2 ? "JOSÉ CARLOS ROCHA" : "VALDIR PEREIRA DA SILVA", cabecas);
            for (const Item &item : truck.itens) {
                const qint64 idItem = m_ids.itemRecebimento++;
                m_itemRecebimento(idItem, idRecebimento, item.especie, item.quantidade);
                m_loteCurral(m_ids.loteCurral++, idLote, item.curral, idItem, item.quantidade);
            }
            // The truck's animals are the next cabecas entries of the list, which is why the head
            // count is summed from the same items that generated them.
            const size_t end = firstOfTruck + static_cast<size_t>(cabecas);
            // guias.size() is read before the new id is appended, so it is the lot-wide index of
            // the guide being written, the value the animals carry in guia.
            for (size_t g = 0; g < truck.guias.size(); ++g)
                guias.push_back(writeGuide(plan, idRecebimento, animals, firstOfTruck, end, guias.size()));
            firstOfTruck = end;
        }
        // Done after all trucks, since an animal finds its guide's id by index in the finished
        // list.
        for (Animal &a : animals)
            writeAnimal(plan, lotNumber, idLote, a, guias);
    }

private:
    void writeOrder(const LotPlan &plan, qint64 idOrdem, int cabecas)
    {
        m_ordem(idOrdem, plan.empresa, dateText(m_date.addDays(-6)), m_dateText, plan.proprietario,
                plan.acessor, plan.fazenda, cabecas, QStringLiteral("OP-%1").arg(idOrdem));
        // Adds up the heads per class over all trucks, so that a class arriving on two trucks
        // still makes one order item. A vector keeps the classes in order of first appearance.
        std::vector<std::pair<int, int>> especies; // class, heads
        for (const Truck &truck : plan.caminhoes)
            for (const Item &item : truck.itens) {
                auto it = std::find_if(especies.begin(), especies.end(),
                                       [&](const auto &e) { return e.first == item.especie; });
                if (it == especies.end())
                    especies.emplace_back(item.especie, item.quantidade);
                else
                    it->second += item.quantidade;
            }
        for (const auto &[especie, quantidade] : especies)
            m_itemOrdem(m_ids.itemOrdem++, idOrdem, especie, quantidade,
                        sexoDe(especie) == QLatin1String("M") ? 305.0 : 285.0);
        const QString cnpjFazenda = cnpj(40000000 + plan.fazenda, 1);
        for (int n = 0; n < plan.notas; ++n) {
            // Ten numbers are set aside per order: order 30002 gets 1520 and 1521. The remainder
            // and the product are taken before the sums.
            const qint64 numero = 1500 + idOrdem % 1000 * 10 + n;
            // With two invoices the second takes the rest, so an odd head is not lost: 25 heads
            // become 12 and 13.
            const int quantidade = plan.notas == 1 ? cabecas : n == 0 ? cabecas / 2 : cabecas - cabecas / 2;
            m_nota(m_ids.nota++, idOrdem, QString::number(numero),
                   chaveAcesso(plan.uf, m_date.year(), m_date.month(), cnpjFazenda, 1, numero),
                   dateText(m_date.addDays(-2)), quantidade, quantidade * 17.5 * 300.0);
        }
    }

    // One transit guide: the heads of the truck's animals that travel under it,
    // per age band and sex.
    qint64 writeGuide(const LotPlan &plan, qint64 idRecebimento, const std::vector<Animal> &animals,
                      size_t from, size_t to, size_t guideIndex)
    {
        // Rows are age bands, columns male and female. codigoIdade must return 1 to 5 here, as its
        // result less one is the row.
        qint64 faixas[5][2] = {};
        bool desclassificada = false;
        for (size_t i = from; i < to; ++i) {
            const Animal &a = animals[i];
            if (a.guia != static_cast<int>(guideIndex))
                continue;
            // Counts the animal's real sex, not the one on its document, so the bull whose paper
            // says female is still counted as male on the guide. Animals without a document are
            // counted too.
            ++faixas[codigoIdade(a.meses) - 1][a.sexo == QLatin1String("F") ? 1 : 0];
            // One marked animal is enough to disqualify the whole guide.
            desclassificada = desclassificada || a.desclassificadoPor < 0;
        }
        const qint64 id = m_ids.gta++;
        m_gta(id, QStringLiteral("%1").arg(480000 + id % 100000, 6, 10, QLatin1Char('0')),
              plan.uf == 51 ? "MT" : "MS", dateText(m_date.addDays(-3)), idRecebimento,
              plan.fazendaLote.value_or(plan.fazenda), desclassificada ? 1 : 0, faixas[0][0], faixas[0][1],
              faixas[1][0], faixas[1][1], faixas[2][0], faixas[2][1], faixas[3][0], faixas[3][1],
              faixas[4][0], faixas[4][1]);
        if (desclassificada)
            m_historicoGta(m_ids.historicoGta++, id, kMotivoGtaIrregular, dateText(m_date.addDays(-1)),
                           "GTA EMITIDA COM DATA DE SAÍDA POSTERIOR À CHEGADA");
        return id;
    }

    // Writes up to three layers for an animal: its document, what the pens noted and its slaughter
    // record. Each is optional, and the later ones use the document's id and number, which stay
    // empty when there is none.
    void writeAnimal(const LotPlan &plan, int lotNumber, qint64 idLote, Animal &a,
                     const std::vector<qint64> &guias)
    {
        OptInt idDia;
        QString numero;
        if (a.documento != Documento::Nenhum) {
            idDia = m_ids.dia++;
            numero = numeroDocumento(a, plan.uf);
            // The ten extra days put the birth safely past the last full month, so counting back
            // from the slaughter date gives exactly a.meses. Where the document lacks the months,
            // the age can still be worked out from this date.
            const QDate nascimento = m_date.addMonths(-a.meses).addDays(-10);
            m_dia(*idDia, numero, guias.at(a.guia), a.sexoDocumento,
                  a.documentoSemMeses ? OptInt() : OptInt(a.meses),
                  a.documentoSemNascimento ? std::optional<std::string>() : dateText(nascimento), a.raca,
                  dateText(nascimento.addDays(75)), a.desclassificadoPor > 0 ? 1 : 0);
            // Values above zero are the animal's own motives; disqualification through a guide has
            // its history row there. Quarantine is recorded as "NE", the other motive as "EX".
            if (a.desclassificadoPor > 0)
                m_historicoDia(m_ids.historicoDia++, *idDia, a.desclassificadoPor,
                               a.desclassificadoPor == kMotivoQuarentena ? "NE" : "EX",
                               dateText(m_date.addDays(-1)), "APONTADO NA CONFERÊNCIA DE DOCUMENTOS");
        }
        if (a.curralRegistro)
            m_registroCurral(m_ids.registroCurral++, idLote, a.curral, idDia, numero, a.curralRegistro->sexo,
                             kIdadeBase + codigoIdade(a.curralRegistro->meses), a.curralRegistro->meses,
                             a.curralRegistro->raca, dateTimeText(m_date.addDays(-1), 20, 15));
        // Without a registration the animal has arrived but has no slaughter record, as with 20 of
        // lot 2's 30 heads.
        if (!a.registro)
            return;
        const Registration &r = *a.registro;
        // The row id is separate from the slaughter sequence, which starts again at 1 in the
        // second plant.
        const qint64 id = m_ids.registro++;
        // Badges at the main plant; the second plant prints labels and keeps the sequence.
        const QString cracha = plan.empresa == kEmpresa
                                   ? QStringLiteral("%1").arg(500 + r.sequencia, 4, 10, QLatin1Char('0'))
                                   : QStringLiteral("%1").arg(r.sequencia, 4, 10, QLatin1Char('0'));
        const int tipificacao = a.sexo == QLatin1String("F") ? 3 : a.especie == kBoiCastrado ? 2 : 1;
        // The record holds the animal's real sex, age and breed, so a wrong document shows up as a
        // difference between this row and its DIA row. The ear tag is the document's number unless
        // the registration brings its own, like "SB" for the animal without one.
        m_registro(id, m_dateText, plan.empresa, cracha, r.brinco.isEmpty() ? numero : r.brinco, idDia,
                   idLote, r.sequencia, a.sexo, kIdadeBase + codigoIdade(a.meses), a.meses, a.raca,
                   r.resultado, r.manual, linhaAbate(a.raca), a.especie, a.recebimento, tipificacao,
                   2 + (r.sequencia + lotNumber) % 3);
        for (const auto &[motivo, ponto] : r.historico)
            m_historico(m_ids.historico++, id, QStringLiteral("NE"), motivo, ponto);
    }

    QDate m_date;
    std::string m_dateText;
    Ids m_ids;
    Insert m_ordem, m_itemOrdem, m_nota, m_lote, m_recebimento, m_itemRecebimento, m_loteCurral, m_gta,
        m_historicoGta, m_dia, m_historicoDia, m_registroCurral, m_registro, m_historico;
};

} // namespace

// The three steps must stay in this order. The special cases compare and copy between lots, so
// every lot has to exist first, and the writer reads the final values. Placing the cases draws
// nothing from the generator, so changing them leaves the other animals as they were.
void writeSlaughterDay(Writer &w, const QDate &dataAbate)
{
    Generator g(dataAbate);
    const std::vector<LotPlan> &plans = lotPlans();
    std::vector<std::vector<Animal>> lots;
    // Same start as the reception counter in Ids. If one is changed alone, the slaughter records
    // point to the wrong trucks.
    qint64 recebimento = 50001;
    for (size_t i = 0; i < plans.size(); ++i) {
        lots.push_back(animalsOf(plans[i], static_cast<int>(i) + 1, g, recebimento));
        recebimento += static_cast<qint64>(plans[i].caminhoes.size());
    }
    markSpecialCases(lots);
    DayWriter day(w, dataAbate);
    for (size_t i = 0; i < plans.size(); ++i)
        day.write(plans[i], static_cast<int>(i) + 1, lots[i]);
}

} // namespace demo
