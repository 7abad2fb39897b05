#pragma once
// Internal to ecotrace: the JSON reader and writer (nlohmann's, keeping member
// order) and the few conversions between it and Qt texts that the mapping and
// the client share.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace ecotrace::json {

using Json = nlohmann::ordered_json;

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Compact text (no blanks); characters other than ASCII travel as themselves.
inline QString texto(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The document in `text`, or nothing when it is not JSON.
inline std::optional<Json> analisa(const QString &text)
{
    Json parsed = Json::parse(utf8(text), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

// A member's value as plain text: a string without quotes, null as "null",
// numbers, Booleans, objects and arrays as their JSON text.
inline QString textoSimples(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return texto(value);
}

// The member `name` of an object as plain text; nothing when `doc` is not an
// object or has no such member.
inline std::optional<QString> membro(const Json &doc, const char *name)
{
    if (!doc.is_object())
        return std::nullopt;
    const auto it = doc.find(name);
    if (it == doc.end())
        return std::nullopt;
    return textoSimples(*it);
}

// What a caller reads when the service's answer is not the document expected:
// the system's words, and the JSON layer's own explanation (without its
// "[json.exception...]" tag) for the technical line.
inline QString respostaInvalida(const Json::exception &e)
{
    QString detalhe = QString::fromUtf8(e.what());
    if (detalhe.startsWith(QLatin1Char('['))) {
        const qsizetype fim = detalhe.indexOf(QLatin1String("] "));
        if (fim > 0)
            detalhe.remove(0, fim + 2);
    }
    return QStringLiteral("Resposta inválida do serviço EcoTrace (") + detalhe + QLatin1Char(')');
}

} // namespace ecotrace::json
