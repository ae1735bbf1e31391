// The application's last input, watched for what moved the focus.
#include "widgets/focus_origin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace kestrom {

namespace {

/// Remembers whether the last key or button the application got was the Tab key.
class InputWatcher : public QObject {
public:
    bool tabLast = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            // Ctrl+Tab switches pages: that focus comes with the page, not by navigation.
            tabLast = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                      !key->modifiers().testFlag(Qt::ControlModifier);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::Wheel:
            tabLast = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

InputWatcher* watcher()
{
    static InputWatcher* installed = [] {
        // Kept for the process: a static pointer to it stays valid whatever the application does.
        auto* w = new InputWatcher;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(w);
        return w;
    }();
    return installed;
}

} // namespace

void watchFocusInput() { watcher(); }

bool focusCameByTabKey(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    return (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && watcher()->tabLast;
}

} // namespace kestrom
