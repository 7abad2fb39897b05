/*
 * Wraps short statements and text rules in plain functions. The database routines build a Query on
 * the caller's connection, run it and reduce the rows to one value. Two of them also expose the
 * unrun statement, so a caller can put it in a batch: ConsultaProximaSequencia pairs with
 * SequenciaLida, which reads its rows, and LimpezaClausulaIn needs only to be executed. The rest
 * work on names and characters without touching the database.
 */
#include "CommonRoutines.h"

#include "Query.h"
#include "base/Error.h"
#include "base/Platform.h"

#include <QRegularExpression>

namespace db {

Value BuscaCampo(Connection &c, const QString &tabela, const QString &campo, const QString &campoChave,
                 const Value &valorChave, const QString &condicaoExtra)
{
    // Table and column names are fixed texts of the calling code, never operator input.
    Query q(c, QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
                   QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR in the extra condition from bypassing the key: K = :1 AND (A OR
    // B).
    if (!condicaoExtra.isEmpty())
        q.addLine(QStringLiteral("AND (") + condicaoExtra + QLatin1Char(')'));
    q.bind(QStringLiteral("1"), valorChave);
    const ResultSet r = q.open();
    if (r.isEmpty())
        return {};
    // Only the first row counts, and its value comes back as text whatever the column's type.
    return Value(r.field(0).toText());
}

Value BuscaConfig(Connection &c, const QString &nome)
{
    Query q(c, QStringLiteral("SELECT ") + nome + QStringLiteral(" FROM ZAMPO.CONFIG_ZAMPO"));
    const ResultSet r = q.open();
    if (r.isEmpty())
        return {};
    // Unlike BuscaCampo, this keeps the field as it was read, without turning it into text.
    return r.field(nome);
}

Value EmpresaAtual(Connection &c)
{
    Query q(c, QStringLiteral("select ZAMPO.PKG_ZAMPO.Get_Empresa EMPRESA from dual"));
    const ResultSet r = q.open();
    return Value(r.field(QStringLiteral("EMPRESA")).toInt());
}

namespace {

QString erroSequencia(const QString &nome)
{
    return QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
}

} // namespace

Query ConsultaProximaSequencia(Connection &c, const QString &nomeSequencia)
{
    const QString nome = nomeSequencia.trimmed();
    // The name is pasted into the statement, so it must be a plain (qualified) name.
    static const QRegularExpression plainName(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    // SEQ and ZAMPO.SEQ pass; 1SEQ, A.B.C and names with inner blanks are refused before any
    // statement is built.
    if (!plainName.match(nome).hasMatch())
        throw Error(erroSequencia(nome));
    return Query(c, QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
}

double ProximaSequencia(Connection &c, const QString &nomeSequencia)
{
    const QString nome = nomeSequencia.trimmed();
    const QString erro = erroSequencia(nome);
    Query q = ConsultaProximaSequencia(c, nome);
    // A db::Error from running the statement or reading its rows leaves here as the
    // missing-sequence message. The name check above sits outside the try because it already
    // raises that same text.
    try {
        return SequenciaLida(q.open(), nome);
    } catch (const Error &) {
        throw Error(erro);
    }
}

double SequenciaLida(const ResultSet &linhas, const QString &nomeSequencia)
{
    if (linhas.isEmpty())
        throw Error(erroSequencia(nomeSequencia.trimmed()));
    // A double holds whole numbers exactly up to 2^53.
    return linhas.field(QStringLiteral("SEQUENCIAL")).toDouble();
}

QDateTime DataHoraServidor(Connection &c)
{
    Query q(c, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    const ResultSet r = q.open();
    return r.field(QStringLiteral("Data")).toDateTime();
}

QString PastaTemporaria()
{
    return platform::userTempFolder();
}

Query LimpezaClausulaIn(Connection &c, qint32 chave)
{
    Query q(c, QStringLiteral("DELETE ZAMPO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.bind(QStringLiteral("Chave"), Value(chave));
    return q;
}

void LimpaClausulaIn(Connection &c, qint32 chave)
{
    LimpezaClausulaIn(c, chave).exec();
}

void InsereClausulaIn(Connection &c, qint32 chave, const Value &valor)
{
    Query q(c, QStringLiteral("INSERT INTO ZAMPO.CLAUSULA_IN ( CHAVE , "));
    // The kind of the value picks the single column filled beside CHAVE, and the markers that
    // follow are the same for each. A kind not listed raises before anything is sent.
    switch (valor.kind()) {
    case Value::Kind::Int32:
    case Value::Kind::Double:
        q.addLine(QStringLiteral("NUMERO ) "));
        break;
    case Value::Kind::DateTime:
        q.addLine(QStringLiteral("DATA )"));
        break;
    case Value::Kind::Text:
        q.addLine(QStringLiteral("CARACTER ) "));
        break;
    default:
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    }
    q.addLine(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.bind(QStringLiteral("CHAVE"), Value(chave));
    q.bind(QStringLiteral("DADOS"), valor);
    q.exec();
}

namespace {

QString upperAscii(QString text)
{
    // Only a to z change, by the fixed ASCII distance of 32 (97 becomes 65); accented letters keep
    // their case.
    for (QChar &ch : text)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return text;
}

} // namespace

QString NomeEstacao(VarianteNomeEstacao variante, const QString &clientName, const QString &computerName)
{
    const QString trimmed = clientName.trimmed();
    // A client name that is blank, one of these fixed texts or under four characters gives way to
    // the computer name: PC1 is passed over, PC01 is used.
    bool useComputer = trimmed.isEmpty() || trimmed == QLatin1String("Console") ||
                       trimmed == QLatin1String("MS Sans Serif") || trimmed.size() < 4;
    if (variante == VarianteNomeEstacao::A) {
        // Read through a 15-character buffer: a longer name is not usable.
        if (clientName.size() > 15)
            useComputer = true;
    } else if (clientName.contains(QLatin1Char('?')) || clientName.contains(QChar(0xFF))) {
        useComputer = true;
    }
    // Trimming served only the tests above, so a client name is returned with its outer blanks.
    // The cut to 15 characters applies to the computer name alone.
    return upperAscii(useComputer ? computerName.left(15) : clientName);
}

QString NomeEstacao(VarianteNomeEstacao variante)
{
    return NomeEstacao(variante, platform::clientName(), platform::computerName());
}

void MarcaUsoLayout(Connection &c, double idLayout)
{
    Query q(c);
    // The procedure is called from an anonymous block because SQL has no plain statement for it.
    q.setSql(QStringLiteral(" begin "));
    q.addLine(QStringLiteral("   zampo_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "));
    q.addLine(QStringLiteral(" end; "));
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), Value(idLayout));
    q.exec();
}

bool ContemNaoDigito(const QString &texto)
{
    // Signs, blanks, decimal separators and non-ASCII digits all count as non-digits; an empty
    // text gives false.
    for (QChar ch : texto)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return true;
    return false;
}

QString HexParaTexto(const QByteArray &hex)
{
    // Two digits make a byte, so an odd last digit is dropped.
    const int count = static_cast<int>(hex.size() / 2);
    QByteArray bytes(count, '\0');
    auto nibble = [](char ch) -> int {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    // Conversion stops at the first character that is not a hexadecimal digit;
    // the bytes from there on stay zero.
    for (int i = 0; i < count; ++i) {
        const int high = nibble(hex.at(2 * i)), low = nibble(hex.at(2 * i + 1));
        if (high < 0 || low < 0)
            break;
        bytes[i] = static_cast<char>((high << 4) | low);
    }
    QString text;
    text.reserve(count / 2);
    // Bytes pair up low byte first: 41004200 gives the units 0x0041 and 0x0042, the text AB. A
    // last byte without a partner is ignored. After an early stop the zero bytes still become NUL
    // characters, so the length depends only on the input's length.
    for (int i = 0; i + 1 < count; i += 2)
        text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes.at(i)) |
                                            (static_cast<unsigned char>(bytes.at(i + 1)) << 8)));
    return text;
}

} // namespace db
