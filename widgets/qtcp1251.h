#pragma once
// The one boundary between Qt's texts and Windows-1251, the only encoding the core holds. A
// character Windows-1251 lacks is refused where it is entered, and the user is told why.
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>
#include <QValidator>

class QPlainTextEdit;

namespace dorv {

class MessageAnswerer;

QString qs(std::string_view cp1251);

// nullopt when the text holds a character Windows-1251 cannot represent.
std::optional<std::string> toCp1251(const QString& text);

// The first character of text that Windows-1251 cannot hold; empty when all fit.
QString firstUnrepresentable(const QString& text);

// The short message that names the refused character, shown at once: for a key not yet let in.
void tellRefusedCharacter(MessageAnswerer* answerer, const QString& bad);
// The same message shown after the event that brought the character (from inside an edit).
void refuseCharacter(MessageAnswerer* answerer, QObject* context, const QString& bad);

// A line breaks as the record holds it ("\r\n") and as a text box shows it ("\n").
std::string recordBreaks(const std::string& cp1251);
QString boxBreaks(std::string_view cp1251);

// One-line entries: a text with a character Windows-1251 lacks is refused with the message.
class Cp1251Validator : public QValidator {
public:
    Cp1251Validator(MessageAnswerer* answerer, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    MessageAnswerer* answerer_;
};

// Multi-line texts, checked after every change however it came (keys, paste, input methods,
// compose): a change that brings a character Windows-1251 lacks, or makes the text longer than
// limit bytes, is undone; the character is reported.
class TextGuard : public QObject {
public:
    // A line break takes breakBytes of the limit (2 where the record keeps "\r\n").
    TextGuard(QPlainTextEdit* box, int limit, int breakBytes, MessageAnswerer* answerer);
    // The box's present text is what a refused change goes back to (after the program set it).
    void accept();

private:
    void changed();
    int bytes(const QString& text) const;

    QPlainTextEdit* box_;
    int limit_;
    int breakBytes_;
    MessageAnswerer* answerer_;
    QString good_;
    int goodCursor_ = 0;
};

} // namespace dorv
