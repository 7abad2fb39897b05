/*
 * Builds and checks document numbers whose last digits are computed from the ones before. A base
 * number is zero-padded to its fixed width, its digits are summed with weights counted from the
 * right, and the sum modulo 11 gives the digit to append. The tax numbers do this twice, the
 * second round including the digit just found, and take their punctuation last. No state is kept,
 * so the same input gives the same number.
 */
#include "DemoNumbers.h"

namespace demo {

namespace {

// Mod-11 with weights 2..`maxWeight` cycling from the right.
int weightedSum(const QString &digits, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    return sum;
}

int mod11Digit(const QString &digits, int maxWeight)
{
    const int check = 11 - weightedSum(digits, maxWeight) % 11;
    return check >= 10 ? 0 : check;
}

QString digitsOnly(const QString &text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

int sisbovCheckDigit(const QString &digits)
{
    return mod11Digit(digits, 9);
}

QString sisbovNumber(int state, qint64 serial)
{
    const QString body =
        QStringLiteral("105%1%2").arg(state, 2, 10, QLatin1Char('0')).arg(serial, 9, 10, QLatin1Char('0'));
    return body + QString::number(sisbovCheckDigit(body));
}

bool sisbovValid(const QString &number)
{
    // The length test comes first because the last digit and those before it are read separately
    // below. A space or a letter is refused here, having no digit value to weigh.
    if (number.size() < 2 || digitsOnly(number) != number)
        return false;
    return sisbovCheckDigit(number.left(number.size() - 1)) == number.back().digitValue();
}

QString cpf(qint64 base9)
{
    QString d = QStringLiteral("%1").arg(base9, 9, 10, QLatin1Char('0'));
    // Weights fall to 2 at the last digit and never cycle. For 123456789 the sum is 210, remainder
    // 1, giving 0; with that 0 added it is 255, remainder 2, giving 9.
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        for (int i = 0; i < d.size(); ++i)
            sum += d.at(i).digitValue() * (d.size() + 1 - i);
        const int rest = sum % 11;
        d += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString cnpj(qint64 base8, int branch)
{
    QString d =
        QStringLiteral("%1%2").arg(base8, 8, 10, QLatin1Char('0')).arg(branch, 4, 10, QLatin1Char('0'));
    for (int round = 0; round < 2; ++round) {
        const int rest = weightedSum(d, 9) % 11;
        d += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString chaveAcesso(int state, int year, int month, const QString &cnpjText, int serie, qint64 numero)
{
    // The body has 43 digits (2+2+2+14+2+3+9+1+8) when the tax number has 14; its punctuation is
    // dropped first.
    const QString body = QStringLiteral("%1%2%3%4%5%6%7%8%9")
                             .arg(state, 2, 10, QLatin1Char('0'))
                             .arg(year % 100, 2, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(digitsOnly(cnpjText))
                             .arg(QStringLiteral("55"))
                             .arg(serie, 3, 10, QLatin1Char('0'))
                             .arg(numero, 9, 10, QLatin1Char('0'))
                             .arg(QStringLiteral("1"))
                             .arg(numero * 7919 % 100000000, 8, 10, QLatin1Char('0'));
    return body + QString::number(mod11Digit(body, 9));
}

} // namespace demo
