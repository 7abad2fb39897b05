/*
 * Gives an SQLite connection the SQL functions the suite's statements call: NVL, DECODE, padding,
 * number and date formatting, date arithmetic, the server clock and sequences. registerFunctions
 * binds them to a handle together with the stored units, and SQLite then calls each one with a
 * context for the result and an array of arguments. Dates travel as text in the kDateStorage
 * layout, so a function tells numbers from dates by the argument's storage type. The formatting
 * functions keep no state; the clock reads the Connection passed as user data, and the sequences
 * live in the schemas' SEQUENCIAS tables.
 */
#include "SqliteFunctions.h"

#include "../Connection.h"
#include "../Value.h"
#include "SqliteFiles.h"
#include "SqliteStoredUnits.h"

#include <QDateTime>
#include <QString>
#include <cmath>

namespace db::sqlite {

namespace {

QString textArg(sqlite3_value *v)
{
    // The text must be fetched before its length: sqlite3_value_text may convert the value to
    // UTF-8, and sqlite3_value_bytes then counts the converted bytes. SQL NULL becomes a null
    // QString, which callers that treat NULL differently from empty text must test for beforehand.
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because `utf8` is gone when this
    // function returns. A null QString comes out as empty text, so an SQL NULL has to be set with
    // sqlite3_result_null.
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), utf8.size());
}

// Looks at the storage type without converting, so the text '12' is not numeric here. TO_CHAR and
// TRUNC rely on this to choose between their number and date branches.
bool isNumeric(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// NULL and text that is no date both give an invalid QDateTime, which callers test with isValid().
// The exception has to stop here, since it must not unwind through SQLite's C code that called the
// function.
QDateTime dateArg(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    try {
        return Value(textArg(v)).toDateTime();
    } catch (...) {
        return {};
    }
}

const char *const kDateStorage = "yyyy-MM-dd HH:mm:ss";

// --- NVL, DECODE ---

void fnNvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// Unlike SQL's =, two NULLs are equal, which lets DECODE test for NULL. Two numbers are compared
// by value, so 1 matches 1.0; a number against text is compared by its text form, so 1 matches '1'
// but 1.0, written as "1.0", does not.
bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    const bool na = sqlite3_value_type(a) == SQLITE_NULL, nb = sqlite3_value_type(b) == SQLITE_NULL;
    if (na || nb)
        return na && nb;
    if (isNumeric(a) && isNumeric(b))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    return textArg(a) == textArg(b);
}

void fnDecode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The function is registered for a variable number of arguments, so SQLite does not enforce
    // the minimum of value, search and result.
    if (argc < 3) {
        resultError(ctx, QStringLiteral("DECODE: argumentos insuficientes"));
        return;
    }
    int i = 1;
    // Arguments after the first go in pairs of search and result, and the first match wins. For
    // DECODE(x, 1, 'A', 2, 'B', 'C') argc is 6: i takes 1 and 3 and stops at 5, which is the
    // default. Without the 'C' argc is 5, i again stops at 5, nothing is left over and the result
    // is NULL.
    for (; i + 1 < argc; i += 2) {
        if (sameValue(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

// --- RPAD, LPAD ---

void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool right)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = textArg(argv[0]);
    const qint64 width = sqlite3_value_int64(argv[1]);
    const QString filler = argc > 2 ? textArg(argv[2]) : QStringLiteral(" ");
    // An empty or NULL filler must be refused, as the loop below would never end with it. The
    // upper limit bounds the memory one call can take.
    if (width <= 0 || filler.isEmpty() || width > 100000) {
        sqlite3_result_null(ctx);
        return;
    }
    // Text that is too long loses its end in both directions; LPAD also keeps the left part.
    if (text.size() >= width) {
        resultText(ctx, text.left(width));
        return;
    }
    QString fill;
    // Whole fillers are added until there is enough, then the excess is cut. RPAD('AB', 5, 'xy')
    // needs 3 characters: "xyxy" is cut to "xyx", giving "ABxyx".
    while (fill.size() < width - text.size())
        fill += filler;
    fill.truncate(width - text.size());
    resultText(ctx, right ? text + fill : fill + text);
}

void fnRpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad(ctx, argc, argv, true);
}

void fnLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad(ctx, argc, argv, false);
}

// --- TO_CHAR ---

// A number format taken apart: FM, where the decimal mark stands, the format
// of the integer part and how many digits follow the mark.
struct NumberFormat
{
    QString text; // without FM
    bool fm = false;
    // Index into `text`, not into the format as passed in; -1 when there is no decimal mark.
    int decimalAt = -1;
    QString intFormat;
    int decimals = 0;
};

// "FM9G990D00" gives the text "9G990D00", decimalAt 5, intFormat "9G990" and 2 decimals. Only the
// first D or point counts as the mark, and only 9 and 0 after it count as decimals.
NumberFormat numberFormat(QString format)
{
    NumberFormat f;
    if (format.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        f.fm = true;
        format = format.mid(2);
    }
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i).toUpper();
        if (c == QLatin1Char('D') || c == QLatin1Char('.')) {
            f.decimalAt = i;
            break;
        }
    }
    f.intFormat = f.decimalAt < 0 ? format : format.left(f.decimalAt);
    const QString fracFormat = f.decimalAt < 0 ? QString() : format.mid(f.decimalAt + 1);
    for (QChar c : fracFormat)
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            ++f.decimals;
    f.text = format;
    return f;
}

// The digits of the value's magnitude rounded to `decimals`, split at the
// decimal mark; an integer part of zero is left empty.
void splitDigits(double value, int decimals, QString &intDigits, QString &fracDigits)
{
    // Rounding comes before the split so that a carry reaches the integer part: 9.996 with 2
    // decimals scales to 1000 and splits into "10" and "00".
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    QString digits = QString::number(scaled, 'f', 0);
    // Leaves at least one digit before the mark. 0.05 with 2 decimals scales to "5", grows to
    // "005" and splits into "0" and "05"; the lone zero is then cleared so that the format decides
    // whether to print it.
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    intDigits = digits.left(digits.size() - decimals);
    fracDigits = digits.right(decimals);
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
}

// How many digit positions the integer format has; `zeroFrom` is the first
// one printed as a zero when no digit fills it (all of them: none).
int digitPositions(const QString &intFormat, int &zeroFrom)
{
    int positions = 0;
    int firstZero = -1;
    for (int i = 0; i < intFormat.size(); ++i) {
        const QChar c = intFormat.at(i);
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (c == QLatin1Char('0') && firstZero < 0)
                firstZero = positions;
            ++positions;
        }
    }
    // "9G990" has 4 positions and its first 0 is at index 3, so only the last position is forced.
    // Without a 0, zeroFrom equals the count and no position reaches it.
    zeroFrom = firstZero < 0 ? positions : firstZero;
    return positions;
}

// The integer digits written into their format from the right: leading
// positions from `zeroFrom` on as zeros, the others blank, and a group mark
// only between printed digits.
QString integerPart(const QString &intFormat, const QString &intDigits, int positions, int zeroFrom)
{
    QString out;
    int digitIndex = intDigits.size() - 1;
    int position = positions - 1;
    bool printed = false;
    // Going from the right aligns the units digit with the last position. With "9G990", the digits
    // "1234" give "1.234", while "12" fills two positions and leaves three blanks before it, one
    // of them in place of the group mark.
    for (int i = intFormat.size() - 1; i >= 0; --i) {
        const QChar c = intFormat.at(i).toUpper();
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (digitIndex >= 0) {
                out.prepend(intDigits.at(digitIndex--));
                printed = true;
            } else if (position >= zeroFrom) {
                out.prepend(QLatin1Char('0'));
                printed = true;
            } else {
                out.prepend(QLatin1Char(' '));
                printed = false;
            }
            --position;
        } else if (c == QLatin1Char('G') || c == QLatin1Char(',')) {
            // `more` says that a digit is still to come on the left and `printed` that the
            // position to the right was not blank. Without both tests a short number would begin
            // with a stray mark.
            const bool more = digitIndex >= 0 || position >= zeroFrom;
            out.prepend(more && printed ? (c == QLatin1Char('G') ? QLatin1Char('.') : QLatin1Char(','))
                                        : QLatin1Char(' '));
        } else {
            out.prepend(intFormat.at(i));
        }
    }
    return out;
}

// FM trims the blanks and writes only a minus; otherwise the sign, or a blank
// for a positive number, stands next to the first digit.
QString withSign(QString out, bool negative, bool fm)
{
    if (fm) {
        out = out.trimmed();
        return negative ? QLatin1Char('-') + out : out;
    }
    int firstNonBlank = 0;
    while (firstNonBlank < out.size() && out.at(firstNonBlank) == QLatin1Char(' '))
        ++firstNonBlank;
    // Adds one character to the width even for a positive number, so columns of mixed signs stay
    // aligned: "   12" becomes "    12", and for -12 "   -12".
    out.insert(firstNonBlank, negative ? QLatin1Char('-') : QLatin1Char(' '));
    return out;
}

// Number formats: 9 (digit, blank when leading), 0 (digit, zero when leading),
// D and "." (decimal mark), G and "," (group mark), FM (no padding). The
// plant's language settings are Brazilian: D is a comma and G a point.
QString formatNumber(double value, QString format)
{
    const NumberFormat f = numberFormat(std::move(format));
    QString intDigits;
    QString fracDigits;
    splitDigits(value, f.decimals, intDigits, fracDigits);
    int zeroFrom = 0;
    const int positions = digitPositions(f.intFormat, zeroFrom);
    // A number too large for its format is shown as marks instead of losing digits. The extra mark
    // stands for the sign column that withSign adds.
    if (intDigits.size() > positions)
        return QString(f.text.size() + 1, QLatin1Char('#'));
    // splitDigits empties a zero integer part, so zero in the format "999" would print as blanks
    // only. With decimals or a forced zero there is already something to show.
    if (intDigits.isEmpty() && f.decimals == 0 && zeroFrom == positions)
        intDigits = QStringLiteral("0");
    QString out = integerPart(f.intFormat, intDigits, positions, zeroFrom);
    if (f.decimalAt >= 0) {
        // D follows the Brazilian settings and a point stays a point. 0.5 in "990D00" becomes "
        // 0" and ",50", then gains the sign column.
        out += f.text.at(f.decimalAt).toUpper() == QLatin1Char('D') ? QLatin1Char(',') : QLatin1Char('.');
        out += fracDigits;
    }
    return withSign(out, value < 0, f.fm);
}

// Needs a valid date, because month() - 1 indexes the month table. Tokens are matched against an
// upper-case copy, whereas characters that form no token are copied from the format itself and
// keep their case.
QString formatDate(const QDateTime &d, const QString &format)
{
    static const char *months[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                   "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    QString out;
    const QString upper = format.toUpper();
    int i = 0;
    auto take = [&](const char *token) {
        const int len = int(qstrlen(token));
        if (upper.mid(i, len) == QLatin1String(token)) {
            i += len;
            return true;
        }
        return false;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // Each round consumes at least one character, so the loop ends. Longer tokens are tried before
    // their own prefixes: with YY first, YYYY would print the two-digit year twice, and HH before
    // HH24 would leave "24" as literal text.
    while (i < format.size()) {
        if (format.at(i) == QLatin1Char('"')) {
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            // An unclosed quote takes the rest of the format as literal text.
            i = end < 0 ? format.size() : end + 1;
        } else if (take("FM")) {
        } else if (take("YYYY") || take("RRRR")) {
            out += QString::number(d.date().year()).rightJustified(4, QLatin1Char('0'));
        } else if (take("YY") || take("RR")) {
            out += two(d.date().year() % 100);
        } else if (take("MON")) {
            out += QLatin1String(months[d.date().month() - 1]);
        } else if (take("MM")) {
            out += two(d.date().month());
        } else if (take("DD")) {
            out += two(d.date().day());
        } else if (take("HH24")) {
            out += two(d.time().hour());
        } else if (take("HH12") || take("HH")) {
            const int h = d.time().hour() % 12;
            // Midnight and noon both leave 0 after the remainder and are written as 12; 13 hours
            // gives 01.
            out += two(h == 0 ? 12 : h);
        } else if (take("MI")) {
            out += two(d.time().minute());
        } else if (take("SS")) {
            out += two(d.time().second());
        } else {
            out += format.at(i++);
        }
    }
    return out;
}

void fnToChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A missing, NULL or empty format all count as none, and the default for the type applies.
    const QString format = argc > 1 ? textArg(argv[1]) : QString();
    if (isNumeric(argv[0])) {
        const double v = sqlite3_value_double(argv[0]);
        if (format.isEmpty())
            resultText(ctx, Value(v).toText());
        else
            resultText(ctx, formatNumber(v, format));
        return;
    }
    const QDateTime d = dateArg(argv[0]);
    // Text that is no date is returned unchanged, so TO_CHAR on an ordinary text column does no
    // harm to its value.
    if (!d.isValid()) {
        resultText(ctx, textArg(argv[0]));
        return;
    }
    resultText(ctx, formatDate(d, format.isEmpty() ? QStringLiteral("DD/MM/YYYY") : format));
}

// --- TRUNC, MONTHS_BETWEEN, ADD_MONTHS ---

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(argv[0])) {
        const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
        // Returning the integer as it came avoids a trip through double, which cannot hold
        // integers beyond 2^53 exactly.
        if (places == 0 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        const double f = std::pow(10.0, places);
        // Cuts towards zero: -3.7 gives -3, 12.349 with 2 places gives 12.34, and 1287 with -2
        // places gives 1200.
        const double t = std::trunc(sqlite3_value_double(argv[0]) * f) / f;
        // A whole result goes back as an integer, so it prints without ".0". The limit lies just
        // below 2^53, where doubles still represent each integer exactly and the cast cannot
        // overflow.
        if (places <= 0 && std::fabs(t) < 9e15)
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(t));
        else
            sqlite3_result_double(ctx, t);
        return;
    }
    QDateTime d = dateArg(argv[0]);
    if (!d.isValid()) {
        resultError(ctx, QStringLiteral("TRUNC: valor não é número nem data: ") + textArg(argv[0]));
        return;
    }
    const QString unit = argc > 1 ? textArg(argv[1]).toUpper() : QStringLiteral("DD");
    QDate day = d.date();
    if (unit == QLatin1String("MM") || unit == QLatin1String("MONTH") || unit == QLatin1String("MON"))
        day = QDate(day.year(), day.month(), 1);
    else if (unit == QLatin1String("YYYY") || unit == QLatin1String("YEAR") || unit == QLatin1String("YY"))
        day = QDate(day.year(), 1, 1);
    resultText(ctx, day.startOfDay().toString(QLatin1String(kDateStorage)));
}

void fnMonthsBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime a = dateArg(argv[0]), b = dateArg(argv[1]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate da = a.date(), db = b.date();
    // Whole calendar months, negative when the first date is the earlier one. They stand alone
    // when the days agree or both are month ends, so 31 March against 28 February 2023 is exactly
    // 1, and the time of day is then ignored.
    const double months = (da.year() - db.year()) * 12.0 + (da.month() - db.month());
    const bool bothLast = da.day() == da.daysInMonth() && db.day() == db.daysInMonth();
    if (da.day() == db.day() || bothLast) {
        sqlite3_result_double(ctx, months);
        return;
    }
    const double dayA = da.day() + a.time().msecsSinceStartOfDay() / 86400000.0;
    const double dayB = db.day() + b.time().msecsSinceStartOfDay() / 86400000.0;
    // The remaining days, with the time as a fraction of a day, count as 31sts of a month whatever
    // its length. 15 March against 1 February, both at midnight, gives 1 + 14/31, about 1.45.
    sqlite3_result_double(ctx, months + (dayA - dayB) / 31.0);
}

void fnAddMonths(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = dateArg(argv[0]);
    if (!d.isValid() || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QDate day = d.date().addMonths(sqlite3_value_int(argv[1]));
    // A month end stays a month end: 28 February 2023 plus one month gives 31 March, where
    // addMonths alone gives the 28th. In the other direction addMonths already shortens 31 January
    // to the last day of February.
    if (d.date().day() == d.date().daysInMonth())
        day = QDate(day.year(), day.month(), day.daysInMonth());
    resultText(ctx, QDateTime(day, d.time()).toString(QLatin1String(kDateStorage)));
}

// --- the server clock and sequences ---

void fnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *c = static_cast<const Connection *>(sqlite3_user_data(ctx));
    // A time fixed on the connection replaces the machine's local clock, so statements run under
    // it see the same moment each time.
    const QDateTime now = c && c->fixedServerNow() ? *c->fixedServerNow() : QDateTime::currentDateTime();
    resultText(ctx, now.toString(QLatin1String(kDateStorage)));
}

void fnNextVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString qualified = textArg(argv[0]).trimmed();
    // Everything before the last dot is the schema. A name without a dot has an empty schema,
    // matches none of the known ones and is refused below.
    const QString schema = qualified.section(QLatin1Char('.'), 0, -2);
    const QString name = qualified.section(QLatin1Char('.'), -1);
    QString knownSchema;
    for (const QString &s : schemaNames())
        if (s.compare(schema, Qt::CaseInsensitive) == 0)
            knownSchema = s;
    if (knownSchema.isEmpty() || name.isEmpty()) {
        resultError(ctx, QStringLiteral("sequence %1 does not exist").arg(qualified));
        return;
    }
    // The schema name is one of ours, never text from outside.
    const QByteArray sql = QStringLiteral("UPDATE \"%1\".SEQUENCIAS SET VALOR = VALOR + INCREMENTO "
                                          "WHERE NOME = ? RETURNING VALOR")
                               .arg(knownSchema)
                               .toUtf8();
    // The update runs on the connection that is executing the calling statement, hence inside its
    // transaction: rolling back also takes back the number. RETURNING yields the value after the
    // increment, so VALOR holds the last number given out; 10 with an increment of 1 returns 11
    // and stores 11.
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    // The name is looked up in upper case and bound as a parameter, unlike the schema, which as an
    // identifier has to be in the statement's text.
    const QByteArray upperName = name.toUpper().toUtf8();
    sqlite3_bind_text(stmt, 1, upperName.constData(), upperName.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        sqlite3_result_int64(ctx, sqlite3_column_int64(stmt, 0));
        // Runs the statement to its end before it is finalized; the result was already taken from
        // the first row.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
    } else if (rc == SQLITE_DONE) {
        // Finishing without a row means that the update found no sequence of that name.
        resultError(ctx, QStringLiteral("sequence %1 does not exist").arg(qualified));
    } else {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(stmt);
}

struct FunctionDef
{
    const char *name;
    int argc;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    // Allows SQLite to reuse a result for equal arguments. It must stay false for the clock and
    // the sequences, whose result changes from call to call.
    bool deterministic;
};

} // namespace

void registerFunctions(sqlite3 *handle, Connection *connection)
{
    static const FunctionDef defs[] = {
        {"NVL", 2, fnNvl, true},
        {"DECODE", -1, fnDecode, true},
        {"RPAD", 2, fnRpad, true},
        {"RPAD", 3, fnRpad, true},
        {"LPAD", 2, fnLpad, true},
        {"LPAD", 3, fnLpad, true},
        {"TO_CHAR", 1, fnToChar, true},
        {"TO_CHAR", 2, fnToChar, true},
        // The third argument names the number marks; the plant's are already a
        // decimal comma and a group point, the only ones the layouts ask for.
        {"TO_CHAR", 3, fnToChar, true},
        {"TRUNC", 1, fnTrunc, true},
        {"TRUNC", 2, fnTrunc, true},
        {"MONTHS_BETWEEN", 2, fnMonthsBetween, true},
        {"ADD_MONTHS", 2, fnAddMonths, true},
        {"ZAMPO_NOW", 0, fnNow, false},
        {"ZAMPO_NEXTVAL", 1, fnNextVal, false},
    };
    // SQLite tells functions apart by name and argument count, which is why one function appears
    // in several rows; -1 accepts a variable count. The connection is handed over as a bare
    // pointer with no destructor, so it must outlive the use of these functions on the handle.
    for (const FunctionDef &d : defs) {
        sqlite3_create_function_v2(handle, d.name, d.argc,
                                   SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0), connection,
                                   d.fn, nullptr, nullptr, nullptr);
    }
    for (const StoredUnit &u : storedUnits()) {
        // An unquoted SQL function name cannot contain a dot, so a unit is called with an
        // underscore between its parts. Units are not marked deterministic, so SQLite does not
        // assume that equal arguments give equal results.
        const QByteArray name = QByteArray(u.qualifiedName).replace('.', '_');
        sqlite3_create_function_v2(handle, name.constData(), u.argumentCount, SQLITE_UTF8, connection,
                                   u.function, nullptr, nullptr, nullptr);
    }
}

} // namespace db::sqlite
