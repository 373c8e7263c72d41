#include "messagebox.h"

#include <QMessageBox>

namespace corvane {
namespace {

// A list longer than this shows its first lines in the box and the whole of it in the
// details, which scroll: a label of thousands of lines outgrows the screen and takes
// seconds to lay out.
constexpr qsizetype kShownLines = 10;

void setDetails(QMessageBox& box, const QString& details) {
    QStringList lines = details.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.size() <= kShownLines) {
        box.setInformativeText(details);
        return;
    }
    const qsizetype rest = lines.size() - kShownLines;
    lines.resize(kShownLines);
    lines.append(QStringLiteral("……另有 %1 行，点“显示详细信息”查看全部。").arg(rest));
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    box.setDetailedText(details);
}

QMessageBox::StandardButton run(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                const QString& details, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, QStringLiteral("Corvane"), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (!details.isEmpty())
        setDetails(box, details);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

bool askYesNo(QWidget* parent, const QString& text, const QString& details) {
    return run(parent, QMessageBox::Question, text, details, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

void showInformation(QWidget* parent, const QString& text, const QString& details) {
    run(parent, QMessageBox::Information, text, details, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarning(QWidget* parent, const QString& text) {
    run(parent, QMessageBox::Warning, text, QString(), QMessageBox::Ok, QMessageBox::Ok);
}

void showError(QWidget* parent, const QString& text, const QString& details) {
    run(parent, QMessageBox::Critical, text, details, QMessageBox::Ok, QMessageBox::Ok);
}

QString numberPrompt() {
    return QStringLiteral("请输入一个数字。");
}

}  // namespace corvane
