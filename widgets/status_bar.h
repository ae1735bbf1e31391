// The status bar at the window's bottom edge: a lasting line and a line for the pointer.
#pragma once

#include <QStatusBar>

class QLabel;

namespace kestrom {

/// A status bar without panels. SimpleText is the lasting line (what the last
/// step did); a pointer hint covers it while the pointer is over a view and
/// gives it back when cleared.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    QString SimpleText() const;
    void setSimpleText(const QString& text);

    QString pointerHint() const { return currentMessage(); }
    void showPointerHint(const QString& text) { showMessage(text); }
    void clearPointerHint() { clearMessage(); }

    /// What the bar shows now: the pointer hint when there is one, else SimpleText.
    QString shownText() const;

private:
    QLabel* line_;
};

} // namespace kestrom
