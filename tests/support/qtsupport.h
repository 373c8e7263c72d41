#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "filedialogs.h"

namespace corvane::test {

/// Whether a library whose file name holds `library` is loaded into this process.
inline bool libraryMapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

/// The smallest screen the editor is made for.
inline constexpr QSize kSmallScreen{1280, 800};

/// Answers the message boxes that come up while it lives, in order, and keeps their
/// texts and icons so that tests can check what was asked. Every box must fit the
/// small screen, with its details shown too: a box taller than the screen has its
/// buttons out of reach.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(std::vector<QMessageBox::StandardButton> answers = {})
        : m_answers(answers.begin(), answers.end()) {
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
        m_timer.start(5);
    }

    void expect(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }

    struct Seen {
        QString title;
        QString text;
        QString details;
        QString detailedText;  // the list that scrolls behind the details button
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    };
    const std::vector<Seen>& seen() const { return m_seen; }
    QStringList texts() const {
        QStringList out;
        for (const Seen& s : m_seen)
            out.append(s.text);
        return out;
    }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        m_last = box;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        if (box->defaultButton())
            defaultButton = box->standardButton(box->defaultButton());
        m_seen.push_back({box->windowTitle(), box->text(), box->informativeText(),
                          box->detailedText(), box->icon(), defaultButton});
        const QString size = sizesBeyondTheScreen(*box);
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        QAbstractButton* button = box->button(answer);
        if (button)
            button->click();
        else
            box->reject();
        // Checked once the box is answered, so that a failure does not leave it open.
        QVERIFY2(size.isEmpty(), qPrintable(size));
    }

    // The sizes the box takes that do not fit, as text; empty when it fits.
    static QString sizesBeyondTheScreen(QMessageBox& box) {
        QString out;
        const auto check = [&](const char* state) {
            const QSize size = box.size().expandedTo(box.sizeHint());
            if (size.width() > kSmallScreen.width() || size.height() > kSmallScreen.height())
                out += QStringLiteral("%1 box is %2 x %3; ")
                           .arg(QLatin1String(state))
                           .arg(size.width())
                           .arg(size.height());
        };
        check("the");
        for (QAbstractButton* button : box.buttons())
            if (box.buttonRole(button) == QMessageBox::ActionRole &&
                !box.detailedText().isEmpty()) {
                button->click();  // shows the details
                check("the expanded");
            }
        return out;
    }

    QTimer m_timer;
    std::deque<QMessageBox::StandardButton> m_answers;
    std::vector<Seen> m_seen;
    QPointer<QMessageBox> m_last;
};

/// Closes the next modal dialog of type T that comes up, accepting or rejecting it,
/// after `prepare` has had a look at it.
template <class T>
class DialogCloser : public QObject {
public:
    DialogCloser(bool accept, std::function<void(T&)> prepare = {})
        : m_accept(accept), m_prepare(std::move(prepare)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            m_seen = true;
            if (m_prepare)
                m_prepare(*dialog);
            if (m_accept)
                dialog->accept();
            else
                dialog->reject();
        });
        m_timer.start(5);
    }
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_accept;
    std::function<void(T&)> m_prepare;
    bool m_seen = false;
};

/// File dialogs that answer from a list and remember what they were asked.
class FakeFileDialogs : public FileDialogs {
public:
    std::deque<std::optional<FileChoice>> answers;
    QList<QStringList> filtersAsked;
    QList<int> initialFilters;

    std::optional<FileChoice> openFile(QWidget*, const QStringList& filters,
                                       int initialFilter) override {
        return next(filters, initialFilter);
    }
    std::optional<FileChoice> saveFile(QWidget*, const QStringList& filters,
                                       int initialFilter) override {
        return next(filters, initialFilter);
    }

private:
    std::optional<FileChoice> next(const QStringList& filters, int initialFilter) {
        filtersAsked.append(filters);
        initialFilters.append(initialFilter);
        if (answers.empty())
            return std::nullopt;
        // A dialog the test cancels is a nullopt in the queue.
        if (!answers.front()) {
            answers.pop_front();
            return std::nullopt;
        }
        FileChoice answer = std::move(*answers.front());
        answers.pop_front();
        return answer;
    }
};

}  // namespace corvane::test
