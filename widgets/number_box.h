// A whole-number box with up and down buttons whose value is always within its bounds.
#pragma once

#include <QAbstractSpinBox>

namespace kestrom {

/// A number box. Value() reads the text each time: a whole number is brought
/// into MinValue..MaxValue; anything else, a number too big for 32 bits too,
/// reads as MinValue. With MinValue equal to MaxValue there are no bounds. The
/// buttons and the up and down keys step by one, stopping at the bounds. Only
/// digits, signs and the decimal separator can be typed; leaving the box
/// rewrites its text to its value.
class NumberBox : public QAbstractSpinBox {
    Q_OBJECT
    // The names screen readers ask a spin box for; an unbounded box reports the int range.
    Q_PROPERTY(int value READ Value WRITE setValue)
    Q_PROPERTY(int minimum READ lowest)
    Q_PROPERTY(int maximum READ highest)
public:
    explicit NumberBox(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void setRange(int min, int max);
    int Value() const;
    /// The smallest and largest value the box can hold.
    int lowest() const;
    int highest() const;
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool bounded() const { return min_ != max_; }
    int bring(int64_t value) const;

    int min_ = 0;
    int max_ = 0;
};

} // namespace kestrom
