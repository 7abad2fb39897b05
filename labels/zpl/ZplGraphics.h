#pragma once
// Graphics in the printer's memory: stored by ~DG (the GRF download form), recalled
// by ^XG and deleted by ^ID. Names are kept whole and in upper case, with the
// printer's defaults filled in: device "R:" and extension ".GRF" ("LOGO" is
// "R:LOGO.GRF").

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zpl {

class GraphicStore
{
public:
    // `image` is one pixel per dot, black where the printer prints.
    void store(const QString &name, const QImage &image);
    // The graphic ^XG names; a name without a device is looked for on every device.
    const QImage *find(const QString &name) const;
    // ^ID: deletes every graphic matching the name, where '*' and '?' are wildcards.
    int remove(const QString &pattern);
    QStringList names() const { return m_graphics.keys(); }
    bool isEmpty() const { return m_graphics.isEmpty(); }

    // "LOGO" -> "R:LOGO.GRF"; `hadDevice` tells whether the name gave one.
    static QString fullName(const QString &name, bool *hadDevice = nullptr);

private:
    QMap<QString, QImage> m_graphics;
};

// The picture of a ~DG download's parameters ("R:LOGO.GRF,90,6,<data>"): `total`
// bytes in rows of `rowBytes` bytes, the data as hexadecimal digits, with the
// printer's compression (G..Y and g..z repeat counts, ',' fills the row with
// white, '!' with black, ':' repeats the previous row). Throws std::invalid_argument
// with a Portuguese message when the download is malformed.
struct Download
{
    QString name;
    QImage image;
};
Download readDownload(const QString &params);

} // namespace zpl
