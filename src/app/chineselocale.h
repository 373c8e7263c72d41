#pragma once

#include <QTranslator>

namespace corvane {

/// Before the application object exists. Qt's file dialogs write dates in the system's
/// locale; where that is not Chinese, Qt reads it as Chinese. The environment and with
/// it the C library's locale (numbers in files) stay as the system has them.
void readSystemLocaleAsChinese();

/// QLocale's default Chinese where the system's locale is not: the file dialogs name
/// file types by it, and Qt's widgets format numbers and dates by it.
void useChineseLocale();

/// The few words of Qt's dialogs its Chinese translation lacks (the file dialog's
/// "Folder"). Installed before that translation, it is asked first.
class QtWordsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace corvane
