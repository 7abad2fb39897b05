/*
 * Parses INI text into sections of lines, answers lookups by splitting those lines on demand, and
 * joins them back into text. The first section has no header, so lines before any header have a
 * place to go. Comments and unrecognised lines are kept beside the entries, which is how they
 * survive a rewrite. Changes stay in memory until save is called.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

namespace devices {

namespace {

// A value is one line: line breaks a caller might pass would open new keys.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

bool isHeader(const QString &line, QString &name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype end = t.indexOf(QLatin1Char(']'));
    if (end < 0)
        return false;
    // Text after the closing bracket is not kept: "[ A ] x" gives the name "A".
    name = t.mid(1, end - 1).trimmed();
    return true;
}

} // namespace

IniFile IniFile::read(const QString &path)
{
    IniFile ini;
    ini.m_sections.push_back(Section{});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QString content = QString::fromUtf8(file.readAll());
    QStringList lines = content.split(QLatin1Char('\n'));
    // A file ending in a newline splits into one extra empty piece; if it stayed, text() would add
    // a blank line at each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString name;
        if (isHeader(line, name))
            ini.m_sections.push_back(Section{name, true, {}});
        else
            ini.m_sections.back().lines << line;
    }
    return ini;
}

std::optional<std::pair<QString, QString>> IniFile::entry(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // A line starting with "=" has no key and is no entry. Only the first "=" divides, so "a=b=c"
    // gives key "a" and value "b=c".
    if (eq <= 0)
        return std::nullopt;
    return std::make_pair(t.left(eq).trimmed(), t.mid(eq + 1).trimmed());
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    for (const Section &s : m_sections)
        if (s.header && s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::find(const QString &section)
{
    return const_cast<Section *>(std::as_const(*this).find(section));
}

bool IniFile::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Section *s = find(section);
    if (!s)
        return std::nullopt;
    for (const QString &line : s->lines) {
        const auto e = entry(line);
        if (e && e->first.compare(key, Qt::CaseInsensitive) == 0)
            return e->second;
    }
    return std::nullopt;
}

void IniFile::writeSection(const QString &section, const Entries &entries, const QStringList &replacedKeys)
{
    if (m_sections.empty())
        m_sections.push_back(Section{});
    Section *target = find(section);
    if (!target) {
        // A blank line between sections, as INI writers leave it.
        Section &last = m_sections.back();
        if ((last.header || !last.lines.isEmpty()) && (last.lines.isEmpty() || !last.lines.last().isEmpty()))
            last.lines << QString();
        // Adding a section may move the vector's elements, so target is taken only afterwards and
        // earlier pointers or references to sections must not be used.
        m_sections.push_back(Section{oneLine(section), true, {}});
        target = &m_sections.back();
    }
    QStringList lines;
    for (const auto &[key, value] : entries)
        lines << oneLine(key) + QLatin1Char('=') + oneLine(value);
    for (const QString &line : target->lines) {
        const auto e = entry(line);
        // An old key that is written again but not named in replacedKeys stays below the new line,
        // where value() no longer reaches it. Comments and blank lines give no entry and are kept.
        if (e && replacedKeys.contains(e->first, Qt::CaseInsensitive))
            continue;
        lines << line;
    }
    target->lines = lines;
}

QByteArray IniFile::text() const
{
    QString out;
    for (const Section &s : m_sections) {
        if (s.header)
            out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const QString &line : s.lines)
            out += line + QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check: QSaveFile remembers a write error, and commit then
    // returns false and leaves the old file in place.
    file.write(text());
    return file.commit();
}

} // namespace devices
