// A whole-number box whose value is always within its bounds.
#include "widgets/number_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace kestrom {

NumberBox::NumberBox(QWidget* parent) : QAbstractSpinBox(parent)
{
    setValue(0);
}

void NumberBox::setRange(int min, int max)
{
    min_ = min;
    max_ = max;
}

// Checked against the minimum first, so even a range given upside down yields
// one of its bounds rather than something outside both.
int NumberBox::bring(int64_t value) const
{
    const int64_t low = bounded() ? min_ : std::numeric_limits<int>::min();
    const int64_t high = bounded() ? max_ : std::numeric_limits<int>::max();
    if (value < low)
        return int(low);
    if (value > high)
        return int(high);
    return int(value);
}

int NumberBox::Value() const
{
    const QString text = lineEdit()->text();
    bool ok = false;
    const int parsed = text.toInt(&ok);
    // Only a sign and ASCII digits make a whole number; anything else, or a number
    // too big for 32 bits, reads as the minimum.
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return min_;
    return bring(parsed);
}

int NumberBox::lowest() const { return bounded() ? std::min(min_, max_) : std::numeric_limits<int>::min(); }

int NumberBox::highest() const { return bounded() ? std::max(min_, max_) : std::numeric_limits<int>::max(); }

void NumberBox::setValue(int value) { lineEdit()->setText(QString::number(bring(value))); }

void NumberBox::stepBy(int steps)
{
    setValue(bring(int64_t{Value()} + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

QValidator::State NumberBox::validate(QString& input, int&) const
{
    const QString decimal = locale().decimalPoint();
    for (QChar ch : input) {
        const bool allowed = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+') ||
                             ch == QLatin1Char('-') || (!decimal.isEmpty() && ch == decimal.front());
        if (!allowed)
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void NumberBox::focusOutEvent(QFocusEvent* event)
{
    setValue(Value());
    QAbstractSpinBox::focusOutEvent(event);
}

// Page keys would step by ten; this box steps by one only.
void NumberBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

} // namespace kestrom
