// The status bar at the window's bottom edge: one line, the newest of what the last step did and what lies under the pointer.
#pragma once

#include <QStatusBar>

class QLabel;

namespace kestrom {

/// A status bar without panels that shows one line at a time, never two over
/// each other. SimpleText is what the last step did; a pointer hint says what
/// lies under the pointer. Whichever came last is shown, except that a step's
/// error stays shown until the next step, whatever the pointer does.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    QString SimpleText() const { return simple_; }
    /// A step's message: shown at once, over any hint.
    void setSimpleText(const QString& text);
    /// A step's error: shown at once and kept until the next step's message.
    void setErrorText(const QString& text);
    bool showsError() const { return error_; }

    QString pointerHint() const { return hint_; }
    /// The pointer moved: its hint is shown, unless an error is.
    void showPointerHint(const QString& text);
    /// What lies under the pointer changed without the pointer moving: the hint
    /// is brought up to date, and shown only if it was shown already.
    void refreshPointerHint(const QString& text);
    /// The pointer left: the step's line comes back.
    void clearPointerHint();

    /// What the bar shows now.
    QString shownText() const;

private:
    void display();

    QLabel* line_;
    QString simple_;
    QString hint_;
    bool hintShown_ = false;
    bool error_ = false;
};

} // namespace kestrom
