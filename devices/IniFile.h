#pragma once
// A standard INI text file as Windows programs read and write it: "[Section]"
// headers and "Key=Value" lines, section and key names without regard to case,
// the first of two equal sections or keys winning. Rewriting one section keeps
// every other line of the file as it was.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace devices {

class IniFile
{
public:
    using Entries = QList<std::pair<QString, QString>>;

    // A missing or unreadable file reads as an empty one.
    static IniFile read(const QString &path);

    bool hasSection(const QString &section) const;
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Writes `entries` at the head of the section, in their order (the section is
    // added at the end when missing). The section's other lines stay after them,
    // except the keys named in `replacedKeys`, which are dropped.
    void writeSection(const QString &section, const Entries &entries, const QStringList &replacedKeys);

    QByteArray text() const;
    // Replaces the file in one step; false when it could not be written.
    bool save(const QString &path) const;

private:
    struct Section
    {
        QString name; // empty for the lines before the first header
        bool header = false;
        QStringList lines;
    };
    const Section *find(const QString &section) const;
    Section *find(const QString &section);
    static std::optional<std::pair<QString, QString>> entry(const QString &line);

    std::vector<Section> m_sections;
};

} // namespace devices
