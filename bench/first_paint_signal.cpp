// Linked into the start-up probes: tells the benchmark when the first window has been painted.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace {

/// Watches every event for the first paint of a top-level window. Once that
/// paint has reached the backing store, writes one byte to the descriptor in
/// KESTROM_FIRST_PAINT_FD and leaves at once: the benchmark has its time, and the
/// peak memory so far is what it wants to see.
class FirstPaintSignal : public QObject {
public:
    explicit FirstPaintSignal(int fd) : fd_(fd) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            // The timer runs once this paint and the flush after it are done.
            QTimer::singleShot(0, [fd = fd_] {
                const char shown = 1;
                (void)!::write(fd, &shown, 1);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    int fd_;
    bool seen_ = false;
};

void installFirstPaintSignal()
{
    const char* fd = std::getenv("KESTROM_FIRST_PAINT_FD");
    if (fd == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintSignal(std::atoi(fd)));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintSignal)
