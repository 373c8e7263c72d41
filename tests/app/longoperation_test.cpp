/*
 * Checks that runLongOperation runs its work on another thread and that the calling thread keeps
 * handling events and timers meanwhile. The work's return value, or its exception, reaches the
 * caller. Afterwards longOperationRunning is false again and no override cursor remains.
 * runCancellableOperation sets its stop flag on Escape sent to the window, and not on other keys.
 */
#include "longoperation.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace corvane {

class LongOperationTest : public QObject {
    Q_OBJECT

private slots:
    void runsTheWorkOffTheInterfaceThreadAndReturnsItsValue() {
        QThread* interfaceThread = QThread::currentThread();
        bool runningInside = false;
        QThread* workThread = nullptr;
        // The lambda writes runningInside and workThread by reference, and they are read after the
        // call, so the call must wait until the work has finished.
        int value = runLongOperation(nullptr, QStringLiteral("x"), [&] {
            runningInside = longOperationRunning();
            workThread = QThread::currentThread();
            return 42;
        });
        QCOMPARE(value, 42);
        QVERIFY(runningInside);
        QVERIFY(workThread != interfaceThread);
        QVERIFY(!longOperationRunning());
        QVERIFY(!QApplication::overrideCursor());
    }

    void anExceptionOfTheWorkReachesTheCaller() {
        bool caught = false;
        try {
            runLongOperation(nullptr, QStringLiteral("x"),
                             []() -> int { throw std::runtime_error("no memory"); });
        } catch (const std::runtime_error& e) {
            // Comparing the message shows the caller gets the same runtime_error the work threw.
            caught = QByteArray(e.what()) == "no memory";
        }
        QVERIFY(caught);
        QVERIFY(!longOperationRunning());
        QVERIFY(!QApplication::overrideCursor());
    }

    void theInterfaceKeepsRunningMeanwhile() {
        // The work waits for a timer of the interface thread; were the interface blocked,
        // it would give up after five seconds.
        std::atomic<bool> fired = false;
        // The timer belongs to the calling thread, so it can fire only while runLongOperation
        // keeps that thread's event loop running.
        QTimer::singleShot(20, this, [&] { fired = true; });
        const bool sawTimer = runLongOperation(nullptr, QStringLiteral("x"), [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!fired && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return fired.load();
        });
        QVERIFY(sawTimer);
    }

    void escapeStopsACancellableOperationAndOtherKeysDoNot() {
        QWidget window;
        window.show();
        std::atomic<bool> stop = false;
        std::atomic<int> polls = 0;
        // The key A at 30 ms must leave stop false, and the check at 60 ms proves it before Escape
        // is sent.
        QTimer::singleShot(30, this, [&] { QTest::keyClick(&window, Qt::Key_A); });
        QTimer::singleShot(60, this, [&] {
            QVERIFY(!stop);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        runCancellableOperation(&window, QStringLiteral("x"), stop, [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!stop && std::chrono::steady_clock::now() < end) {
                ++polls;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        QVERIFY(stop);
        // With 1 ms sleeps until Escape at 60 ms, more than ten polls show the work was running
        // while the keys arrived.
        QVERIFY(polls > 10);
        QVERIFY(!longOperationRunning());
        QVERIFY(!QApplication::overrideCursor());
    }
};

}  // namespace corvane

QTEST_MAIN(corvane::LongOperationTest)
#include "longoperation_test.moc"
