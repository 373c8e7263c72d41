/*
 * Runs slow work on a worker thread while the user interface thread spins a local event loop, so
 * the window keeps painting. runOperation sets the wait cursor, counts itself in g_running and
 * arms a 250 ms timer that shows the label and busy bar in the main window's status bar. It then
 * starts the worker, which queues a quit to the loop when it finishes. After the loop returns,
 * runOperation joins the worker, undoes the display and rethrows any exception from the work. The
 * cancellable variant keeps an application-wide filter installed for its duration.
 */
#include "longoperation.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include <exception>
#include <thread>

namespace corvane {
namespace {

// A counter rather than a flag, so longOperationRunning stays true until every operation that has
// started has also ended.
int g_running = 0;

// Walks up the parent chain, starting with the widget itself. It returns null when no ancestor is
// a main window, and then no status text or bar is shown.
QMainWindow* mainWindowOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main;
    return nullptr;
}

// While a cancellable operation runs, user input reaches nothing but this filter: Esc
// asks the work to stop, everything else is dropped (a plain long operation holds it
// back until the end instead, which would also hold Esc).
class EscapeStops : public QObject {
public:
    // Installed on the application object, so it sees events for every object before they are
    // delivered. The destructor removes it, which ties filtering to this object's stack lifetime.
    explicit EscapeStops(std::atomic<bool>& stop) : m_stop(stop) { qApp->installEventFilter(this); }
    ~EscapeStops() override { qApp->removeEventFilter(this); }

protected:
    // Returning true consumes the event. The Esc press is consumed as well, after it sets the flag
    // that the work polls.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                    m_stop = true;
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            // Paint, timer, resize and all other events pass on, so the window keeps drawing.
            default:
                return false;
        }
    }

private:
    std::atomic<bool>& m_stop;
};

void runOperation(QWidget* window, const QString& label, const std::function<void()>& work,
                  QEventLoop::ProcessEventsFlags held);

}  // namespace

bool longOperationRunning() {
    return g_running > 0;
}

void runLongOperation(QWidget* window, const QString& label, const std::function<void()>& work) {
    runOperation(window, label, work, QEventLoop::ExcludeUserInputEvents);
}

void runCancellableOperation(QWidget* window, const QString& label, std::atomic<bool>& stop,
                             const std::function<void()>& work) {
    EscapeStops filter(stop);
    // Uses AllEvents so that key presses reach the filter above. The filter, not the loop, drops
    // the other input.
    runOperation(window, label + QStringLiteral("（按 Esc 取消）"), work, QEventLoop::AllEvents);
}

namespace {

void runOperation(QWidget* window, const QString& label, const std::function<void()>& work,
                  QEventLoop::ProcessEventsFlags held) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_running;

    QEventLoop loop;
    // QPointer, so the timer callback and the cleanup see null if the window or the bar is
    // destroyed while the loop runs.
    QPointer<QMainWindow> main = mainWindowOf(window);
    QPointer<QProgressBar> bar =
        main ? main->findChild<QProgressBar*>(QStringLiteral("BusyIndicator")) : nullptr;
    QTimer progressTimer;
    progressTimer.setSingleShot(true);
    QObject::connect(&progressTimer, &QTimer::timeout, [&] {
        if (!main)
            return;
        main->statusBar()->showMessage(label);
        if (bar)
            bar->show();
    });
    // Work that finishes within 250 ms stops the timer before it fires, so a quick operation shows
    // only the wait cursor.
    progressTimer.start(250);

    std::exception_ptr failure;
    // The lambda captures locals by reference. That holds up because join is reached before any of
    // them go out of scope, even when the work throws.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception cannot cross threads directly, so it is stored here and rethrown on the
            // calling thread after join.
            failure = std::current_exception();
        }
        // Queued, so quit runs on the loop's own thread. If the work ends before exec starts, the
        // posted quit is still handled once the loop begins.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Paint and timers go on; keys and clicks wait until the work is done (or reach
    // only the filter of a cancellable one).
    loop.exec(held);
    worker.join();

    progressTimer.stop();
    if (bar)
        bar->hide();
    // Cleared only if the label is still showing, so a message posted in the meantime is kept.
    if (main && main->statusBar()->currentMessage() == label)
        main->statusBar()->clearMessage();
    --g_running;
    QApplication::restoreOverrideCursor();
    // Rethrown only after the cursor, the counter and the bar are restored, so a failed work
    // leaves no busy state behind.
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

// Override cursors stack, so nested WaitCursors and long operations each pop their own cursor in
// turn.
WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

}  // namespace corvane
