// A whole-number box whose value is always within its bounds.
#include "ui/number_box.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace kestrom {

// The first text is 0, passed through bring.
NumberBox::NumberBox(QWidget* parent) : QAbstractSpinBox(parent)
{
    setValue(0);
}

// Only the bounds are stored; the text shown is brought within them at the next setValue, step or
// loss of focus.
void NumberBox::setRange(int min, int max)
{
    min_ = min;
    max_ = max;
}

// The value is widened to 64 bits so Value() plus steps cannot overflow before the clamp; an
// unbounded box clamps to int's range. With bounds 1 to 32, 40 becomes 32.
int NumberBox::bring(int64_t value) const
{
    const int64_t low = bounded() ? min_ : std::numeric_limits<int>::min();
    const int64_t high = bounded() ? max_ : std::numeric_limits<int>::max();
    return int(std::clamp(value, low, high));
}

// Text that does not parse as a whole number gives min_, as does an unbounded value outside int.
int NumberBox::Value() const
{
    bool ok = false;
    const qlonglong parsed = lineEdit()->text().trimmed().toLongLong(&ok);
    if (!ok)
        return min_;
    if (!bounded() && (parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()))
        return min_;
    return bring(parsed);
}

void NumberBox::setValue(int value) { lineEdit()->setText(QString::number(bring(value))); }

void NumberBox::stepBy(int steps)
{
    setValue(bring(int64_t{Value()} + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

// Only the characters are checked: digits, signs and the locale's decimal point; the number itself
// is judged by Value.
QValidator::State NumberBox::validate(QString& input, int&) const
{
    const QChar decimal = locale().decimalPoint().isEmpty() ? QLatin1Char('.') : locale().decimalPoint().front();
    for (QChar ch : input)
        if (!ch.isDigit() && ch != QLatin1Char('+') && ch != QLatin1Char('-') && ch != decimal)
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

// On losing focus, the text is rewritten as the bounded value.
void NumberBox::focusOutEvent(QFocusEvent* event)
{
    setValue(Value());
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace kestrom
