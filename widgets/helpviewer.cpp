/*
 * Turns the help text into topics and shows them in a single window, opened by calls or by F1. A
 * request first passes ensureWindow, which finds and parses the file, reports a problem or builds
 * the window if none is open; only then is the window told what to show. The window deletes itself
 * on close, which nulls window_, so the next request builds a new one. Topic names link the parts:
 * list items hold them as user data, links as the URL path, and widgets as the "helpTopic"
 * property that F1 looks up.
 */
#include "widgets/helpviewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

#include "base/messagerequest.h"
#include "widgets/dialogunits.h"
#include "widgets/qtcp1251.h"

namespace dorv {

// The name is the key for links, history and lookups, the title is what the user sees. Blank lines
// inside lines are kept, because they separate paragraphs.
struct HelpTopic {
    QString name;
    QString title;
    QStringList keywords;
    QStringList lines;
};

namespace {

const QString kContents = QStringLiteral("Contents");
const QString kHelpOnHelp = QStringLiteral("HelpOnHelp");

// The format is described at the top of resources/dorvenka.hlp.
QList<HelpTopic> parseHelp(const QString& text) {
    QList<HelpTopic> topics;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Skipped inside a topic as well, so topic text cannot have a line that starts with '#'.
        if (line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QStringLiteral("=="))) {
            QString head = line.mid(2);
            qsizetype bar = head.indexOf(QLatin1Char('|'));
            HelpTopic t;
            // "==Main | Main window" gives the name "Main" and the title "Main window"; "==Main"
            // uses the name for both.
            t.name = (bar < 0 ? head : head.left(bar)).trimmed();
            t.title = bar < 0 ? t.name : head.mid(bar + 1).trimmed();
            if (!t.name.isEmpty()) topics.push_back(t);
            continue;
        }
        // Text before the first heading is dropped. A file with no heading thus yields no topics,
        // which ensureWindow reports as not being a help file.
        if (topics.isEmpty()) continue;
        if (line.startsWith(QStringLiteral("??"))) {
            // Several keyword lines in one topic add up, and empty pieces between commas are left
            // out.
            for (const QString& k : line.mid(2).split(QLatin1Char(',')))
                if (!k.trimmed().isEmpty()) topics.back().keywords.push_back(k.trimmed());
            continue;
        }
        topics.back().lines.push_back(line);
    }
    // Blank lines go only from the two ends of a topic. The title joins the keywords, so a topic
    // without a keyword line can still be found by search.
    for (HelpTopic& t : topics) {
        while (!t.lines.isEmpty() && t.lines.back().trimmed().isEmpty()) t.lines.pop_back();
        while (!t.lines.isEmpty() && t.lines.front().trimmed().isEmpty()) t.lines.pop_front();
        t.keywords.push_back(t.title);
    }
    return topics;
}

} // namespace

// Works on its own list of topics, which does not change after construction, so the pointers from
// find stay valid while the window lives.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QList<HelpTopic> topics) : QWidget(nullptr, Qt::Window), topics_(std::move(topics)) {
        // Closing destroys the window, and with it the history; the viewer's QPointer notices.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Справка: Дорвенка"));
        setFont(windowFont());
        // Measured after setFont, since the pane and window sizes below follow from this font.
        DialogUnits du(font());

        auto* contentsButton = new QPushButton(QStringLiteral("&Содержание"));
        auto* searchButton = new QPushButton(QStringLiteral("&Поиск"));
        back_ = new QPushButton(QStringLiteral("&Назад"));
        auto* helpButton = new QPushButton(QStringLiteral("&Об использовании справки"));
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {contentsButton, searchButton, back_, helpButton}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        buttons->addStretch();

        tabs_ = new QTabWidget;
        contents_ = new QListWidget;
        for (const HelpTopic& t : topics_) {
            auto* item = new QListWidgetItem(t.title, contents_);
            item->setData(Qt::UserRole, t.name);
        }
        tabs_->addTab(contents_, QStringLiteral("Содержание"));

        auto* searchPage = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchPage);
        auto* prompt = new QLabel(QStringLiteral("&Введите начало слова:"));
        keyword_ = new QLineEdit;
        prompt->setBuddy(keyword_);
        keywords_ = new QListWidget;
        auto* found = new QLabel(QStringLiteral("Найденные &разделы:"));
        found_ = new QListWidget;
        found->setBuddy(found_);
        for (QWidget* w : std::initializer_list<QWidget*>{prompt, keyword_, keywords_, found, found_}) searchLayout->addWidget(w);
        tabs_->addTab(searchPage, QStringLiteral("Поиск"));

        text_ = new QTextBrowser;
        // A click must only emit anchorClicked; otherwise the browser would try to load the
        // "topic:" address as a document itself.
        text_->setOpenLinks(false);
        auto* split = new QSplitter;
        split->addWidget(tabs_);
        split->addWidget(text_);
        split->setStretchFactor(1, 1);
        split->setSizes({du.x(150), du.x(250)});

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(split, 1);
        resize(du.size(420, 260));

        // Keys are in lower case, so "Print" in one topic and "print" in another become one entry
        // that leads to both.
        std::map<QString, QStringList> byKeyword; // sorted, so the list reads alphabetically
        for (const HelpTopic& t : topics_)
            for (const QString& k : t.keywords) byKeyword[k.toLower()].push_back(t.name);
        for (auto& [k, names] : byKeyword) {
            // The entry shows a spelling from the file, not the lower-case key; where spellings
            // differ, the last one in file order wins.
            QString shown = k;
            for (const HelpTopic& t : topics_)
                for (const QString& kk : t.keywords)
                    if (kk.toLower() == k) shown = kk;
            auto* item = new QListWidgetItem(shown, keywords_);
            // A topic that also lists its own title as a keyword was entered twice. Left in, the
            // repeat would stop chooseKeyword from opening a single result at once.
            names.removeDuplicates();
            item->setData(Qt::UserRole, names);
        }

        connect(contentsButton, &QPushButton::clicked, this, [this] { showContents(); });
        connect(searchButton, &QPushButton::clicked, this, [this] { showSearch(); });
        connect(helpButton, &QPushButton::clicked, this, [this] { showTopic(kHelpOnHelp); });
        connect(back_, &QPushButton::clicked, this, [this] {
            // The last entry is the topic in view, so going back takes at least two.
            if (history_.size() < 2) return;
            // Two entries are removed because showTopic adds the target again: from A, B, C both C
            // and B go, then showing B leaves A, B.
            history_.pop_back();
            QString name = history_.back();
            history_.pop_back();
            showTopic(name);
        });
        connect(contents_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
        connect(contents_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
        connect(keyword_, &QLineEdit::textChanged, this, [this](const QString& s) { filterKeywords(s); });
        // Enter takes the current keyword, which filterKeywords has set to the first match; with
        // no match there is none and nothing happens.
        connect(keyword_, &QLineEdit::returnPressed, this, [this] {
            if (QListWidgetItem* item = keywords_->currentItem()) chooseKeyword(item);
        });
        // The signal also carries the previous item, which is dropped here. The new one is null
        // when the selection is cleared, and listFound then empties its list.
        connect(keywords_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { listFound(item); });
        connect(keywords_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { chooseKeyword(item); });
        connect(found_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
        // For "topic:Main" the path is "Main".
        connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { showTopic(url.path()); });
    }

    bool hasTopic(const QString& name) const { return find(name) != nullptr; }

    void showTopic(const QString& name) {
        const HelpTopic* t = find(name);
        // An unknown name leaves the window as it was, so a link to an absent topic does nothing
        // when clicked.
        if (!t) return;
        QString html = QStringLiteral("<h3>%1</h3>").arg(t->title.toHtmlEscaped());
        QString paragraph;
        auto flush = [&] {
            if (!paragraph.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(paragraph);
            paragraph.clear();
        };
        for (const QString& line : t->lines) {
            if (line.trimmed().isEmpty()) {
                flush();
                continue;
            }
            // Lines of a paragraph are joined by a space, but one starting with "- " begins a new
            // row: "Steps:", "- open", "- save" become one paragraph of three rows. The test uses
            // the untrimmed line, so an indented dash is ordinary text.
            if (!paragraph.isEmpty()) paragraph += line.startsWith(QStringLiteral("- ")) ? QStringLiteral("<br>") : QStringLiteral(" ");
            paragraph += linked(line.trimmed());
        }
        // parseHelp removed trailing blank lines, so the last paragraph is still pending here.
        flush();
        text_->setHtml(html);
        // The topic's own name is kept rather than the caller's spelling, so the exact comparison
        // with the contents rows below succeeds.
        current_ = t->name;
        history_.push_back(t->name);
        back_->setEnabled(history_.size() > 1);
        // Moving the current row emits neither itemClicked nor itemActivated, so this cannot call
        // showTopic again.
        for (int i = 0; i < contents_->count(); ++i)
            if (contents_->item(i)->data(Qt::UserRole).toString() == t->name) contents_->setCurrentRow(i);
        present();
    }

    void showContents() {
        tabs_->setCurrentIndex(0);
        // showTopic brings the window up itself; without a contents topic that has to be done
        // here, and the text stays as it was.
        if (hasTopic(kContents)) showTopic(kContents);
        else present();
        contents_->setFocus();
    }

    void showSearch() {
        tabs_->setCurrentIndex(1);
        keyword_->clear();
        // Called directly because clearing a field that is already empty emits no textChanged.
        filterKeywords(QString());
        present();
        keyword_->setFocus();
    }

    QString current() const { return current_; }

private:
    // Ignores case and returns the first match, so of two topics with the same name the later is
    // never reached. Null means there is none.
    const HelpTopic* find(const QString& name) const {
        for (const HelpTopic& t : topics_)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    }

    // Makes HTML of one line, turning [[name]] into a link. Text is escaped piece by piece, since
    // escaping the finished line would break the link tags.
    QString linked(const QString& line) const {
        QString out;
        qsizetype i = 0;
        while (i < line.size()) {
            qsizetype open = line.indexOf(QStringLiteral("[["), i);
            qsizetype close = open < 0 ? -1 : line.indexOf(QStringLiteral("]]"), open);
            // An opening "[[" without its "]]" stays as plain text to the end of the line.
            if (open < 0 || close < 0) {
                out += line.mid(i).toHtmlEscaped();
                break;
            }
            out += line.mid(i, open - i).toHtmlEscaped();
            // In "See [[Main]]." open is 4 and close is 10, so the name is the 4 characters from
            // 6, and the scan goes on at 12 with the full stop.
            QString name = line.mid(open + 2, close - open - 2);
            const HelpTopic* t = find(name);
            // A link to an unknown topic shows the bare name.
            QString title = t ? t->title : name;
            out += QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(name.toHtmlEscaped(), title.toHtmlEscaped());
            i = close + 2;
        }
        return out;
    }

    void filterKeywords(const QString& prefix) {
        QListWidgetItem* first = nullptr;
        for (int i = 0; i < keywords_->count(); ++i) {
            QListWidgetItem* item = keywords_->item(i);
            // An empty prefix matches each keyword, which is how showSearch brings the whole list
            // back.
            bool match = item->text().startsWith(prefix.trimmed(), Qt::CaseInsensitive);
            item->setHidden(!match);
            if (match && !first) first = item;
        }
        keywords_->setCurrentItem(first);
        // If the first match was already current, setCurrentItem emits nothing, so the topics are
        // listed here too.
        listFound(first);
    }

    void listFound(QListWidgetItem* keywordItem) {
        found_->clear();
        if (!keywordItem) return;
        for (const QString& name : keywordItem->data(Qt::UserRole).toStringList()) {
            const HelpTopic* t = find(name);
            auto* item = new QListWidgetItem(t ? t->title : name, found_);
            item->setData(Qt::UserRole, name);
        }
        // A row is made current so that Enter works as soon as chooseKeyword moves the focus here.
        found_->setCurrentRow(0);
    }

    void chooseKeyword(QListWidgetItem* item) {
        listFound(item);
        // A single topic opens at once; among several the user picks in the list below.
        if (found_->count() == 1) showTopic(found_->item(0)->data(Qt::UserRole).toString());
        else found_->setFocus();
    }

    void present() {
        show();
        // show() alone leaves a minimized window minimized.
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    }

    QList<HelpTopic> topics_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* keyword_;
    QListWidget* keywords_;
    QListWidget* found_;
    QTextBrowser* text_;
    QPushButton* back_;
    QString current_;
    // Names of the topics shown, oldest first, including the one in view.
    QStringList history_;
};

HelpViewer::HelpViewer(QString helpFile, MessageAnswerer* answerer) : helpFile_(std::move(helpFile)), answerer_(answerer) {}

// The window has no parent, so it is deleted here if still open; after a close the pointer is null
// and this does nothing.
HelpViewer::~HelpViewer() { delete window_.data(); }

QWidget* HelpViewer::window() const { return window_.data(); }

QString HelpViewer::locate() const {
    // An absolute path is the only place tried; the folders below serve relative names.
    if (QFileInfo(helpFile_).isAbsolute()) return QFileInfo::exists(helpFile_) ? helpFile_ : QString();
    // Beside the program in the build folder; ../share/dorvenka once installed (/usr/bin, /usr/share).
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString candidates[] = {programDir.filePath(helpFile_),
                                  programDir.filePath(QStringLiteral("../share/dorvenka/") + helpFile_),
                                  QDir::current().filePath(helpFile_)};
    // The first regular file wins; a folder of that name is passed over.
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile()) return path;
    return QString();
}

// True guarantees that window_ is set. False means the user has already been told why, so callers
// just return.
bool HelpViewer::ensureWindow() {
    resolved_ = locate();
    QString problem;
    QList<HelpTopic> topics;
    if (resolved_.isEmpty()) {
        problem = QStringLiteral("Не найден файл справки %1. Он должен находиться в папке программы, в папке "
                                 "share/dorvenka рядом с папкой программы или в текущей папке.")
                      .arg(QFileInfo(helpFile_).fileName());
    } else {
        QFile f(resolved_);
        if (!f.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("Не удается прочитать файл справки %1.").arg(QDir::toNativeSeparators(resolved_));
        } else {
            // Only a new window takes these topics. One that is open keeps those it was built
            // with, though the file is still read and checked at each request.
            topics = parseHelp(QString::fromUtf8(f.readAll()));
            if (topics.isEmpty())
                problem = QStringLiteral("Файл %1 не является файлом справки.").arg(QDir::toNativeSeparators(resolved_));
        }
    }
    if (!problem.isEmpty()) {
        // A window left from an earlier request is closed when the file can no longer be used;
        // deleting it also nulls window_.
        delete window_.data();
        MessageBoxRequest box;
        box.title = toCp1251(QStringLiteral("Справка")).value_or(std::string());
        // The text may contain a path that toCp1251 cannot convert; a fixed message then stands in
        // for it.
        box.text = toCp1251(problem).value_or(toCp1251(QStringLiteral("Файл справки не найден.")).value_or(std::string()));
        if (answerer_) answerer_->ask(box);
        else QMessageBox::warning(QApplication::activeWindow(), qs(box.title), qs(box.text));
        return false;
    }
    // Looked for anew at each request, so a file put in place later is found.
    if (!window_) window_ = new HelpWindow(std::move(topics));
    return true;
}

void HelpViewer::showTopic(const QString& name) {
    if (!ensureWindow()) return;
    if (window_->hasTopic(name)) {
        window_->showTopic(name);
        return;
    }
    // The contents come up first, so the user has the window behind the message, and the plain box
    // has it as its parent.
    window_->showContents();
    MessageBoxRequest box;
    box.title = toCp1251(QStringLiteral("Справка")).value_or(std::string());
    box.text = toCp1251(QStringLiteral("Раздел справки «%1» не найден.").arg(name)).value_or(std::string());
    if (answerer_) answerer_->ask(box);
    else QMessageBox::warning(window_, qs(box.title), qs(box.text));
}

void HelpViewer::showContents() {
    if (ensureWindow()) window_->showContents();
}

void HelpViewer::showSearch() {
    if (ensureWindow()) window_->showSearch();
}

void HelpViewer::showHelpOnHelp() { showTopic(kHelpOnHelp); }

void setHelpTopic(QWidget* window, const QString& topic) { window->setProperty("helpTopic", topic); }

// A null widget gives an empty topic, as does a chain in which no widget has the property.
QString helpTopicFor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant t = w->property("helpTopic");
        if (t.isValid()) return t.toString();
    }
    return QString();
}

namespace {

class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(QObject* parent, HelpViewer& viewer) : QObject(parent), viewer_(viewer) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The same key press can also pass through objects that are not widgets, such as the
        // native window; those are let through.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but F1 with Shift, Ctrl or Alt goes on to the program.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        QWidget* from = QApplication::focusWidget();
        if (!from) from = QApplication::activeWindow();
        // Inside the help window F1 explains the help itself.
        if (from && viewer_.window() && from->window() == viewer_.window()) {
            viewer_.showHelpOnHelp();
            return true;
        }
        QString topic = helpTopicFor(from);
        if (!topic.isEmpty()) viewer_.showTopic(topic);
        // Swallowed even without a topic; otherwise the key would travel up to the parent widgets
        // and arrive here again.
        return true;
    }

private:
    // Held by reference, so the viewer must outlive the filter.
    HelpViewer& viewer_;
};

} // namespace

// The filter is also a child of app, so the returned pointer must be released before app is
// destroyed, or both would delete it.
std::unique_ptr<QObject> installHelpKey(QApplication& app, HelpViewer& viewer) {
    auto filter = std::make_unique<HelpKeyFilter>(&app, viewer);
    app.installEventFilter(filter.get());
    return filter;
}

} // namespace dorv
