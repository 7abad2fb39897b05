#pragma once
// zampo-host --label-preview: the identification label of one registration drawn
// into PNG files instead of printed, for support staff and layout authors.

#include <QDate>
#include <QMap>
#include <QString>

namespace host {

struct LabelPreviewRequest
{
    QMap<QString, QString> connection; // "SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY"
    QString sequence;                  // the slaughter sequence on `date`
    QDate date;                        // the slaughter date
    QString layout;                    // a layout id; empty: the control point's parameter
    QString out;                       // FILE.png; further labels go to FILE-2.png, FILE-3.png...
};

// Writes the picture(s) and a summary on standard output. Returns the exit
// status: 0 drawn, 1 nothing could be drawn (the reason on standard error), 2 a
// request that cannot be read.
int labelPreview(const LabelPreviewRequest &request);

} // namespace host
