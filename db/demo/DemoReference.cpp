// The demo plant's reference data: everything that does not change from one
// slaughter day to the next.

#include "DemoNumbers.h"
#include "DemoParts.h"

#include "db/CommonRoutines.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace demo {

namespace {

using OptInt = std::optional<qint64>;
using OptText = std::optional<QString>;

// Writes the two plants. Both CNPJs come from one base number with branches 1 and 2, so they
// differ only in the branch and the check digits. The EMPRESA rows are also what fill() counts
// before it starts: once they are committed, a second run on the same folder is refused.
void writeCompanies(Writer &w)
{
    Insert empresa(w, "INSERT INTO ZAMPO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
                      "INSCRICAO_ESTADUAL, NUMERO_SIF, ENDERECO, CIDADE, UF, CEP, ATIVO) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    empresa(kEmpresa, "FRIGOVALE ALIMENTOS LTDA", "FRIGOVALE CAMPO GRANDE", cnpj(27364518, 1), "28.341.997-2",
            "2417", "RODOVIA BR-163, KM 472", "CAMPO GRANDE", "MS", "79114-000");
    empresa(kFilial, "FRIGOVALE ALIMENTOS LTDA", "FRIGOVALE RONDONÓPOLIS", cnpj(27364518, 2), "13.482.556-0",
            "3125", "RODOVIA BR-364, KM 209", "RONDONÓPOLIS", "MT", "78740-000");

    // Lot-block numbering per company; Brazil in the central bank's country table.
    w.exec(
        "INSERT INTO ZAMPO.CONFIG_ZAMPO (ID_CONFIG_ZAMPO, BUSCAR_SEQ_RASTREABILIDADE, TIPO_SEQUENCIA_ABATE, "
        "CODIGO_PAIS_EMPRESA) VALUES (1, 1, 'E', '1058')");
}

// Writes the lists an animal is described with. A list whose ids are used by another goes in
// first: slaughter lines before breeds, genders before gender classes, gender classes before their
// weighing classifications. The ids are fixed numbers, because the lots and registrations written
// later name them directly.
void writeAnimalLists(Writer &w)
{
    Insert idade(w,
                 "INSERT INTO ZAMPO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM) "
                 "VALUES (?, ?, ?, ?, ?)");
    // The bands must agree with codigoIdade(), which turns months into the code stored with an
    // animal. They leave no gap and do not overlap: 24 months is code 2 and 25 months code 3,
    // stored as ID_IDADE 22 and 23. The 999 closes the last band, which has no real upper limit.
    idade(kIdadeBase + 1, 1, "Até 12 meses", 0, 12);
    idade(kIdadeBase + 2, 2, "De 13 a 24 meses", 13, 24);
    idade(kIdadeBase + 3, 3, "De 25 a 36 meses", 25, 36);
    idade(kIdadeBase + 4, 4, "De 37 a 48 meses", 37, 48);
    idade(kIdadeBase + 5, 5, "Maior de 48 meses", 49, 999);

    w.exec(
        "INSERT INTO ZAMPO_PEC.LINHA_ABATE (ID_LINHA_ABATE, DESCRICAO, PADRAO, CODIGO_EMPRESA, ATIVO) VALUES "
        "(1, 'LINHA 1 - ZEBUÍNOS', 1, 1, 1), (2, 'LINHA 2 - TAURINOS E CRUZADOS', 0, 1, 1)");

    Insert raca(w, "INSERT INTO ZAMPO_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO, ID_LINHA_ABATE, ATIVO) "
                   "VALUES (?, ?, ?, ?, 1)");
    const struct
    {
        const char *name;
        OptInt linha;
    } racas[] = {{"NELORE", 1},   {"ANGUS", 2},  {"BRANGUS", 2},  {"HEREFORD", 2},
                 {"TABAPUÃ", 1},  {"GUZERÁ", 1}, {"SENEPOL", {}}, {"CRUZAMENTO INDUSTRIAL", {}},
                 {"MESTIÇO", {}}, {"BRAFORD", 2}};
    // The bound is the length of the table above. writeHistory() spreads its animals over codes 1
    // to 10, so all ten breeds have to exist.
    for (int i = 0; i < 10; ++i)
        raca(kRacaBase + i + 1, i + 1, racas[i].name, racas[i].linha);

    // The gender ids 1 to 5 are repeated as plain numbers in the age rules just below and in the
    // gender classes after them. The age ids there, 21 to 25, are kIdadeBase plus the band's code,
    // so a new base means editing that text too.
    w.exec("INSERT INTO ZAMPO_PEC.GENERO (ID_GENERO, DESCRICAO, SEXO) VALUES "
           "(1, 'BOI', 'M'), (2, 'VACA', 'F'), (3, 'NOVILHO', 'M'), (4, 'NOVILHA', 'F'), (5, 'TOURO', 'M')");
    // Young classes up to 36 months, adults from 25 months; bulls at any age.
    w.exec("INSERT INTO ZAMPO_PEC.GENERO_IDADE (ID_GENERO, ID_IDADE) VALUES "
           "(3, 21), (3, 22), (3, 23), (4, 21), (4, 22), (4, 23), "
           "(1, 23), (1, 24), (1, 25), (2, 23), (2, 24), (2, 25)");

    Insert especie(
        w, "INSERT INTO ZAMPO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SIGLA, SEXO, ID_GENERO, ATIVO) "
           "VALUES (?, ?, ?, ?, ?, ?)");
    // The last two arguments are the gender id and the active flag. The sex given here has to be
    // the one of that gender: class 33 is female and points to gender 2, VACA.
    especie(kBoiGordo, "BOI GORDO", "BG", "M", 1, 1);
    especie(kBoiCastrado, "BOI CASTRADO", "BC", "M", 1, 1);
    especie(kVacaGorda, "VACA GORDA", "VG", "F", 2, 1);
    especie(kNovilhoPrecoce, "NOVILHO PRECOCE", "NP", "M", 3, 1);
    especie(kNovilhaPrecoce, "NOVILHA PRECOCE", "NVP", "F", 4, 1);
    especie(kTouro, "TOURO", "TO", "M", 5, 1);
    // An inactive class, for lists that must leave it out. Its id has no constant in DemoParts.h,
    // and no weighing classification is written for it.
    especie(37, "VACA DESCARTE", "VD", "F", 2, 0);

    // Bulls have no weighing classification at the main plant.
    Insert classificacao(
        w, "INSERT INTO ZAMPO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
           "ID_ESPECIE_GADO, DESCRICAO, PESO_MINIMO, PESO_MAXIMO) VALUES (?, ?, ?, ?, ?, ?)");
    // The id runs on through both loops: 1 to 5 for the main plant, 6 to 10 for the second. The
    // second plant does classify bulls but has no row for castrated steers, so the two plants
    // differ in their classes as well as in the maximum weight, 400 against 450.
    int id = 1;
    for (int e : {kBoiGordo, kBoiCastrado, kVacaGorda, kNovilhoPrecoce, kNovilhaPrecoce})
        classificacao(id++, kEmpresa, e, "PADRÃO", 180.0, 400.0);
    for (int e : {kBoiGordo, kVacaGorda, kNovilhoPrecoce, kNovilhaPrecoce, kTouro})
        classificacao(id++, kFilial, e, "PADRÃO", 180.0, 450.0);

    // Ids 1 and 3 are used by writeHistory(), which types its males as 1 and its females as 3. Id
    // 4 is an inactive entry.
    w.exec(
        "INSERT INTO ZAMPO_PEC.TIPIFICACAO_CARCACA (ID_TIPIFICACAO_CARCACA, SIGLA, DESCRICAO, ATIVO) VALUES "
        "(1, 'M', 'MACHO INTEIRO', 1), (2, 'C', 'MACHO CASTRADO', 1), (3, 'F', 'FÊMEA', 1), "
        "(4, 'X', 'TIPIFICAÇÃO ANTIGA', 0)");
    // writeHistory() gives each past registration quality 3, so that id has to stay in this list.
    w.exec("INSERT INTO ZAMPO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, SIGLA, DESCRICAO, ATIVO) VALUES "
           "(1, '1', '1 - GORDURA AUSENTE', 1), (2, '2', '2 - GORDURA ESCASSA', 1), (3, '3', '3 - GORDURA "
           "MEDIANA', 1), "
           "(4, '4', '4 - GORDURA UNIFORME', 1), (5, '5', '5 - GORDURA EXCESSIVA', 1)");
}

// One disqualification reason together with its rule for each of the three destinations.
// writeDestinations() splits it into one MOTIVO_DESCLASSIFICACAO row and up to three
// DESTINO_ABATE_MOTIVO rows.
struct Motivo
{
    int id;
    const char *sigla;
    const char *descricao;
    const char *tipo;
    int calha;
    // Three states are possible: 1, 0 and null. The table below has one reason with null (17) and
    // one with 0 (18), so that both ways of not being 1 occur in the data.
    OptInt ativo;
    // DESCLASSIFICA for UE, CHINA, MI (-1: no rule for that destination).
    int ue, china, mi;
};

// In the last three columns 0 and -1 differ: 0 writes a rule that says the reason does not
// disqualify, while -1 writes no rule at all. Reason 7 has -1, 1, -1 and so gets a single rule,
// for China; reason 13 has three zeros and gets three rules. The fifth column is VISIB_CALHA, set
// to 1 from reason 12 on.
const Motivo kMotivos[] = {
    {1, "B#D.I.A.", "BRINCO SEM D.I.A. LOCALIZADO", "DIA", 0, 1, 1, 1, 0},
    {2, "S#D.I.A.", "SEXO DIVERGENTE DO D.I.A.", "DIA", 0, 1, 1, 1, 1},
    {3, "I#D.I.A.", "IDADE DIVERGENTE DO D.I.A.", "DIA", 0, 1, 1, 1, -1},
    {4, "R#D.I.A.", "RAÇA DIVERGENTE DO D.I.A.", "DIA", 0, 1, 0, 1, -1},
    {5, "S#RECEB", "SEXO ACIMA DO RECEBIDO NO LOTE", "CAL", 0, 1, 1, 0, 1},
    {6, "SB", "ANIMAL SEM BRINCO EM LOTE RASTREADO", "CAL", 0, 1, 1, 1, -1},
    {7, "C#30M", "CRONOLOGIA: ANIMAL COM 30 MESES OU MAIS", "CAL", 0, 1, -1, 1, -1},
    {8, "GTA#IRREG", "GTA COM IRREGULARIDADE", "GTA", 0, 1, 1, 1, 0},
    {9, "QUARENTENA", "PERMANÊNCIA NA PROPRIEDADE INFERIOR A 40 DIAS", "DIA", 0, 1, 1, 0, -1},
    {10, "VACINA", "VACINAÇÃO FORA DO PRAZO", "DIA", 0, 1, 0, 1, -1},
    {11, "ERAS", "PROPRIEDADE FORA DA LISTA ERAS", "GTA", 0, 1, 1, -1, -1},
    {12, "CONTUSAO", "CONTUSÃO GRAVE", "CAL", 1, 1, 0, 1, 0},
    {13, "ABSCESSO", "ABSCESSO VACINAL", "CAL", 1, 1, 0, 0, 0},
    {14, "TUBERC", "LESÃO SUSPEITA DE TUBERCULOSE", "CAL", 1, 1, 1, 1, 1},
    {15, "CISTICERC", "CISTICERCOSE", "CAL", 1, 1, 1, 1, 1},
    {16, "BRINCO-DANIF", "BRINCO DANIFICADO OU ILEGÍVEL", "CAL", 1, 1, 1, 1, -1},
    {17, "FRATURA", "FRATURA", "CAL", 1, {}, 0, 0, 0},
    {18, "GESTANTE", "FÊMEA GESTANTE", "CAL", 1, 0, 1, 1, 0},
};

// Writes the destinations first, then the reasons with their rules, then the traceability codes,
// since rules and codes both carry a destination's id.
void writeDestinations(Writer &w)
{
    Insert destino(
        w,
        "INSERT INTO ZAMPO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, RASTREADO, "
        "UTILIZA_CRONOLOGIA, FORMA_CLASSIFICACAO_CRONOLOGIA, EXIGENCIA_CRONOLOGIA, MES_MININO_CRONOLOGIA, "
        "MES_MAXIMO_CRONOLOGIA, MOTIVO_DESCLASS_CRONOLOGIA, ATIVO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    destino(kDestinoUE, "UE", "UNIÃO EUROPEIA", 1, 0, nullptr, 0, nullptr, nullptr, nullptr);
    // The only destination with chronology switched on, for 0 to 30 months. It names its reason by
    // text, not by id, so "C#30M" must stay equal to the SIGLA of reason 7 in kMotivos. The other
    // two destinations leave these columns null.
    destino(kDestinoChina, "CHINA", "CHINA", 1, 1, "DIA", 1, 0, 30, "C#30M");
    destino(kDestinoMI, "MI", "MERCADO INTERNO", 0, 0, nullptr, 0, nullptr, nullptr, nullptr);

    Insert motivo(
        w, "INSERT INTO ZAMPO_PEC.MOTIVO_DESCLASSIFICACAO (ID_MOTIVO_DESCLASSIFICACAO, SIGLA, DESCRICAO, "
           "TIPO, VISIB_CALHA, ATIVO) VALUES (?, ?, ?, ?, ?, ?)");
    Insert regra(w, "INSERT INTO ZAMPO_PEC.DESTINO_ABATE_MOTIVO (ID_DESTINO_ABATE_MOTIVO, ID_DESTINO_ABATE, "
                    "ID_MOTIVO_DESCLASSIFICACAO, DESCLASSIFICA) VALUES (?, ?, ?, ?)");
    // Rule ids count only the rows written. The 18 reasons could give 54 rules; ten entries are
    // -1, so the ids end at 44.
    int regraId = 1;
    for (const Motivo &m : kMotivos) {
        motivo(m.id, m.sigla, m.descricao, m.tipo, m.calha, m.ativo);
        // The two arrays run in parallel: position i of the flags belongs to position i of the
        // destinations. A new destination needs an entry in both, a field in Motivo and a higher
        // loop bound.
        const int flags[] = {m.ue, m.china, m.mi};
        const int destinos[] = {kDestinoUE, kDestinoChina, kDestinoMI};
        for (int i = 0; i < 3; ++i)
            if (flags[i] >= 0)
                regra(regraId++, destinos[i], m.id, flags[i]);
    }

    // The European Union spells out the usual codes; China has codes of its own;
    // the home market defines none and takes the defaults.
    Insert sigla(
        w, "INSERT INTO ZAMPO_PEC.SIGLA_RASTREABILIDADE (ID_SIGLA_RASTREABILIDADE, ID_DESTINO_ABATE, SIGLA, "
           "IDENTIFICACAO_SIGLA, DESCRICAO, ATIVO) VALUES (?, ?, ?, ?, ?, 1)");
    // The third argument is the usual code and the fourth the form this destination uses for it.
    // For the European Union the two are equal, while China turns NR into NC and SB into SC.
    sigla(1, kDestinoUE, "NR", "NR", "ANIMAL NÃO RASTREADO");
    sigla(2, kDestinoUE, "SB", "SB", "ANIMAL SEM BRINCO");
    sigla(3, kDestinoUE, "SB-EX", "SB-EX", "ANIMAL SEM BRINCO - EXPORTÁVEL");
    sigla(4, kDestinoChina, "NR", "NC", "ANIMAL NÃO RASTREADO - CHINA");
    sigla(5, kDestinoChina, "SB", "SC", "ANIMAL SEM BRINCO - CHINA");
    sigla(6, kDestinoChina, "SB-EX", "SC-EX", "ANIMAL SEM BRINCO - EXPORTÁVEL CHINA");
}

// Writes the people and companies, their farms, the pens and the vehicles. Farms carry the id of
// their owner, so the owners come first. writeHistory() computes ids inside the ranges used here,
// so the ranges must stay without gaps.
void writePeopleAndPlaces(Writer &w)
{
    Insert entidade(w,
                    "INSERT INTO ZAMPO_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_PESSOA, CPF_CNPJ, RG_INSCRICAO, "
                    "NUMERO_RG, RG_ORGAO_EMISSOR, DATA_NASCIMENTO, ENDERECO, CIDADE, UF, CEP, E_MAIL, ATIVO) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    // Owners are numbered 1001 to 1006 and their farms 2001 to 2006 in the same order.
    // writeHistory() relies on this pairing: for lot p it takes owner 1001 + p % 6 and farm 2001 +
    // p % 6, so lot 8 gets owner 1003 with farm 2003, which belongs to that owner.
    entidade(1001, "JOÃO BATISTA FERREIRA", "F", cpf(284611907), "28.512.334-1", "1.284.552", "SSP/MS",
             "1961-04-17 00:00:00", "RUA CÂNDIDO MARIANO, 1280", "AQUIDAUANA", "MS", "79200-000",
             "joao.ferreira@example.com");
    // A company (type J) has no identity card or birth date, so those three columns are null. Its
    // tax number comes from cnpj(), where a person's comes from cpf().
    entidade(1002, "AGROPECUÁRIA SANTA LUZIA LTDA", "J", cnpj(11472093, 1), "28.640.118-3", nullptr, nullptr,
             nullptr, "AV. VIRGINIA FERREIRA, 900", "COXIM", "MS", "79400-000",
             "contato@santaluzia.example.com");
    entidade(1003, "MARIA APARECIDA DOS SANTOS", "F", cpf(530277148), "28.733.905-6", "934.118", "SSP/MS",
             "1972-09-02 00:00:00", "RUA DOM AQUINO, 45", "RIBAS DO RIO PARDO", "MS", "79180-000", nullptr);
    entidade(1004, "ANTÔNIO CARLOS MENDES", "F", cpf(117384026), "13.290.447-8", "2.117.903", "SSP/MT",
             "1958-01-30 00:00:00", "AV. LIONS INTERNACIONAL, 3300", "RONDONÓPOLIS", "MT", "78740-000",
             nullptr);
    // The base number has seven digits; cnpj() pads it to eight with a leading zero, so the tax
    // number starts with 05.
    entidade(1005, "PECUÁRIA RIO VERDE S/A", "J", cnpj(5839120, 1), "28.118.602-0", nullptr, nullptr, nullptr,
             "RODOVIA MS-427, KM 12", "RIO VERDE DE MATO GROSSO", "MS", "79480-000",
             "gado@rioverde.example.com");
    entidade(1006, "LUIZ FERNANDO OLIVEIRA", "F", cpf(702955318), "28.904.771-5", "1.502.667", "SSP/MS",
             "1980-11-11 00:00:00", "RUA ARAPORÃ, 77", "NAVIRAÍ", "MS", "79950-000",
             "luiz.oliveira@example.com");
    // Ids from 1101 on are brokers and buyers rather than producers: no farm below belongs to
    // them, and writeHistory() does not pick them as owners.
    entidade(1101, "CORRETORA BOI NOBRE LTDA", "J", cnpj(31940551, 1), "28.771.060-9", nullptr, nullptr,
             nullptr, "RUA 14 DE JULHO, 2100", "CAMPO GRANDE", "MS", "79002-333",
             "compras@boinobre.example.com");
    entidade(1102, "ROBERTO ALVES DE LIMA", "F", cpf(46182735), nullptr, "744.021", "SSP/MS",
             "1969-06-25 00:00:00", "RUA BAHIA, 512", "CAMPO GRANDE", "MS", "79010-100", nullptr);

    Insert fazenda(
        w, "INSERT INTO ZAMPO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, "
           "CNPJ_PROPRIEDADE, INSCRICAO_PRODUTOR, NUMERO_CAR, INCRA, NIRF, CODIGO_SISBOV, ENDERECO, CIDADE, "
           "ESTADO, CEP, ATIVO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    // The first farm's producer is a person without a company number: the
    // correlation then sends the owner's CPF.
    fazenda(2001, "FAZENDA BOA ESPERANÇA", 1001, nullptr, "28.512.334-1", "MS-5001004-A1B2C3D4E5F6",
            "9120340018", "4.118.275-3", "50001234", "ESTRADA DO TAQUARUÇU, KM 38", "AQUIDAUANA", "MS",
            "79200-000");
    // The farm is branch 2 of its owner's company, whose own row has branch 1, so the two tax
    // numbers share their base but are not equal.
    fazenda(2002, "FAZENDA SANTA LUZIA", 1002, cnpj(11472093, 2), "28.640.118-3", "MS-5003207-F1E2D3C4B5A6",
            "9120340026", "2.930.114-7", "50002345", "RODOVIA BR-163, KM 730", "COXIM", "MS", "79400-000");
    fazenda(2003, "FAZENDA TRÊS MARIAS", 1003, nullptr, "28.733.905-6", "MS-5007208-0A1B2C3D4E5F",
            "9120340034", "5.004.882-1", "50003456", "ESTRADA BOIADEIRA, KM 12", "RIBAS DO RIO PARDO", "MS",
            "79180-000");
    fazenda(2004, "FAZENDA SÃO JOSÉ", 1004, nullptr, "28.905.112-2", "MS-5001904-9F8E7D6C5B4A", "9120340042",
            "1.776.309-5", "50004567", "ESTRADA VICINAL 4, KM 7", "BATAGUASSU", "MS", "79780-000");
    fazenda(2005, "FAZENDA RIO VERDE", 1005, cnpj(5839120, 2), "28.118.602-0", "MS-5007406-1122AABBCCDD",
            "9120340050", "3.338.451-0", "50005678", "RODOVIA MS-427, KM 12", "RIO VERDE DE MATO GROSSO",
            "MS", "79480-000");
    fazenda(2006, "FAZENDA ESTRELA DO SUL", 1006, nullptr, "28.904.771-5", "MS-5005707-3344EEFF0011",
            "9120340069", "6.215.770-9", "50006789", "ESTRADA DO PORTO CAIUÁ, KM 21", "NAVIRAÍ", "MS",
            "79950-000");
    // A second farm of owner 1004, in another state. It lies outside the six farms that
    // writeHistory() cycles through, so past lots never come from it.
    fazenda(2007, "FAZENDA PARAÍSO", 1004, nullptr, "13.290.447-8", "MT-5107602-5566778899AA", "9120340077",
            "7.440.128-4", "51007890", "RODOVIA MT-130, KM 44", "RONDONÓPOLIS", "MT", "78740-000");

    Insert curral(
        w, "INSERT INTO ZAMPO_PEC.CURRAL (ID_CURRAL, CODIGO_EMPRESA, NUMERO, DESCRICAO, CAPACIDADE, ATIVO) "
           "VALUES (?, ?, ?, ?, ?, 1)");
    // Thirty pens with ids equal to their numbers. writeHistory() puts lot p in pen 1 + p % 30
    // with 50 head, which fits the capacity of 60.
    for (int i = 1; i <= 30; ++i)
        curral(i, kEmpresa, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
               QStringLiteral("CURRAL DE ESPERA %1").arg(i, 2, 10, QLatin1Char('0')), 60);
    // The second plant's numbers start again at "01", so its ids are moved up to 101 to 110 to
    // stay apart from the main plant's.
    for (int i = 1; i <= 10; ++i)
        curral(100 + i, kFilial, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
               QStringLiteral("CURRAL %1").arg(i, 2, 10, QLatin1Char('0')), 50);

    Insert veiculo(
        w,
        "INSERT INTO zampo_fro.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, PLACA, UF_PLACA, TRANSPORTADOR, "
        "CARIMBO_RECEPCAO, CODIGO_EMPRESA, ATIVO) VALUES (?, ?, ?, ?, ?, ?, ?, 1)");
    // Plates and reception stamps are parallel arrays: entry i of each belongs to vehicle i + 1.
    // Both need as many entries as the loop below has turns.
    const char *const placas[] = {"HRT4B21", "NRJ7C45", "QAB2D19", "HSX9E02",
                                  "NQP3F77", "OOW5G31", "HTA8H64", "QBD1J58"};
    const char *const carimbos[] = {"CR-0451", "CR-0452", "CR-0457", "CR-0460",
                                    "CR-0463", "CR-0470", "CR-0471", "CR-0480"};
    // Vehicles 1 to 7 belong to the main plant and vehicle 8, with an MT plate, to the second one.
    // writeHistory() picks vehicle 1 + p % 7, so it stays with the main plant's. The tests on i %
    // 2 and i % 3 only vary the vehicle type and the carrier.
    for (int i = 0; i < 8; ++i)
        veiculo(i + 1, i % 2 ? "CAMINHÃO BOIADEIRO TRUCADO" : "CARRETA BOIADEIRA 2 ANDARES", placas[i],
                i == 7 ? "MT" : "MS", i % 3 ? "TRANSPORTADORA PANTANAL LTDA" : "BOIADEIRO IRMÃOS ROCHA",
                carimbos[i], i == 7 ? kFilial : kEmpresa);
}

// The identification label of the control point, for a printer of `dotsPerMm`
// dots per millimetre (8 = 203 dpi, 12 = 300 dpi, 24 = 600 dpi): 100 x 60 mm.
// Positions are written in 203 dpi dots and scaled. ^CI28 makes the printer read
// the field data as UTF-8, so accented names print as written. Header with the
// logo, company, slaughter date and lot; the slaughter sequence large, with a
// Code 128 of sequence and badge beside it (automatic subsets keep it short);
// ear tag and badge, sex, age, breed, classification, destination; the product
// and the inspection stamp at the foot.
QString zplLabel(int dotsPerMm)
{
    // At 8 dots per millimetre one unit is one dot, an eighth of a millimetre. Multiplying before
    // dividing keeps the fraction until the end: 84 becomes 126 at 12 dots per millimetre, and 3
    // becomes 4, as 4.5 is cut. The label's 800 x 480 becomes 2400 x 1440 at 24.
    const auto d = [dotsPerMm](int eighths) { return QString::number(eighths * dotsPerMm / 8); };
    // One line of text, with the same value for character height and width. The four values are
    // filled in by a single call, so a percent sign in the text is not taken for another place
    // marker. The large sequence number is written separately because its width, 84, differs from
    // its height, 100.
    const auto texto = [&d](int x, int y, int altura, const QString &dados) {
        return QStringLiteral("^FO%1,%2^A0N,%3,%3^FD%4^FS").arg(d(x), d(y), d(altura), dados);
    };
    QStringList z;
    // The order matters: the label is opened, then the character set and the size are set, then
    // the fields follow, and the last command closes it with one copy. Each name in double angle
    // brackets must be a column of the query stored beside the label in writeLabelLayouts(). The
    // graphics are recalled by the names given in writeGraphicPackages(); their positions scale
    // with the resolution, but their magnification stays at 1.
    z << QStringLiteral("^XA") << QStringLiteral("^CI28")
      << QStringLiteral("^PW%1^LL%2^LH0,0").arg(d(800), d(480))
      << QStringLiteral("^FO%1,%2^XGR:LOGO.GRF,1,1^FS").arg(d(24), d(16))
      << texto(104, 14, 32, QStringLiteral("<<EMPRESA>>"))
      << texto(104, 52, 26, QStringLiteral("Abate: <<DATA_ABATE>>   Lote: <<LOTE>>"))
      << QStringLiteral("^FO%1,%2^GB%3,%4,%4^FS").arg(d(24), d(86), d(752), d(3))
      << texto(24, 100, 24, QStringLiteral("Sequência"))
      << QStringLiteral("^FO%1,%2^A0N,%3,%4^FD<<SEQUENCIA>>^FS").arg(d(24), d(128), d(100), d(84))
      << QStringLiteral("^FO%1,%2^BY%3^BCN,%4,Y,N,N,A^FD<<SEQUENCIA>><<CRACHA>>^FS")
             .arg(d(400), d(104), d(3), d(96))
      << QStringLiteral("^FO%1,%2^GB%3,%4,%4^FS").arg(d(24), d(244), d(752), d(3))
      << texto(24, 258, 30, QStringLiteral("Brinco: <<BRINCO>>   Crachá: <<CRACHA>>"))
      << texto(24, 296, 26, QStringLiteral("Sexo: <<SEXO>>   Idade: <<IDADE>>"))
      << texto(24, 330, 26, QStringLiteral("Raça: <<RACA>>   Classif.: <<CLASSIFICACAO>>"))
      << texto(24, 366, 30, QStringLiteral("Destino: <<DESTINO>>"))
      << texto(24, 420, 26, QStringLiteral("<<UNICODE PRODUTO_HEX>> - SIF 2417"))
      << QStringLiteral("^FO%1,%2^XGR:SIF.GRF,1,1^FS").arg(d(704), d(420)) << QStringLiteral("^PQ1,0,1,Y^XZ");
    return z.join(QLatin1Char('\n'));
}

// A monochrome graphic in the printer's download form (~DG): the name, the total
// byte count, the bytes per row and the rows' bytes as one run of hexadecimal
// digits (two per byte). Each text row is one picture row, '#' a printed dot;
// rows are padded with blank dots to whole bytes.
QString grfFile(const QString &name, const QStringList &picture)
{
    // The widest row sets the width, so rows may differ in length; shorter ones are filled with
    // blank dots on the right.
    qsizetype width = 0;
    for (const QString &row : picture)
        width = std::max(width, row.size());
    // Rounded up to whole bytes: the 48-dot logo takes 6 bytes a row, and the 22-dot steer's head
    // takes 3, with two blank dots at the end.
    const qsizetype bytesPerRow = (width + 7) / 8;
    QString data;
    for (const QString &row : picture) {
        for (qsizetype b = 0; b < bytesPerRow; ++b) {
            int byte = 0;
            for (qsizetype bit = 0; bit < 8; ++bit) {
                const qsizetype x = b * 8 + bit;
                // The leftmost dot becomes the highest bit. The length test comes before the read,
                // so a column past the end of a short row counts as blank instead of being read.
                // The first row of the steer's head, two dots at each end, gives C0 00 0C.
                byte = byte << 1 | (x < row.size() && row.at(x) == QLatin1Char('#') ? 1 : 0);
            }
            // Two digits even for small values. Without the leading zero, every following byte
            // would move by half a byte and the picture would be skewed.
            data += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    // The total is counted in bytes, half the number of digits that follow. For the logo it is 15
    // rows of 6 bytes, so 90, with 6 as the bytes per row.
    return QStringLiteral("~DGR:%1,%2,%3,%4")
        .arg(name)
        .arg(bytesPerRow * picture.size())
        .arg(bytesPerRow)
        .arg(data);
}

// A picture drawn by a rule on a grid of `width` x `height` dots.
template <typename Rule> QStringList drawn(int width, int height, Rule dot)
{
    // The rule is asked once per dot, row by row from the top left, with x and y counted from 0.
    // The '#' it leads to is the mark grfFile() reads as a printed dot.
    QStringList picture;
    for (int y = 0; y < height; ++y) {
        QString row;
        for (int x = 0; x < width; ++x)
            row += dot(x, y) ? QLatin1Char('#') : QLatin1Char('.');
        picture << row;
    }
    return picture;
}

// The plant's logo: the letters FV in a frame; and its mark, a steer's head.
const QStringList kLogo = {
    "################################################",
    "#..............................................#",
    "#..##########.....###........###...............#",
    "#..##########.....###........###...............#",
    "#..###.............###......###................#",
    "#..###.............###......###.....########...#",
    "#..#########........###....###......#......#...#",
    "#..#########........###....###......#.####.#...#",
    "#..###...............###..###.......#.#..#.#...#",
    "#..###...............###..###.......#.####.#...#",
    "#..###................#####.........#......#...#",
    "#..###................#####.........########...#",
    "#..###.................###.....................#",
    "#..............................................#",
    "################################################",
};
const QStringList kCabeca = {
    "##..................##",
    ".##................##.",
    "..###...######...###..",
    "....####......####....",
    ".....#..........#.....",
    ".....#..##..##..#.....",
    ".....#..........#.....",
    "......#........#......",
    "......#........#......",
    ".......#......#.......",
    ".......#.#..#.#.......",
    "........######........",
};

// The three label layouts: the Zebra one, the old text one and a retired one.
void writeLabelLayouts(Writer &w, const std::string &cadastro)
{
    // One call writes one layout. The two numbers after the description are NOVO_LAYOUT and ATIVO;
    // the three label columns hold the same label for 203, 300 and 600 dpi, in that order.
    Insert layout(
        w, "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, ATIVO, SQL, "
           "LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI, CODIGO_EMPRESA, DATA_CADASTRO, "
           "DATA_UTILIZACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    // PRODUTO_HEX is "Carcaça" as UTF-16 little-endian hexadecimal, for the UNICODE placeholder;
    // DESTINO is the lot's destination, or the one it was downgraded to.
    const char *const sqlZpl = "SELECT E.NOME_FANTASIA AS EMPRESA,\n"
                               "       TO_CHAR(R.DATA_ABATE, 'DD/MM/YYYY') AS DATA_ABATE,\n"
                               "       L.NUMERO_LOTE AS LOTE,\n"
                               "       LPAD(R.SEQUENCIA_ABATE, 4, '0') AS SEQUENCIA,\n"
                               "       R.NUMERO_BRINCO AS BRINCO,\n"
                               "       R.CRACHA AS CRACHA,\n"
                               "       CASE R.SEXO WHEN 'M' THEN 'MACHO' WHEN 'F' THEN 'FÊMEA' END AS SEXO,\n"
                               "       I.DESCRICAO AS IDADE,\n"
                               "       RA.DESCRICAO AS RACA,\n"
                               "       R.RESULTADO_CLASSIFICACAO AS CLASSIFICACAO,\n"
                               "       COALESCE(DR.DESCRICAO, D.DESCRICAO) AS DESTINO,\n"
                               "       '43006100720063006100E7006100' AS PRODUTO_HEX\n"
                               "  FROM ZAMPO_PEC.REGISTRO_ABATE R\n"
                               "  JOIN ZAMPO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
                               "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE D\n"
                               "    ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n"
                               "  LEFT JOIN ZAMPO_PEC.DESTINO_ABATE DR\n"
                               "    ON DR.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE_REBAIXADO\n"
                               "  LEFT JOIN ZAMPO_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE\n"
                               "  LEFT JOIN ZAMPO_PEC.RACA RA ON RA.ID_RACA = R.ID_RACA\n"
                               "  LEFT JOIN ZAMPO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
                               " WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
                               "   AND R.CODIGO_EMPRESA = :EMPRESA";
    // The query and the label go in together and depend on each other through the column names.
    // The query expects the registration's id and the company, and it formats the date and pads
    // the sequence itself, so the label only has to insert text.
    layout(kLayoutZpl, "ETIQUETA IDENTIFICAÇÃO CARCAÇA - ZEBRA", 1, 1, sqlZpl, zplLabel(8), zplLabel(12),
           zplLabel(24), kEmpresa, cadastro);
    // Date and sequence are left unformatted here, because the fields of the old layout carry
    // their own formats. The column names are what writeOldLayoutFields() refers to, so a renamed
    // column must be changed there as well.
    const char *const sqlTexto = "SELECT R.SEQUENCIA_ABATE AS SEQUENCIA_ABATE,\n"
                                 "       R.DATA_ABATE AS DATA_ABATE,\n"
                                 "       R.NUMERO_BRINCO AS NUMERO_BRINCO,\n"
                                 "       L.NUMERO_LOTE AS NUMERO_LOTE,\n"
                                 "       R.CRACHA AS CRACHA\n"
                                 "  FROM ZAMPO_PEC.REGISTRO_ABATE R\n"
                                 "  JOIN ZAMPO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
                                 " WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE";
    // An old-kind layout has no label text, so its three label columns are null; its content is
    // made up of the records and fields written by writeOldLayoutFields().
    layout(kLayoutTexto, "ETIQUETA IDENTIFICAÇÃO - TEXTO", 0, 1, sqlTexto, nullptr, nullptr, nullptr, kFilial,
           cadastro);
    // Inactive, and filled for 203 dpi only; the labels for the two finer resolutions are null.
    layout(kLayoutInativo, "ETIQUETA IDENTIFICAÇÃO - MODELO 2019 (DESATIVADA)", 1, 0, sqlZpl, zplLabel(8),
           nullptr, nullptr, kEmpresa, cadastro);
}

// The old layout: three lines of fixed-width fields.
void writeOldLayoutFields(Writer &w)
{
    // The 13 is kLayoutTexto written out, as the ids are part of the statement's text. The record
    // ids 1 to 3 are the second argument of the fields below.
    w.exec("INSERT INTO ZAMPO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM, "
           "DESCRICAO) VALUES "
           "(1, 13, 1, 'CABEÇALHO'), (2, 13, 2, 'ABATE'), (3, 13, 3, 'IDENTIFICAÇÃO')");
    Insert campo(
        w,
        "INSERT INTO ZAMPO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, NOME, "
        "TIPO, FORMATO, TAMANHO, CONTEUDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // A field of type F prints its content as it stands; one of type V names a column of the
    // layout's query. The size is the field's full width, and the spare places separate it from
    // the next one: a 10-character date has 11 places and a 15-digit ear tag 16. The three lines
    // add up to 31, 29 and 24 characters.
    campo(1, 1, 1, "EMPRESA", "F", nullptr, 20, "FRIGOVALE");
    campo(2, 1, 2, "ROTULO SEQ", "F", nullptr, 5, "SEQ:");
    campo(3, 1, 3, "SEQUENCIA", "V", "0000", 6, "SEQUENCIA_ABATE");
    campo(4, 2, 1, "ROTULO DATA", "F", nullptr, 7, "ABATE:");
    campo(5, 2, 2, "DATA", "V", "DD/MM/YYYY", 11, "DATA_ABATE");
    campo(6, 2, 3, "ROTULO LOTE", "F", nullptr, 6, "LOTE:");
    campo(7, 2, 4, "LOTE", "V", "999", 5, "NUMERO_LOTE");
    campo(8, 3, 1, "ROTULO BRINCO", "F", nullptr, 8, "BRINCO:");
    campo(9, 3, 2, "BRINCO", "V", nullptr, 16, "NUMERO_BRINCO");
}

// The graphic packages and their files; the Zebra layout uses the first two.
void writeGraphicPackages(Writer &w, const std::string &cadastro)
{
    // Packages are written before their files, and the links to the layout come last, since each
    // step uses ids from the one before. A file's name is passed twice, as a column and inside the
    // graphic's own header, and the two must agree for the label to find it.
    Insert pacote(w, "INSERT INTO ZAMPO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO, DATA_CADASTRO, ATIVO) "
                     "VALUES (?, ?, ?, 1)");
    pacote(1, "LOGOTIPO FRIGOVALE", cadastro);
    pacote(2, "SELOS DE INSPEÇÃO", cadastro);
    pacote(3, "FONTES ETIQUETA ANTIGA", cadastro);
    Insert arquivo(
        w, "INSERT INTO ZAMPO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
           "VALUES (?, ?, ?, ?)");
    // The logo package holds the label's logo and the plant's mark; the seals are
    // a round inspection seal and a flag's diamond; the old fonts a framed box.
    arquivo(1, 1, "LOGO.GRF", grfFile(QStringLiteral("LOGO.GRF"), kLogo));
    // Coordinates are doubled and shifted so that the centre can lie between two dots: x from 0 to
    // 39 gives -39 to 39 in odd steps. The ring keeps distances 26 to 31, which is 13 to 15.5
    // dots. The bar covers the two middle rows and 20 dots across, from x 10 to 29.
    arquivo(2, 2, "SIF.GRF", grfFile(QStringLiteral("SIF.GRF"), drawn(40, 32, [](int x, int y) {
                const int dx = 2 * x - 39, dy = 2 * y - 31, r = dx * dx + dy * dy;
                return (r >= 26 * 26 && r <= 31 * 31) || (std::abs(dy) <= 2 && std::abs(dx) <= 20);
            })));
    // The same doubled coordinates, here with a sum of distances, which draws a diamond. The
    // weights 8 and 16 make it twice as wide as it is high. At the top row the middle two dots
    // give 8 + 240 = 248, just inside the limit. The other tests draw the frame.
    arquivo(3, 2, "BRASIL.GRF", grfFile(QStringLiteral("BRASIL.GRF"), drawn(32, 16, [](int x, int y) {
                return std::abs(2 * x - 31) * 8 + std::abs(2 * y - 15) * 16 <= 248 ||
                       y == 0 || y == 15 || x == 0 || x == 31;
            })));
    // A one-dot frame with a diagonal: the last test holds where x is twice y, from the top left
    // corner down to x 14 in the bottom row.
    arquivo(4, 3, "FONTE.GRF", grfFile(QStringLiteral("FONTE.GRF"), drawn(16, 8, [](int x, int y) {
                return y == 0 || y == 7 || x == 0 || x == 15 || x * 8 == y * 16;
            })));
    arquivo(5, 1, "CABECA.GRF", grfFile(QStringLiteral("CABECA.GRF"), kCabeca));
    // The 12 is kLayoutZpl written out. Packages 1 and 2 hold LOGO.GRF and SIF.GRF, which the
    // label recalls; package 3 is linked to no layout.
    w.exec("INSERT INTO ZAMPO_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (12, 1), (12, 2)");
}

// Layouts come before their fields and before the graphic links, which refer to them by id. All
// layouts and packages share one registration date, 400 days before the slaughter date, so they
// are older than the lots that use them.
void writeLayouts(Writer &w, const QDate &dataAbate)
{
    const std::string cadastro = dateText(dataAbate.addDays(-400));
    writeLabelLayouts(w, cadastro);
    writeOldLayoutFields(w);
    writeGraphicPackages(w, cadastro);
}

// ClientName-style upper case: letters a to z only.
QString upperAscii(const QString &text)
{
    // Works on a copy and leaves accented letters as they are: "Estação" becomes "ESTAçãO". Qt's
    // own upper-casing would change those letters too and give another station name.
    QString up = text;
    for (QChar &c : up)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return up;
}

void writePeripherals(Writer &w, const Options &options)
{
    // An empty option means this machine's name. The upper-casing applies to both sources, so a
    // name given in small letters is stored in the same form as the machine's.
    const QString estacao =
        upperAscii(options.estacao.isEmpty() ? db::NomeEstacao(db::VarianteNomeEstacao::A) : options.estacao);
    // A USB barcode reader that types like a keyboard (TIPO_LEITOR 'U'): the screen
    // opens no serial port. The serial settings of both readers are filled in, so
    // that switching TIPO_LEITOR to 'S' (and ATIVA_LEITOR_2 to 1) is all it takes.
    Insert balanca(
        w, "INSERT INTO ZAMPO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
           "ARMAZENA_BUFFER, BALANCA, PORTA, SLEEP, CARACTER_ESTAB, CARACTER_ZERADA, MASCARA_STRING_PESO, "
           "UTILIZA_ESTABILIZACAO_BALANCA, UTILIZA_ESTABILIZACAO_BALANCAO, TAMANHO_STRING, NUMERO_DECIMAIS, "
           "INICIO_STRING, FIM_STRING, POSICOES_PESO, POSICOES_ESTAB, QUANTIDADE_VERIFICACAO_PESO, "
           "VARIACAO_VERIFICACAO_PESO, BITS_SEGUNDOS, BITS_DADOS, BITS_PARADA, PARIDADE, CONTROLE_FLUXO, "
           "PORTA_LEITOR, TIPO_LEITOR, STRING_INICIO_LEITOR, STRING_FIM_LEITOR, BITS_SEGUNDOS_LEITOR, "
           "BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR, "
           "ENVIAR_FEEDBACK_LEITOR_SERIAL, ATIVA_LEITOR_2, PORTA_LEITOR_2, TIPO_LEITOR_2, "
           "STRING_INICIO_LEITOR_2, STRING_FIM_LEITOR_2, BITS_SEGUNDOS_LEITOR_2, BITS_DADOS_LEITOR_2, "
           "BITS_PARADA_LEITOR_2, PARIDADE_LEITOR_2, CONTROLE_FLUXO_LEITOR_2, ENV_FEEDBACK_LEITOR_SERIAL_2, "
           "PORTA_LEITOR_PH, TIPO_LEITOR_PH, BITS_SEGUNDOS_LEITOR_PH, BITS_DADOS_LEITOR_PH, "
           "BITS_PARADA_LEITOR_PH, PARIDADE_LEITOR_PH, CONTROLE_FLUXO_LEITOR_PH, UTILIZA_LEITOR_PH, "
           "STRING_INICIO_LEITOR_PH, STRING_FIM_LEITOR_PH, TAMANHO_MEDICAO_PH, POSICAO_INICIO_MEDICAO_PH, "
           "NUMERO_DECIMAIS_MEDICAO_PH, USA_SPOOL_IMPRESSAO_ETIQUETA, TERMINAL_SEM_PORTA_SERIAL, "
           "TERMINAL_DIF, RESOLUCAO_IMPRESSORA_ZEBRA) VALUES ("
           "?, ?, ?, 0, 'TOLEDO 9091', 'COM2', 200, 'E', 'Z', '000000', 1, 1, 18, 0, 2, 13, 4, 1, 3, 2, "
           "9600, 8, 1, 'NENHUM', 'NENHUM', "
           "'COM1', 'U', NULL, ?, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, "
           "0, 'COM3', 'S', ?, ?, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, "
           "'COM4', 'S', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, NULL, ?, 6, 1, 2, "
           "0, 0, 0, 1)");
    // The terminators are bound as parameters, since a plain SQL text literal has no escape for
    // control characters. STX and ETX are the ASCII codes 2 and 3.
    const QString crlf = QStringLiteral("\r\n");
    const QString stx = QString(QChar(2));
    const QString etx = QString(QChar(3));
    // After the station come the end mark of the first reader, the start and end marks of the
    // second and the end mark of the pH reader. The start marks of the first and the pH reader are
    // null in the statement. Both plants get the same station and settings, so the demo can run as
    // either on one machine.
    balanca(1, kEmpresa, estacao, crlf, stx, etx, crlf);
    balanca(2, kFilial, estacao, crlf, stx, etx, crlf);
}

// Writes nothing unless the option is set, so by default the plant has no integration rows at all.
void writeIntegration(Writer &w, const Options &options)
{
    if (!options.ecotrace)
        return;
    // The base URL is stored without a trailing separator: the client appends the
    // service paths and reads the port after the host.
    QString url = options.ecotraceUrl.trimmed();
    // A loop, so that several slashes at the end all go. It also stops on an empty text, which
    // ends with nothing.
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    Insert api(w, "INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DESCRICAO, USUARIO, SENHA, "
                  "URL, ATIVO) "
                  "VALUES (1, 'ECOTRACE', 'ECOTRACE - RASTREABILIDADE DE CARCAÇAS', ?, ?, ?, 1)");
    api("integracao@frigovale.example.com", "ecotrace-demo", url);
    // Each resource belongs to integration 1, the id written in the statement above; both numbers
    // stand in the SQL text and must change together.
    Insert recurso(
        w,
        "INSERT INTO ZAMPO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE, DESCRICAO) VALUES (?, 1, ?, ?, ?)");
    // Each pair is a resource name and its description. The name serves twice, as NOME_RECURSO and
    // as the end of the path: "EscalaAbate" is stored with "/Ecotrace/EscalaAbate". The path
    // starts with a slash, which is why the base URL must not end with one.
    const char *const recursos[][2] = {
        {"EnviaCorrelacionamentoAbate", "Correlacionamento do abate"},
        {"EnviaClassificacaoAbate", "Classificação da carcaça"},
        {"SolicitaCodigoBarras", "Código de barras da carcaça"},
        {"AtualizaPesoResgate", "Peso de resgate"},
        {"AtualizaPeso", "Atualização de peso"},
        {"EscalaAbate", "Escala de abate"},
        {"CancelaPeso", "Cancelamento de peso"},
        {"CancelaPesoMorto", "Cancelamento de peso morto"},
        {"ConsultaSequencial", "Consulta de sequencial"},
    };
    int id = 1;
    // The name is read as Latin-1, which is enough because all nine names are plain ASCII. The
    // descriptions have accents and are passed on unchanged.
    for (const auto &r : recursos)
        recurso(id++, r[0], QStringLiteral("/Ecotrace/") + QString::fromLatin1(r[0]), r[1]);
}

void writeParameters(Writer &w)
{
    // Nineteen values go in by position alone, many of them 0 or 1, so a column added in the
    // middle shifts the meaning of everything after it. Change the column list, the question marks
    // and both calls together.
    Insert parametros(
        w, "INSERT INTO ZAMPO_PEC.PARAMETROS (CODIGO_EMPRESA, UTILIZA_SEQ_ESCALA_ABATE, "
           "PERMITE_ALTERAR_SEQ_ABATE, PONTO_LEITURA_CRACHA_RASTREAB, METODO_IDENTIFICA_ANIMAL_ABATE, "
           "ID_LAYOUT_ETQ_IDENTIFICA_ABATE, MODO_DESCLASSIFICACAO_RASTREAB, MOTIVO_DESCLASSIFICA_CANALETA, "
           "LIMPA_BRINCO_PRIMEIRO_PONTO, OBRIGA_RACA_PRIMEIRO_PONTO, INFORMA_GENERO_PRIMEIRO_PONTO, "
           "TOLERANCIA_MES, UTILIZA_TOLERANCIA_DESCL_IDADE, INFORMAR_VEICULO_PONTO1, EXIBIR_QUADRO_PONTO1, "
           "PONTO_DESCLASS_CRONOLOGIA, NAO_ALTERA_CLASSIF_PONTO_ANT, CADASTRAR_GTA_LOTE_ABATE, "
           "ABATE_GENERO_NAO_NEGOCIADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The main plant: badge read here, checks against the document (mode 2) with
    // two months of age tolerance, breed required, gender class, stamp,
    // typification and quality entered here, chronology judged on the line,
    // generated-sequences panel shown, lots chosen by the operator.
    parametros(kEmpresa, 0, 0, 1, "C", kLayoutZpl, 2, "DESCLASSIFICADO NA CALHA", 0, 1, 1, 2, 1, 1, 1, "CAL",
               1, 0, 0);
    // The second plant identifies carcasses by a printed text label.
    parametros(kFilial, 0, 0, 1, "E", kLayoutTexto, 1, "DESCLASSIFICADO NA CALHA", 1, 0, 0, nullptr, 0, 1, 0,
               nullptr, nullptr, 0, 1);
}

} // namespace

// Runs inside the transaction opened by fill(), before the slaughter day and the past days,
// because both use the ids written here. The parameters come last, as they name layouts and
// companies. Only the layouts depend on the slaughter date; peripherals and integration read the
// other options.
void writeReferenceData(Writer &w, const Options &options)
{
    writeCompanies(w);
    writeAnimalLists(w);
    writeDestinations(w);
    writePeopleAndPlaces(w);
    writeLayouts(w, options.dataAbate);
    writePeripherals(w, options);
    writeIntegration(w, options);
    writeParameters(w);
}

} // namespace demo
