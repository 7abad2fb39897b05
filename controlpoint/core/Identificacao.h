#pragma once
// Identifying the animal: the ear-tag number as read or typed (the lot's special
// codes and the six-digit short form), its DIA in the lot, the already-read and
// pre-slaughter checks, the pen registration that corrects the DIA, and the
// badge. Each works on the records, a connection and the server's clock, and
// returns what the operator must be told; the screen paints it.

#include "Contexto.h"

#include "db/Query.h"

#include <QString>

#include <optional>

namespace controlpoint {

// A message for the operator's message line: white, red, or in the colour the
// line already has.
struct Aviso
{
    QString texto;
    std::optional<bool> vermelho; // nothing: the colour stays
};

// The questions and warnings a rule asks the operator, answered by the screen
// (or by a test).
class Interlocutor
{
public:
    virtual ~Interlocutor() = default;
    // A warning the operator must see, closed by a key or after `segundos`.
    virtual void avisa(const QString &texto, int segundos) = 0;
};

// The number to look up for a text read or typed under the ear-tag step:
// trimmed, a special code by its first characters, the full number of a
// six-digit short form, and a 15-digit number with its leading zero. Other
// steps only trim. The ambiguous short form warns through `interlocutor` and
// raises db::Abort: the read ends there.
QString normalizaBrinco(const Contexto &ctx, const QString &texto, Interlocutor &interlocutor);

// The pen registration of the DIA, where it differs from what the DIA says: the
// sex, the age code and the breed the screen puts in its fields (each then
// re-evaluated as if the operator had entered it).
struct CorrecaoCurral
{
    std::optional<QString> sexo;
    std::optional<QString> codigoIdade;
    std::optional<db::Value> idRaca;
};

// What reading an ear tag gives the screen.
struct LeituraBrinco
{
    std::optional<Aviso> aviso;
    // The step to go back to (the ear-tag step after a refused text); none: stays.
    std::optional<int> atalho;
    // The read reached the database: the DIA's fields and the pen follow.
    bool identificou = false;
    // The gender classes valid for the DIA's age band were reloaded: the list
    // is refilled (before the fields change).
    bool generosRecarregados = false;
    // The DIA's sex, age and breed go to the fields (not for a special code).
    bool mostraDia = false;
    CorrecaoCurral curral;
    // Read with the rest, so that the screen need not ask the database again:
    // the rows of the gender list for the sex it was asked for (when the list
    // is reloaded), and the slaughter line of the DIA's breed (the screen's
    // corrections may pick another breed: then it reads that one's).
    std::optional<db::ResultSet> generos;
    struct LinhaDaRaca
    {
        db::Value idRaca;
        db::ResultSet linhas;
    };
    std::optional<LinhaDaRaca> linhaAbate;
};

// Reads an ear tag (already normalised) into the registration: the checks of the
// text and the lot, the DIA, the already-read and pre-slaughter checks and the
// pen registration. The registration is expected cleared for the new animal.
// `sexoDaListaDeGeneros`: the sex the screen reloads the gender list for when
// the DIA's band reloads it (none: the screen shows no such list).
LeituraBrinco leBrinco(const Contexto &ctx, const QString &texto,
                       const std::optional<QString> &sexoDaListaDeGeneros = std::nullopt);

// What reading a badge gives the screen.
struct LeituraCracha
{
    std::optional<Aviso> aviso;
    std::optional<int> atalho;
    bool reiniciaPaineis = false; // the panels go idle and the anomalies repaint
};

// Reads a badge for the animal whose ear tag was read.
LeituraCracha leCracha(const Contexto &ctx, const QString &texto);

// Whether the badge accepted before a new read stays: only for the same ear tag
// read again (after a confirmation that failed), never for another animal nor for
// a special code. Keeps or forgets it in the records; true when it stays.
bool mantemCrachaDoBrinco(const Contexto &ctx, const db::Value &cracha, const QString &brincoDoCracha,
                          const QString &texto);
// No badge is accepted any more.
void esqueceCracha(const Contexto &ctx);

// Whether the RFID tag in the registration was already read in the lot.
bool rfidJaLido(const Contexto &ctx);

// A number typed into the ear-tag field (F2) or the badge field (F4), checked
// before it is read as if it came from a reader: the refusal said in white
// ("NÚMERO DO BRINCO INVÁLIDO!", "NÚMERO DO CRACHÁ INVÁLIDO!"); none when it may
// be read. An ear tag holds digits only, or one of the lot's special codes.
std::optional<QString> recusaDigitacao(int passo, const QString &texto, const TSiglaRastreabilidade &s);

// The step after an ear tag is read where this point reads badges: the badge
// (F4) while it is still to read, else the sex (F5); none elsewhere or when the
// read failed.
std::optional<int> passoAposBrinco(const TOperacao &op, const TParametros &p);

} // namespace controlpoint
