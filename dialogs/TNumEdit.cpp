#include "TNumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace dialogs {

namespace {

constexpr QChar kBackspace(8);
constexpr QChar kCopy(3);
constexpr QChar kPaste(22);
constexpr QChar kCut(24);
constexpr QChar kMinus(u'-');

bool isDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// The edit box's own inner margin at each side of the text.
constexpr int kTextMargin = 2;

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TNumEdit::~TNumEdit() = default;

QChar TNumEdit::decimalSeparator() const
{
    const QString point = locale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString TNumEdit::fixedText(double value) const
{
    QLocale plain = locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', FDecimals);
}

double TNumEdit::value() const
{
    const QString current = text();
    if (current == objectName())
        return 0;
    const QChar separator = decimalSeparator();
    QString digits = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar ch : current) {
        if (isDigit(ch)) {
            digits += ch;
        } else if (ch == separator && !separatorSeen) {
            digits += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    // Only digits and one point are left: the C notation reads them, a trailing point too.
    double result = QLocale::c().toDouble(digits.endsWith(QLatin1Char('.')) ? digits.chopped(1) : digits);
    if (digits != QLatin1String("0") && current.startsWith(kMinus))
        result = -result;
    return result;
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double current = value();
    FDecimals = static_cast<quint8>(std::clamp(decimals, 0, 255));
    setValue(current);
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

bool TNumEdit::outOfRange() const
{
    if (!rangeInForce())
        return false;
    const double current = value();
    return current > FMaxValue || current < FMinValue;
}

QString TNumEdit::paintedText() const
{
    if (!FShowSeparator)
        return fixedText(value());
    QLocale grouped = locale();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(value(), 'f', FDecimals);
}

bool TNumEdit::allSelected() const
{
    return selectionLength() == text().size();
}

void TNumEdit::beep()
{
    QApplication::beep();
    Q_EMIT beeped();
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    setText(fixedText(value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    // The press that gave the focus places the caret first; then everything is
    // selected, so typing replaces the number. Later clicks only place the caret.
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    m_selectOnClick = false;
    // Another window taking over (a message box, a menu) is no leaving of the field.
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason &&
                         event->reason() != Qt::PopupFocusReason && isVisible() && isEnabled();
    if (leaving && outOfRange()) {
        if (FOnOutOfRange)
            FOnOutOfRange(this);
        else
            beep();
        selectAll();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    update();
    QLineEdit::focusOutEvent(event);
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    QChar ch;
    if (event->matches(QKeySequence::Copy)) {
        ch = kCopy;
    } else if (event->matches(QKeySequence::Paste)) {
        ch = kPaste;
    } else if (event->matches(QKeySequence::Cut)) {
        ch = kCut;
    } else if (event->key() == Qt::Key_Backspace) {
        ch = kBackspace;
    } else {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
        }
        // Keys that type nothing (arrows, Home, function keys) and the edit box's own
        // control keys (Delete, Ctrl+A, Ctrl+Z) work as in any edit box.
        const QString typed = event->text();
        if (typed.isEmpty() || typed.front().unicode() < 0x20 || typed.front().unicode() == 0x7f) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        ch = typed.front();
    }

    event->accept();
    if (!filterCharacter(ch))
        return;
    if (ch == kBackspace || ch == kCopy || ch == kPaste || ch == kCut)
        QLineEdit::keyPressEvent(event);
    else
        insert(QString(ch));
}

bool TNumEdit::filterCharacter(QChar &ch)
{
    const QChar separator = decimalSeparator();
    if (ch == QLatin1Char(',') || ch == QLatin1Char('.'))
        ch = separator;

    const bool allowed = ch == kBackspace || ch == kCopy || ch == kPaste || ch == kCut || ch == kMinus ||
                         ch == QLatin1Char(',') || ch == QLatin1Char('.') || ch == separator || isDigit(ch);
    const bool beforeSign =
        ch != kMinus && cursorPosition() == 0 && !hasSelectedText() && text().startsWith(kMinus);
    if (!allowed || (ch == separator && FDecimals == 0) || beforeSign) {
        beep();
        return false;
    }
    if (ch == kMinus)
        return toggleSign();
    if (ch == separator)
        return placeDecimalSeparator();
    return keepDecimalPlaces(ch);
}

// The minus sign replaces a wholly selected text; otherwise it turns the sign of
// the number in place and is not typed itself.
bool TNumEdit::toggleSign()
{
    if (allSelected())
        return true;
    const double current = value();
    const int caret = cursorPosition();
    if (current < 0) {
        setText(text().mid(1));
        setCursorPosition(std::max(0, caret - 1));
    } else if (current > 0) {
        setText(kMinus + text());
        setCursorPosition(caret + 1);
    }
    return false;
}

// A second separator only moves the caret behind the first; a new one keeps no
// more than Decimals characters after it.
bool TNumEdit::placeDecimalSeparator()
{
    if (allSelected())
        return true;
    const QChar separator = decimalSeparator();
    const QString current = text();
    const qsizetype existing = current.indexOf(separator);
    if (existing >= 0) {
        setCursorPosition(static_cast<int>(existing + 1));
        return false;
    }
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    if (current.size() - caret > FDecimals) {
        setText(current.left(caret + FDecimals));
        setCursorPosition(caret);
    }
    return true;
}

// With all decimal places taken, a digit typed among them takes the place of the
// last one; at the end of the text nothing but Backspace is accepted.
bool TNumEdit::keepDecimalPlaces(QChar ch)
{
    const QString current = text();
    const qsizetype separator = current.indexOf(decimalSeparator());
    const int caret = cursorPosition();
    if (separator < 0 || caret <= separator || hasSelectedText() ||
        current.size() - separator - 1 < FDecimals)
        return true;
    if (caret < current.size()) {
        if (isDigit(ch)) {
            setText(current.chopped(1));
            setCursorPosition(caret);
        }
        return true;
    }
    if (ch == kBackspace)
        return true;
    beep();
    return false;
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    // The text goes where the edit box itself puts it, so it does not move when the
    // focus comes or goes: vertically centred, and right-aligned text ending one
    // pixel before the right margin (the box keeps that pixel for its caret).
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins());
    painter.setClipRect(area);
    const QFontMetrics metrics = fontMetrics();
    const QRect line(area.x() + kTextMargin, area.y() + (area.height() - metrics.height() + 1) / 2,
                     area.width() - 2 * kTextMargin, metrics.height());
    const QString shown = paintedText();
    const int used = metrics.horizontalAdvance(shown) + 1;
    int x = line.x();
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment());
    if (horizontal & Qt::AlignRight)
        x = line.x() + line.width() - used - 1;
    else if (horizontal & Qt::AlignHCenter)
        x = line.x() + (line.width() - used) / 2;

    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(QPoint(x, line.y() + metrics.ascent()), shown);
}

void configuraCampoSequenciaAbate(TNumEdit &edit)
{
    edit.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit.setFrame(false);
    edit.setDecimals(0);
    edit.setShowSeparator(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(35);
    font.setBold(true);
    edit.setFont(font);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0)); // silver
    edit.setPalette(palette);
}

} // namespace dialogs
