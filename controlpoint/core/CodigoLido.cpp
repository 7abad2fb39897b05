/*
 * Turns one scanned or typed text into a CodigoLido by trying the possible readings in a fixed
 * order, where the first match wins. Whole-code commands come first, then the lot's special codes,
 * then the two-letter prefixes, and last the single-letter ones. Text that matches nothing keeps
 * the default type BrincoOuCracha and its full content, so the caller's current step decides what
 * it means.
 */
#include "CodigoLido.h"

#include "Valores.h"

namespace controlpoint {

namespace {

std::optional<int> comando(const QString &codigo)
{
    static const std::pair<const char *, int> comandos[] = {
        {"900000", atalho::F12}, {"F11", atalho::F11}, {"F1", atalho::F1}, {"F2", atalho::F2},
        {"F3", atalho::F3},      {"F4", atalho::F4},   {"F5", atalho::F5}, {"F6", atalho::F6},
        {"F7", atalho::F7},      {"F8", atalho::F8},   {"F9", atalho::F9},
    };
    // The whole text must be equal, case included, so "F11" is never taken for "F1" and the order
    // of the table does not matter.
    for (const auto &[texto, passo] : comandos)
        if (codigo == QLatin1String(texto))
            return passo;
    return std::nullopt;
}

// Drops `prefixo` characters and trims the rest: "DM 07" with 2 gives the text "07", and a bare
// "DM" gives an empty text.
CodigoLido campo(CodigoLido::Tipo tipo, const QString &codigo, int prefixo)
{
    CodigoLido lido;
    lido.tipo = tipo;
    lido.texto = codigo.mid(prefixo).trimmed();
    lido.numero = numeroDoTexto(lido.texto);
    return lido;
}

} // namespace

CodigoLido interpretaCodigo(const QString &codigo, const TSiglaRastreabilidade &siglas, int atalhoAcionado)
{
    using Tipo = CodigoLido::Tipo;
    CodigoLido lido;
    if (const std::optional<int> passo = comando(codigo)) {
        lido.tipo = Tipo::Comando;
        lido.passo = *passo;
        return lido;
    }
    lido.texto = codigo;
    // Must stay ahead of the prefix tests, which would otherwise cut a special code apart.
    if (ehSiglaEspecial(siglas, codigo) || (atalhoAcionado == atalho::F2 && siglaPeloInicio(siglas, codigo)))
        return lido;
    if (codigo.startsWith(QLatin1String("DM")))
        return campo(Tipo::Desclassificacao, codigo, 2);
    if (codigo.startsWith(QLatin1String("BC"))) {
        lido.tipo = Tipo::Brinco;
        lido.texto = codigo.mid(2);
        return lido;
    }
    // An empty code has no front character to read; the null QChar matches no prefix.
    const QChar prefixo = codigo.isEmpty() ? QChar() : codigo.front();
    // "SB" followed by anything is left out here and, as S is not in the table below, ends as an
    // ear tag or badge with its text whole.
    if (prefixo == QLatin1Char('S') && codigo.mid(1, 1) != QLatin1String("B")) {
        CodigoLido sexo = campo(Tipo::Sexo, codigo, 1);
        // An empty `numero` equals neither constant, so "SX" gives an empty text just as "S3"
        // does.
        sexo.texto = sexo.numero == 1.0   ? QStringLiteral("M")
                     : sexo.numero == 2.0 ? QStringLiteral("F")
                                          : QString();
        return sexo;
    }
    static const std::pair<char, Tipo> campos[] = {{'I', Tipo::Idade},
                                                   {'R', Tipo::Raca},
                                                   {'T', Tipo::Tipificacao},
                                                   {'Q', Tipo::Qualidade},
                                                   {'G', Tipo::Genero}};
    for (const auto &[letra, tipo] : campos)
        if (prefixo == QLatin1Char(letra))
            return campo(tipo, codigo, 1);
    return lido;
}

} // namespace controlpoint
