#pragma once
// TNumEdit: a single-line edit box for one decimal number. With the focus it
// shows the plain number (fixed notation, the locale's decimal separator) and
// filters the characters typed into it; without the focus it paints the value
// formatted, with the locale's thousands separators when ShowSeparator is on.
// Leaving it with a value outside [MinValue, MaxValue] (a range is in force
// when either is not 0) keeps the focus in it.
//
// The separators are those of the control's locale (QWidget::locale(), the
// application's default unless set): a comma and a full stop under Brazilian
// settings. Enter, Escape and Tab are left to the form (Enter moves to the next
// field there). User-interface thread only.

#include <QLineEdit>
#include <functional>

namespace dialogs {

class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)

public:
    explicit TNumEdit(QWidget *parent = nullptr);
    ~TNumEdit() override;

    // The number read from the text: digits and the first decimal separator count,
    // everything else is dropped; a leading "-" makes it negative. 0 while the text
    // is the control's object name.
    double value() const;
    // The text becomes the value in fixed notation with `decimals()` decimals and no
    // thousands separators; with the focus, all of it is selected.
    void setValue(double value);

    int decimals() const { return FDecimals; }
    void setDecimals(int decimals); // 0 to 255; rewrites the text from the value
    double maxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double minValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    bool showSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // Called, instead of the beep, when the focus tries to leave with a value out of range.
    using OutOfRangeHandler = std::function<void(TNumEdit *sender)>;
    void setOnOutOfRange(OutOfRangeHandler handler) { FOnOutOfRange = std::move(handler); }

    bool rangeInForce() const { return FMinValue != 0 || FMaxValue != 0; }
    bool outOfRange() const;
    // What the control paints while it does not have the focus.
    QString paintedText() const;

Q_SIGNALS:
    // Each refusal that sounds the system beep (a refused character, a value out
    // of range without an OnOutOfRange handler).
    void beeped();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QChar decimalSeparator() const;
    QString fixedText(double value) const;
    bool allSelected() const;
    void beep();
    // The four rules on a typed character, in order; false when it must not be inserted.
    bool filterCharacter(QChar &ch);
    bool toggleSign();
    bool placeDecimalSeparator();
    bool keepDecimalPlaces(QChar ch);

    quint8 FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    OutOfRangeHandler FOnOutOfRange;
    bool m_selectOnClick = false; // the click that brought the focus selects all
};

// The slaughter sequence field of a second-copy label: right-aligned, no border,
// whole numbers with thousands separators, bold blue Arial 35 pixels high on silver.
void configuraCampoSequenciaAbate(TNumEdit &edit);

} // namespace dialogs
