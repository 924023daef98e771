/*
 * Converts between QString and Windows-1251 by way of UTF-8 and turns away characters the code
 * page lacks. The validator and TextGuard both find such a character with firstUnrepresentable and
 * report it through refuseCharacter, which waits for the event loop. The validator answers
 * Invalid, while TextGuard sees the change only once it is made, so it keeps the last good text
 * and cursor to put back.
 */
#include "widgets/qtcp1251.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

#include "base/cp1251.h"
#include "base/messagerequest.h"

namespace dorv {

QString qs(std::string_view cp1251) {
    std::string utf8 = toUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> toCp1251(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString firstUnrepresentable(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::string bad = dorv::firstUnrepresentable(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return QString::fromUtf8(bad.data(), static_cast<qsizetype>(bad.size()));
}

void tellRefusedCharacter(MessageAnswerer* answerer, const QString& bad) {
    if (!answerer) return;
    // The character itself cannot go into a Windows-1251 text; its code can.
    QString code = QString::number(bad.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    MessageBoxRequest box;
    box.title = cp1251("Недопустимый символ");
    box.text = cp1251("Символ U+") + code.toStdString() + cp1251(" нельзя ввести: его нет в кодировке Windows-1251.");
    answerer->ask(box);
}

// The message is dropped if context is destroyed before the event loop reaches it; answerer is a
// bare pointer and must still live then.
void refuseCharacter(MessageAnswerer* answerer, QObject* context, const QString& bad) {
    if (!answerer) return;
    // Not from inside the edit that brought the character: a box there would re-enter it.
    QTimer::singleShot(0, context, [answerer, bad] { tellRefusedCharacter(answerer, bad); });
}

// Expects bare '\n' breaks: "a\nb" becomes "a\r\nb", while a '\r' already there is kept and
// doubled.
std::string recordBreaks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString boxBreaks(std::string_view cp) {
    std::string text;
    for (char c : cp)
        if (c != '\r') text += c;
    return qs(text);
}

Cp1251Validator::Cp1251Validator(MessageAnswerer* answerer, QObject* parent) : QValidator(parent), answerer_(answerer) {}

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
    QString bad = firstUnrepresentable(input);
    if (bad.isEmpty()) return Acceptable;
    refuseCharacter(answerer_, parent(), bad);
    return Invalid;
}

TextGuard::TextGuard(QPlainTextEdit* box, int limit, int breakBytes, MessageAnswerer* answerer)
    : QObject(box), box_(box), limit_(limit), breakBytes_(breakBytes), answerer_(answerer) {
    accept();
    connect(box, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    // Where a refused change puts the cursor back: its place before that change.
    connect(box, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // During a change the text already differs from good_, so a cursor move it causes does not
        // overwrite the old place.
        if (box_->toPlainText() == good_) goodCursor_ = box_->textCursor().position();
    });
}

void TextGuard::accept() {
    good_ = box_->toPlainText();
    goodCursor_ = box_->textCursor().position();
}

int TextGuard::bytes(const QString& text) const {
    // size() already counts each break as one, so only the rest is added: "a\nb" with breakBytes_
    // 2 gives 3 + 1 = 4. One byte per character holds because changed() measures only text that
    // fits Windows-1251.
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')) * (breakBytes_ - 1));
}

void TextGuard::changed() {
    QString now = box_->toPlainText();
    QString bad = firstUnrepresentable(now);
    if (bad.isEmpty() && bytes(now) <= limit_) {
        good_ = now;
        goodCursor_ = box_->textCursor().position();
        return;
    }
    if (!bad.isEmpty()) refuseCharacter(answerer_, box_, bad);
    // Unblocked, setPlainText would call changed() again from within itself and could overwrite
    // goodCursor_ before it is used below.
    QSignalBlocker block(box_);
    // setPlainText clears the modified flag, so it is read first and set again afterwards.
    bool modified = box_->document()->isModified();
    box_->setPlainText(good_);
    box_->document()->setModified(modified);
    QTextCursor c = box_->textCursor();
    c.setPosition(std::min<int>(goodCursor_, static_cast<int>(good_.size())));
    box_->setTextCursor(c);
}

} // namespace dorv
