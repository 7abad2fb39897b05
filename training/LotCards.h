#pragma once
// What the trainer can hand the virtual readers: the lot's real DIAs, each with
// what reading it would bring on the screen (already read today, disqualified
// before slaughter, the pen crew's sex, age or breed differing from the DIA, or
// nothing of note), a number no DIA has (not found), and the cards of the lot:
// its special identification codes and the command and value codes the readers
// may carry. A guide for the trainer, read from the copy: the screen's own
// rules decide what really happens. User-interface thread only.

#include "db/Connection.h"
#include "db/Value.h"

#include <QDate>
#include <QList>
#include <QString>

namespace controlpoint {
struct TSiglaRastreabilidade;
}

namespace training {

struct Card
{
    QString code;        // what the reader sends
    QString description; // what it stands for or would bring on
};

// The lot's DIAs by number, then one number that no DIA has.
QList<Card> lotDias(db::Connection &c, const db::Value &idLoteAbate, const QDate &dataAbate);

// The lot's special codes, the confirmation and step codes, sex, the age bands,
// the breeds and the chute's disqualification motives.
QList<Card> lotCards(db::Connection &c, const controlpoint::TSiglaRastreabilidade &siglas);

} // namespace training
